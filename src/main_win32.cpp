// Zelvar.exe: the process entry on Windows. The order of the start and the
// end is the portable RunZelvarProcess; this file supplies the Win32 pieces.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_controller.h"
#include "app/process_entry.h"
#include "app/services.h"
#include "common/message_boxes.h"
#include "data/clipboard_history_service.h"
#include "data/item_journal.h"
#include "platform/win32/append_files.h"
#include "platform/win32/bcrypt_cipher.h"
#include "platform/win32/callback_guard.h"
#include "platform/win32/clipboard_listener.h"
#include "platform/win32/handles.h"
#include "platform/win32/hook_thread.h"
#include "platform/win32/hotkey_registrar_win32.h"
#include "platform/win32/instance_channel.h"
#include "platform/win32/key_sender_win32.h"
#include "platform/win32/library_loader.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"
#include "platform/win32/worker_thread.h"
#include "settings/setting_service.h"
#include "ui/auto_paste.h"
#include "ui/main_screen_presenter.h"
#include "ui/win32/main_screen_view.h"
#include "ui/win32/main_window.h"
#include "ui/win32/password_input_view.h"
#include "ui/win32/paste_system_win32.h"
#include "ui/win32/program_dialogs.h"

namespace {

using zelvar::platform::win32::FromHwnd;
using zelvar::platform::win32::FromWide;

// The arguments after the program file, as the system splits the command line.
std::vector<std::u16string> CommandLineArguments() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  const zelvar::platform::win32::UniqueLocalMemory owner(arguments);
  std::vector<std::u16string> result;
  for (int i = 1; arguments != nullptr && i < count; ++i) result.push_back(FromWide(arguments[i]));
  return result;
}

// The main screen lives in the main window: its labels, its search box and its
// presenter are made once the settings are read.
class Win32MainScreenHost final : public zelvar::IMainScreenHost {
 public:
  Win32MainScreenHost(HINSTANCE instance, zelvar::ui::win32::MainWindow& window, HWND applicationWindow,
                      zelvar::IKeySender& keys)
      : instance_(instance), window_(window), applicationWindow_(applicationWindow), keys_(keys) {}
  ~Win32MainScreenHost() override { DestroyMainScreen(); }

  zelvar::MainScreenPresenter& CreateMainScreen(zelvar::Services& services) override {
    auto& settings = services.registry.Get<zelvar::TSettingService>();
    view_ = std::make_unique<zelvar::ui::win32::MainScreenView>(instance_, window_.Window(),
                                                                zelvar::MainScreenRowCount(settings));
    presenter_ = std::make_unique<zelvar::MainScreenPresenter>(
        services.platform, settings, services.registry.Get<zelvar::TClipBoardHistoryService>(), services.runState,
        *view_, view_->Measurer());
    // A choice pastes into the window the user was working in.
    paste_ = std::make_unique<zelvar::TAutoPaste>(settings, pasteSystem_, keys_, *view_, presenter_->MutableState(),
                                                  FromHwnd(window_.Window()), FromHwnd(applicationWindow_));
    presenter_->Seams().paste = paste_.get();
    view_->Attach(*presenter_);
    window_.SetScreenHandler(view_.get());
    return *presenter_;
  }

  void DestroyMainScreen() override {
    window_.SetScreenHandler(nullptr);
    if (view_) view_->Detach();
    if (presenter_) presenter_->Seams().paste = nullptr;
    paste_.reset();
    presenter_.reset();
    view_.reset();
  }

 private:
  HINSTANCE instance_;
  zelvar::ui::win32::MainWindow& window_;
  HWND applicationWindow_;
  zelvar::IKeySender& keys_;
  zelvar::ui::win32::Win32PasteSystem pasteSystem_;
  std::unique_ptr<zelvar::ui::win32::MainScreenView> view_;
  std::unique_ptr<zelvar::MainScreenPresenter> presenter_;
  std::unique_ptr<zelvar::TAutoPaste> paste_;
};

class Win32ApplicationRun final : public zelvar::IApplicationRun {
 public:
  Win32ApplicationRun(HINSTANCE instance, zelvar::platform::Platform& platform,
                      zelvar::platform::IInstanceChannel& channel, zelvar::IKeySender& keys,
                      zelvar::platform::win32::HookThread& hooks)
      : instance_(instance),
        platform_(platform),
        channel_(channel),
        keys_(keys),
        hooks_(hooks),
        application_(instance) {}

  zelvar::platform::WindowHandle ApplicationWindow() override { return FromHwnd(application_.Handle()); }

  int Run(zelvar::Services& services) override {
    zelvar::ui::win32::MainWindow window(
        instance_, application_.Handle(),
        services.registry.Get<zelvar::TSettingService>().MainScreenShadow->BooleanValue);
    // At start-up there is no window to own the password dialog.
    zelvar::ui::win32::Win32PasswordPrompt passwordPrompt;
    // Offered before the parts start, and kept until the program has ended.
    zelvar::ui::win32::ProgramDialogs dialogs(services.registry, services.runState, application_.Handle(), platform_,
                                              hooks_);
    Win32MainScreenHost screenHost(instance_, window, application_.Handle(), keys_);
    zelvar::MainWindowController controller(services, window, channel_, passwordPrompt, &screenHost);
    // The paste queue's hook runs on the hooks' thread, like the double-press hook.
    controller.SetHookThread([this](const std::function<void()>& call) { hooks_.Run(call); });
    window.Attach(controller);
    // On failure the start-up has shown why and posted the end of the loop.
    controller.Start();
    const int exitCode = zelvar::ui::win32::RunMessageLoop();
    // The window goes while the controller still exists: its destruction runs the shut-down.
    window.Destroy();
    return exitCode;
  }

 private:
  HINSTANCE instance_;
  zelvar::platform::Platform& platform_;
  zelvar::platform::IInstanceChannel& channel_;
  zelvar::IKeySender& keys_;
  zelvar::platform::win32::HookThread& hooks_;
  zelvar::ui::win32::ApplicationWindow application_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
  // Before anything loads a library by name: a file planted beside the
  // program must never stand in for a system library.
  zelvar::platform::win32::RestrictLibrarySearch();
  try {
    zelvar::platform::win32::Win32Platform platform;
    // What reaches the edge of a window procedure or a hook unhandled is shown
    // as every other error of the program is, and the program goes on.
    zelvar::platform::win32::CallbackErrorReporter callbackErrors(
        [&platform](std::u16string_view text) { zelvar::ShowError(platform, text); });
    zelvar::platform::win32::Win32InstanceChannel channel;
    zelvar::platform::win32::Win32LibraryLoader libraries;
    zelvar::platform::win32::Win32ClipboardListeners clipboardListeners;
    zelvar::platform::win32::Win32KeySender keys;
    // The keyboard hooks answer the system from a thread of their own, however
    // busy the user-interface thread is. It ends after everything that uses it.
    zelvar::platform::win32::HookThread hooks;
    zelvar::platform::win32::Win32HotKeyRegistrar hotKeys(hooks);
    // The history's journal: sealed with the system's cipher, appended at
    // once, and full writes on a thread of their own. The worker ends after
    // the services (it waits for a write still running) and before the
    // platform its jobs write through.
    zelvar::platform::win32::BCryptCipher cipher;
    zelvar::platform::win32::Win32AppendFiles appendFiles;
    zelvar::platform::win32::WorkerThread worker;
    const zelvar::JournalSeams journalSeams{cipher, worker, appendFiles};
    Win32ApplicationRun application(instance, platform, channel, keys, hooks);
    const std::vector<std::u16string> arguments = CommandLineArguments();
    return zelvar::RunZelvarProcess(
        zelvar::ProcessEnvironment{
            platform, channel, libraries, clipboardListeners, {}, &hotKeys, &keys, &journalSeams},
        arguments, application);
  } catch (...) {
    return 1;
  }
}
