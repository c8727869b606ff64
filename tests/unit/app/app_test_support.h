#pragma once
// A whole program on the simulated platform: the services, the main window's
// controller with a recording view, the hook library and the clipboard
// listener of the simulated platform, and a person at the password dialog.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window_controller.h"
#include "app/services.h"
#include "base/text.h"
#include "data/clip_test_support.h"
#include "data/clipboard_history_service.h"
#include "data/item_journal.h"
#include "data/journal_test_support.h"
#include "hotkeys/key_sender.h"
#include "platform/sim/rewriting_append_files.h"
#include "platform/sim/sim_library_loader.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_worker.h"
#include "settings/setting_service.h"
#include "ui/main_screen_presenter.h"
#include "ui/main_screen_test_support.h"
#include "ui/password_input.h"

namespace zelvar::testing {

inline constexpr std::u16string_view kProgramFile = u"C:\\Zelvar\\Zelvar.exe";
inline constexpr std::u16string_view kSettingsFile = u"C:\\Zelvar\\Zelvar.xml";
inline constexpr std::u16string_view kHookFile = u"C:\\Zelvar\\ZlvHook.dll";
inline constexpr platform::WindowHandle kMainWindow = 0x7100;

// The keyboard-hook library's exports, played by the test: whether its hook
// is installed, and to which window it reports.
struct FakeHookExports {
  static inline void* reportsTo = nullptr;
  static inline int sets = 0;
  static int Set(void* window) {
    reportsTo = window;
    ++sets;
    return 1;
  }
  static int Reset() {
    reportsTo = nullptr;
    return 1;
  }
  static platform::sim::SimLibraryLoader::Exports Both() {
    return {{"SetHookFunc", reinterpret_cast<platform::LibraryProc>(&Set)},
            {"ResetHookFunc", reinterpret_cast<platform::LibraryProc>(&Reset)}};
  }
};

// The main window as the controller sees it. Closing goes through the message
// queue, as the posted close of the real window does: the close query, then
// the destruction.
class RecordingView : public IMainWindowView {
 public:
  explicit RecordingView(platform::sim::SimMessagePump& pump) : pump_(pump) {}

  platform::WindowHandle Handle() override { return kMainWindow; }
  void BringToFrontTopmost() override { calls.emplace_back("front+topmost"); }
  void PrepareWindow() override { calls.emplace_back("prepare"); }
  void SetNonTopmost() override { calls.emplace_back("not topmost"); }
  void HideWindow() override { calls.emplace_back("hide"); }
  void StartAutoSaveTimer(std::uint32_t intervalMs) override {
    calls.emplace_back("timer " + std::to_string(intervalMs));
    timerMs = intervalMs;
  }
  void StopAutoSaveTimer() override {
    calls.emplace_back("timer stop");
    timerMs = 0;
  }
  void RequestClose() override {
    calls.emplace_back("close requested");
    pump_.Post([this] {
      if (controller == nullptr || destroyed) return;
      controller->OnCloseQuery();
      destroyed = true;
      controller->OnDestroy();
    });
  }
  void Terminate() override { calls.emplace_back("terminate"); }

  MainWindowController* controller = nullptr;
  std::vector<std::string> calls;
  std::uint32_t timerMs = 0;
  bool destroyed = false;

 private:
  platform::sim::SimMessagePump& pump_;
};

class PasswordFieldView : public IPasswordInputView {
 public:
  std::u16string PasswordText() const override { return text; }
  void ClearPassword() override { text.clear(); }
  void FocusPassword() override {}
  void CloseDialog() override {}
  platform::WindowHandle Handle() const override { return 0x7200; }
  std::u16string text;
};

// A person at the password dialog: while it is open `whileOpen` runs (to
// deliver messages during its modal loop), then the entries are typed and OK
// pressed; without entries the dialog is closed.
class ScriptedPasswordPrompt : public IPasswordPrompt {
 public:
  void ShowModal(TFrm_PasswordInput& dialog) override {
    ++shown;
    if (whileOpen) whileOpen();
    for (const auto& entry : entries) {
      if (dialog.Closed()) break;
      view.text = entry;
      dialog.OkClicked(view);
    }
    if (!dialog.Closed()) dialog.CloseRequested(view);
  }
  std::vector<std::u16string> entries;
  std::function<void()> whileOpen;
  PasswordFieldView view;
  int shown = 0;
};

// Key events the program synthesises, as "vk down" / "vk up" in hexadecimal.
class RecordingKeySender final : public IKeySender {
 public:
  std::size_t SendKeys(std::span<const KeyEvent> keys) override {
    for (const KeyEvent& key : keys) {
      char text[16];
      std::snprintf(text, sizeof text, "%02X %s", key.virtualKey, key.keyUp ? "up" : "down");
      events.emplace_back(text);
    }
    return keys.size();
  }
  std::uint16_t ScanCodeOf(std::uint8_t virtualKey) override { return virtualKey; }
  std::vector<std::string> events;
};

// The main screen over the fake view, made and taken down as the Win32 one is.
class FakeScreenHost final : public IMainScreenHost {
 public:
  MainScreenPresenter& CreateMainScreen(Services& services) override {
    screen = std::make_unique<MainScreenPresenter>(services.platform, services.registry.Get<TSettingService>(),
                                                   services.registry.Get<TClipBoardHistoryService>(), services.runState,
                                                   view, measurer);
    view.presenter = screen.get();
    return *screen;
  }
  void DestroyMainScreen() override {
    view.presenter = nullptr;
    screen.reset();
  }
  // The captions of the visible rows, of the clipboard tab and of the information line.
  std::vector<std::u16string> Rows() const {
    std::vector<std::u16string> rows;
    for (const auto& row : screen->State().FLblList) {
      if (row.visible) rows.push_back(row.caption);
    }
    return rows;
  }
  std::u16string Tab() const { return screen->State().FLblClipBoardTab.caption; }
  std::u16string Info() const { return screen->State().FLblInfo.caption; }

  FakeView view;
  FakeMeasurer measurer;
  std::unique_ptr<MainScreenPresenter> screen;
};

// What the history's journal needs, on the simulated platform: the real
// cipher (with quick keys), a worker whose jobs run when the test says, and
// appends through the simulated disk.
struct SimJournalSeams {
  explicit SimJournalSeams(platform::sim::SimPlatform& platform)
      : worker(platform.messages), appendFiles(platform.files) {}
  QuickKeys cipher;
  platform::sim::SimWorker worker;
  platform::sim::RewritingAppendFiles appendFiles;
  JournalSeams seams{cipher, worker, appendFiles};
};

class SimApp {
 public:
  SimApp() {
    platform.shell.programFilePath = std::u16string(kProgramFile);
    libraries.AddLibrary(std::u16string(kHookFile), FakeHookExports::Both());
  }
  ~SimApp() {
    // The window goes before the program ends, as the real one does.
    if (controller && !view.destroyed) {
      view.destroyed = true;
      controller->OnDestroy();
    }
  }

  // Writes the settings file: every option at its default, then `change`.
  void WriteSettings(const std::function<void(TSettingService&)>& change) {
    TSettingService settings(platform, std::u16string(kSettingsFile));
    settings.ReadSettings();
    change(settings);
    settings.WriteSettings();
  }

  // Creates the services (as the process entry does) and the controller.
  void Create() {
    services = std::make_unique<Services>(
        ServiceEnvironment{platform, libraries, listeners, platform.shell.programFilePath, &hotKeys, &keys,
                           journal ? &journal->seams : nullptr},
        [this](std::u16string_view step) {
          steps.push_back(Utf16ToUtf8(step));
          if (onStep) onStep(steps.back());
        },
        catalogue);
    controller = std::make_unique<MainWindowController>(*services, view, channel, prompt, screenHost);
    view.controller = controller.get();
    listeners.onClipChanged = [this] {
      if (!view.destroyed) controller->OnClipChanged();
    };
  }

  bool Start() {
    if (!services) Create();
    return controller->Start();
  }

  // The history keeps a journal from the next Create on.
  void KeepJournal() { journal = std::make_unique<SimJournalSeams>(platform); }

  // The program has ended (its window is gone); the next Start is a new run
  // on the same disk.
  void ForgetRun() {
    controller.reset();
    services.reset();
    view.destroyed = false;
    steps.clear();
  }

  // Lets time pass while the message loop runs.
  void Pass(std::uint32_t ms) {
    const std::uint32_t end = platform.clock.TickCount() + ms;
    while (static_cast<std::int32_t>(platform.clock.TickCount() - end) < 0) {
      platform.messages.ProcessPendingMessages();
      platform.clock.Advance(1);
    }
    platform.messages.ProcessPendingMessages();
  }

  // Another program copies a text; the program has time to store it.
  void Copy(std::u16string_view text) {
    Pass(1000);  // clear of the brief-update filter
    platform.clipboard.ExternalSetText(text);
    Pass(1000);
  }

  TSettingService& Settings() const { return services->registry.Get<TSettingService>(); }
  TClipBoardHistoryService& HistoryStore() const { return services->registry.Get<TClipBoardHistoryService>(); }

  std::vector<std::u16string> History() const {
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<std::size_t>(HistoryStore().Count()));
    for (int i = 0; i < HistoryStore().Count(); ++i) texts.push_back(HistoryStore().GetItem(i)->fullData());
    return texts;
  }

  platform::sim::SimPlatform platform;
  platform::sim::SimLibraryLoader libraries;
  platform::sim::SimClipboardListeners listeners{platform};
  platform::sim::SimInstanceChannel channel;
  RecordingView view{platform.messages};
  ScriptedPasswordPrompt prompt;
  IMainScreenHost* screenHost = nullptr;          // none: the program runs without its main screen
  ModuleCatalogue catalogue = StandardModules();  // the parts of the program, as Create makes them
  FakeHotKeys hotKeys;                            // the system's hotkeys
  RecordingKeySender keys;
  std::vector<std::string> steps;
  // Runs at each step, while it happens.
  std::function<void(const std::string&)> onStep;
  std::unique_ptr<SimJournalSeams> journal;  // none: the history keeps no journal
  std::unique_ptr<Services> services;
  std::unique_ptr<MainWindowController> controller;
};

}  // namespace zelvar::testing
