#pragma once
// The main window's own life, apart from the main screen it shows: the
// start-up steps that run when it is created, the periodic history save, the
// handling of forwarded commands and clipboard changes, and the shut-down
// (`ZelvarFree`) that runs once, whichever of closing, destruction or the end
// of the session comes first.
//
// The Win32 window forwards its messages here and does what IMainWindowView
// asks; the simulated platform drives the same code in the tests.
//
// Events are acted on only while the program runs: a command or a clipboard
// change that arrives while the start-up is still running (during the
// password dialog, for example) or after the shut-down has begun is dropped,
// so nothing ever reaches a store that has no list yet or no longer has one.
//
// Handlers may process window messages while they wait (the clipboard pipeline
// does, and so do message boxes), so a shut-down can begin inside a running
// handler. The data is then written at once, but the services are released
// only when the outermost handler has returned, never under its feet. The
// main screen's own events count as handlers too (IHandlerDepth).
//
// Once a restart or an exit has asked the window to close, further commands
// are dropped: the close is posted, and a command that came before it (a
// second "/rs" would start a second new copy) must not act on a program that
// is about to end.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/command_router.h"
#include "app/services.h"
#include "platform/platform.h"
#include "ui/handler_depth.h"
#include "ui/main_window_events.h"

namespace zelvar {

class HookLibrary;
class IPasswordPrompt;
class MainScreenPresenter;

// Makes the main screen once the settings are read (its number of rows and
// its search box are fixed by them for the run) and takes it down at the
// shut-down, before the services it shows go.
class IMainScreenHost {
 public:
  virtual ~IMainScreenHost() = default;
  virtual MainScreenPresenter& CreateMainScreen(Services& services) = 0;
  virtual void DestroyMainScreen() = 0;
};

class MainWindowController final : public ICommandActions, public IHandlerDepth, public IMainWindowEvents {
 public:
  enum class Phase { Created, Starting, Running, Ending };

  // Without a screen host the program runs without its main screen.
  MainWindowController(Services& services, IMainWindowView& view, platform::IInstanceChannel& channel,
                       IPasswordPrompt& passwordPrompt, IMainScreenHost* screenHost = nullptr);
  ~MainWindowController() override;
  MainWindowController(const MainWindowController&) = delete;
  MainWindowController& operator=(const MainWindowController&) = delete;

  // The start-up steps. True when the program runs; otherwise the view was
  // told to terminate (after the error box "エラーにより起動できませんでした"
  // when a step failed).
  bool Start();
  Phase CurrentPhase() const { return phase_; }
  bool IsRunning() const override { return phase_ == Phase::Running; }

  // ---- Window messages ----
  void OnClipChanged() override;
  // True when the message is a command message.
  bool OnCommandMessage(std::uint32_t message) override;
  // True when the block was accepted as a command.
  bool OnCopyData(std::uintptr_t dwData, std::span<const std::uint8_t> data) override;
  void OnAutoSaveTimer() override;
  // The close query: the shut-down runs; the window may close.
  void OnCloseQuery() override;
  void OnDestroy() override;
  // The session may end: the data is written, nothing is released, so the
  // program stays usable when another program cancels the end. Always true.
  bool OnQueryEndSession() override;
  void OnEndSession(bool ending) override;

  // FAutoClipSaveFlg: false while a modal operation must not be disturbed by
  // the periodic save. Use AutoSaveSuspension.
  bool FAutoClipSaveFlg = true;
  // FZelvarCloseHistFlash: the protection of the data changed during the run;
  // the shut-down rewrites every data file under the new protection.
  bool FZelvarCloseHistFlash = false;

  bool MonitoringStopped() const { return monitoringStopped_; }
  // The main screen while the program runs; null before and after, or without a host.
  MainScreenPresenter* MainScreen() { return screen_; }
  const std::u16string& AutoTextFormattingId() const { return autoTextFormattingId_; }

  // ---- IHandlerDepth: the main screen's events ----
  void EnterHandler() override { ++busy_; }
  void LeaveHandler() override;
  bool ProgramEnding() override { return phase_ == Phase::Ending || closing_; }

  // ---- ICommandActions ----
  bool IsEntryEnabled(Command command) override;
  int SnippetGroupCount() override;
  int SnippetCount(int group) override;
  int FormattingRuleCount() override;
  void ShowMainScreenHistory() override;
  void ShowMainScreenSnippets() override;
  void ShowSnippetGroup(int group) override;
  void SnippetToClipboard(int group, int item) override;
  void OpenSettings() override;
  void ClearHistory() override;
  void ToggleAlwaysDisplay() override;
  void RunDialog(CommandDialog dialog) override;
  void ToggleStopMonitoring() override;
  void ToggleHotKeys() override;
  void Restart() override;
  void ToggleFifo() override;
  void ToggleLifo() override;
  void MainScreenHotKey() override;
  void ClearClipboard() override;
  void SaveHistoryAndBackup() override;
  void BackupSnippets() override;
  void ExitApp() override;
  void FifoFromClipboard() override;
  void LifoFromClipboard() override;
  void DeleteOldHistory(int minutes) override;
  void ApplyFormattingToClipboard(int rule) override;
  void SetAutoFormatting(int rule) override;

 private:
  friend class EntriesDisabled;
  class Handler;

  bool RunStartupSteps();
  void ZelvarFree();
  void WriteDataAtEnd(bool sessionQuery);
  void FlashHistory();
  void SaveHistoryInBackground();
  void FinishShutDown();
  // Asks the window to close; commands are dropped from now on.
  void RequestClose();
  void EnableFifo(bool screenCtrl);
  void EnableLifo(bool screenCtrl);
  void HideMainScreen();
  void OpenMainScreenByHotKey();

  Services& services_;
  platform::Platform& platform_;
  IMainWindowView& view_;
  platform::IInstanceChannel& channel_;
  IPasswordPrompt& passwordPrompt_;
  IMainScreenHost* screenHost_;
  MainScreenPresenter* screen_ = nullptr;

  Phase phase_ = Phase::Created;
  bool FZelvarFreeFlg = false;
  std::unique_ptr<HookLibrary> FHookDll;
  // The history read its file: only then may it write one.
  bool historyLoaded_ = false;
  bool monitoringStopped_ = false;
  std::u16string autoTextFormattingId_;
  int entriesDisabled_ = 0;
  int busy_ = 0;
  bool finishPending_ = false;
  // A restart or an exit has asked the window to close.
  bool closing_ = false;
};

// Keeps the periodic history save from running for its lifetime.
class AutoSaveSuspension {
 public:
  explicit AutoSaveSuspension(MainWindowController& controller)
      : controller_(controller), previous_(controller.FAutoClipSaveFlg) {
    controller_.FAutoClipSaveFlg = false;
  }
  ~AutoSaveSuspension() { controller_.FAutoClipSaveFlg = previous_; }
  AutoSaveSuspension(const AutoSaveSuspension&) = delete;
  AutoSaveSuspension& operator=(const AutoSaveSuspension&) = delete;

 private:
  MainWindowController& controller_;
  bool previous_;
};

// The notification-area entries are disabled for its lifetime (a dialog or a
// confirmation is open), which also keeps the guarded commands out.
class EntriesDisabled {
 public:
  explicit EntriesDisabled(MainWindowController& controller) : controller_(controller) {
    ++controller_.entriesDisabled_;
  }
  ~EntriesDisabled() { --controller_.entriesDisabled_; }
  EntriesDisabled(const EntriesDisabled&) = delete;
  EntriesDisabled& operator=(const EntriesDisabled&) = delete;

 private:
  MainWindowController& controller_;
};

}  // namespace zelvar
