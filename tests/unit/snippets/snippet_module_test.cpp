// The snippet store as a part of the whole program on the simulated platform:
// its hotkeys around a restart and while the hotkeys are paused, "/vt" with a
// group and an item, and its files at the end of a run that changed the
// protection of the data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "common/main_screen_control.h"
#include "hotkeys/hotkey_text.h"
#include "snippets/snippet_service.h"
#include "ui/main_screen_seams.h"

namespace zelvar {
namespace {

using testing::SimApp;

// The main screen as the parts below it reach it, recording what they ask.
class RecordingScreen final : public IMainScreenControl {
 public:
  void HideIfShowing() override { calls.emplace_back("hide if showing"); }
  void ShowNewClip() override {}
  void AutoPasteIfEnabled() override { calls.emplace_back("paste"); }
  void HideUnlessAlwaysDisplay() override { calls.emplace_back("hide"); }
  void LeaveSearch() override {}
  void RedrawOrHide(bool) override {}
  void ShowClipBoardTabIfShowing() override {}
  std::vector<std::string> calls;
};

struct SnippetModuleTest : ::testing::Test {
  SimApp app;
  RecordingScreen screen;
  Registration screenProvided;

  void StartWithSnippets() {
    ASSERT_TRUE(app.Start());
    screenProvided = app.services->registry.Provide<IMainScreenControl>(screen);
    TSnippetService& store = Store();
    ASSERT_NE(store.InsertSnippet(0, u"one", u"", u""), nullptr);
    TMainDataDto* two = store.InsertSnippet(0, u"two", u"", u"Ctrl+Alt+T");
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(store.EnableHotkey(*two));
    store.FlashDataAll();
  }
  TSnippetService& Store() { return app.services->registry.Get<TSnippetService>(); }
  // The snippet hotkeys registered now (the program's own four have other numbers).
  std::vector<int> SnippetHotKeys() const {
    std::vector<int> ids;
    for (const auto& [id, entry] : app.hotKeys.live)
      if (id >= 1001 && id < 3755) ids.push_back(id);
    return ids;
  }
};

// The new copy registers the same hotkeys at its start: while this copy held
// them, its registrations would fail and clear them from its files.
TEST_F(SnippetModuleTest, ARestartHandsTheSnippetHotKeysToTheNewCopyAndAFailedOneTakesThemBack) {
  StartWithSnippets();
  ASSERT_EQ(SnippetHotKeys().size(), 1u);

  app.channel.failNextStart = u"指定されたファイルが見つかりません。";
  app.services->commands.Run(Command::Restart, {});
  EXPECT_EQ(SnippetHotKeys().size(), 1u);
  app.platform.boxes.ClearShown();

  std::optional<std::size_t> heldAtStart;
  app.channel.onStart = [&](const auto&) { heldAtStart = SnippetHotKeys().size(); };
  app.services->commands.Run(Command::Restart, {});
  ASSERT_EQ(app.channel.started.size(), 1u);
  EXPECT_EQ(heldAtStart, 0u);
  EXPECT_TRUE(app.platform.boxes.Shown().empty());
}

TEST_F(SnippetModuleTest, ASnippetHotKeyPastesAndWhileTheHotKeysArePausedPassesItsKeysOn) {
  StartWithSnippets();
  app.Pass(1000);
  app.hotKeys.Fire(SnippetHotKeys().at(0));
  app.Pass(1000);
  EXPECT_EQ(app.platform.clipboard.GetText(), u"two");
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"paste", "hide"}));
  // Recorded in the history as a copy would be.
  EXPECT_EQ(app.History().at(0), u"two");

  screen.calls.clear();
  app.services->runState.SetHotKeysPaused(true);
  app.hotKeys.Fire(SnippetHotKeys().at(0));
  EXPECT_EQ(app.keys.events, (std::vector<std::string>{"11 down", "12 down", "54 down", "54 up", "12 up", "11 up"}));
  EXPECT_TRUE(screen.calls.empty());
  EXPECT_EQ(SnippetHotKeys().size(), 1u);
}

TEST_F(SnippetModuleTest, AGroupAndAnItemOfTheCommandLinePutThatSnippetOnTheClipboardAndPasteIt) {
  StartWithSnippets();
  auto& commands = app.services->registry.Get<ISnippetCommands>();
  EXPECT_EQ(commands.GroupCount(), 2);
  EXPECT_EQ(commands.SnippetCount(1), 2);
  EXPECT_EQ(commands.SnippetCount(3), 0);
  app.Pass(1000);
  commands.SnippetToClipboard(1, 2);
  EXPECT_EQ(app.platform.clipboard.GetText(), u"two");
  EXPECT_EQ(screen.calls, std::vector<std::string>{"paste"});
  commands.SnippetToClipboard(2, 1);  // group 2 is empty: nothing happens
  EXPECT_EQ(screen.calls.size(), 1u);
}

// The snippet tab tells the screen whether a choice left something to paste:
// a queue macro loads the queue, and its first item must wait for the user's
// own paste, which takes it off the queue.
TEST_F(SnippetModuleTest, AChosenQueueMacroLoadsTheQueueAndLeavesNothingToPaste) {
  StartWithSnippets();
  ASSERT_NE(Store().InsertSnippet(0, u"<$ZLV_TFIFO/><$ZLV_DT>a</ZLV_DT><$ZLV_DT>b</ZLV_DT>", u"", u""), nullptr);
  auto& tab = app.services->registry.Get<ISnippetScreenList>();
  tab.SetPage(1);
  app.Pass(1000);
  EXPECT_TRUE(tab.ToClipBoard(0));
  EXPECT_EQ(app.platform.clipboard.GetText(), u"one");
  app.Pass(1000);
  EXPECT_FALSE(tab.ToClipBoard(2));
  EXPECT_EQ(app.services->runState.FifoLifo(), FifoLifoMode::Fifo);
  EXPECT_EQ(app.platform.clipboard.GetText(), u"a");
}

TEST_F(SnippetModuleTest, ARunThatChangedTheProtectionRewritesEveryFileInTheNewForm) {
  app.WriteSettings([](TSettingService& s) { s.EncodeAndSave->BooleanValue = false; });
  StartWithSnippets();
  const std::u16string group = u".\\ct\\" + Store().GetItem(0)->groupId;
  ASSERT_TRUE(app.platform.files.FileExists(group + u".xml"));
  app.Settings().EncodeAndSave->BooleanValue = true;
  app.services->runState.SetProtectionChanged(true);
  app.view.RequestClose();
  app.Pass(10);
  for (const std::u16string& base : {std::u16string(u".\\ct\\grp"), group}) {
    EXPECT_TRUE(app.platform.files.FileExists(base + u".dat")) << testing::Show(base);
    EXPECT_FALSE(app.platform.files.FileExists(base + u".xml")) << testing::Show(base);
  }
}

}  // namespace
}  // namespace zelvar
