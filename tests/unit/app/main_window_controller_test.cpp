#include "app/main_window_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_test_support.h"
#include "app/forwarding.h"
#include "base/text.h"
#include "capture/clipboard_update_service.h"
#include "common/commands.h"
#include "common/file_utils.h"
#include "data/item_files.h"
#include "settings/cryption_service.h"
#include "ui/main_screen_test_support.h"

namespace zelvar {
namespace {

using platform::MessageBoxResult;
using platform::sim::SimFileSystem;
using testing::FakeScreenHost;
using testing::SimApp;

using Phase = MainWindowController::Phase;
using Steps = std::vector<std::string>;

const Steps kCreation = {
    "create TSettingService",          "create TMigemoService",      "create THotKeyService",
    "create TCryptionService",         "create TWindowWatchService", "create TExcludeTextService",
    "create TClipBoardHistoryService", "create TSnippetService",     "create TFifoLifoService",
    "create TClipBoardUpdateService"};
const Steps kStartup = {"read settings",
                        "load hook library",
                        "password checked",
                        "init TMigemoService",
                        "init TWindowWatchService",
                        "init TExcludeTextService",
                        "init TClipBoardHistoryService",
                        "init TSnippetService",
                        "init TFifoLifoService",
                        "init TClipBoardUpdateService",
                        "init THotKeyService"};
const Steps kRelease = {"unload hook library",
                        "release TExcludeTextService",
                        "release TMigemoService",
                        "release THotKeyService",
                        "release TCryptionService",
                        "release TWindowWatchService",
                        "release TClipBoardHistoryService",
                        "release TSnippetService",
                        "release TFifoLifoService",
                        "release TClipBoardUpdateService",
                        "release TSettingService"};

Steps Join(std::initializer_list<Steps> parts) {
  Steps all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

long CountOf(const Steps& steps, std::string_view step) { return std::count(steps.begin(), steps.end(), step); }

bool Has(const std::vector<std::string>& calls, std::string_view call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The running copy's windows in the session, wired to the controller as the
// Win32 window wires them, so a second start can forward to it.
void WireRunningCopy(SimApp& app) {
  app.channel.HoldMutexElsewhere(std::u16string(kInstanceMutexName));
  const auto application = app.channel.AddWindow({u"ZelvarApplication", 0, false});
  app.channel.AddWindow({u"TFrm_Zelvar", application, false},
                        [&app](const platform::sim::SimInstanceChannel::Message& m) {
                          if (m.copyData) {
                            app.controller->OnCopyData(m.dwData, m.data);
                          } else {
                            app.controller->OnCommandMessage(m.message);
                          }
                          return true;
                        });
}

// A second start hands its command over; the running copy has not yet had
// time for the messages the command posted.
void Forward(SimApp& app, std::vector<std::u16string> args) {
  const auto own = app.channel.AddWindow({u"ZelvarApplication", 0, false});
  EXPECT_TRUE(ForwardCommand(app.channel, own, args));
  app.channel.RemoveWindow(own);
}

void SecondStart(SimApp& app, std::vector<std::u16string> args) {
  Forward(app, std::move(args));
  app.Pass(10);
}

TEST(MainWindowStartAndEnd, ServicesStartAndEndInTheirFixedOrdersAndTheShutDownRunsOnce) {
  SimApp app;
  app.WriteSettings([](TSettingService& s) { s.ClipBoardHistSaveInterval->IntValue = 5; });
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(app.controller->CurrentPhase(), Phase::Running);
  EXPECT_EQ(app.steps, Join({kCreation, kStartup}));
  EXPECT_EQ(app.view.calls, (std::vector<std::string>{"front+topmost", "prepare", "timer 300000", "hide"}));
  EXPECT_EQ(app.listeners.ActiveListeners(), 1);
  EXPECT_EQ(app.libraries.LoadedCount(), 1);
  EXPECT_EQ(app.libraries.loadRequests, std::vector<std::u16string>{u"C:\\Zelvar\\ZlvHook.dll"});

  // The restart marker goes last: a waiting copy may go on only once everything is written and released.
  app.platform.files.WriteFile(u"zelvar.tmp", {});
  bool markerAtLastRelease = false;
  app.onStep = [&](const std::string& step) {
    if (step == "release TSettingService") markerAtLastRelease = app.platform.files.FileExists(u"zelvar.tmp");
  };
  const auto before = app.steps.size();
  app.view.calls.clear();
  app.view.RequestClose();
  app.Pass(10);
  const Steps end(app.steps.begin() + static_cast<long>(before), app.steps.end());
  EXPECT_EQ(end, Join({{"write history"}, kRelease}));
  EXPECT_EQ(app.view.calls, (std::vector<std::string>{"close requested", "timer stop", "hide", "not topmost"}));
  EXPECT_EQ(app.listeners.ActiveListeners(), 0);
  EXPECT_EQ(app.libraries.LoadedCount(), 0);
  EXPECT_TRUE(markerAtLastRelease);
  EXPECT_FALSE(app.platform.files.FileExists(u"zelvar.tmp"));
  // Encryption is on by default: the history went to its encrypted file.
  EXPECT_TRUE(app.platform.files.FileExists(u"C:\\Zelvar\\ch\\zlv_data.dat"));

  // Whatever else ends the window afterwards finds the shut-down done.
  app.controller->OnCloseQuery();
  app.controller->OnDestroy();
  EXPECT_TRUE(app.controller->OnQueryEndSession());
  app.controller->OnEndSession(true);
  EXPECT_EQ(CountOf(app.steps, "write history"), 1);
  EXPECT_EQ(CountOf(app.steps, "release TSettingService"), 1);
}

TEST(MainWindowStartAndEnd, FailedStartShowsWhyEndsTheProgramAndWritesNothing) {
  struct Case {
    const char* name;
    void (*arrange)(SimApp&);
    std::u16string_view message;
  };
  const Case cases[] = {
      {"no hook library", [](SimApp& a) { a.platform.shell.programFilePath = u"C:\\Other\\Zelvar.exe"; },
       u"エラーにより起動できませんでした\r\nZlvHook.dllが存在しません"},
      {"hook library of another kind",
       [](SimApp& a) {
         a.platform.shell.programFilePath = u"C:\\Other\\Zelvar.exe";
         a.libraries.AddFile(u"C:\\Other\\ZlvHook.dll");
       },
       u"エラーにより起動できませんでした\r\nZlvHook.dllのバージョンを確認してください"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimApp app;
    c.arrange(app);
    app.Create();
    EXPECT_FALSE(app.Start());
    EXPECT_NE(app.controller->CurrentPhase(), Phase::Running);
    ASSERT_EQ(app.platform.boxes.Shown().size(), 1u);
    EXPECT_EQ(app.platform.boxes.Shown()[0].text, c.message);
    EXPECT_EQ(app.platform.boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_TRUE(Has(app.view.calls, "terminate"));

    // The loop ends and the window is destroyed: the shut-down runs, but the
    // history never read its file, so it writes none.
    const auto files = app.platform.files.AllFiles();
    app.controller->OnDestroy();
    EXPECT_EQ(CountOf(app.steps, "write history"), 0);
    EXPECT_EQ(CountOf(app.steps, "release TSettingService"), 1);
    EXPECT_EQ(app.platform.files.AllFiles(), files);
  }
}

class StartupPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.WriteSettings([](TSettingService& s) {
      s.EncodeAndSave->BooleanValue = true;
      s.PasswordAndSave->BooleanValue = true;
    });
    TSettingService settings(app.platform, std::u16string(testing::kSettingsFile));
    settings.ReadSettings();
    TCryptionService cryption(app.platform, settings);
    cryption.SetPassword(kPassword);
    cryption.CreateCheckPassFile();
    app.Create();
  }
  static constexpr std::u16string_view kPassword = u"合言葉-42";
  SimApp app;
};

TEST_F(StartupPasswordTest, WrongPasswordEndsTheProgramWithEveryFileUntouched) {
  app.prompt.entries = {u"a", u"b", u"c"};
  const auto files = app.platform.files.AllFiles();
  EXPECT_FALSE(app.Start());
  EXPECT_EQ(app.prompt.shown, 1);
  EXPECT_TRUE(Has(app.view.calls, "terminate"));
  app.controller->OnDestroy();
  EXPECT_EQ(app.steps, Join({kCreation, {"read settings", "load hook library", "password refused"}, kRelease}));
  EXPECT_EQ(app.platform.files.AllFiles(), files);
}

TEST_F(StartupPasswordTest, RightPasswordOpensTheDataAndNothingArrivingMeanwhileActs) {
  const auto odBlock = EncodeCommandFields(u"/od", u"1", u"");
  app.prompt.whileOpen = [&] {
    // A second start's commands and a clipboard change, while the dialog waits for the user.
    EXPECT_TRUE(app.controller->OnCommandMessage(1124));  // "/xt": recognised, dropped
    EXPECT_FALSE(app.controller->OnCopyData(kCommandCopyDataId, odBlock));
    app.controller->OnClipChanged();
    app.controller->OnAutoSaveTimer();
  };
  app.prompt.entries = {std::u16string(kPassword)};
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(app.services->registry.Get<TCryptionService>().Password(), kPassword);
  EXPECT_FALSE(Has(app.view.calls, "close requested"));
  EXPECT_EQ(app.steps, Join({kCreation, kStartup}));
}

TEST_F(StartupPasswordTest, SessionEndingDuringThePasswordDialogStopsTheStartBeforeAnyData) {
  app.prompt.whileOpen = [&] {
    EXPECT_TRUE(app.controller->OnQueryEndSession());
    app.controller->OnEndSession(true);
    // The release waits until the start-up has left the dialog.
    EXPECT_EQ(CountOf(app.steps, "release TSettingService"), 0);
  };
  app.prompt.entries = {std::u16string(kPassword)};
  EXPECT_FALSE(app.Start());
  EXPECT_EQ(app.steps, Join({kCreation, {"read settings", "load hook library", "password checked"}, kRelease}));
}

TEST(MainWindowEvents, CopiesAreStoredOnlyWhileMonitoringAndNothingActsAfterTheEnd) {
  SimApp app;
  app.WriteSettings([](TSettingService& s) { s.StopClipBoardMonitoringStartup->BooleanValue = true; });
  ASSERT_TRUE(app.Start());
  EXPECT_TRUE(app.services->runState.MonitoringStopped());
  app.Copy(u"while stopped");
  EXPECT_TRUE(app.History().empty());

  WireRunningCopy(app);
  SecondStart(app, {u"/cs"});
  EXPECT_FALSE(app.services->runState.MonitoringStopped());
  app.Copy(u"一つ目");
  app.Copy(u"second\r\nline");
  EXPECT_EQ(app.History(), (std::vector<std::u16string>{u"second\r\nline", u"一つ目"}));

  SecondStart(app, {u"/xt"});
  EXPECT_EQ(CountOf(app.steps, "release TClipBoardHistoryService"), 1);
  // Late messages meet a program whose services are gone: they must be dropped, not crash.
  EXPECT_TRUE(app.controller->OnCommandMessage(1105));
  EXPECT_FALSE(app.controller->OnCopyData(kCommandCopyDataId, EncodeCommandFields(u"/od", u"1", u"")));
  app.controller->OnClipChanged();
  app.controller->OnAutoSaveTimer();
  EXPECT_EQ(CountOf(app.steps, "write history"), 1);
}

TEST(MainWindowEvents, ForwardedCommandsActOnTheHistoryAndTheClipboard) {
  SimApp app;
  app.WriteSettings([](TSettingService& s) { s.DoNotConfirmDelAllHistory->BooleanValue = false; });
  ASSERT_TRUE(app.Start());
  WireRunningCopy(app);
  app.Copy(u"old");
  app.Pass(2 * 60000);
  app.Copy(u"new");

  for (const std::u16string_view minutes : {u"abc", u"0", u"", u"-1", u"+1"}) {
    SecondStart(app, {u"/od", std::u16string(minutes)});
    EXPECT_EQ(app.History().size(), 2u);
  }
  SecondStart(app, {u"/od", u"1"});
  EXPECT_EQ(app.History(), std::vector<std::u16string>{u"new"});

  ASSERT_TRUE(app.platform.clipboard.HasText());
  SecondStart(app, {u"/cc"});
  EXPECT_FALSE(app.platform.clipboard.HasText());

  // "/ac" asks first; Cancel keeps the history, OK empties it.
  app.platform.boxes.Answer(MessageBoxResult::Cancel);
  SecondStart(app, {u"/ac"});
  EXPECT_EQ(app.History().size(), 1u);
  app.platform.boxes.Answer(MessageBoxResult::Ok);
  SecondStart(app, {u"/ac"});
  EXPECT_TRUE(app.History().empty());
  ASSERT_EQ(app.platform.boxes.Shown().size(), 2u);
  EXPECT_EQ(app.platform.boxes.Shown()[0].text, u"クリップボード履歴を全てクリアしてもよろしいですか？");
  EXPECT_EQ(app.platform.boxes.Shown()[0].buttons, platform::MessageBoxButtons::OkCancel);

  app.Copy(u"again");
  app.Settings().DoNotConfirmDelAllHistory->BooleanValue = true;
  SecondStart(app, {u"/ac"});
  EXPECT_TRUE(app.History().empty());
  EXPECT_EQ(app.platform.boxes.Shown().size(), 2u);

  SecondStart(app, {u"/bc"});
  EXPECT_EQ(CountOf(app.steps, "write history"), 1);
}

TEST(MainWindowEvents, PeriodicSaveRunsOnlyWhenAllowed) {
  SimApp app;
  app.WriteSettings([](TSettingService& s) { s.ClipBoardHistSaveInterval->IntValue = 1; });
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(app.view.timerMs, 60000u);
  app.controller->OnAutoSaveTimer();
  EXPECT_EQ(CountOf(app.steps, "write history"), 1);
  {
    const AutoSaveSuspension modal(app.services->runState);
    app.controller->OnAutoSaveTimer();
    EXPECT_EQ(CountOf(app.steps, "write history"), 1);
  }
  app.controller->OnAutoSaveTimer();
  EXPECT_EQ(CountOf(app.steps, "write history"), 2);

  SimApp never;
  never.WriteSettings([](TSettingService& s) { s.ClipBoardHistSaveInterval->IntValue = 0; });
  ASSERT_TRUE(never.Start());
  EXPECT_TRUE(Has(never.view.calls, "timer 0"));
}

TEST(MainWindowStartAndEnd, ShutDownWritesTheHistoryAsTheSettingsSay) {
  struct Case {
    bool saveHist, delHist, protectionChanged;
    std::vector<int> itemsPerWrite;  // what the history holds at each write
  };
  const Case cases[] = {
      {true, false, false, {2}}, {true, true, false, {2}},  {false, false, false, {}},
      {false, true, false, {0}}, {false, false, true, {2}}, {false, true, true, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.saveHist) + std::to_string(c.delHist) + std::to_string(c.protectionChanged));
    SimApp app;
    app.WriteSettings([&](TSettingService& s) {
      s.ClipBoardSaveHist->BooleanValue = c.saveHist;
      s.ClipBoardDelHist->BooleanValue = c.delHist;
    });
    ASSERT_TRUE(app.Start());
    app.Copy(u"A");
    app.Copy(u"B");
    app.services->runState.SetProtectionChanged(c.protectionChanged);
    std::vector<int> itemsPerWrite;
    app.onStep = [&](const std::string& step) {
      if (step == "write history") itemsPerWrite.push_back(app.HistoryStore().Count());
    };
    app.view.RequestClose();
    app.Pass(10);
    EXPECT_EQ(itemsPerWrite, c.itemsPerWrite);
    EXPECT_EQ(CountOf(app.steps, "release TClipBoardHistoryService"), 1);
  }
}

TEST(MainWindowStartAndEnd, ShutDownDuringABackgroundWriteWaitsForItThenWritesWhatIsNewer) {
  SimApp app;
  app.KeepJournal();
  app.WriteSettings([](TSettingService& s) { s.ClipBoardHistSaveInterval->IntValue = 1; });
  ASSERT_TRUE(app.Start());
  app.Copy(u"A");
  app.Copy(u"B");
  app.controller->OnAutoSaveTimer();  // the list as it is now goes to the worker
  ASSERT_EQ(app.journal->worker.Queued(), 1u);
  app.Copy(u"C");                // newer than that write
  app.HistoryStore().Delete(2);  // "A" goes, also newer
  app.services->commands.Run(Command::Exit);
  app.Pass(10);
  ASSERT_EQ(CountOf(app.steps, "release TClipBoardHistoryService"), 1);
  // Nothing of the earlier write is left to land on top of the last one.
  EXPECT_EQ(app.journal->worker.Queued(), 0u);
  EXPECT_EQ(app.journal->worker.Finished(), 0u);

  app.ForgetRun();
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(app.History(), (std::vector<std::u16string>{u"C", u"B"}));
}

TEST(MainWindowStartAndEnd, ARunThatNeverWritesItsHistoryKeepsNoJournal) {
  struct Case {
    bool saveHist;
    int interval;
    bool journal;
  };
  for (const Case c : {Case{true, 0, true}, Case{false, 5, true}, Case{false, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.saveHist) + " " + std::to_string(c.interval));
    SimApp app;
    app.KeepJournal();
    app.WriteSettings([&](TSettingService& s) {
      s.ClipBoardSaveHist->BooleanValue = c.saveHist;
      s.ClipBoardHistSaveInterval->IntValue = c.interval;
    });
    ASSERT_TRUE(app.Start());
    app.Copy(u"a password");
    const auto journals = app.platform.files.List(app.platform.files.ExpandPath(u".\\ch"), u"*.jnl*");
    EXPECT_EQ(journals && !journals->empty(), c.journal);
  }
}

TEST(MainWindowStartAndEnd, SessionEndQueryOnlyWritesSoACancelledEndLeavesTheProgramWorking) {
  SimApp app;
  ASSERT_TRUE(app.Start());
  WireRunningCopy(app);
  app.Copy(u"before");
  EXPECT_TRUE(app.controller->OnQueryEndSession());
  EXPECT_EQ(CountOf(app.steps, "write history"), 1);
  EXPECT_EQ(CountOf(app.steps, "release TClipBoardHistoryService"), 0);
  app.controller->OnEndSession(false);  // another program said no

  EXPECT_EQ(app.controller->CurrentPhase(), Phase::Running);
  app.Copy(u"after");
  EXPECT_EQ(app.History(), (std::vector<std::u16string>{u"after", u"before"}));
  SecondStart(app, {u"/cc"});
  EXPECT_FALSE(app.platform.clipboard.HasText());

  app.controller->OnEndSession(true);
  EXPECT_EQ(CountOf(app.steps, "write history"), 2);
  EXPECT_EQ(CountOf(app.steps, "release TClipBoardHistoryService"), 1);
  app.Pass(10);  // the close that follows finds everything done
  EXPECT_EQ(CountOf(app.steps, "release TClipBoardHistoryService"), 1);
}

TEST(MainWindowStartAndEnd, ShutDownInsideAClipboardWaitReleasesTheServicesOnlyAfterTheWait) {
  SimApp app;
  app.WriteSettings([](TSettingService& s) { s.ClipBoardStoreDelay->IntValue = 500; });
  ASSERT_TRUE(app.Start());
  app.Pass(1000);
  // The user quits while the pipeline waits out its store delay.
  app.platform.messages.PostAfter(100, [&] { app.view.RequestClose(); });
  bool releasedDuringWait = false;
  app.platform.messages.PostAfter(
      300, [&] { releasedDuringWait = CountOf(app.steps, "release TClipBoardHistoryService") > 0; });
  app.platform.clipboard.ExternalSetText(u"copied just before quitting");
  app.Pass(2000);
  EXPECT_FALSE(releasedDuringWait);
  EXPECT_EQ(CountOf(app.steps, "write history"), 1);
  EXPECT_EQ(CountOf(app.steps, "release TClipBoardHistoryService"), 1);
  EXPECT_EQ(app.listeners.ActiveListeners(), 0);
}

// The history cannot take its final name at the end (the file is held by
// another program through every retry): the user is told, the shut-down
// still completes, and the next start has every clip of the run.
TEST(MainWindowStartAndEnd, AHistoryTheEndCannotSaveIsToldAndTheNextStartHasIt) {
  SimApp first;
  ASSERT_TRUE(first.Start());
  first.Copy(u"saved earlier");
  first.controller->OnAutoSaveTimer();
  first.Copy(u"copied in the last run");
  first.platform.files.FailNext(SimFileSystem::Op::Replace, u"zlv_data", kFileAttempts);
  first.view.RequestClose();
  first.Pass(10);
  ASSERT_EQ(first.platform.boxes.Shown().size(), 1u);
  const platform::MessageBoxRequest& box = first.platform.boxes.Shown()[0];
  EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);
  EXPECT_TRUE(StartsWith(box.text, u"終了時にクリップボード履歴を保存できませんでした。")) << Utf16ToUtf8(box.text);
  EXPECT_NE(box.text.find(u"zlv_data.dat"), std::u16string::npos) << Utf16ToUtf8(box.text);
  EXPECT_EQ(CountOf(first.steps, "release TSettingService"), 1);
  EXPECT_TRUE(first.view.destroyed);

  SimApp next;
  next.platform.files = first.platform.files;
  next.platform.files.ClearFailures();
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.History(), (std::vector<std::u16string>{u"copied in the last run", u"saved earlier"}));
  EXPECT_TRUE(next.platform.boxes.Shown().empty());

  // At the end of the session the query's write says nothing, since the end
  // may still be cancelled; the end itself tells once.
  next.Copy(u"at the end of the session");
  next.platform.files.FailNext(SimFileSystem::Op::Replace, u"zlv_data", 2 * kFileAttempts);
  EXPECT_TRUE(next.controller->OnQueryEndSession());
  EXPECT_TRUE(next.platform.boxes.Shown().empty());
  next.controller->OnEndSession(true);
  ASSERT_EQ(next.platform.boxes.Shown().size(), 1u);
  EXPECT_TRUE(StartsWith(next.platform.boxes.Shown()[0].text, u"終了時にクリップボード履歴を保存できませんでした。"));
  EXPECT_EQ(CountOf(next.steps, "release TSettingService"), 1);
}

// The settings file cannot be read at a start (held beyond the retries, or
// damaged). Its defaults would switch the password off; instead the
// protection comes from the files on disk: the password is asked and checked
// against the check file, which stays, and the history is read and saved
// under the password. With the file readable again, the next start is as
// before.
TEST(MainWindowStartAndEnd, AnUnreadableSettingsFileLeavesThePasswordOfTheDataInForce) {
  constexpr std::u16string_view kPassword = u"合言葉-42";
  SimApp first;
  first.WriteSettings([](TSettingService& s) {
    s.EncodeAndSave->BooleanValue = true;
    s.PasswordAndSave->BooleanValue = true;
  });
  {
    TSettingService settings(first.platform, std::u16string(testing::kSettingsFile));
    settings.ReadSettings();
    TCryptionService cryption(first.platform, settings);
    cryption.SetPassword(kPassword);
    cryption.CreateCheckPassFile();
  }
  first.prompt.entries = {std::u16string(kPassword)};
  ASSERT_TRUE(first.Start());
  first.Copy(u"秘密のメモ");
  first.view.RequestClose();
  first.Pass(10);
  const auto checkFile = first.platform.files.ReadFile(kCheckPassFileName);

  struct Case {
    const char* what;
    std::function<void(SimFileSystem&)> spoil;
  };
  const Case cases[] = {
      {"read refused", [](SimFileSystem& f) { f.FailNext(SimFileSystem::Op::Read, u"Zelvar.xml", 1000); }},
      {"damaged",
       [](SimFileSystem& f) {
         f.PutFile(testing::kSettingsFile, {0xFF, 0xFE, '<', 0, 'r', 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimApp app;
    app.platform.files = first.platform.files;
    c.spoil(app.platform.files);
    app.prompt.entries = {u"wrong", std::u16string(kPassword)};
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(app.prompt.shown, 1);
    EXPECT_EQ(app.History(), std::vector<std::u16string>{u"秘密のメモ"});
    // The warning about the settings, which says what protection is in force,
    // then the wrong entry.
    ASSERT_EQ(app.platform.boxes.Shown().size(), 2u);
    const std::u16string& warning = app.platform.boxes.Shown()[0].text;
    EXPECT_TRUE(StartsWith(warning, u"設定ファイルを読み込めなかったため")) << Utf16ToUtf8(warning);
    EXPECT_NE(warning.find(u"暗号化あり・起動パスワードあり"), std::u16string::npos) << Utf16ToUtf8(warning);

    app.Copy(u"after the trouble");
    app.view.RequestClose();
    app.Pass(10);
    app.platform.files.ClearFailures();
    EXPECT_EQ(app.platform.files.ReadFile(kCheckPassFileName), checkFile);
    const auto history =
        ItemsOfEncryptedFile(app.platform.files.ReadFile(u".\\ch\\zlv_data.dat"), kPassword, false, false);
    ASSERT_TRUE(history.has_value());
    ASSERT_EQ(history->size(), 2u);
    EXPECT_EQ((*history)[0].fullData, u"after the trouble");
    EXPECT_EQ((*history)[1].fullData, u"秘密のメモ");
    for (const auto& file : app.platform.files.AllFiles())
      EXPECT_EQ(file.find(u"broken"), std::u16string::npos) << Utf16ToUtf8(file);

    SimApp later;
    later.platform.files = app.platform.files;
    if (std::string(c.what) == "damaged") {
      later.WriteSettings([](TSettingService& s) {
        s.EncodeAndSave->BooleanValue = true;
        s.PasswordAndSave->BooleanValue = true;
      });
    }
    later.prompt.entries = {std::u16string(kPassword)};
    ASSERT_TRUE(later.Start());
    EXPECT_EQ(later.History(), (std::vector<std::u16string>{u"after the trouble", u"秘密のメモ"}));
  }
}

TEST(MainWindowRestart, RestartStartsTheNewCopyByFullPathAndLeavesTheMarkerToTheShutDown) {
  SimApp app;
  ASSERT_TRUE(app.Start());
  WireRunningCopy(app);
  app.channel.ownProcessId = 5120;
  bool markerWhenStarted = false;
  app.channel.onStart = [&](const auto&) { markerWhenStarted = app.platform.files.FileExists(u"zelvar.tmp"); };
  SecondStart(app, {u"/rs"});
  ASSERT_EQ(app.channel.started.size(), 1u);
  EXPECT_EQ(app.channel.started[0].programPath, u"C:\\Zelvar\\Zelvar.exe");
  // The new copy is told which process to wait for: this one.
  EXPECT_EQ(app.channel.started[0].arguments, u"/zelvarrestart 5120");
  EXPECT_TRUE(markerWhenStarted);
  EXPECT_TRUE(Has(app.view.calls, "close requested"));
  EXPECT_EQ(CountOf(app.steps, "release TSettingService"), 1);
  EXPECT_FALSE(app.platform.files.FileExists(u"zelvar.tmp"));
}

// The close a restart or an exit asks for is posted; a second start's command
// that arrives before it (sent messages come first) must find it under way.
// The new copy reads the history once the marker is gone: by then a write
// the old copy had on its worker has landed, and what the old copy does not
// keep is not in the files.
TEST(MainWindowRestart, TheNewCopyFindsTheHistoryAsTheOldCopyLeftIt) {
  SimApp app;
  app.KeepJournal();
  app.WriteSettings([](TSettingService& s) {
    s.ClipBoardSaveHist->BooleanValue = false;
    s.ClipBoardHistSaveInterval->IntValue = 1;
  });
  ASSERT_TRUE(app.Start());
  WireRunningCopy(app);
  app.Copy(u"A");
  app.Copy(u"B");
  app.controller->OnAutoSaveTimer();  // "B", "A" go to the worker
  ASSERT_EQ(app.journal->worker.Queued(), 1u);
  app.Copy(u"C");  // after the last save, and not saved at the end
  std::optional<std::size_t> queuedWhenMarkerGone;
  app.onStep = [&](const std::string& step) {
    if (step == "release TClipBoardHistoryService") queuedWhenMarkerGone = app.journal->worker.Queued();
  };
  SecondStart(app, {u"/rs"});
  ASSERT_EQ(app.channel.started.size(), 1u);
  ASSERT_FALSE(app.platform.files.FileExists(u"zelvar.tmp"));
  EXPECT_EQ(queuedWhenMarkerGone, std::optional<std::size_t>(0));

  app.ForgetRun();
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(app.History(), (std::vector<std::u16string>{u"B", u"A"}));
}

TEST(MainWindowRestart, OnceARestartOrAnExitIsUnderWayFurtherCommandsAreIgnored) {
  struct Case {
    std::vector<std::u16string> first, second;
    std::size_t newCopies;
  };
  const Case cases[] = {
      {{u"/rs"}, {u"/rs"}, 1},
      {{u"/xt"}, {u"/rs"}, 0},
      {{u"/rs"}, {u"/cc"}, 1},
      {{u"/xt"}, {u"/od", u"1"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.first[0] + u" then " + c.second[0]));
    SimApp app;
    ASSERT_TRUE(app.Start());
    WireRunningCopy(app);
    app.Copy(u"kept");
    app.Pass(2 * 60000);
    std::vector<std::u16string> written;
    app.onStep = [&](const std::string& step) {
      if (step == "write history") written = app.History();
    };
    Forward(app, c.first);
    Forward(app, c.second);
    app.Pass(10);
    EXPECT_EQ(app.channel.started.size(), c.newCopies);
    EXPECT_EQ(CountOf(app.steps, "release TSettingService"), 1);
    EXPECT_EQ(app.platform.clipboard.GetText(), u"kept");
    EXPECT_EQ(written, std::vector<std::u16string>{u"kept"});
  }
}

TEST(MainWindowRestart, FailedRestartKeepsTheProgramRunningWithoutAMarker) {
  SimApp app;
  ASSERT_TRUE(app.Start());
  WireRunningCopy(app);
  app.channel.failNextStart = u"指定されたファイルが見つかりません。";
  SecondStart(app, {u"/rs"});
  ASSERT_EQ(app.platform.boxes.Shown().size(), 1u);
  EXPECT_EQ(app.platform.boxes.Shown()[0].text,
            u"Zelvarを再起動できませんでした\r\n指定されたファイルが見つかりません。");
  EXPECT_FALSE(app.platform.files.FileExists(u"zelvar.tmp"));

  // No marker can be made: nothing is started.
  app.platform.files.FailNext(SimFileSystem::Op::Write, u"zelvar.tmp");
  SecondStart(app, {u"/rs"});
  EXPECT_TRUE(app.channel.started.empty());
  EXPECT_EQ(app.platform.boxes.Shown().size(), 2u);

  EXPECT_FALSE(Has(app.view.calls, "close requested"));
  EXPECT_EQ(app.controller->CurrentPhase(), Phase::Running);
  app.Copy(u"still recording");
  EXPECT_EQ(app.History(), std::vector<std::u16string>{u"still recording"});
}

}  // namespace
}  // namespace zelvar

namespace zelvar {
namespace {

std::ptrdiff_t IndexOf(const Steps& steps, std::string_view step) {
  return std::find(steps.begin(), steps.end(), step) - steps.begin();
}

TEST(MainWindowScreen, CommandsOpenChooseAndPinTheScreenAndItGoesBeforeTheServices) {
  FakeScreenHost host;  // outlives the program, which takes its screen down at the end
  SimApp app;
  app.screenHost = &host;
  app.WriteSettings([](TSettingService& s) { s.ClipBoardListDispCount->IntValue = 2; });
  ASSERT_TRUE(app.Start());
  MainScreenPresenter& screen = *app.controller->MainScreen();
  EXPECT_FALSE(host.view.showing);
  EXPECT_EQ(host.view.layouts, std::vector<int>{96});
  WireRunningCopy(app);
  app.Copy(u"一つ目");
  app.Copy(u"two");
  app.Copy(u"三つ目");

  screen.MutableState().FNextWinFlg = 0x1234;
  SecondStart(app, {u"/vc"});
  EXPECT_TRUE(host.view.showing);
  EXPECT_EQ(screen.State().FNextWinFlg, 0u);
  EXPECT_EQ(host.Rows(), (std::vector<std::u16string>{u"  1:   三つ目", u"  2:   two"}));
  EXPECT_EQ(screen.State().FLblInfo.caption, u"履歴1(1～2件/3件中)");
  // Choosing row 2 puts its text on the clipboard, and the screen goes.
  EXPECT_TRUE(screen.OnKeyDown(vk::k0 + 2, 0));
  EXPECT_EQ(app.platform.clipboard.GetText(), u"two");
  EXPECT_FALSE(host.view.showing);

  // Pinned, the screen opens and shows each new clip at once.
  SecondStart(app, {u"/fr"});
  EXPECT_TRUE(screen.IsAlwaysDisplay());
  EXPECT_TRUE(host.view.showing);
  app.Copy(u"四");
  EXPECT_EQ(screen.State().FLblInfo.caption, u"履歴1(1～2件/4件中)");
  EXPECT_EQ(host.Rows().front(), u"  1:   四");
  SecondStart(app, {u"/fr"});
  EXPECT_FALSE(screen.IsAlwaysDisplay());
  EXPECT_FALSE(host.view.showing);

  // The hotkey's opening from a second start; "/ac" hides an open screen.
  SecondStart(app, {u"/cm"});
  EXPECT_TRUE(host.view.showing);
  app.Settings().DoNotConfirmDelAllHistory->BooleanValue = true;
  SecondStart(app, {u"/ac"});
  EXPECT_FALSE(host.view.showing);

  SecondStart(app, {u"/xt"});
  EXPECT_EQ(app.controller->MainScreen(), nullptr);
  EXPECT_EQ(host.screen, nullptr);
  EXPECT_LT(IndexOf(app.steps, "destroy main screen"), IndexOf(app.steps, "release TClipBoardHistoryService"));
  EXPECT_LT(IndexOf(app.steps, "init TClipBoardUpdateService"), IndexOf(app.steps, "create main screen"));
}

TEST(MainWindowScreen, DoubleCtrlOpensTheScreenAndPausedHotKeysPassTheKeystrokeOn) {
  FakeScreenHost host;  // outlives the program, which takes its screen down at the end
  SimApp app;
  app.screenHost = &host;
  app.WriteSettings([](TSettingService& s) {
    s.HotkeyMainScreenType->IntValue = 1;  // Ctrl pressed twice
    s.HotKeyTwicePressInterval->IntValue = 500;
  });
  ASSERT_TRUE(app.Start());
  ASSERT_EQ(app.hotKeys.live.count(3755), 1u);
  EXPECT_EQ(app.hotKeys.live.at(3755).modifiers, 2u);
  EXPECT_EQ(app.hotKeys.live.at(3755).virtualKey, 0u);

  app.Pass(1000);
  app.hotKeys.Fire(3755);
  EXPECT_FALSE(host.view.showing);
  app.Pass(300);
  app.hotKeys.Fire(3755);
  EXPECT_TRUE(host.view.showing);
  app.controller->MainScreen()->HideMainScreen();

  // Paused: the presses reach the application in front, the screen stays shut, and so does "/cm".
  WireRunningCopy(app);
  SecondStart(app, {u"/hs"});
  app.Pass(1000);
  app.hotKeys.Fire(3755);
  app.Pass(200);
  app.hotKeys.Fire(3755);
  EXPECT_FALSE(host.view.showing);
  EXPECT_EQ(app.keys.events, (std::vector<std::string>{"11 down", "11 up", "11 down", "11 up"}));
  SecondStart(app, {u"/cm"});
  EXPECT_FALSE(host.view.showing);

  SecondStart(app, {u"/hs"});
  SecondStart(app, {u"/cm"});
  EXPECT_TRUE(host.view.showing);
}

// The menus the screen opens, only counted.
class CountingMenus final : public IMainScreenMenus {
 public:
  void ClosePopupMenu() override {}
  void OpenPageMenu(TypeMainScreenTabType, bool) override {}
  void OpenItemMenu(TypeMainScreenTabType, int, bool) override { ++itemMenus; }
  void OpenSnippetGroupMenu() override {}
  void OpenClipBoardHistoryMenu() override {}
  void DeleteSelectedItem() override {}
  void OpenSearchDialog(TypeMainScreenTabType) override {}
  void NewSnippet() override {}
  void UndoFifoPaste() override {}
  bool IsAlwaysDisplayEntryEnabled() override { return true; }
  int itemMenus = 0;
};

// A screen handler that processes messages (a click that enables the search
// box, a right click before its item menu) may meet the end of the program in
// them: the screen and the services it shows must outlive the handler, and
// the handler must not carry on into a program that is ending.
TEST(MainWindowScreen, TheEndOfTheProgramInsideAScreenHandlerWaitsUntilTheHandlerHasReturned) {
  struct Trigger {
    const char* name;
    void (*run)(SimApp&);
    bool ends;
  };
  const Trigger triggers[] = {
      {"nothing", [](SimApp&) {}, false},
      {"window closed", [](SimApp& app) { app.view.RequestClose(); }, true},
      {"session end",
       [](SimApp& app) {
         EXPECT_TRUE(app.controller->OnQueryEndSession());
         app.controller->OnEndSession(true);
       },
       true},
      {"/xt", [](SimApp& app) { Forward(app, {u"/xt"}); }, true},
      {"/rs", [](SimApp& app) { Forward(app, {u"/rs"}); }, true},
  };
  enum class Path { SearchBoxClick, RowRightClick };
  for (const Path path : {Path::SearchBoxClick, Path::RowRightClick}) {
    for (const auto& trigger : triggers) {
      SCOPED_TRACE(std::string(path == Path::SearchBoxClick ? "search box click, " : "right click, ") + trigger.name);
      FakeScreenHost host;  // outlives the program, which takes its screen down at the end
      SimApp app;
      app.screenHost = &host;
      app.WriteSettings([](TSettingService& s) {
        s.SearchBoxEnabled->BooleanValue = true;
        s.ClipBoardListDispCount->IntValue = 2;
      });
      ASSERT_TRUE(app.Start());
      WireRunningCopy(app);
      app.Copy(u"一つ目");
      SecondStart(app, {u"/fr"});  // pinned open
      MainScreenPresenter& screen = *app.controller->MainScreen();
      ASSERT_TRUE(host.view.showing);
      ASSERT_FALSE(screen.State().searchBoxEnabled);
      CountingMenus menus;
      screen.Seams().menus = &menus;

      // The handler is called as the window calls it, outside any message
      // processing: a release inside one happened under the handler's feet.
      bool releasedWhileProcessing = false;
      app.onStep = [&](const std::string& step) {
        if (step == "destroy main screen" || step == "release TClipBoardHistoryService") {
          releasedWhileProcessing = releasedWhileProcessing || app.platform.messages.Depth() > 0;
        }
      };
      app.platform.messages.Post([&app, run = trigger.run] { run(app); });
      const int foregroundsBefore = host.view.foregrounds;
      if (path == Path::SearchBoxClick) {
        const PartRect box = screen.Layout().searchBox;
        screen.OnPanelMouseDown(MouseButton::Left, {box.left + 1, box.top + 1});
      } else {
        screen.OnRowMouseUp(0, MouseButton::Right, 0);
      }
      app.Pass(10);

      EXPECT_FALSE(releasedWhileProcessing);
      if (trigger.ends) {
        EXPECT_EQ(host.screen, nullptr);
        EXPECT_EQ(CountOf(app.steps, "release TClipBoardHistoryService"), 1);
        // Nothing more happened on a screen whose program was ending.
        EXPECT_EQ(menus.itemMenus, 0);
        EXPECT_EQ(host.view.foregrounds, foregroundsBefore);
      } else {
        EXPECT_EQ(app.controller->CurrentPhase(), Phase::Running);
        EXPECT_TRUE(host.view.showing);
        if (path == Path::SearchBoxClick) {
          EXPECT_TRUE(screen.State().searchBoxEnabled);
          EXPECT_EQ(host.view.foregrounds, foregroundsBefore + 1);  // typing needs the activation
        } else {
          EXPECT_EQ(menus.itemMenus, 1);
        }
      }
      EXPECT_EQ(app.channel.started.size(), std::string(trigger.name) == "/rs" ? 1u : 0u);
    }
  }
}

std::u16string ArgumentOf(Command command) {
  for (const CommandInfo& info : AllCommands()) {
    if (info.command == command) return std::u16string(info.argument);
  }
  return {};
}

// A part of the program as a later issue adds one: it reports what it is
// asked to do among the program's own steps, and may answer one command.
class FakeModule final : public IFeatureModule {
 public:
  FakeModule(ModuleContext& context, std::u16string name, std::optional<Command> command)
      : note_(context.note), name_(std::move(name)), command_(command) {}
  std::u16string_view Name() const override { return name_; }
  void Wire(ModuleWiring& wiring) override {
    note_(u"wire " + name_);
    if (!command_) return;
    keep_ += wiring.commands.Register(*command_, [this, argument = ArgumentOf(*command_)](const CommandArguments& a) {
      note_(name_ + u" runs " + argument + u" [" + a.second + u"] [" + a.third + u"]");
    });
  }
  void WritePeriodic() override { note_(u"write " + name_ + u" (periodic)"); }
  void WriteAtEnd(const EndWrite& end) override {
    note_(u"write " + name_ + (end.sessionQuery ? u" (session query" : u" (end") +
          (end.protectionChanged ? u", protection changed)" : u")"));
  }
  void HandOverForRestart(bool handOver) override { note_((handOver ? u"hand over " : u"take back ") + name_); }

 private:
  const StepObserver& note_;
  std::u16string name_;
  std::optional<Command> command_;
  Registrations keep_;
};

void AddFake(SimApp& app, ServicePlace place, const std::u16string& name, std::optional<Command> command = {}) {
  app.catalogue.Set(
      place, [name, command](ModuleContext& context) { return std::make_unique<FakeModule>(context, name, command); });
}

// A part plugged in through the table of factories is made, wired, started,
// written and released at its places in the fixed orders, among the parts
// the program already has; a command it registers is what a second start's
// command reaches, and a command that no part registers does nothing.
TEST(MainWindowModules, APartTakesPartAtItsPlacesAndAnswersItsCommands) {
  FakeScreenHost host;  // outlives the program, which takes its screen down at the end
  SimApp app;
  app.screenHost = &host;
  AddFake(app, ServicePlace::TaskTray, u"FakeTray");
  AddFake(app, ServicePlace::ExcludeText, u"FakeExclusions");
  AddFake(app, ServicePlace::TextFormatting, u"FakeFormatting", Command::ApplyFormatting);  // "/sd"
  AddFake(app, ServicePlace::Snippets, u"FakeSnippets", Command::SnippetBackup);            // "/bt"
  AddFake(app, ServicePlace::Version, u"FakeVersion");
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(app.steps, (Steps{"create TSettingService", "create TMigemoService",   "create FakeTray",
                              "create THotKeyService",  "create TCryptionService", "create TWindowWatchService",
                              "create FakeExclusions",  "create FakeFormatting",   "create TClipBoardHistoryService",
                              "create FakeSnippets",    "create TFifoLifoService", "create TClipBoardUpdateService",
                              "create FakeVersion",     "wire FakeTray",           "wire FakeExclusions",
                              "wire FakeFormatting",    "wire FakeSnippets",       "wire FakeVersion",
                              "read settings",          "load hook library",       "init FakeVersion",
                              "password checked",       "init TMigemoService",     "init TWindowWatchService",
                              "init FakeExclusions",    "init FakeFormatting",     "init TClipBoardHistoryService",
                              "init FakeSnippets",      "init TFifoLifoService",   "init TClipBoardUpdateService",
                              "init FakeTray",          "init THotKeyService",     "create main screen"}));

  const auto stepsFrom = [&app](std::size_t first) {
    return Steps(app.steps.begin() + static_cast<long>(first), app.steps.end());
  };
  WireRunningCopy(app);
  auto before = app.steps.size();
  SecondStart(app, {u"/bt"});
  SecondStart(app, {u"/sd", u"2"});
  SecondStart(app, {u"/vs"});        // no part answers it
  SecondStart(app, {u"/sa", u"1"});  // nor this one
  EXPECT_EQ(stepsFrom(before), (Steps{"FakeSnippets runs /bt [] []", "FakeFormatting runs /sd [2] []"}));
  EXPECT_TRUE(app.platform.boxes.Shown().empty());
  EXPECT_EQ(app.controller->CurrentPhase(), Phase::Running);

  before = app.steps.size();
  app.controller->OnAutoSaveTimer();
  EXPECT_TRUE(app.controller->OnQueryEndSession());
  app.services->runState.SetProtectionChanged(true);
  app.view.RequestClose();
  app.Pass(10);
  EXPECT_EQ(stepsFrom(before), (Steps{"write history",
                                      "write FakeSnippets (periodic)",
                                      "write FakeExclusions (periodic)",
                                      "write FakeFormatting (periodic)",
                                      "write history",
                                      "write FakeSnippets (session query)",
                                      "write FakeExclusions (session query)",
                                      "write FakeFormatting (session query)",
                                      "write history",
                                      "write FakeSnippets (end, protection changed)",
                                      "write FakeExclusions (end, protection changed)",
                                      "write FakeFormatting (end, protection changed)",
                                      "unload hook library",
                                      "release FakeExclusions",
                                      "destroy main screen",
                                      "release TMigemoService",
                                      "release FakeTray",
                                      "release THotKeyService",
                                      "release TCryptionService",
                                      "release TWindowWatchService",
                                      "release FakeFormatting",
                                      "release TClipBoardHistoryService",
                                      "release FakeSnippets",
                                      "release TFifoLifoService",
                                      "release TClipBoardUpdateService",
                                      "release TSettingService",
                                      "release FakeVersion"}));
}

// What only one copy may hold is handed to the new copy before it starts, and
// taken back when it cannot be started.
TEST(MainWindowModules, ARestartHandsOverToTheNewCopyAndAFailedOneTakesBack) {
  SimApp app;
  AddFake(app, ServicePlace::TaskTray, u"FakeTray");
  AddFake(app, ServicePlace::Snippets, u"FakeSnippets");
  ASSERT_TRUE(app.Start());
  WireRunningCopy(app);
  auto before = app.steps.size();
  app.channel.failNextStart = u"指定されたファイルが見つかりません。";
  SecondStart(app, {u"/rs"});
  EXPECT_EQ(Steps(app.steps.begin() + static_cast<long>(before), app.steps.end()),
            (Steps{"hand over FakeTray", "hand over FakeSnippets", "take back FakeTray", "take back FakeSnippets"}));
  EXPECT_EQ(app.controller->CurrentPhase(), Phase::Running);

  before = app.steps.size();
  bool handedOverWhenStarted = false;
  app.channel.onStart = [&](const auto&) { handedOverWhenStarted = CountOf(app.steps, "hand over FakeSnippets") == 2; };
  SecondStart(app, {u"/rs"});
  EXPECT_TRUE(handedOverWhenStarted);
  EXPECT_EQ(app.channel.started.size(), 1u);
  EXPECT_EQ(CountOf(app.steps, "take back FakeTray"), 1);
  EXPECT_EQ(CountOf(app.steps, "release FakeSnippets"), 1);
}

}  // namespace
}  // namespace zelvar
