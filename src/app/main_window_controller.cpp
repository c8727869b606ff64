#include "app/main_window_controller.h"

#include <algorithm>
#include <exception>

#include "app/command_router.h"
#include "app/restart.h"
#include "base/error.h"
#include "common/clipboard_update_ctrl.h"
#include "common/log.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "hotkeys/hook_library.h"
#include "hotkeys/hotkey_service.h"
#include "settings/cryption_service.h"
#include "settings/setting_service.h"
#include "ui/main_screen_presenter.h"
#include "ui/main_screen_wiring.h"
#include "ui/password_input.h"

namespace zelvar {

namespace {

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
      screenHost_(screenHost) {
  commands_ += services_.commands.Register(Command::Exit, [this](const CommandArguments&) { RequestClose(); });
  commands_ += services_.commands.Register(Command::Restart, [this](const CommandArguments&) { Restart(); });
}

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
  auto& settings = services_.registry.Get<TSettingService>();
  WriteLog(u"[I]", u"TFrm_Zelvar.FormCreate", u"Start");
  // In front, and topmost for the whole run.
  view_.BringToFrontTopmost();
  // Every setting: all that follows depends on them.
  settings.ReadSettings();
  services_.Note(u"read settings");
  // The window itself; the search state belongs to the main screen.
  view_.PrepareWindow();
  services_.runState.SetProtectionChanged(false);
  // The keyboard-hook library, without which the program does not start.
  FHookDll = std::make_unique<HookLibrary>(services_.libraries, services_.programFolder);
  keyReports_ = services_.registry.Provide<IKeyReports>(*this);
  services_.Note(u"load hook library");
  // The parts that start before anything asks for the password (the update check).
  if (!StartModules(Orders().startBeforePassword)) return false;
  // The start-up password, when the data is protected by one.
  if (!RunStartupPasswordCheck(platform_, services_.registry.Get<TCryptionService>(), passwordPrompt_)) {
    services_.Note(u"password refused");
    view_.Terminate();
    return false;
  }
  services_.Note(u"password checked");
  if (FZelvarFreeFlg) return false;
  // The parts in their start order; the data is read, the pipeline starts
  // listening to the clipboard.
  if (!StartModules(Orders().start)) return false;
  // The periodic history save.
  const int interval = std::clamp(settings.ClipBoardHistSaveInterval->IntValue, 0, 1440);
  view_.StartAutoSaveTimer(static_cast<std::uint32_t>(interval) * kMinuteMs);
  // The four hotkeys; a setting reset because its hotkey was taken is written at once.
  InitHotKeys(settings);
  // The main screen with the display settings, laid out for the monitor's DPI and hidden.
  CreateMainScreen(settings);
  // The start modes: monitoring stopped, FIFO or LIFO mode as their commands switch them.
  if (settings.StopClipBoardMonitoringStartup->BooleanValue) services_.runState.SetMonitoringStopped(true);
  if (settings.StartupMode->IntValue == kStartupLifo) {
    services_.commands.Run(Command::ToggleLifo);
  } else if (settings.StartupMode->IntValue == kStartupFifo) {
    services_.commands.Run(Command::ToggleFifo);
  }
  // Hidden until called; the screen hides itself when another program becomes active (its view forwards that).
  view_.HideWindow();
  WriteLog(u"[I]", u"TFrm_Zelvar.FormCreate", u"End");
  return true;
}

bool MainWindowController::StartModules(std::span<const ServicePlace> order) {
  for (const ServicePlace place : order) {
    IFeatureModule* module = services_.Module(place);
    if (module == nullptr) continue;
    module->Start();
    services_.Note(u"init " + std::u16string(module->Name()));
    // A start may show a message box, in whose loop the session can end.
    if (FZelvarFreeFlg) return false;
  }
  return true;
}

void MainWindowController::InitHotKeys(TSettingService& settings) {
  auto* hotKeys = services_.registry.Find<THotKeyService>();
  if (hotKeys == nullptr) return;
  HotKeyHandlers handlers;
  handlers.onMainTab = [this] { OpenScreenByHotKey(&MainScreenWiring::OpenByHotKey); };
  handlers.onSubTab = [this] { OpenScreenByHotKey(&MainScreenWiring::OpenOtherTabByHotKey); };
  handlers.onFifo = [this] { RunFromHotKey(Command::ToggleFifo); };
  handlers.onLifo = [this] { RunFromHotKey(Command::ToggleLifo); };
  if (hotKeys->Init(std::move(handlers))) settings.WriteSettings();
  services_.Note(u"init THotKeyService");
}

void MainWindowController::CreateMainScreen(const TSettingService& settings) {
  if (screenHost_ == nullptr) return;
  screen_ = &screenHost_->CreateMainScreen(services_);
  screen_->SetHandlerDepth(this);
  services_.Note(u"create main screen");
  screenWiring_ = std::make_unique<MainScreenWiring>(*screen_, settings, services_.registry, services_.commands);
  screen_->Start();
}

void MainWindowController::DestroyMainScreen() {
  if (screen_ == nullptr) return;
  screenWiring_.reset();
  screen_ = nullptr;
  screenHost_->DestroyMainScreen();
  services_.Note(u"destroy main screen");
}

void MainWindowController::OpenScreenByHotKey(void (MainScreenWiring::*open)()) {
  if (phase_ != Phase::Running || !screenWiring_) return;
  const Handler handler(*this);
  ((*screenWiring_).*open)();
}

void MainWindowController::RunFromHotKey(Command command) {
  if (phase_ != Phase::Running) return;
  const Handler handler(*this);
  services_.commands.Run(command);
}

// ---------------------------------------------------------------- events

void MainWindowController::OnClipChanged() {
  if (phase_ != Phase::Running) return;
  const Handler handler(*this);
  if (auto* pipeline = services_.registry.Find<IClipChangeHandler>()) pipeline->OnClipChanged();
}

void MainWindowController::OnHookKey(std::uint32_t virtualKey, std::uint32_t flags) {
  if (phase_ != Phase::Running) return;
  const Handler handler(*this);
  if (auto* queue = services_.registry.Find<IHookKeyHandler>()) queue->OnHookKey(virtualKey, flags);
}

void MainWindowController::OnHookThread(const std::function<void()>& call) {
  if (hookThread_) {
    hookThread_(call);
  } else {
    call();
  }
}

bool MainWindowController::StartKeyReports() {
  if (!FHookDll) return false;
  bool set = false;
  OnHookThread([&] { set = FHookDll->SetHook(view_.Handle()); });
  return set;
}

void MainWindowController::StopKeyReports() {
  if (FHookDll) OnHookThread([&] { FHookDll->ResetHook(); });
}

bool MainWindowController::OnCommandMessage(std::uint32_t message) {
  if (FindCommandByMessage(message) == nullptr) return false;
  if (phase_ != Phase::Running || closing_) return true;
  const Handler handler(*this);
  return RouteCommandMessage(platform_, services_.commands, services_.runState, message);
}

bool MainWindowController::OnCopyData(std::uintptr_t dwData, std::span<const std::uint8_t> data) {
  if (phase_ != Phase::Running || closing_) return false;
  const Handler handler(*this);
  return RouteCommandCopyData(platform_, services_.commands, services_.runState, dwData, data);
}

void MainWindowController::OnAutoSaveTimer() {
  if (FZelvarFreeFlg || !services_.runState.AutoSaveAllowed() || phase_ != Phase::Running) return;
  const Handler handler(*this);
  try {
    WriteLog(u"[I]", u"Hist_Flash", u"start");
    services_.ForEach(Orders().writes, [](IFeatureModule& module) { module.WritePeriodic(); });
    WriteLog(u"[I]", u"Hist_Flash", u"end");
  } catch (const std::exception& e) {
    ShowExceptionError(platform_, e);
  }
}

void MainWindowController::OnCloseQuery() { ZelvarFree(); }

void MainWindowController::OnDestroy() { ZelvarFree(); }

bool MainWindowController::OnQueryEndSession() {
  if (!FZelvarFreeFlg) {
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
  // Once only.
  if (FZelvarFreeFlg) return;
  FZelvarFreeFlg = true;
  phase_ = Phase::Ending;
  WriteLog(u"[I]", u"TFrm_Zelvar.ZelvarFree", u"Start");
  // No periodic save from now on.
  Swallow([&] { view_.StopAutoSaveTimer(); });
  // Out of sight, and no longer on top.
  Swallow([&] {
    view_.HideWindow();
    view_.SetNonTopmost();
  });
  // The data is written at once, whatever handler is still running.
  WriteDataAtEnd(false);
  // The releases wait until no handler runs any more.
  if (busy_ > 0) {
    finishPending_ = true;
    return;
  }
  FinishShutDown();
}

// Every part writes in the order of the writes, each in its own guard: one
// that fails does not keep the others from writing. On the session-end query
// nobody is told; the end itself writes again and tells.
void MainWindowController::WriteDataAtEnd(bool sessionQuery) {
  const EndWrite end{sessionQuery, services_.runState.ProtectionChanged()};
  services_.ForEach(Orders().writes, [&](IFeatureModule& module) {
    try {
      module.WriteAtEnd(end);
    } catch (const std::exception& e) {
      if (!sessionQuery) Swallow([&] { ShowExceptionError(platform_, e); });
    }
  });
}

void MainWindowController::FinishShutDown() {
  // The keyboard-hook library: its hook is removed on the thread it runs on,
  // then the library goes.
  Swallow([&] {
    keyReports_.Undo();
    if (FHookDll) {
      StopKeyReports();
      FHookDll.reset();
      services_.Note(u"unload hook library");
    }
  });
  // The parts that go with the main screen, then the screen with its row labels.
  Swallow([&] { services_.ReleaseWithMainScreen(); });
  Swallow([&] { DestroyMainScreen(); });
  // Every part, in the release order.
  Swallow([&] { services_.Release(); });
  // The restart marker goes last: a new copy waiting for it may start now.
  DeleteRestartMarker(platform_);
  WriteLog(u"[I]", u"TFrm_Zelvar.ZelvarFree", u"End");
}

// ---------------------------------------------------------------- the life cycle's commands

void MainWindowController::Restart() {
  const auto handOver = [this](bool given) {
    services_.ForEach(Orders().creation, [given](IFeatureModule& module) { module.HandOverForRestart(given); });
  };
  // What only one copy may hold goes to the new copy.
  handOver(true);
  // The marker makes the new copy wait for this one's shut-down.
  try {
    platform_.Files().WriteFile(kRestartMarkerFile, {});
  } catch (const std::exception&) {
    handOver(false);
    throw;
  }
  try {
    // The new copy waits for this process to end, besides the marker.
    channel_.StartProgram(services_.programFilePath, RestartArguments(channel_.OwnProcessId()));
  } catch (const std::exception& e) {
    // No new copy waits: this one must not close, and takes back what it handed over.
    DeleteRestartMarker(platform_);
    handOver(false);
    ShowError(platform_, std::u16string(msg::kRestartFailed) + u"\r\n" + ErrorText(e));
    return;
  }
  // The ordinary shut-down writes everything and deletes the marker.
  RequestClose();
}

void MainWindowController::RequestClose() {
  closing_ = true;
  view_.RequestClose();
}

}  // namespace zelvar
