// "/ex" and "/ww" on the whole program: each opens its list through the
// program's dialogs, only while the entries are enabled, and what is made in
// the dialogs decides the next copies.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/forwarding.h"
#include "base/text.h"
#include "capture/exclusion/exclude_text_dialogs.h"
#include "capture/window_watch/window_watch_dialogs.h"
#include "common/commands.h"
#include "ui/open_dialogs.h"

namespace zelvar {
namespace {

using platform::MessageBoxResult;
using testing::SimApp;
using Strings = std::vector<std::u16string>;

// The running copy's windows, as a second start finds them.
void WireRunningCopy(SimApp& app) {
  app.channel.HoldMutexElsewhere(std::u16string(kInstanceMutexName));
  const auto application = app.channel.AddWindow({u"ZelvarApplication", 0, false});
  app.channel.AddWindow({u"TFrm_Zelvar", application, false},
                        [&app](const platform::sim::SimInstanceChannel::Message& m) {
                          if (m.copyData) {
                            app.controller->OnCopyData(m.dwData, m.data);
                          } else {
                            app.controller->OnCommandMessage(m.message);
                          }
                          return true;
                        });
}

void SecondStart(SimApp& app, std::vector<std::u16string> args) {
  const auto own = app.channel.AddWindow({u"ZelvarApplication", 0, false});
  EXPECT_TRUE(ForwardCommand(app.channel, own, args));
  app.channel.RemoveWindow(own);
  app.Pass(10);
}

// ---- Just enough of the views to work the dialogs --------------------------------

class ExcludeListView final : public IExcludeTextListView {
 public:
  void ShowRows(const std::vector<std::vector<std::u16string>>& shown) override { rows = shown; }
  void SelectRow(int) override {}
  void EnableButton(ExcludeTextListButton, bool) override {}
  bool HistoryDeleteChecked() const override { return historyDelete; }
  void CloseDialog() override { closed = true; }
  platform::WindowHandle Handle() const override { return 0x8100; }
  std::vector<std::vector<std::u16string>> rows;
  bool historyDelete = false;
  bool closed = false;
};

class ExcludeEditView final : public IExcludeTextEditView {
 public:
  std::u16string Text(ExcludeTextEditBox box) const override { return texts.contains(box) ? texts.at(box) : u""; }
  void SetText(ExcludeTextEditBox box, std::u16string_view text) override { texts[box] = std::u16string(text); }
  void Focus(ExcludeTextEditBox) override {}
  void CloseDialog() override {}
  platform::WindowHandle Handle() const override { return 0x8101; }
  std::map<ExcludeTextEditBox, std::u16string> texts;
};

class WatchListView final : public IWindowWatchListView {
 public:
  void ShowRows(const std::vector<std::vector<std::u16string>>& shown) override { rows = shown; }
  void SelectRow(int) override {}
  void EnableButton(WindowWatchListButton, bool) override {}
  void ShowOnlyRegistered(bool) override {}
  void CloseDialog() override {}
  platform::WindowHandle Handle() const override { return 0x8200; }
  std::vector<std::vector<std::u16string>> rows;
};

class WatchEditView final : public IWindowWatchEditView {
 public:
  std::u16string Text(WindowWatchEditBox box) const override { return texts.contains(box) ? texts.at(box) : u""; }
  void SetText(WindowWatchEditBox box, std::u16string_view text) override { texts[box] = std::u16string(text); }
  void Focus(WindowWatchEditBox) override {}
  bool UseRegex() const override { return false; }
  void SetUseRegex(bool) override {}
  void BringToFront() override {}
  void CloseDialog() override {}
  platform::WindowHandle Handle() const override { return 0x8201; }
  std::map<WindowWatchEditBox, std::u16string> texts;
};

// The program's dialogs as a person works them. Each dialog is open (in the
// program's OpenDialogs) for as long as its script runs, as the Win32 views keep it.
class ScriptedDialogs final : public IExcludeTextDialogs, public IWindowWatchDialogs {
 public:
  explicit ScriptedDialogs(OpenDialogs& open) : open_(open) {}

  void ShowList(TFrm_ExcludeTextList& dialog, platform::WindowHandle) override {
    const OpenDialogs::Showing showing(open_, DialogKind::ExcludeTextList);
    ++excludeLists;
    ExcludeListView view;
    dialog.Shown(view);
    if (excludeList) excludeList(dialog, view);
  }
  void ShowEdit(TFrm_ExcludeTextEdit& dialog, platform::WindowHandle) override {
    const OpenDialogs::Showing showing(open_, DialogKind::ExcludeTextEdit);
    ExcludeEditView view;
    dialog.Shown(view);
    view.texts[ExcludeTextEditBox::Pattern] = pattern;
    dialog.OkClicked(view);
  }
  void ShowList(TFrm_WindowWatchList& dialog, platform::WindowHandle) override {
    const OpenDialogs::Showing showing(open_, DialogKind::WindowWatchList);
    ++watchLists;
    WatchListView view;
    dialog.Shown(view);
    if (watchList) watchList(dialog, view);
  }
  void ShowEdit(TFrm_WindowWatchEdit& dialog, platform::WindowHandle) override {
    const OpenDialogs::Showing showing(open_, DialogKind::WindowWatchEdit);
    WatchEditView view;
    dialog.Shown(view);
    view.texts[WindowWatchEditBox::ClassName] = watchedClass;
    view.texts[WindowWatchEditBox::Memo] = u"memo";
    dialog.OkClicked(view);
  }
  void ShowWindowList(TFrm_WindowWatchWindowList&, platform::WindowHandle) override { ADD_FAILURE(); }

  std::function<void(TFrm_ExcludeTextList&, ExcludeListView&)> excludeList;
  std::function<void(TFrm_WindowWatchList&, WatchListView&)> watchList;
  std::u16string pattern;
  std::u16string watchedClass;
  int excludeLists = 0;
  int watchLists = 0;

 private:
  OpenDialogs& open_;
};

struct ListDialogCommandsTest : ::testing::Test {
  SimApp app;
  std::unique_ptr<OpenDialogs> open;
  std::unique_ptr<ScriptedDialogs> dialogs;
  Registrations keep;

  void Start() {
    app.WriteSettings([](TSettingService& s) { s.EncodeAndSave->BooleanValue = false; });
    app.Create();
    open = std::make_unique<OpenDialogs>(app.services->runState, nullptr);
    dialogs = std::make_unique<ScriptedDialogs>(*open);
    keep += app.services->registry.Provide<IOpenDialogs>(*open);
    keep += app.services->registry.Provide<IExcludeTextDialogs>(*dialogs);
    keep += app.services->registry.Provide<IWindowWatchDialogs>(*dialogs);
    ASSERT_TRUE(app.Start());
    WireRunningCopy(app);
  }
};

TEST_F(ListDialogCommandsTest, ExclusionListOpensOnceAtATimeAndItsPatternAndDeletionTakeEffect) {
  Start();
  app.Copy(u"pw:1");
  app.Copy(u"keep");
  dialogs->pattern = u"^pw:\\d+$";
  dialogs->excludeList = [this](TFrm_ExcludeTextList& list, ExcludeListView& view) {
    // While it is up: the entries are disabled, so the command does not open
    // a second list over it, and copies are not recorded.
    EXPECT_FALSE(app.services->runState.EntriesEnabled());
    SecondStart(app, {u"/ex"});
    SecondStart(app, {u"/ww"});
    app.Copy(u"while the list is open");
    list.NewClicked(view);
    EXPECT_EQ(view.rows.at(0).at(0), u"^pw:\\d+$");
    view.historyDelete = true;
    app.platform.boxes.Answer(MessageBoxResult::Ok);
    list.OkClicked(view);
    EXPECT_TRUE(view.closed);
  };
  SecondStart(app, {u"/ex"});
  EXPECT_EQ(dialogs->excludeLists, 1);
  EXPECT_EQ(dialogs->watchLists, 0);
  EXPECT_TRUE(app.services->runState.EntriesEnabled());
  EXPECT_EQ(app.History(), Strings{u"keep"});

  app.Copy(u"pw:2");
  app.Copy(u"pw:2!");
  EXPECT_EQ(app.History(), (Strings{u"pw:2!", u"keep"}));

  // Entries disabled by another confirmation: the command does nothing.
  {
    const EntriesDisabled confirmation(app.services->runState);
    SecondStart(app, {u"/ex"});
  }
  EXPECT_EQ(dialogs->excludeLists, 1);
  SecondStart(app, {u"/ex"});
  EXPECT_EQ(dialogs->excludeLists, 2);
}

TEST_F(ListDialogCommandsTest, WatchedWindowMadeInTheListKeepsCopiesInItOut) {
  Start();
  const auto editor = app.platform.windows.Add({u"Editor", u"memo", u"C:\\editor.exe"});
  const auto other = app.platform.windows.Add({u"Other", u"other", u"C:\\other.exe"});
  dialogs->watchedClass = u"Editor";
  dialogs->watchList = [](TFrm_WindowWatchList& list, WatchListView& view) {
    list.NewClicked(view);
    list.CloseRequested(view);
  };
  SecondStart(app, {u"/ww"});
  EXPECT_EQ(dialogs->watchLists, 1);

  app.platform.windows.SetForeground(editor);
  app.Copy(u"in the editor");
  app.platform.windows.SetForeground(other);
  app.Copy(u"elsewhere");
  EXPECT_EQ(app.History(), Strings{u"elsewhere"});
}

// A list opened by a command ends the paste queue's mode first: copies made
// while it is up are not recorded, so the queue would silently stop filling.
TEST_F(ListDialogCommandsTest, AListOpenedByACommandEndsThePasteQueuesModeFirst) {
  Start();
  for (const char16_t* command : {u"/ex", u"/ww"}) {
    SCOPED_TRACE(Utf16ToUtf8(command));
    app.services->commands.Run(Command::ToggleFifo, {});
    ASSERT_EQ(app.services->runState.FifoLifo(), FifoLifoMode::Fifo);
    std::optional<FifoLifoMode> modeWhileOpen;
    dialogs->excludeList = [&](TFrm_ExcludeTextList&, ExcludeListView&) {
      modeWhileOpen = app.services->runState.FifoLifo();
    };
    dialogs->watchList = [&](TFrm_WindowWatchList&, WatchListView&) {
      modeWhileOpen = app.services->runState.FifoLifo();
    };
    SecondStart(app, {command});
    EXPECT_EQ(modeWhileOpen, FifoLifoMode::Off);
    EXPECT_EQ(app.services->runState.FifoLifo(), FifoLifoMode::Off);
  }
}

}  // namespace
}  // namespace zelvar
