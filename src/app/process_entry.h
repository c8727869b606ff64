#pragma once
// The process entry: from the start of the process to its end, in this order.
// - The program's folder becomes the current directory; every data file is
//   found by its relative name from there.
// - Log "App Start".
// - The first argument is remembered.
// - The single-instance mutex is created, or opened when it exists. The
//   creation itself tells whether it existed, so of two starts at the same
//   moment exactly one goes on.
// - It existed and this is no restart: a command is forwarded to the running
//   copy (without one nothing happens), and the process ends.
// - A restarted copy waits for the old one to finish ("Reboot Error" after
//   about 20 seconds ends the process). Its handle on the mutex, opened
//   while the old copy still ends, keeps every other start out meanwhile.
// - The date and time formats are the program's own fixed ones
//   (base/date_time.h); nothing reads them from the system's locale, so a
//   change of the locale during the run cannot alter them.
// - The services are created (Services).
// - The main window is created and the message loop runs until it closes.
// - The mutex is released, log "App End".
// An error that escapes anything from the mutex to the end of the message
// loop releases the mutex and ends the process without the last log line.

#include <span>
#include <string>

#include "app/services.h"
#include "platform/platform.h"

namespace zelvar {

// The main window's part on the real system: creates the main window, runs
// its start-up and the message loop, and returns the process's exit code.
class IApplicationRun {
 public:
  virtual ~IApplicationRun() = default;
  // The process's hidden application window, for the focus hand-back of a
  // forwarded command. It exists before anything is forwarded.
  virtual platform::WindowHandle ApplicationWindow() = 0;
  virtual int Run(Services& services) = 0;
};

struct ProcessEnvironment {
  platform::Platform& platform;
  platform::IInstanceChannel& channel;
  platform::ILibraryLoader& libraries;
  platform::IClipboardListenerFactory& clipboardListeners;
  // Called with every service step (tests).
  ServiceStepObserver observer;
  // The system's hotkeys and synthesised keys (none: no hotkey service).
  IHotKeyRegistrar* hotKeyRegistrar = nullptr;
  IKeySender* keySender = nullptr;
  // What the history's journal needs (none: no journal).
  const JournalSeams* journalSeams = nullptr;
};

// args: the command-line arguments without the program file. Returns the
// process's exit code: 0 for an ordinary end (also a forwarded command or a
// second start that defers to the running copy), 1 when the process could not
// start.
int RunZelvarProcess(const ProcessEnvironment& environment, std::span<const std::u16string> args,
                     IApplicationRun& application);

}  // namespace zelvar
