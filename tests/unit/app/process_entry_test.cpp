#include "app/process_entry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/forwarding.h"
#include "base/error.h"
#include "base/text.h"
#include "common/commands.h"
#include "platform/sim/sim_library_loader.h"
#include "platform/sim/sim_platform.h"

namespace zelvar {
namespace {

using platform::sim::SimClipboardListeners;
using platform::sim::SimInstanceChannel;
using platform::sim::SimLibraryLoader;
using platform::sim::SimPlatform;

const std::u16string kMutex(kInstanceMutexName);

// The main window's run as the test sees it: what the process looked like when the main
// window would have been created.
class RecordingRun : public IApplicationRun {
 public:
  explicit RecordingRun(SimInstanceChannel& channel) : channel_(channel) {
    ownApplication = channel.AddWindow({u"ZelvarApplication", 0, false});
  }
  platform::WindowHandle ApplicationWindow() override { return ownApplication; }
  int Run(Services& services) override {
    ++runs;
    mutexHandlesDuringRun = channel_.MutexHandles(kMutex);
    currentDirectory = services.platform.Files().CurrentDirectory();
    programFolder = services.programFolder;
    if (during) during(services);
    return exitCode;
  }

  platform::WindowHandle ownApplication = 0;
  int runs = 0;
  int mutexHandlesDuringRun = 0;
  std::u16string currentDirectory;
  std::u16string programFolder;
  std::function<void(Services&)> during;
  int exitCode = 0;

 private:
  SimInstanceChannel& channel_;
};

class ProcessEntryTest : public ::testing::Test {
 protected:
  ProcessEntryTest() {
    p.shell.programFilePath = u"D:\\Tools\\Zelvar 2\\Zelvar.exe";
    p.files.CreateDirectories(u"D:\\Tools\\Zelvar 2");
  }
  int Start(std::vector<std::u16string> args) { return StartAs(run, std::move(args)); }
  // Another process of the program, in the same session and program folder.
  int StartAs(RecordingRun& process, std::vector<std::u16string> args) {
    const ProcessEnvironment environment{p, channel, libraries, listeners,
                                         [this](std::u16string_view step) { steps.push_back(Utf16ToUtf8(step)); }};
    return RunZelvarProcess(environment, args, process);
  }

  SimPlatform p;
  SimInstanceChannel channel;
  SimLibraryLoader libraries;
  SimClipboardListeners listeners{p};
  RecordingRun run{channel};
  std::vector<std::string> steps;
};

TEST_F(ProcessEntryTest, FirstStartRunsFromTheProgramFolderUnderTheMutexAndReleasesIt) {
  run.exitCode = 3;
  EXPECT_EQ(Start({}), 3);
  EXPECT_EQ(run.runs, 1);
  EXPECT_EQ(run.currentDirectory, u"D:\\Tools\\Zelvar 2");
  EXPECT_EQ(run.programFolder, u"D:\\Tools\\Zelvar 2");
  EXPECT_EQ(run.mutexHandlesDuringRun, 1);
  EXPECT_EQ(channel.MutexHandles(kMutex), 0);
  // Created before the window, released (by the window's shut-down or at the latest here) in their orders.
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "create TSettingService", "create TMigemoService", "create TCryptionService",
                       "create TWindowWatchService", "create TExcludeTextService", "create TClipBoardHistoryService",
                       "create TSnippetService", "create TFifoLifoService", "create TClipBoardUpdateService",
                       "release TMigemoService", "release TCryptionService", "release TWindowWatchService",
                       "release TExcludeTextService", "release TClipBoardHistoryService", "release TSnippetService",
                       "release TFifoLifoService", "release TClipBoardUpdateService", "release TSettingService"}));
}

TEST_F(ProcessEntryTest, SecondStartWithoutACommandChangesNothingAndEnds) {
  channel.HoldMutexElsewhere(kMutex);
  channel.AddWindow({u"TFrm_Zelvar", 0, false});
  for (const auto& args : std::vector<std::vector<std::u16string>>{{}, {u"/unknown"}, {u"/VC"}}) {
    EXPECT_EQ(Start(args), 0);
  }
  EXPECT_EQ(run.runs, 0);
  EXPECT_TRUE(steps.empty());  // no service was even created
  EXPECT_TRUE(channel.received.empty());
  EXPECT_EQ(channel.MutexHandles(kMutex), 1);
}

TEST_F(ProcessEntryTest, SecondStartWithACommandForwardsItAndEnds) {
  channel.HoldMutexElsewhere(kMutex);
  const auto main = channel.AddWindow({u"TFrm_Zelvar", 0, false});
  EXPECT_EQ(Start({u"/cc"}), 0);
  EXPECT_EQ(run.runs, 0);
  ASSERT_EQ(channel.received.size(), 1u);
  EXPECT_EQ(channel.received[0].window, main);
  EXPECT_EQ(channel.received[0].message, 1119u);
}

// A double click, or the start-up folder and a launcher together: the second
// start asks the session at the very instant the first one does.
TEST_F(ProcessEntryTest, TwoStartsAtOneInstantLeaveOneCopyRunning) {
  for (const auto& secondArgs : std::vector<std::vector<std::u16string>>{{}, {u"/vc"}}) {
    SCOPED_TRACE(secondArgs.empty() ? "no command" : "with a command");
    RecordingRun first{channel};
    RecordingRun second{channel};
    int secondExit = -1;
    channel.atSameInstant = [&] { secondExit = StartAs(second, secondArgs); };
    EXPECT_EQ(StartAs(first, {}), 0);
    EXPECT_EQ(secondExit, 0);
    EXPECT_EQ(first.runs + second.runs, 1);
    EXPECT_TRUE(channel.received.empty());  // the running copy had no main window yet
    EXPECT_EQ(channel.MutexHandles(kMutex), 0);
  }
}

TEST_F(ProcessEntryTest, RestartedCopyStartsBesideTheOldCopysMutexWithoutForwarding) {
  channel.HoldMutexElsewhere(kMutex);  // the old copy is still ending
  channel.AddWindow({u"TFrm_Zelvar", 0, false});
  EXPECT_EQ(Start({u"/zelvarrestart", u"/xt"}), 0);
  EXPECT_EQ(run.runs, 1);
  EXPECT_EQ(run.mutexHandlesDuringRun, 2);  // the old copy's and ours
  EXPECT_TRUE(channel.received.empty()) << "a restart argument never forwards";
  EXPECT_TRUE(p.boxes.Shown().empty());
}

// The old copy deletes its marker as its last step but its process lives on a
// moment longer; the new copy waits for the process it was told about too.
TEST_F(ProcessEntryTest, RestartedCopyAlsoWaitsForTheOldCopysProcessNamedInItsArguments) {
  struct Case {
    const char* name;
    std::vector<std::u16string> args;
    std::u16string runningProgram;  // of process 777; empty: none runs
    bool waitsInVain;
  };
  const Case cases[] = {
      {"the old copy never ends", {u"/zelvarrestart", u"777"}, u"d:\\tools\\zelvar 2\\ZELVAR.EXE", true},
      {"the id is another program's", {u"/zelvarrestart", u"777"}, u"C:\\Windows\\notepad.exe", false},
      {"the old copy has ended", {u"/zelvarrestart", u"777"}, u"", false},
      {"not plain digits", {u"/zelvarrestart", u"7a7"}, u"D:\\Tools\\Zelvar 2\\Zelvar.exe", false},
      {"this process itself", {u"/zelvarrestart", u"4100"}, u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimPlatform platform;
    platform.shell.programFilePath = p.shell.programFilePath;
    platform.files.CreateDirectories(u"D:\\Tools\\Zelvar 2");
    SimInstanceChannel session;
    session.HoldMutexElsewhere(kMutex);  // the old copy is still ending
    if (!c.runningProgram.empty()) session.AddProcess(777, c.runningProgram);
    SimClipboardListeners clipboard{platform};
    RecordingRun process{session};
    const ProcessEnvironment environment{platform, session, libraries, clipboard, {}};
    const std::uint64_t sleptBefore = platform.clock.TotalSleptMs();
    const int exitCode = RunZelvarProcess(environment, c.args, process);
    if (c.waitsInVain) {
      EXPECT_EQ(exitCode, 1);
      EXPECT_EQ(process.runs, 0);
      ASSERT_EQ(platform.boxes.Shown().size(), 1u);
      EXPECT_EQ(platform.boxes.Shown()[0].text, u"Reboot Error");
    } else {
      EXPECT_EQ(exitCode, 0);
      EXPECT_EQ(process.runs, 1);
      EXPECT_TRUE(platform.boxes.Shown().empty());
      EXPECT_EQ(platform.clock.TotalSleptMs(), sleptBefore);
    }
  }
}

TEST_F(ProcessEntryTest, RebootErrorOrAFailureInsideTheRunEndsTheProcessAndReleasesTheMutex) {
  p.files.WriteFile(u"D:\\Tools\\Zelvar 2\\zelvar.tmp", {});
  EXPECT_EQ(Start({u"/zelvarrestart"}), 1);
  EXPECT_EQ(run.runs, 0);
  ASSERT_EQ(p.boxes.Shown().size(), 1u);
  EXPECT_EQ(p.boxes.Shown()[0].text, u"Reboot Error");
  EXPECT_EQ(channel.MutexHandles(kMutex), 0);

  run.during = [](Services&) { throw ZelvarError(u"broken"); };
  EXPECT_EQ(Start({}), 1);
  EXPECT_EQ(run.runs, 1);
  EXPECT_EQ(channel.MutexHandles(kMutex), 0);
}

}  // namespace
}  // namespace zelvar
