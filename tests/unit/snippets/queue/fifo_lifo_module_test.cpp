// The paste queue in the whole program on the simulated platform: the modes
// switched by their commands, copies through the update pipeline, and pastes
// reported by the keyboard-hook library to the main window.

#include "snippets/queue/fifo_lifo_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "base/date_time.h"
#include "capture/capture_collaborators.h"
#include "hotkeys/hook_library.h"
#include "snippets/queue/fifo_lifo_service.h"
#include "snippets/queue_macro.h"

namespace zelvar {
namespace {

using testing::FakeHookExports;
using testing::FakeScreenHost;
using testing::kMainWindow;
using testing::SimApp;
using Strings = std::vector<std::u16string>;

constexpr std::uint32_t kShift = 0x10, kCtrl = 0x11, kV = 0x56, kInsert = 0x2D, kLCtrl = 0xA2;

// The main screen over the fake view, as the Win32 host makes it.
struct QueueApp : ::testing::Test {
  // Made before the program, which takes its screen down at its end (when a test gives it one).
  FakeScreenHost host;
  SimApp app;

  QueueApp() {
    FakeHookExports::reportsTo = nullptr;
    FakeHookExports::sets = 0;
  }
  void Start(const std::function<void(TSettingService&)>& change = [](TSettingService&) {}) {
    app.WriteSettings(change);
    ASSERT_TRUE(app.Start());
  }
  TFifoLifoService& Queue() const { return app.services->registry.Get<TFifoLifoService>(); }
  FifoLifoMode Mode() const { return app.services->runState.FifoLifo(); }
  bool Hooked() const { return FakeHookExports::reportsTo == reinterpret_cast<void*>(kMainWindow); }
  void Run(Command command) { app.services->commands.Run(command); }
  std::u16string Clipboard() { return app.platform.clipboard.GetText().value_or(u"(none)"); }

  void Key(std::uint32_t vk, bool released) {
    app.controller->OnHookKey(vk, released ? kHookKeyReleased | 0x40000001u : 1u);
    app.Pass(1);
  }
  // The user pastes in another program: the text it gets is what the clipboard holds then.
  std::u16string CtrlV(std::uint32_t ctrl = kCtrl) {
    Key(ctrl, false);
    std::u16string pasted = Clipboard();
    Key(kV, false);
    Key(kV, true);
    Key(ctrl, true);
    app.Pass(1000);
    return pasted;
  }
};

TEST_F(QueueApp, CopiesArePastedInQueueOrderAndTheModeEndsWithTheLastPaste) {
  struct Case {
    Command toggle;
    FifoLifoMode mode;
    Strings pasted;
  };
  const Case cases[] = {
      {Command::ToggleFifo, FifoLifoMode::Fifo, {u"A", u"B", u"C"}},
      {Command::ToggleLifo, FifoLifoMode::Lifo, {u"C", u"B", u"A"}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Run(c.toggle);
    ASSERT_EQ(Mode(), c.mode);
    EXPECT_TRUE(Hooked()) << "the hook reports to the main window while the mode is on";
    for (const char16_t* text : {u"A", u"B", u"C"}) app.Copy(text);
    EXPECT_EQ(Queue().Count(), 3);
    EXPECT_EQ(Clipboard(), c.pasted.front());

    Strings pasted;
    for (int i = 0; i < 3; ++i) pasted.push_back(CtrlV());
    EXPECT_EQ(pasted, c.pasted);
    EXPECT_EQ(Mode(), FifoLifoMode::Off) << "the last paste ends the mode";
    EXPECT_FALSE(Hooked());
    EXPECT_EQ(Queue().RedoCount(), 0) << "nothing is left to take back";
    EXPECT_EQ(Clipboard(), c.pasted.back()) << "the last item stays on the clipboard";
  }
  // The copies also went to the history, and the queue's own clipboard writes did not.
  EXPECT_EQ(app.History(), (Strings{u"C", u"B", u"A"}));
}

TEST_F(QueueApp, PastesAdvanceOnlyWhileAModeIsOnAndAsTheSettingsSay) {
  Start([](TSettingService& s) {
    s.FifoNotFinishDataLost->BooleanValue = true;
    s.FifoShiftInsert->BooleanValue = false;
  });
  app.Copy(u"before");
  CtrlV();  // no mode: nothing to advance
  EXPECT_EQ(Queue().Count(), 0);

  Run(Command::ToggleFifo);
  app.Copy(u"A");
  app.Copy(u"B");
  Key(kShift, false);
  Key(kInsert, false);
  Key(kShift, true);
  EXPECT_EQ(Queue().Count(), 2) << "Shift+Insert does not paste while FifoShiftInsert is off";
  EXPECT_EQ(CtrlV(kLCtrl), u"A") << "the left Ctrl key as a low-level hook reports it";
  EXPECT_EQ(CtrlV(), u"B");
  EXPECT_EQ(Mode(), FifoLifoMode::Fifo) << "FifoNotFinishDataLost keeps the mode on";
  EXPECT_TRUE(Hooked());
  CtrlV();
  EXPECT_EQ(Mode(), FifoLifoMode::Fifo);
  EXPECT_EQ(Queue().RedoCount(), 2) << "a paste with an empty queue changes nothing";

  // The toggle ends it; a paste after that is the user's own business.
  Run(Command::ToggleFifo);
  EXPECT_EQ(Mode(), FifoLifoMode::Off);
  EXPECT_FALSE(Hooked());
}

TEST_F(QueueApp, AModifierReleasedWhileTheHookWasOffIsNotHeldWhenItStartsAgain) {
  Start();
  Run(Command::ToggleFifo);
  Key(kCtrl, false);
  Run(Command::ToggleFifo);  // off: the release of Ctrl is never reported
  Run(Command::ToggleFifo);
  app.Copy(u"A");
  app.Copy(u"B");
  Key(kV, false);
  Key(kV, true);
  EXPECT_EQ(Queue().Count(), 2) << "V alone is no paste";
}

TEST_F(QueueApp, TheProgramsOwnPasteKeysDoNotAdvanceTheQueue) {
  Start();
  Run(Command::ToggleFifo);
  app.Copy(u"A");
  app.Copy(u"B");
  for (const auto& [vk, released] : {std::pair{kCtrl, false}, {kV, false}, {kV, true}, {kCtrl, true}}) {
    app.controller->OnHookKey(vk, kHookKeyOwnInput | (released ? kHookKeyReleased : 0u) | 1u);
  }
  app.Pass(1000);
  EXPECT_EQ(Queue().Count(), 2);
  EXPECT_EQ(CtrlV(), u"A") << "the user's paste right after it counts";
  EXPECT_EQ(Queue().Count(), 1);
}

TEST_F(QueueApp, ModesSwitchOnlyWhileNoDialogIsOpenAndSwitchingEmptiesTheQueue) {
  Start();
  Run(Command::ToggleFifo);
  app.Copy(u"A");
  Run(Command::ToggleLifo);
  EXPECT_EQ(Mode(), FifoLifoMode::Lifo);
  EXPECT_EQ(Queue().Count(), 0) << "FIFO to LIFO starts an empty queue";
  EXPECT_TRUE(Hooked());

  auto& modes = app.services->registry.Get<IFifoLifoSwitch>();
  modes.StopFifoLifo(true);
  {
    const EntriesDisabled dialogOpen(app.services->runState);
    EXPECT_FALSE(modes.EnableFifo(true));
    EXPECT_FALSE(modes.EnableLifo(false));
    EXPECT_EQ(Mode(), FifoLifoMode::Off);
    EXPECT_FALSE(Hooked());
  }
  EXPECT_TRUE(modes.EnableLifo(false));

  // A copy while monitoring is stopped stores nothing and ends the mode.
  app.Copy(u"queued");
  Run(Command::ToggleStopMonitoring);
  app.Copy(u"while stopped");
  EXPECT_EQ(Mode(), FifoLifoMode::Off);
  EXPECT_FALSE(Hooked());
  EXPECT_EQ(Queue().Count(), 0);
}

TEST_F(QueueApp, CommandsSplitTheClipboardIntoOneItemPerLine) {
  Start();
  app.Copy(u"one\r\ntwo\r\n\r\nthree\r\n");
  const auto history = app.History();
  Run(Command::FifoFromClipboard);
  EXPECT_EQ(Mode(), FifoLifoMode::Fifo);
  EXPECT_EQ(Queue().Texts(), (Strings{u"one", u"two", u"three"}));
  EXPECT_EQ(Clipboard(), u"one");
  app.Pass(1000);
  EXPECT_EQ(app.History(), history) << "the queue's own clipboard write is no copy";

  Run(Command::LifoFromClipboard);
  EXPECT_EQ(Mode(), FifoLifoMode::Lifo);
  EXPECT_EQ(Queue().Texts(), (Strings{u"one"})) << "what the clipboard held then: the head";

  app.platform.clipboard.Clear();
  Run(Command::FifoFromClipboard);
  EXPECT_EQ(Mode(), FifoLifoMode::Lifo) << "no text on the clipboard: nothing changes";

  // Held by another program for a while, the clipboard is read once it is free.
  app.platform.clipboard.ExternalSetText(u"a\nb");
  app.Pass(1000);
  app.platform.clipboard.HoldBusy(10);
  Run(Command::FifoFromClipboard);
  EXPECT_EQ(Queue().Texts(), (Strings{u"a", u"b"}));
  // Held for good: the user hears why, and the mode is as it was.
  app.platform.clipboard.HoldBusy(11);
  EXPECT_THROW(Run(Command::LifoFromClipboard), platform::ClipboardBusyError);
  EXPECT_EQ(Mode(), FifoLifoMode::Fifo);
  EXPECT_EQ(Queue().Texts(), (Strings{u"a", u"b"}));
}

TEST_F(QueueApp, StartupModeSwitchesAModeOnAtTheEndOfTheStart) {
  for (const auto& [startupMode, mode] :
       {std::pair{1, FifoLifoMode::Off}, {2, FifoLifoMode::Fifo}, {3, FifoLifoMode::Lifo}}) {
    SCOPED_TRACE(startupMode);
    SimApp run;
    const int value = startupMode;
    run.WriteSettings([value](TSettingService& s) { s.StartupMode->IntValue = value; });
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.services->runState.FifoLifo(), mode);
    EXPECT_EQ(FakeHookExports::reportsTo != nullptr, mode != FifoLifoMode::Off);
    run.controller->OnDestroy();
    run.view.destroyed = true;
    EXPECT_EQ(FakeHookExports::reportsTo, nullptr) << "the hook goes before the library";
  }
}

TEST_F(QueueApp, TheMacroLoadsFifoModeWithItsItems) {
  Start();
  auto& macro = app.services->registry.Get<IQueueMacro>();
  EXPECT_FALSE(macro.ToFifoLifo(u"<$ZLV_DT>plain</ZLV_DT>")) << "no marker: pasted as text";
  EXPECT_EQ(Mode(), FifoLifoMode::Off);

  struct Case {
    const char* name;
    std::u16string text;
    Strings queued;
    std::u16string clipboard;
  };
  const Case cases[] = {
      {"items and free text",
       u"<$ZLV_TFIFO/>\r\n<$ZLV_DT>1</ZLV_DT>free text<$ZLV_DT>2</ZLV_DT>\r\n",
       {u"1", u"2"},
       u"1"},
      {"the marker alone", u"<$ZLV_TFIFO/>", {}, u""},
      {"an empty item and a closing tag first",
       u"</ZLV_DT><$ZLV_TFIFO/><$ZLV_DT></ZLV_DT><$ZLV_DT>x</ZLV_DT>",
       {u"x"},
       u"x"},
      {"an item left open", u"<$ZLV_TFIFO/><$ZLV_DT>a</ZLV_DT><$ZLV_DT>b", {u"a"}, u"a"},
  };
  Run(Command::ToggleLifo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(macro.ToFifoLifo(c.text));
    EXPECT_EQ(Mode(), FifoLifoMode::Fifo);
    EXPECT_TRUE(Hooked());
    EXPECT_EQ(Queue().Texts(), c.queued);
    EXPECT_EQ(Clipboard(), c.clipboard);
  }

  // Over an open dialog the mode cannot be switched on, and the macro leaves the queue alone.
  Run(Command::ToggleFifo);
  ASSERT_EQ(Mode(), FifoLifoMode::Off);
  app.Copy(u"kept");
  {
    const EntriesDisabled dialogOpen(app.services->runState);
    EXPECT_TRUE(macro.ToFifoLifo(u"<$ZLV_TFIFO/><$ZLV_DT>1</ZLV_DT>"));
    EXPECT_EQ(Mode(), FifoLifoMode::Off);
    EXPECT_EQ(Queue().Count(), 0);
    EXPECT_EQ(Clipboard(), u"kept");
  }
}

TEST_F(QueueApp, MacroItemsHaveTheirDateTagsExpandedWithOneTimeForAll) {
  Start();
  const std::u16string today = FormatDateTime(u"yyyy/mm/dd", app.platform.clock.Now());
  const std::u16string tomorrow = FormatDateTime(u"yyyy/mm/dd", FromSerial(ToSerial(app.platform.clock.Now()) + 1.0));
  EXPECT_TRUE(app.services->registry.Get<IQueueMacro>().ToFifoLifo(
      u"<$ZLV_TFIFO/><$ZLV_DT>on <$ZLV_HDATE>yyyy/mm/dd</ZLV_HDATE></ZLV_DT>"
      u"<$ZLV_DT><$ZLV_HDATE><$ZLV_INCDAY>1</ZLV_INCDAY>yyyy/mm/dd</ZLV_HDATE></ZLV_DT>"));
  EXPECT_EQ(Queue().Texts(), (Strings{u"on " + today, tomorrow}));
  EXPECT_EQ(Clipboard(), u"on " + today);
}

TEST_F(QueueApp, TheMacroStopsAtTheQueuesLimit) {
  Start();
  std::u16string text(u"<$ZLV_TFIFO/>");
  for (int i = 0; i < 1005; ++i) text += u"<$ZLV_DT>" + ToU16(i) + u"</ZLV_DT>";
  EXPECT_TRUE(app.services->registry.Get<IQueueMacro>().ToFifoLifo(text));
  EXPECT_EQ(Queue().Count(), TFifoLifoService::kListSizeMax);
  EXPECT_EQ(Queue().Texts().back(), u"999");
}

TEST_F(QueueApp, TheClipboardTabShowsTheQueueWhileAModeIsOn) {
  app.screenHost = &host;
  Start([](TSettingService& s) { s.ClipBoardListDispCount->IntValue = 2; });
  app.Copy(u"history");
  Run(Command::ToggleAlwaysDisplay);  // pinned: the screen shows every change at once
  ASSERT_TRUE(host.view.showing);

  Run(Command::ToggleFifo);
  EXPECT_TRUE(host.view.showing) << "a pinned screen stays, drawn anew";
  EXPECT_EQ(host.Tab(), u"FIFO");
  EXPECT_EQ(host.Rows(), Strings{});
  for (const char16_t* text : {u"A", u"B", u"C"}) app.Copy(text);
  EXPECT_EQ(host.Rows(), (Strings{u"  1:   A", u"  2:   B"}));
  EXPECT_EQ(host.Info(), u"FIFO1(1～2件/3件中)");
  CtrlV();
  EXPECT_EQ(host.Rows(), (Strings{u"  1:   B", u"  2:   C"})) << "each paste is shown at once";

  Run(Command::ToggleLifo);
  EXPECT_EQ(host.Tab(), u"LIFO");
  Run(Command::ToggleLifo);
  EXPECT_EQ(host.Tab(), u"クリップボード");
  EXPECT_EQ(host.Rows().front(), u"  1:   C") << "the history again, with the queue's copies in it";

  // Not pinned: switching a mode takes the screen away.
  Run(Command::ToggleAlwaysDisplay);
  Run(Command::ShowHistory);
  ASSERT_TRUE(host.view.showing);
  Run(Command::ToggleFifo);
  EXPECT_FALSE(host.view.showing);
}

}  // namespace
}  // namespace zelvar
