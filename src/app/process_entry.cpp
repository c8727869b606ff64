#include "app/process_entry.h"

#include <exception>
#include <memory>

#include "app/forwarding.h"
#include "app/restart.h"
#include "common/file_utils.h"
#include "common/log.h"

namespace zelvar {

int RunZelvarProcess(const ProcessEnvironment& environment, std::span<const std::u16string> args,
                     IApplicationRun& application) {
  auto& platform = environment.platform;
  // The program's folder. It keeps its final "\": "C:\" is a folder, "C:" the current folder of drive C.
  const std::u16string programFilePath = platform.Shell().ProgramFilePath();
  platform.Files().SetCurrentDirectory(ExtractFileDir(programFilePath) + u"\\");
  WriteLog(u"[I]", u"Zelvar", u"App Start");
  const std::u16string first = args.empty() ? std::u16string() : args[0];
  const bool restarting = first == kRestartArgument;

  std::unique_ptr<platform::IInstanceMutex> mutex;
  int exitCode = 0;
  try {
    // The mutex: creating it is the check, so two starts at one moment never both run.
    mutex = environment.channel.OpenOrCreateMutex(kInstanceMutexName);
    // A copy runs: hand it the command, if any, and end quietly.
    if (mutex->ExistedAlready() && !restarting) {
      ForwardCommand(environment.channel, application.ApplicationWindow(), args);
      return 0;
    }
    // A restarted copy waits for the old one: its marker and its process.
    std::unique_ptr<platform::IWatchedProcess> oldCopy;
    const auto oldProcessId = OldCopyProcessId(args);
    if (restarting && oldProcessId && *oldProcessId != environment.channel.OwnProcessId()) {
      oldCopy = environment.channel.WatchProcess(*oldProcessId, programFilePath);
    }
    if (!WaitForPreviousCopy(platform, restarting, oldCopy.get())) return 1;
    // Fixed formats: nothing to set.
    // The services.
    Services services(
        ServiceEnvironment{platform, environment.libraries, environment.clipboardListeners, programFilePath,
                           environment.hotKeyRegistrar, environment.keySender, environment.journalSeams},
        environment.observer);
    // The main window and its message loop.
    exitCode = application.Run(services);
  } catch (const std::exception&) {
    return 1;  // the mutex goes with its owner
  }
  // The end.
  mutex.reset();
  WriteLog(u"[I]", u"Zelvar", u"App End");
  return exitCode;
}

}  // namespace zelvar
