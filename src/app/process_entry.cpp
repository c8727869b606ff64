#include "app/process_entry.h"

#include <exception>
#include <memory>

#include "app/file_utils.h"
#include "app/forwarding.h"
#include "app/log.h"
#include "app/restart.h"

namespace zelvar {

int RunZelvarProcess(const ProcessEnvironment& environment, std::span<const std::u16string> args,
                     IApplicationRun& application) {
  auto& platform = environment.platform;
  // 1. The folder keeps its final "\": "C:\" is a folder, "C:" the current folder of drive C.
  const std::u16string programFilePath = platform.Shell().ProgramFilePath();
  platform.Files().SetCurrentDirectory(ExtractFileDir(programFilePath) + u"\\");
  // 2.
  WriteLog(u"[I]", u"Zelvar", u"App Start");
  // 3.
  const std::u16string first = args.empty() ? std::u16string() : args[0];
  const bool restarting = first == kRestartArgument;

  std::unique_ptr<platform::IInstanceMutex> mutex;
  int exitCode = 0;
  try {
    // 4.
    if (ForwardCommand(environment.channel, application.ApplicationWindow(), args)) return 0;
    // 5.
    if (environment.channel.MutexExists(kInstanceMutexName) && !restarting) return 0;
    // 6.
    if (!WaitForPreviousCopy(platform, restarting)) return 1;
    // 7.
    mutex = environment.channel.OpenOrCreateMutex(kInstanceMutexName);
    // 8. Fixed formats: nothing to set.
    // 9.
    Services services(
        ServiceEnvironment{platform, environment.libraries, environment.clipboardListeners, programFilePath,
                           environment.hotKeyRegistrar, environment.keySender},
        environment.observer);
    // 10.
    exitCode = application.Run(services);
  } catch (const std::exception&) {
    return 1;  // the mutex goes with its owner
  }
  // 11.
  mutex.reset();
  WriteLog(u"[I]", u"Zelvar", u"App End");
  return exitCode;
}

}  // namespace zelvar
