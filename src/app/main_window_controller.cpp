#include "app/main_window_controller.h"

#include <algorithm>
#include <exception>

#include "app/forwarding.h"
#include "app/restart.h"
#include "base/error.h"
#include "capture/clipboard_update_service.h"
#include "common/log.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "data/clipboard_history_service.h"
#include "hotkeys/hook_library.h"
#include "hotkeys/hotkey_service.h"
#include "maintenance/migemo_service.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"
#include "ui/main_screen_presenter.h"
#include "ui/password_input.h"

namespace zelvar {

namespace {

constexpr std::u16string_view kHistoryFolder = u".\\ch\\";
constexpr std::uint32_t kMinuteMs = 60000;

// StartupMode values.
constexpr int kStartupFifo = 2;
constexpr int kStartupLifo = 3;

// Runs one step of the shut-down; its failure must not stop the others.
template <typename Step>
void Swallow(Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
    // The program ends anyway; there is nobody left to tell.
  }
}

// Runs a write of the shut-down. Its failure does not stop the shut-down,
// but the user hears of it: the clips of the run are not in the final file
// (a complete ".tmp" beside it, which the next start takes, may hold them).
// On the session-end query nothing is shown: the end may still be cancelled,
// and the end itself writes again and tells.
template <typename Write>
void WriteAtEnd(platform::Platform& platform, bool tell, Write&& write) {
  try {
    write();
  } catch (const std::exception& e) {
    if (tell)
      Swallow([&] { ShowError(platform, std::u16string(msg::kHistoryNotSavedAtEnd) + u"\r\n" + ErrorText(e)); });
  }
}

}  // namespace

// Marks a handler as running for its lifetime, so the shut-down knows when it
// may release the services.
class MainWindowController::Handler {
 public:
  explicit Handler(MainWindowController& controller) : controller_(controller) { controller_.EnterHandler(); }
  ~Handler() { controller_.LeaveHandler(); }
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;

 private:
  MainWindowController& controller_;
};

MainWindowController::MainWindowController(Services& services, IMainWindowView& view,
                                           platform::IInstanceChannel& channel, IPasswordPrompt& passwordPrompt,
                                           IMainScreenHost* screenHost)
    : services_(services),
      platform_(services.platform),
      view_(view),
      channel_(channel),
      passwordPrompt_(passwordPrompt),
      screenHost_(screenHost) {}

MainWindowController::~MainWindowController() {
  // A window destroyed without its destruction message still ends the program properly.
  busy_ = 0;
  ZelvarFree();
  if (finishPending_) FinishShutDown();
}

void MainWindowController::LeaveHandler() {
  if (--busy_ > 0 || !finishPending_) return;
  finishPending_ = false;
  FinishShutDown();
}

// ---------------------------------------------------------------- start-up

bool MainWindowController::Start() {
  const Handler handler(*this);
  phase_ = Phase::Starting;
  try {
    if (!RunStartupSteps()) return false;
  } catch (const std::exception& e) {
    ShowError(platform_, std::u16string(msg::kStartupFailed) + u"\r\n" + ErrorText(e));
    view_.Terminate();
    return false;
  }
  phase_ = Phase::Running;
  return true;
}

// False when the start must not go on. The password dialog and the message
// boxes of the services run message loops, in which the session may end: the
// steps stop then, before they touch anything more.
bool MainWindowController::RunStartupSteps() {
  auto& settings = *services_.settings;
  // 1.
  WriteLog(u"[I]", u"TFrm_Zelvar.FormCreate", u"Start");
  // 2.
  view_.BringToFrontTopmost();
  // 3.
  settings.ReadSettings();
  services_.Note(u"read settings");
  // 4. (The search state belongs to the main screen.)
  view_.PrepareWindow();
  FAutoClipSaveFlg = true;
  FZelvarCloseHistFlash = false;
  // 5.
  FHookDll = std::make_unique<HookLibrary>(services_.libraries, services_.programFolder);
  services_.Note(u"load hook library");
  // 6. First-run, migration and new-version handling: absent.
  // 7. TVersionService.Init: absent.
  // 8.
  if (!RunStartupPasswordCheck(platform_, *services_.cryption, passwordPrompt_)) {
    services_.Note(u"password refused");
    view_.Terminate();
    return false;
  }
  services_.Note(u"password checked");
  if (FZelvarFreeFlg) return false;
  // 9.
  services_.migemo->Init();
  services_.Note(u"init TMigemoService");
  if (FZelvarFreeFlg) return false;
  // Tooltips, watched windows (.\ww.xml), exclusion patterns (.\excl.xml),
  // formatting rules (.\frmt.xml): absent.
  // A run that writes its history (at the end or now and then) keeps every
  // accepted change in a journal, so a crash or a killed process loses none;
  // a run that never writes it keeps the clips off the disk altogether.
  if (services_.journalSeams != nullptr &&
      (settings.ClipBoardSaveHist->BooleanValue || settings.ClipBoardHistSaveInterval->IntValue > 0))
    services_.history->EnableJournal(*services_.journalSeams);
  services_.history->Init(false, std::u16string(kHistoryFolder));
  historyLoaded_ = true;
  services_.Note(u"init TClipBoardHistoryService");
  if (FZelvarFreeFlg) return false;
  // Snippets (.\ct\), FIFO/LIFO queue: absent.
  // The pipeline asks the tray, watched windows, exclusion patterns,
  // formatting rules, the queue and the dialogs through their interfaces; none
  // is part of the program yet, so it gets their empty answers.
  services_.clipboardUpdate->Init(*services_.history);
  services_.Note(u"init TClipBoardUpdateService");
  // Tray icon: absent.
  // 10. Menus: absent.
  // 11.
  const int interval = std::clamp(settings.ClipBoardHistSaveInterval->IntValue, 0, 1440);
  view_.StartAutoSaveTimer(static_cast<std::uint32_t>(interval) * kMinuteMs);
  // 12. The four hotkeys; a setting reset because its hotkey was taken is written at once.
  if (services_.hotKeys) {
    HotKeyHandlers handlers;
    handlers.onMainTab = [this] { OpenMainScreenByHotKey(); };
    handlers.onSubTab = [this] {
      if (phase_ != Phase::Running || screen_ == nullptr) return;
      const Handler handler(*this);
      screen_->MutableState().FNextWinFlg = 0;
      screen_->ShowMainScreenTab(false);
    };
    handlers.onFifo = [this] { ToggleFifo(); };
    handlers.onLifo = [this] { ToggleLifo(); };
    if (services_.hotKeys->Init(std::move(handlers))) settings.WriteSettings();
    services_.Note(u"init THotKeyService");
  }
  // 13. Display settings and the layout for the monitor's DPI; the screen is hidden.
  if (screenHost_ != nullptr) {
    screen_ = &screenHost_->CreateMainScreen(services_);
    screen_->SetHandlerDepth(this);
    services_.Note(u"create main screen");
    screen_->Start();
  }
  // 14.
  if (settings.StopClipBoardMonitoringStartup->BooleanValue) ToggleStopMonitoring();
  // 15.
  if (settings.StartupMode->IntValue == kStartupLifo) {
    EnableLifo(false);
  } else if (settings.StartupMode->IntValue == kStartupFifo) {
    EnableFifo(false);
  }
  // 16. The screen hides itself when another program becomes active (its view forwards that).
  // 17.
  view_.HideWindow();
  WriteLog(u"[I]", u"TFrm_Zelvar.FormCreate", u"End");
  return true;
}

// ---------------------------------------------------------------- events

void MainWindowController::OnClipChanged() {
  if (phase_ != Phase::Running) return;
  const Handler handler(*this);
  services_.clipboardUpdate->ChangeClipMsg(monitoringStopped_, autoTextFormattingId_, [this] {
      // A screen kept on display shows the new clip at once.
    MainScreenPresenter* screen = screen_;
    if (screen != nullptr && screen->IsAlwaysDisplay() && screen->IsShowing() &&
        screen->State().FSelectedTab == TypeMainScreenTabType::ClipBoardTab) {
      screen->RefreshMainScreen();
    }
  });
}

bool MainWindowController::OnCommandMessage(std::uint32_t message) {
  if (FindCommandByMessage(message) == nullptr) return false;
  if (phase_ != Phase::Running || closing_) return true;
  const Handler handler(*this);
  return DispatchCommandMessage(platform_, *this, message);
}

bool MainWindowController::OnCopyData(std::uintptr_t dwData, std::span<const std::uint8_t> data) {
  if (phase_ != Phase::Running || closing_) return false;
  const Handler handler(*this);
  return DispatchCommandCopyData(platform_, *this, dwData, data);
}

void MainWindowController::OnAutoSaveTimer() {
  if (FZelvarFreeFlg || !FAutoClipSaveFlg || phase_ != Phase::Running) return;
  const Handler handler(*this);
  try {
    WriteLog(u"[I]", u"Hist_Flash", u"start");
    SaveHistoryInBackground();
    // The automatic history backup (ClipBoardBackup): absent.
    WriteLog(u"[I]", u"Hist_Flash", u"end");
  } catch (const std::exception& e) {
    ShowExceptionError(platform_, e);
  }
}

void MainWindowController::OnCloseQuery() { ZelvarFree(); }

void MainWindowController::OnDestroy() { ZelvarFree(); }

bool MainWindowController::OnQueryEndSession() {
  if (!FZelvarFreeFlg && historyLoaded_) {
    const Handler handler(*this);
    WriteDataAtEnd(true);
  }
  return true;
}

void MainWindowController::OnEndSession(bool ending) {
  if (!ending) return;  // another program cancelled the end: carry on
  ZelvarFree();
  view_.RequestClose();
}

// ---------------------------------------------------------------- shut-down

void MainWindowController::ZelvarFree() {
  // 1.
  if (FZelvarFreeFlg) return;
  FZelvarFreeFlg = true;
  phase_ = Phase::Ending;
  // 2.
  WriteLog(u"[I]", u"TFrm_Zelvar.ZelvarFree", u"Start");
  // 3. (Hiding the main screen on deactivation: absent.)
  Swallow([&] { view_.StopAutoSaveTimer(); });
  // 4.
  Swallow([&] {
    view_.HideWindow();
    view_.SetNonTopmost();
  });
  // 5.-7.
  WriteDataAtEnd(false);
  // 8.-12. wait until no handler runs any more.
  if (busy_ > 0) {
    finishPending_ = true;
    return;
  }
  FinishShutDown();
}

// Steps 5 to 7. On the session-end query the history is only written, never
// emptied: the end may still be cancelled.
void MainWindowController::WriteDataAtEnd(bool sessionQuery) {
  if (!historyLoaded_) return;  // a store that never read its file must not write one
  const auto& settings = *services_.settings;
  auto& history = *services_.history;
  const bool tell = !sessionQuery;
  // 5.
  if (!sessionQuery && !settings.ClipBoardSaveHist->BooleanValue && settings.ClipBoardDelHist->BooleanValue) {
    WriteAtEnd(platform_, tell, [&] {
      history.Clear();
      FlashHistory();
    });
  }
  if (FZelvarCloseHistFlash) {
    // 6. Each file in its own guard. Snippet groups, the automatic backups,
    // exclusion patterns, watched windows and formatting rules: absent.
    WriteAtEnd(platform_, tell, [&] { FlashHistory(); });
  } else if (settings.ClipBoardSaveHist->BooleanValue) {
    // 7. (The automatic history backup: absent.)
    WriteAtEnd(platform_, tell, [&] { FlashHistory(); });
  } else if (!sessionQuery) {
    // Not saved at the end: the next start reads the file as the last
    // periodic save left it, without this run's later changes.
    Swallow([&] { history.DiscardUnsavedChanges(); });
  }
}

void MainWindowController::FlashHistory() {
  services_.Note(u"write history");
  services_.history->FlashData();
}

// The periodic save and "/bc": the list as it is now is written on the
// worker, and the user-interface thread goes on at once. A failure is
// reported by the history, once until a write succeeds, and the write is
// tried again later; its journal keeps every change meanwhile.
void MainWindowController::SaveHistoryInBackground() {
  services_.Note(u"write history");
  // Even an unchanged list is written, as it always has been: the file may
  // have been moved or removed since.
  services_.history->SaveInBackground({}, true);
}

void MainWindowController::FinishShutDown() {
  // 8.
  Swallow([&] {
    if (FHookDll) {
      FHookDll.reset();
      services_.Note(u"unload hook library");
    }
  });
  // 9. The main screen with its row labels (the exclusion-pattern service and the pop-up menus: absent).
  Swallow([&] {
    if (screen_ != nullptr) {
      screen_ = nullptr;
      screenHost_->DestroyMainScreen();
      services_.Note(u"destroy main screen");
    }
  });
  // 10.
  Swallow([&] { services_.Release(); });
  historyLoaded_ = false;
  // 11.
  DeleteRestartMarker(platform_);
  // 12.
  WriteLog(u"[I]", u"TFrm_Zelvar.ZelvarFree", u"End");
}

// ---------------------------------------------------------------- command actions

bool MainWindowController::IsEntryEnabled(Command /*command*/) { return entriesDisabled_ == 0; }

// The snippet store and the formatting rules are not part of the program yet:
// no group, no snippet and no rule exists, so no number is in range.
int MainWindowController::SnippetGroupCount() { return 0; }
int MainWindowController::SnippetCount(int /*group*/) { return 0; }
int MainWindowController::FormattingRuleCount() { return 0; }

void MainWindowController::ShowMainScreenHistory() {
  if (screen_ == nullptr) return;
  screen_->MutableState().FNextWinFlg = 0;
  screen_->ShowMainScreen(TypeMainScreenTabType::ClipBoardTab, false);
}

void MainWindowController::ShowMainScreenSnippets() {
  if (screen_ == nullptr) return;
  screen_->MutableState().FNextWinFlg = 0;
  screen_->ShowMainScreen(TypeMainScreenTabType::SnippetTab, false);
}

// The snippet store is not part of the program yet: no group number is in
// range, and the router never calls this.
void MainWindowController::ShowSnippetGroup(int /*group*/) {}
// The snippet store puts the snippet on the clipboard, then the automatic paste.
void MainWindowController::SnippetToClipboard(int /*group*/, int /*item*/) {}
// The settings dialog.
void MainWindowController::OpenSettings() {}
void MainWindowController::ToggleAlwaysDisplay() {
  if (screen_ != nullptr) screen_->ToggleAlwaysDisplay();
}
// The common frame of the list and data dialogs.
void MainWindowController::RunDialog(CommandDialog /*dialog*/) {}
void MainWindowController::ToggleHotKeys() {
  if (!services_.hotKeys) return;
  if (services_.hotKeys->IsPaused()) {
    services_.hotKeys->Resume();
  } else {
    services_.hotKeys->Pause();
  }
  // The tray icon shows the state: absent.
}
// FIFO/LIFO mode.
void MainWindowController::ToggleFifo() {}
void MainWindowController::ToggleLifo() {}
void MainWindowController::EnableFifo(bool /*screenCtrl*/) {}
void MainWindowController::EnableLifo(bool /*screenCtrl*/) {}
void MainWindowController::FifoFromClipboard() {}
void MainWindowController::LifoFromClipboard() {}
// "/cm": what the main-screen hotkey does, and nothing while hotkeys cannot be used.
void MainWindowController::MainScreenHotKey() {
  if (services_.hotKeys && !services_.hotKeys->CanBeUsed()) return;
  OpenMainScreenByHotKey();
}

void MainWindowController::OpenMainScreenByHotKey() {
  if (phase_ != Phase::Running || screen_ == nullptr) return;
  const Handler handler(*this);
  const auto& settings = *services_.settings;
  screen_->MutableState().FNextWinFlg = 0;
  constexpr int kNoSubTabHotKey = 4;
  if (settings.HotkeyMainScreenSubTabType->IntValue == kNoSubTabHotKey && settings.KeepLastTabPage->BooleanValue) {
    screen_->ShowMainScreen(TypeMainScreenTabType::None, false);
  } else {
    screen_->ShowMainScreenTab(true);
  }
}
// The automatic snippet backup.
void MainWindowController::BackupSnippets() {}
// A formatting rule applied to the clipboard text.
void MainWindowController::ApplyFormattingToClipboard(int /*rule*/) {}
// Hides the main screen when it is open.
void MainWindowController::HideMainScreen() {
  if (screen_ != nullptr && screen_->IsShowing()) screen_->HideMainScreen();
}

void MainWindowController::ClearHistory() {
  bool clear = true;
  if (!services_.settings->DoNotConfirmDelAllHistory->BooleanValue) {
    const EntriesDisabled entries(*this);
    // A copy made while the question is open must not land in a history about to be emptied.
    const HistoryUpdateSuspension suspension(*services_.clipboardUpdate);
    clear = ConfirmOk(platform_, msg::kConfirmClearAllHistory);
  }
  // The question runs a message loop: the program may have begun to end meanwhile.
  if (FZelvarFreeFlg) return;
  if (clear) services_.history->Clear();
  HideMainScreen();
}

void MainWindowController::ToggleStopMonitoring() {
  monitoringStopped_ = !monitoringStopped_;
  // The tray icon shows the state: absent.
}

void MainWindowController::Restart() {
  // 1. The hotkeys of formatting rules and snippets: absent, none is registered.
  // 2.
  platform_.Files().WriteFile(kRestartMarkerFile, {});
  // 3.
  try {
    // The new copy waits for this process to end, besides the marker.
    channel_.StartProgram(services_.programFilePath, RestartArguments(channel_.OwnProcessId()));
  } catch (const std::exception& e) {
    // No new copy waits: this one must not close. (The hotkeys released in
    // step 1 would be registered again here.)
    DeleteRestartMarker(platform_);
    ShowError(platform_, std::u16string(msg::kRestartFailed) + u"\r\n" + ErrorText(e));
    return;
  }
  // 4.
  RequestClose();
}

void MainWindowController::ClearClipboard() { services_.clipboardUpdate->ClipBoardClear(); }

void MainWindowController::SaveHistoryAndBackup() {
  SaveHistoryInBackground();
  // The automatic history backup: absent.
}

void MainWindowController::ExitApp() { RequestClose(); }

void MainWindowController::RequestClose() {
  closing_ = true;
  view_.RequestClose();
}

void MainWindowController::DeleteOldHistory(int minutes) { services_.history->DeleteOldData(minutes); }

void MainWindowController::SetAutoFormatting(int rule) {
  // Without formatting rules only "off" is in range.
  if (rule == 0) autoTextFormattingId_.clear();
  // The tray icon shows the state: absent.
}

}  // namespace zelvar
