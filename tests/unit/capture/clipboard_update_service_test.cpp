#include "capture/clipboard_update_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text_utils.h"
#include "data/clip_test_support.h"
#include "data/clipboard_history_service.h"

namespace zelvar {
namespace {

using platform::sim::SimClipboardListeners;
using testing::FakeHotKeys;
using testing::Show;
using testing::SimWithSettings;
using Ctrl = TypeClipBoardUpdateCtrl;
using Strings = std::vector<std::u16string>;

// Every collaborator of the pipeline, writing what it is asked into one log
// so that the order of the feedback shows.
struct Recorder : IClipTray,
                  IWindowWatch,
                  IExcludeText,
                  ITextFormatting,
                  IFifoLifoQueue,
                  IOpenDialogs,
                  IFifoLifoSwitch {
  void SeTToolTipsClipBoard(bool isStop, std::u16string_view id) override {
    log.push_back(u"tip " + std::u16string(isStop ? u"stop " : u"") + std::u16string(id));
  }
  void FlashIconCopy(std::u16string_view id) override { log.push_back(u"flash " + std::u16string(id)); }
  bool CheckWindow() override {
    log.push_back(u"window");
    return windowRecords;
  }
  bool CheckExclusion(std::u16string_view text) override {
    log.push_back(u"exclude?");
    if (throwInExclusion) throw ZelvarError(u"除外パターンの誤り");
    return text.find(u"secret") != std::u16string_view::npos;
  }
  int GetIndexById(std::u16string_view id) override { return id == u"upper" ? 0 : -1; }
  std::u16string TextFormat(std::u16string_view text, int) override {
    log.push_back(u"format");
    return u"[" + std::u16string(text) + u"]";
  }
  bool isFifoLifoOn() override { return queueOn; }
  bool AddData(std::u16string_view text) override {
    queued.emplace_back(text);
    return queueTakes;
  }
  bool IsShowingDialog() override { return dialogOpen; }
  bool EnableFifo(bool) override { return false; }
  bool EnableLifo(bool) override { return false; }
  void StopFifoLifo(bool mainScreenCtrl) override { log.push_back(mainScreenCtrl ? u"stopFifo screen" : u"stopFifo"); }

  std::vector<std::u16string> Events(std::u16string_view prefix) const {
    std::vector<std::u16string> out;
    for (const auto& e : log)
      if (StartsWith(e, prefix)) out.push_back(e);
    return out;
  }

  Strings log;
  Strings queued;
  bool windowRecords = true;
  bool throwInExclusion = false;
  bool queueOn = false;
  bool queueTakes = true;
  bool dialogOpen = false;
};

struct PipelineTest : ::testing::Test {
  SimWithSettings s;
  platform::sim::SimPlatform& p = s.platform;
  SimClipboardListeners listeners{p};
  FakeHotKeys hotKeys;
  TClipBoardUpdateService service{p, s.settings, listeners};
  TClipBoardHistoryService history{p, s.settings, hotKeys, nullptr, service};
  Recorder rec;
  bool isStop = false;
  std::u16string autoFormatting;
  int afterProcCalls = 0;

  PipelineTest() {
    history.Init(false, u".\\ch\\");
    Start();
    listeners.onClipChanged = [this] {
      service.ChangeClipMsg(isStop, autoFormatting, [this] {
        ++afterProcCalls;
        rec.log.push_back(u"after");
      });
    };
  }
  void Start(bool pastBriefWindow = true) {
    CaptureCollaborators with{&rec, &rec, &rec, &rec, &rec, &rec, &rec};
    service.Init(history, with);
    // Past the brief-update window that starts with Init.
    if (pastBriefWindow) p.clock.Advance(1000);
  }
  // Another program copies; the clip-changed message is handled.
  void Copy(std::u16string_view text) {
    p.clipboard.ExternalSetText(text);
    p.messages.ProcessPendingMessages();
  }
  // Lets time pass with the message loop running, as between two user actions.
  void Idle(std::uint32_t ms = 1000) { WaitWithMessages(p, ms); }
  Strings All() const {
    Strings out;
    for (int i = 0; i < history.Count(); ++i) out.push_back(history.GetItem(i)->fullData());
    return out;
  }
};

TEST_F(PipelineTest, ACopyIsStoredWithFeedbackInOrder) {
  s.settings.ClipBoardUpdSound->BooleanValue = true;
  s.settings.ClipBoardUpdSoundWav->StringValue = u"C:\\Zelvar\\copy.wav";
  Copy(u"コピーした文章");
  EXPECT_EQ(All(), Strings{u"コピーした文章"});
  EXPECT_EQ(rec.log, (Strings{u"tip ", u"window", u"exclude?", u"flash ", u"after"}));
  EXPECT_EQ(p.sound.beeps, 1);  // the sound file does not exist
  EXPECT_TRUE(p.sound.played.empty());

  p.files.PutFile(u"C:\\Zelvar\\copy.wav", {1, 2});
  Idle();
  Copy(u"two");
  EXPECT_EQ(p.sound.played, Strings{u"C:\\Zelvar\\copy.wav"});
  EXPECT_EQ(p.sound.beeps, 1);

  // The same text again is the top item: nothing stored, no feedback at all.
  rec.log.clear();
  Idle();
  Copy(u"two");
  EXPECT_EQ(rec.log, (Strings{u"tip ", u"window", u"exclude?"}));
  EXPECT_EQ(afterProcCalls, 2);
  EXPECT_EQ(p.sound.played.size(), 1u);
}

TEST_F(PipelineTest, ControlValuesOfTheProgramsOwnWrites) {
  // Ignore: nothing at all; the user's next copy is processed normally.
  service.AsText(u"queued item", {Ctrl::Ignore});
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(history.Count(), 0);
  EXPECT_EQ(rec.log, Strings{u"tip "});
  Idle();
  Copy(u"user copy");
  EXPECT_EQ(All(), Strings{u"user copy"});

  // IgnoreAndFlash: not stored, but the icon flashes, unless monitoring is stopped.
  Idle();
  rec.log.clear();
  service.AsText(u"picked", {Ctrl::AutoTextFormattingDisabled, Ctrl::IgnoreAndFlash});
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(rec.log, (Strings{u"tip ", u"flash "}));
  isStop = true;
  rec.log.clear();
  service.AsText(u"picked", {Ctrl::IgnoreAndFlash});
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(rec.log, Strings{u"tip stop "});
  EXPECT_EQ(All(), Strings{u"user copy"});

  // Each change consumes one of each value; a value given twice serves two changes.
  isStop = false;
  service.AsText(u"x", {Ctrl::Ignore, Ctrl::Ignore, Ctrl::ShortTimeIgnoreDisabled});
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(service.PendingCtrls(), ClipBoardUpdateCtrls{Ctrl::Ignore});
  Copy(u"swallowed by the second Ignore");
  EXPECT_TRUE(service.PendingCtrls().empty());
  EXPECT_EQ(All(), Strings{u"user copy"});
}

TEST_F(PipelineTest, PickingAHistoryRowMovesItToTheTopWithoutFormatting) {
  autoFormatting = u"upper";
  for (const auto* t : {u"c", u"b", u"a"}) {
    Idle();
    Copy(t);
  }
  // Every copy went through the rule; only the formatted texts are stored, once each.
  EXPECT_EQ(All(), (Strings{u"[a]", u"[b]", u"[c]"}));
  Idle();
  history.ToClipBoard(2);
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(All(), (Strings{u"[c]", u"[a]", u"[b]"}));
  EXPECT_EQ(rec.Events(u"format").size(), 3u);

  // An identifier that names no rule stores the copy unformatted; a file list is never formatted.
  autoFormatting = u"no such rule";
  Idle();
  Copy(u"plain");
  EXPECT_EQ(history.GetItem(0)->fullData(), u"plain");
  autoFormatting = u"upper";
  p.files.PutFile(u"C:\\data\\f.txt", {});
  Idle();
  p.clipboard.ExternalSetFiles({u"C:\\data\\f.txt"});
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(history.GetItem(0)->fullData(), u"C:\\data\\f.txt\r\n");
  EXPECT_EQ(rec.Events(u"format").size(), 3u);
}

TEST_F(PipelineTest, BriefUpdatesAreDroppedAcrossTheTickCounterWrapAround) {
  s.settings.IgnoreBriefClipBoardUpd->IntValue = 500;
  s.settings.ClipBoardStoreDelay->IntValue = 100;
  // Copies 300 ms and 600 ms after the first: only the first and the third
  // count. The counter wraps between the second and the third.
  p.clock.SetTick(0xFFFFFA00u);
  Start();
  p.messages.PostAfter(0, [&] { p.clipboard.ExternalSetText(u"first"); });
  p.messages.PostAfter(300, [&] { p.clipboard.ExternalSetText(u"second"); });
  p.messages.PostAfter(600, [&] { p.clipboard.ExternalSetText(u"third"); });
  Idle(2000);
  EXPECT_LT(p.clock.TickCount(), 0x10000u);
  EXPECT_EQ(All(), (Strings{u"third", u"first"}));

  // The window also starts at Init; a dropped change does not restart it,
  // and neither does a change marked ShortTimeIgnoreDisabled.
  history.Clear();
  p.clock.SetTick(0xFFFFFF00u);
  Start(false);
  p.messages.PostAfter(0, [&] { p.clipboard.ExternalSetText(u"too early"); });           // filtered at +100
  p.messages.PostAfter(420, [&] { p.clipboard.ExternalSetText(u"counts from Init"); });  // at +520
  p.messages.PostAfter(600, [&] { service.AsText(u"program's own", {Ctrl::ShortTimeIgnoreDisabled}); });
  p.messages.PostAfter(1050, [&] { p.clipboard.ExternalSetText(u"after the window"); });  // at +1150
  Idle(3000);
  EXPECT_EQ(All(), (Strings{u"after the window", u"program's own", u"counts from Init"}));

  // UpdateTime starts a new window.
  Idle();
  service.UpdateTime();
  Copy(u"right after UpdateTime");
  EXPECT_EQ(history.GetItem(0)->fullData(), u"after the window");
}

TEST_F(PipelineTest, ReadRetriesElevenTimesFiftyMillisecondsApart) {
  s.settings.ClipBoardStoreDelay->IntValue = 0;
  struct Case {
    int busy;
    bool stored;
  } cases[] = {{0, true}, {10, true}, {11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.busy);
    history.Clear();
    Idle();
    p.clipboard.ExternalSetText(u"held text " + ToU16(c.busy));
    p.clipboard.HoldBusy(c.busy);
    const int opensBefore = p.clipboard.OpenAttempts();
    const auto sleptBefore = p.clock.TotalSleptMs();
    p.messages.ProcessPendingMessages();
    EXPECT_EQ(history.Count(), c.stored ? 1 : 0);
    EXPECT_EQ(p.clipboard.OpenAttempts() - opensBefore, std::min(c.busy + 1, 11));
    EXPECT_EQ(p.clock.TotalSleptMs() - sleptBefore, 50u * static_cast<unsigned>(std::min(c.busy, 10)));
  }
  // A dropped change leaves nothing behind: the next copy is stored.
  Idle();
  Copy(u"after");
  EXPECT_EQ(history.GetItem(0)->fullData(), u"after");
}

TEST_F(PipelineTest, ATextTheProgramWroteIsStoredWithoutOpeningTheClipboardAgain) {
  // The program pastes right after writing: the window in front opens the
  // clipboard then, and must not find it held by the program's own reading.
  s.settings.ClipBoardStoreDelay->IntValue = 0;
  Idle();
  service.AsText(std::u16string(u"snippet\0tail", 12), {Ctrl::AutoTextFormattingDisabled});
  p.clipboard.HoldBusy(11);  // every reading attempt would fail
  const int opensBefore = p.clipboard.OpenAttempts();
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(p.clipboard.OpenAttempts(), opensBefore);
  // Stored as a reader of the clipboard's text would have found it.
  EXPECT_EQ(All(), Strings{u"snippet"});

  // The next change is another program's and is read as before.
  p.clipboard.HoldBusy(0);
  Idle();
  Copy(u"the user's copy");
  EXPECT_EQ(All(), (Strings{u"the user's copy", u"snippet"}));
}

TEST_F(PipelineTest, AsTextThatCannotReachTheClipboardLeavesNoControlValuesBehind) {
  // Eleven attempts, 50 ms apart, without processing messages meanwhile.
  p.clipboard.HoldBusy(11);
  const int pumpsBefore = p.messages.ProcessCalls();
  service.AsText(u"never written", {Ctrl::Ignore, Ctrl::AutoTextFormattingDisabled});
  EXPECT_EQ(p.clipboard.OpenAttempts(), 11);
  EXPECT_EQ(p.messages.ProcessCalls(), pumpsBefore);
  EXPECT_TRUE(service.PendingCtrls().empty());
  // So the user's own next copy is stored, not swallowed by a stale Ignore.
  Copy(u"the user's copy");
  EXPECT_EQ(All(), Strings{u"the user's copy"});

  // Values still waiting for an earlier change survive a failed write.
  service.AsText(u"written", {Ctrl::Ignore});
  p.clipboard.HoldBusy(11);
  service.AsText(u"not written", {Ctrl::AutoTextFormattingDisabled});
  EXPECT_EQ(service.PendingCtrls(), ClipBoardUpdateCtrls{Ctrl::Ignore});
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(All(), Strings{u"the user's copy"});

  // The tenth busy attempt is not the last one.
  Idle();
  p.clipboard.HoldBusy(10);
  service.AsText(u"eleventh try", {Ctrl::AutoTextFormattingDisabled});
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(history.GetItem(0)->fullData(), u"eleventh try");

  // Emptying the clipboard swallows a busy clipboard.
  p.clipboard.HoldBusy(1);
  EXPECT_NO_THROW(service.ClipBoardClear());
  service.ClipBoardClear();
  EXPECT_FALSE(p.clipboard.HasText());
}

TEST_F(PipelineTest, RecordingConditionsAndLimits) {
  s.settings.ClipBoardHistDataSize->IntValue = 1;  // 1024 bytes
  const std::u16string fits(512, u'字');
  const std::u16string tooLarge = std::u16string(1024, u'a') + u"b";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::u16string text;
    bool stored;
    bool exclusionAsked;
  } cases[] = {
      {"exactly the size limit", [] {}, fits, true, true},
      {"one byte over, dropped before the exclusion test", [] {}, tooLarge, false, false},
      {"excluded", [] {}, u"my secret", false, true},
      {"copied in a watched window", [&] { rec.windowRecords = false; }, u"w", false, false},
      {"a dialog of ours is open", [&] { rec.dialogOpen = true; }, u"d", false, false},
      {"history updates suspended", [&] { service.CanHistoryUpdate = false; }, u"c", false, false},
      {"queue on", [&] { rec.queueOn = true; }, u"q", false, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    history.Clear();
    rec = Recorder{};
    service.CanHistoryUpdate = true;
    c.arrange();
    Idle();
    Copy(c.text);
    EXPECT_EQ(history.Count(), c.stored ? 1 : 0);
    EXPECT_EQ(rec.Events(u"exclude?").size(), c.exclusionAsked ? 1u : 0u);
  }
  // The queue took the copy instead, with the feedback of a stored clip.
  EXPECT_EQ(rec.queued, Strings{u"q"});
  EXPECT_EQ(rec.Events(u"flash").size(), 1u);
  rec.queueTakes = false;
  Idle();
  Copy(u"q2");
  EXPECT_EQ(rec.Events(u"flash").size(), 1u);

  // Stopped monitoring: tooltip, the queue mode ends, nothing stored.
  rec = Recorder{};
  isStop = true;
  Idle();
  Copy(u"while stopped");
  EXPECT_EQ(rec.log, (Strings{u"tip stop ", u"stopFifo screen"}));
  EXPECT_EQ(history.Count(), 0);

  // Neither text nor files on the clipboard.
  isStop = false;
  rec = Recorder{};
  Idle();
  p.clipboard.Clear();
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(rec.log, Strings{u"tip "});
}

// A password manager marks what it copies as not for any history: such a
// change ends right after the recording conditions, before its text is read,
// stored, sounded, flashed or shown.
TEST_F(PipelineTest, AClipMarkedPrivateIsNeitherReadNorKeptNorAnnounced) {
  using Mark = platform::sim::SimClipboard::PrivateMark;
  s.settings.ClipBoardUpdSound->BooleanValue = true;
  struct Case {
    const char* name;
    Mark mark;
    bool optionOn;
    bool stored;
  } const cases[] = {
      {"a mark whose presence says so", Mark::Private, true, false},
      {"may not be kept (0)", Mark::KeepValue0, true, false},
      {"may be kept (1)", Mark::KeepValue1, true, true},
      {"no mark", Mark::None, true, true},
      {"marked, with the option off", Mark::Private, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    history.Clear();
    rec = Recorder{};
    s.settings.IgnorePrivateClipBoardData->BooleanValue = c.optionOn;
    const int opens = p.clipboard.OpenAttempts();
    const int beeps = p.sound.beeps;
    const int after = afterProcCalls;
    Idle();
    p.clipboard.ExternalSetText(u"秘密のパスワード", c.mark);
    p.messages.ProcessPendingMessages();
    EXPECT_EQ(history.Count(), c.stored ? 1 : 0);
    EXPECT_EQ(p.sound.beeps - beeps, c.stored ? 1 : 0);
    EXPECT_EQ(afterProcCalls - after, c.stored ? 1 : 0);
    if (!c.stored) {
      // The recording conditions were asked; nothing after them happened.
      EXPECT_EQ(rec.log, (Strings{u"tip ", u"window"}));
      // Only the mark's value needs the clipboard open; the text was never read.
      EXPECT_EQ(p.clipboard.OpenAttempts() - opens, c.mark == Mark::KeepValue0 ? 1 : 0);
    }
  }

  // The mark's value is read with the retries of any read; a clipboard held
  // through all of them drops the change, as a failed read does.
  s.settings.IgnorePrivateClipBoardData->BooleanValue = true;
  history.Clear();
  Idle();
  p.clipboard.HoldBusy(3);
  p.clipboard.ExternalSetText(u"kept after a wait", Mark::KeepValue1);
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(All(), Strings{u"kept after a wait"});

  Idle();
  const int opens = p.clipboard.OpenAttempts();
  p.clipboard.HoldBusy(1000);
  p.clipboard.ExternalSetText(u"held throughout", Mark::KeepValue1);
  p.messages.ProcessPendingMessages();
  p.clipboard.HoldBusy(0);
  EXPECT_EQ(All(), Strings{u"kept after a wait"});
  EXPECT_EQ(p.clipboard.OpenAttempts() - opens, 11);
}

TEST_F(PipelineTest, HistoryUpdateSuspensionIsUndoneOnEveryWayOut) {
  {
    const HistoryUpdateSuspension outer(service);
    {
      const HistoryUpdateSuspension inner(service);
      EXPECT_FALSE(service.CanHistoryUpdate);
    }
    EXPECT_FALSE(service.CanHistoryUpdate);  // the outer one still holds
    Copy(u"during the confirmation");
    EXPECT_EQ(history.Count(), 0);
  }
  EXPECT_TRUE(service.CanHistoryUpdate);
  try {
    const HistoryUpdateSuspension during(service);
    throw ZelvarError(u"削除に失敗しました");
  } catch (const ZelvarError&) {
  }
  EXPECT_TRUE(service.CanHistoryUpdate);
  Idle();
  Copy(u"afterwards");
  EXPECT_EQ(All(), Strings{u"afterwards"});
}

TEST_F(PipelineTest, FileListsAreStoredFoldersFirstEachSortedAndUncut) {
  const std::u16string longFolder = u"C:\\" + std::u16string(300, u'長') + u"\\";
  const Strings copied = {u"C:\\work\\b.txt", u"C:\\work\\Sub", u"C:\\work\\A.txt", longFolder + u"z.txt"};
  for (const auto& f : {copied[0], copied[2], copied[3]}) p.files.PutFile(f, {});
  p.files.CreateDirectories(u"C:\\work\\Sub");
  p.clipboard.ExternalSetFiles(copied);
  p.messages.ProcessPendingMessages();
  ASSERT_EQ(history.Count(), 1);
  EXPECT_EQ(history.GetItem(0)->fullData(), u"C:\\work\\Sub\r\nC:\\work\\A.txt\r\nC:\\work\\b.txt\r\nC:\\" +
                                                std::u16string(300, u'長') + u"\\z.txt\r\n");

  // With the setting off, a file list stores nothing.
  s.settings.ClipBoardStoreFilePath->BooleanValue = false;
  history.Clear();
  Idle();
  p.clipboard.ExternalSetFiles({u"C:\\work\\A.txt"});
  p.messages.ProcessPendingMessages();
  EXPECT_EQ(history.Count(), 0);
}

TEST_F(PipelineTest, AChangeArrivingDuringTheStoreDelayRunsNestedSafely) {
  s.settings.IgnoreBriefClipBoardUpd->IntValue = 0;
  s.settings.ClipBoardStoreDelay->IntValue = 100;
  // The program writes an item it wants ignored; 50 ms into that change's
  // store delay the user copies, and while that copy waits the clipboard is held busy for a while.
  service.AsText(u"queue item", {Ctrl::Ignore});
  p.messages.PostAfter(50, [&] { p.clipboard.ExternalSetText(u"user copy"); });
  p.messages.PostAfter(120, [&] { p.clipboard.HoldBusy(3); });
  p.messages.ProcessPendingMessages();
  Idle(2000);
  // The outer change consumed the Ignore before waiting; the nested one stored
  // the user's copy; the outer one then ended at its Ignore.
  EXPECT_EQ(All(), Strings{u"user copy"});
  EXPECT_EQ(afterProcCalls, 1);
  EXPECT_EQ(rec.Events(u"flash").size(), 1u);
  EXPECT_EQ(rec.Events(u"tip").size(), 2u);

  // Two user copies in quick succession, the second arriving while the first
  // waits: the second is stored once; the first then reads the same text and
  // finds it on top.
  history.Clear();
  rec = Recorder{};
  p.messages.PostAfter(0, [&] { p.clipboard.ExternalSetText(u"first"); });
  p.messages.PostAfter(30, [&] { p.clipboard.ExternalSetText(u"second"); });
  Idle(2000);
  EXPECT_EQ(All(), Strings{u"second"});
  EXPECT_EQ(rec.Events(u"flash").size(), 1u);
}

TEST_F(PipelineTest, AFloodOfChangesNestsOnlyAFewHandlersDeepAndTheLastCopyIsStored) {
  // Every change waits its store delay with the message loop running, so each
  // change of a flood used to start its handler inside the one before, as deep
  // as the flood: a few thousand copies overflowed the stack.
  s.settings.IgnoreBriefClipBoardUpd->IntValue = 0;
  s.settings.ClipBoardStoreDelay->IntValue = 100;
  int deepest = 0;
  int handled = 0;
  const auto outer = listeners.onClipChanged;
  listeners.onClipChanged = [&] {
    deepest = std::max(deepest, p.messages.Depth());
    ++handled;
    outer();
  };
  constexpr int kCopies = 3000;
  for (int i = 1; i <= kCopies; ++i) {
    p.messages.PostAfter(static_cast<std::uint32_t>(i / 100),
                         [this, i] { p.clipboard.ExternalSetText(u"copy " + ToU16(static_cast<long long>(i))); });
  }
  Idle(60000);
  EXPECT_EQ(handled, kCopies);
  EXPECT_LE(deepest, 20);
  ASSERT_GE(history.Count(), 1);
  EXPECT_EQ(history.GetItem(0)->fullData(), u"copy 3000");
  EXPECT_EQ(service.PendingCtrls().size(), 0u);

  // The program's own write that arrives in the middle of a flood still has
  // its control value taken by its own change, not left for a later copy.
  history.Clear();
  p.messages.PostAfter(0, [&] { p.clipboard.ExternalSetText(u"user first"); });
  for (int i = 1; i <= 100; ++i) {
    p.messages.PostAfter(1, [this, i] { p.clipboard.ExternalSetText(u"flood " + ToU16(static_cast<long long>(i))); });
  }
  p.messages.PostAfter(2, [&] { service.AsText(u"program's own", {Ctrl::Ignore}); });
  Idle(60000);
  EXPECT_EQ(service.PendingCtrls().size(), 0u);
  Copy(u"after the flood");
  EXPECT_EQ(history.GetItem(0)->fullData(), u"after the flood");
}

TEST_F(PipelineTest, ErrorsAreShownAndThePipelineKeepsWorking) {
  rec.throwInExclusion = true;
  Copy(u"text");
  ASSERT_EQ(p.boxes.Shown().size(), 1u);
  EXPECT_EQ(p.boxes.Shown()[0].text, u"除外パターンの誤り");
  EXPECT_EQ(p.boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
  rec.throwInExclusion = false;
  Idle();
  Copy(u"next");
  EXPECT_EQ(All(), Strings{u"next"});
}

TEST(ClipboardMonitor, ListenerFailuresBecomeTheProgramsErrorAndStopEndsListening) {
  SimWithSettings s;
  SimClipboardListeners listeners(s.platform);
  FakeHotKeys hotKeys;
  TClipBoardUpdateService service(s.platform, s.settings, listeners);
  testing::RecordingClipboardWriter writer;
  TClipBoardHistoryService history(s.platform, s.settings, hotKeys, nullptr, writer);
  history.Init(false, u".\\ch\\");

  listeners.FailNextListen(u"アクセスが拒否されました。");
  try {
    service.Init(history);
    FAIL() << "no error";
  } catch (const EClipBoardExError& e) {
    EXPECT_EQ(e.message(), u"アクセスが拒否されました。");
  }
  EXPECT_EQ(listeners.ActiveListeners(), 0);

  service.Init(history);
  EXPECT_EQ(listeners.ActiveListeners(), 1);
  s.platform.clipboard.ExternalSetText(u"a");
  EXPECT_EQ(listeners.Posted(), 1);
  listeners.FailNextStop(u"ウィンドウ ハンドルが無効です。");
  EXPECT_THROW(service.Stop(), EClipBoardExError);
  EXPECT_EQ(listeners.ActiveListeners(), 0);
  s.platform.clipboard.ExternalSetText(u"b");
  EXPECT_EQ(listeners.Posted(), 1);
  EXPECT_NO_THROW(service.Stop());

  // The service's end stops listening too.
  {
    TClipBoardUpdateService other(s.platform, s.settings, listeners);
    other.Init(history);
    EXPECT_EQ(listeners.ActiveListeners(), 1);
  }
  EXPECT_EQ(listeners.ActiveListeners(), 0);
}

TEST(ClipboardPipeline, WithNothingConfiguredEveryCopyIsRecorded) {
  SimWithSettings s;
  SimClipboardListeners listeners(s.platform);
  FakeHotKeys hotKeys;
  TClipBoardUpdateService service(s.platform, s.settings, listeners);
  TClipBoardHistoryService history(s.platform, s.settings, hotKeys, nullptr, service);
  history.Init(false, u".\\ch\\");
  service.Init(history);
  bool isStop = false;
  listeners.onClipChanged = [&] { service.ChangeClipMsg(isStop, u"some rule", nullptr); };
  s.platform.clock.Advance(1000);
  s.platform.windows.SetForeground(s.platform.windows.Add({u"Notepad", u"memo", u"C:\\notepad.exe"}));

  s.platform.clipboard.ExternalSetText(u"anything at all");
  s.platform.messages.ProcessPendingMessages();
  ASSERT_EQ(history.Count(), 1);
  EXPECT_EQ(history.GetItem(0)->fullData(), u"anything at all");  // no rule: unformatted

  isStop = true;
  WaitWithMessages(s.platform, 1000);
  s.platform.clipboard.ExternalSetText(u"while stopped");
  s.platform.messages.ProcessPendingMessages();
  EXPECT_EQ(history.Count(), 1);
  EXPECT_TRUE(s.platform.boxes.Shown().empty());
}

}  // namespace
}  // namespace zelvar
