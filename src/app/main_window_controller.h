#pragma once
// The main window's own life, apart from the main screen it shows: the
// start-up steps that run when it is created, the periodic save, the routing
// of forwarded commands to the command table and of clipboard changes to the
// pipeline, and the shut-down (`ZelvarFree`) that runs once, whichever of
// closing, destruction or the end of the session comes first. What the parts
// do at each step is theirs (common/feature_module.h); the orders are the data
// of service_places.cpp.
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
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "app/services.h"
#include "common/registration.h"
#include "hotkeys/hook_library.h"
#include "platform/platform.h"
#include "ui/handler_depth.h"
#include "ui/main_window_events.h"

namespace zelvar {

class IPasswordPrompt;
class MainScreenPresenter;
class MainScreenWiring;
class TSettingService;

// Makes the main screen once the settings are read (its number of rows and
// its search box are fixed by them for the run) and takes it down at the
// shut-down, before the services it shows go.
class IMainScreenHost {
 public:
  virtual ~IMainScreenHost() = default;
  virtual MainScreenPresenter& CreateMainScreen(Services& services) = 0;
  virtual void DestroyMainScreen() = 0;
};

class MainWindowController final : public IHandlerDepth, public IMainWindowEvents, private IKeyReports {
 public:
  enum class Phase { Created, Starting, Running, Ending };
  // Runs a call on the thread the keyboard hooks live on and returns when it is done.
  using HookThreadCall = std::function<void(const std::function<void()>& call)>;

  // Without a screen host the program runs without its main screen.
  MainWindowController(Services& services, IMainWindowView& view, platform::IInstanceChannel& channel,
                       IPasswordPrompt& passwordPrompt, IMainScreenHost* screenHost = nullptr);
  ~MainWindowController() override;
  MainWindowController(const MainWindowController&) = delete;
  MainWindowController& operator=(const MainWindowController&) = delete;

  // The hook library's hook is installed and removed through `call`, so that
  // it runs on the hooks' own thread; without one, on the calling thread.
  void SetHookThread(HookThreadCall call) { hookThread_ = std::move(call); }

  // The start-up steps. True when the program runs; otherwise the view was
  // told to terminate (after the error box "エラーにより起動できませんでした"
  // when a step failed).
  bool Start();
  Phase CurrentPhase() const { return phase_; }
  bool IsRunning() const override { return phase_ == Phase::Running; }

  // ---- Window messages ----
  void OnClipChanged() override;
  // Passed on to the paste queue while the program runs.
  void OnHookKey(std::uint32_t virtualKey, std::uint32_t flags) override;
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

  // The main screen while the program runs; null before and after, or without a host.
  MainScreenPresenter* MainScreen() { return screen_; }

  // ---- IHandlerDepth: the main screen's events ----
  void EnterHandler() override { ++busy_; }
  void LeaveHandler() override;
  bool ProgramEnding() override { return phase_ == Phase::Ending || closing_; }

 private:
  class Handler;

  bool RunStartupSteps();
  // Starts the modules of `order`; false when the program began to end meanwhile.
  bool StartModules(std::span<const ServicePlace> order);
  void InitHotKeys(TSettingService& settings);
  void CreateMainScreen(const TSettingService& settings);
  void DestroyMainScreen();
  // A hotkey's way into the main screen, while the program runs and has one.
  void OpenScreenByHotKey(void (MainScreenWiring::*open)());
  void RunFromHotKey(Command command);
  // ---- IKeyReports: the hook library's reports to this window
  bool StartKeyReports() override;
  void StopKeyReports() override;
  void OnHookThread(const std::function<void()>& call);

  void ZelvarFree();
  void WriteDataAtEnd(bool sessionQuery);
  void FinishShutDown();
  void Restart();
  // Asks the window to close; commands are dropped from now on.
  void RequestClose();

  Services& services_;
  platform::Platform& platform_;
  IMainWindowView& view_;
  platform::IInstanceChannel& channel_;
  IPasswordPrompt& passwordPrompt_;
  IMainScreenHost* screenHost_;
  MainScreenPresenter* screen_ = nullptr;
  std::unique_ptr<MainScreenWiring> screenWiring_;

  Phase phase_ = Phase::Created;
  bool FZelvarFreeFlg = false;
  std::unique_ptr<HookLibrary> FHookDll;
  HookThreadCall hookThread_;
  // IKeyReports in the registry while the library is loaded.
  Registration keyReports_;
  int busy_ = 0;
  bool finishPending_ = false;
  // A restart or an exit has asked the window to close.
  bool closing_ = false;
  // "/xt" and "/rs", the commands of the life cycle itself.
  Registrations commands_;
};

}  // namespace zelvar
