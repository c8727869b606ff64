#include "app/command_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::sim::SimPlatform;

// Records which entry point a command reached, with its arguments.
class RecordingActions : public ICommandActions {
 public:
  bool IsEntryEnabled(Command) override { return entriesEnabled; }
  int SnippetGroupCount() override { return static_cast<int>(groups.size()); }
  int SnippetCount(int group) override { return groups.at(static_cast<std::size_t>(group - 1)); }
  int FormattingRuleCount() override { return rules; }

  void ShowMainScreenHistory() override { Record("history screen"); }
  void ShowMainScreenSnippets() override { Record("snippet screen"); }
  void ShowSnippetGroup(int group) override { Record("snippet group " + std::to_string(group)); }
  void SnippetToClipboard(int group, int item) override {
    Record("snippet " + std::to_string(group) + " " + std::to_string(item));
  }
  void OpenSettings() override { Record("settings"); }
  void ClearHistory() override { Record("clear history"); }
  void ToggleAlwaysDisplay() override { Record("always display"); }
  void RunDialog(CommandDialog dialog) override { Record("dialog " + std::to_string(static_cast<int>(dialog))); }
  void ToggleStopMonitoring() override { Record("stop monitoring"); }
  void ToggleHotKeys() override { Record("hotkeys"); }
  void Restart() override { Record("restart"); }
  void ToggleFifo() override { Record("fifo"); }
  void ToggleLifo() override { Record("lifo"); }
  void MainScreenHotKey() override { Record("main screen hotkey"); }
  void ClearClipboard() override { Record("clear clipboard"); }
  void SaveHistoryAndBackup() override { Record("save history"); }
  void BackupSnippets() override { Record("snippet backup"); }
  void ExitApp() override { Record("exit"); }
  void FifoFromClipboard() override { Record("fifo from clipboard"); }
  void LifoFromClipboard() override { Record("lifo from clipboard"); }
  void DeleteOldHistory(int minutes) override { Record("delete older than " + std::to_string(minutes)); }
  void ApplyFormattingToClipboard(int rule) override { Record("format " + std::to_string(rule)); }
  void SetAutoFormatting(int rule) override { Record("auto format " + std::to_string(rule)); }

  void Record(std::string action) {
    calls.push_back(std::move(action));
    if (fail) throw ZelvarError(u"ファイルに書き込めません");
  }

  bool entriesEnabled = true;
  std::vector<int> groups;  // snippets per group
  int rules = 0;
  bool fail = false;
  std::vector<std::string> calls;
};

std::string DialogCall(CommandDialog dialog) { return "dialog " + std::to_string(static_cast<int>(dialog)); }

TEST(CommandRouter, EveryMessageCommandReachesItsEntryPointAndHonoursItsGuard) {
  struct Case {
    std::uint32_t message;
    std::string action;
  };
  const Case cases[] = {
      {1102, "history screen"},
      {1104, "settings"},
      {1105, "clear history"},
      {1106, "always display"},
      {1107, DialogCall(CommandDialog::MultipleSelection)},
      {1108, DialogCall(CommandDialog::FormattingList)},
      {1109, DialogCall(CommandDialog::SnippetGroupList)},
      {1110, DialogCall(CommandDialog::SnippetList)},
      {1111, DialogCall(CommandDialog::SnippetCsv)},
      {1112, DialogCall(CommandDialog::ExclusionPatterns)},
      {1113, "stop monitoring"},
      {1114, "hotkeys"},
      {1115, "restart"},
      {1116, "fifo"},
      {1117, "lifo"},
      {1118, "main screen hotkey"},
      {1119, "clear clipboard"},
      {1120, "save history"},
      {1121, "snippet backup"},
      {1122, DialogCall(CommandDialog::Backup)},
      {1123, DialogCall(CommandDialog::WatchedWindows)},
      {1124, "exit"},
      {1125, "fifo from clipboard"},
      {1126, "lifo from clipboard"},
  };
  SimPlatform p;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CommandInfo* info = FindCommandByMessage(c.message);
    ASSERT_NE(info, nullptr);
    RecordingActions actions;
    EXPECT_TRUE(DispatchCommandMessage(p, actions, c.message));
    EXPECT_EQ(actions.calls, std::vector<std::string>{c.action});

    // While a dialog or confirmation has the entries disabled, only the unguarded ones act.
    RecordingActions busy;
    busy.entriesEnabled = false;
    EXPECT_TRUE(DispatchCommandMessage(p, busy, c.message));
    EXPECT_EQ(busy.calls.size(), info->guard == CommandGuard::None ? 1u : 0u);
  }
  RecordingActions actions;
  EXPECT_FALSE(DispatchCommandMessage(p, actions, 1103));
  EXPECT_TRUE(actions.calls.empty());
  EXPECT_TRUE(p.boxes.Shown().empty());
}

TEST(CommandRouter, CopyDataArgumentsAreParsedStrictlyAndRangeChecked) {
  struct Case {
    std::u16string_view command, second, third;
    std::vector<std::string> calls;
  };
  // Two snippet groups holding 3 and 5 snippets; 4 formatting rules.
  const Case cases[] = {
      {u"/vt", u"", u"", {"snippet screen"}},
      {u"/vt", u"", u"2", {"snippet screen"}},
      {u"/vt", u"2", u"", {"snippet group 2"}},
      {u"/vt", u"3", u"", {}},
      {u"/vt", u"0", u"", {}},
      {u"/vt", u"x", u"", {}},
      {u"/vt", u"2", u"5", {"snippet 2 5"}},
      {u"/vt", u"1", u"5", {}},
      {u"/vt", u"2", u"99", {}},
      {u"/vt", u"2", u"0", {}},
      {u"/vt", u"02", u"05", {"snippet 2 5"}},
      {u"/vt", u"2", u"+5", {}},
      {u"/vt", u"3", u"1", {}},
      {u"/od", u"1", u"", {"delete older than 1"}},
      {u"/od", u"999999", u"", {"delete older than 999999"}},
      {u"/od", u"abc", u"", {}},
      {u"/od", u"0", u"", {}},
      {u"/od", u"", u"", {}},
      {u"/od", u"-5", u"", {}},
      {u"/sd", u"4", u"", {"format 4"}},
      {u"/sd", u"5", u"", {}},
      {u"/sd", u"0", u"", {}},
      {u"/sd", u"x", u"", {}},
      {u"/sa", u"1", u"", {"auto format 1"}},
      {u"/sa", u"0", u"", {"auto format 0"}},
      {u"/sa", u"5", u"", {"auto format 0"}},
      {u"/sa", u"x", u"", {"auto format 0"}},
      {u"/sa", u"", u"", {"auto format 0"}},
  };
  SimPlatform p;
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(std::u16string(c.command) + u" [" + std::u16string(c.second) + u"] [" +
                             std::u16string(c.third) + u"]"));
    RecordingActions actions;
    actions.groups = {3, 5};
    actions.rules = 4;
    actions.entriesEnabled = false;  // none of the four is guarded
    const CommandCopyData block = EncodeCommandFields(c.command, c.second, c.third);
    EXPECT_TRUE(DispatchCommandCopyData(p, actions, kCommandCopyDataId, block));
    EXPECT_EQ(actions.calls, c.calls);
  }
}

TEST(CommandRouter, CopyDataThatIsNoCommandIsRefusedUntouched) {
  SimPlatform p;
  RecordingActions actions;
  const CommandCopyData exit = EncodeCommandFields(u"/xt", u"", u"");
  const CommandCopyData unknown = EncodeCommandFields(u"/zz", u"1", u"");
  const CommandCopyData od = EncodeCommandFields(u"/od", u"1", u"");
  EXPECT_FALSE(DispatchCommandCopyData(p, actions, kCommandCopyDataId, exit));  // travels as a message only
  EXPECT_FALSE(DispatchCommandCopyData(p, actions, kCommandCopyDataId, unknown));
  EXPECT_FALSE(DispatchCommandCopyData(p, actions, 4321, od));
  EXPECT_FALSE(DispatchCommandCopyData(p, actions, kCommandCopyDataId, std::span(od).first(40)));
  EXPECT_TRUE(actions.calls.empty());
}

TEST(CommandRouter, AnErrorOfTheActionIsShownAndTheCopyKeepsRunning) {
  SimPlatform p;
  RecordingActions actions;
  actions.fail = true;
  EXPECT_TRUE(DispatchCommandMessage(p, actions, 1120));
  const CommandCopyData od = EncodeCommandFields(u"/od", u"5", u"");
  EXPECT_TRUE(DispatchCommandCopyData(p, actions, kCommandCopyDataId, od));
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"save history", "delete older than 5"}));
  ASSERT_EQ(p.boxes.Shown().size(), 2u);
  for (const auto& box : p.boxes.Shown()) {
    EXPECT_EQ(box.text, u"ファイルに書き込めません");
    EXPECT_EQ(box.caption, u"Zelvar ver2.3.4");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);
  }
}

}  // namespace
}  // namespace zelvar
