#include "snippets/queue/fifo_lifo_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/clip_test_support.h"
#include "data/clipboard_history_service.h"

namespace zelvar {
namespace {

using testing::FakeHotKeys;
using testing::RecordingClipboardWriter;
using testing::SimWithSettings;
using Strings = std::vector<std::u16string>;

// What the queue does to the clipboard, in order: "put <text>", "clear", "update time".
class RecordingQueueClipboard final : public IQueueClipboard {
 public:
  void Put(std::u16string_view text) override { events.push_back(u"put " + std::u16string(text)); }
  void Clear() override { events.emplace_back(u"clear"); }
  void UpdateTime() override { events.emplace_back(u"update time"); }
  std::u16string Last() const { return events.empty() ? u"" : events.back(); }
  Strings events;
};

struct QueueTest : ::testing::Test {
  SimWithSettings s;
  FakeHotKeys hotKeys;
  RecordingClipboardWriter historyWriter;
  TClipBoardHistoryService history{s.platform, s.settings, hotKeys, nullptr, historyWriter};
  RecordingQueueClipboard clipboard;
  TFifoLifoService queue{s.platform, s.settings, hotKeys, &history, clipboard};

  QueueTest() {
    history.Init(false, u".\\ch\\");
    queue.Init();
  }
  Strings HistoryTexts() const {
    Strings out;
    for (int i = 0; i < history.Count(); ++i) out.push_back(history.GetItem(i)->fullData());
    return out;
  }
  // Fills the queue to its limit with distinct texts, head "0".
  void Fill() {
    for (int i = 0; i < TFifoLifoService::kListSizeMax; ++i) ASSERT_TRUE(queue.InsertData(-1, ToU16(i)));
  }
};

TEST_F(QueueTest, CopiesQueueUpAndEachPasteHandsOnTheNextItem) {
  struct Case {
    const char* name;
    bool fifo;
    Strings clipboardAfterCopies;  // what the clipboard holds after each copy
    Strings pasted;                // the head at each paste, in order
  };
  const Case cases[] = {
      {"FIFO", true, {u"put A", u"put A", u"put A"}, {u"A", u"B", u"C"}},
      {"LIFO", false, {u"put A", u"put B", u"put C"}, {u"C", u"B", u"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queue.Init();
    clipboard.events.clear();
    c.fifo ? queue.SetFifoOn(true) : queue.SetLifoOn(true);
    Strings afterCopies;
    for (const char16_t* text : {u"A", u"B", u"C"}) {
      EXPECT_TRUE(queue.AddData(text));
      afterCopies.push_back(clipboard.Last());
    }
    EXPECT_EQ(afterCopies, c.clipboardAfterCopies);

    Strings pasted;
    while (queue.Count() > 0) {
      pasted.push_back(queue.GetItem(0)->fullData());
      clipboard.events.clear();
      const std::uint32_t before = s.platform.clock.TickCount();
      queue.ToClipBoard();
      EXPECT_GE(s.platform.clock.TickCount() - before, TFifoLifoService::kPasteReadWaitMs)
          << "the pasting program gets its time to read the clipboard";
      if (queue.Count() > 0) {
        // The next item arrives as the program's own change, not as a brief copy of the user's.
        EXPECT_EQ(clipboard.events, (Strings{u"update time", u"put " + queue.GetItem(0)->fullData()}));
      } else {
        EXPECT_TRUE(clipboard.events.empty()) << "the last item stays on the clipboard by default";
      }
    }
    EXPECT_EQ(pasted, c.pasted);
    EXPECT_EQ(queue.RedoCount(), 3);
    clipboard.events.clear();
    queue.ToClipBoard();  // nothing left: nothing happens
    EXPECT_TRUE(clipboard.events.empty());
    EXPECT_EQ(queue.RedoCount(), 3);
  }
  // Every copy went to the history as well (FifoStoredToHistory's default).
  EXPECT_EQ(HistoryTexts(), (Strings{u"C", u"B", u"A"}));
}

TEST_F(QueueTest, UndoBringsThePastedItemsBackInReverseOrder) {
  queue.SetFifoOn(true);
  EXPECT_FALSE(queue.Redo()) << "nothing pasted yet";
  for (const char16_t* text : {u"A", u"B", u"C"}) queue.AddData(text);
  queue.ToClipBoard();
  queue.ToClipBoard();
  EXPECT_EQ(queue.Texts(), Strings{u"C"});

  ASSERT_TRUE(queue.Redo());
  EXPECT_EQ(queue.Texts(), (Strings{u"B", u"C"}));
  EXPECT_EQ(clipboard.Last(), u"put B");
  ASSERT_TRUE(queue.Redo());
  EXPECT_EQ(queue.Texts(), (Strings{u"A", u"B", u"C"}));
  EXPECT_EQ(clipboard.Last(), u"put A");
  EXPECT_FALSE(queue.Redo());

  // Switching the mode, on or off, forgets the queue and what was pasted.
  queue.ToClipBoard();
  queue.SetFifoOn(false);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.RedoCount(), 0);
  EXPECT_FALSE(queue.Redo());
}

TEST_F(QueueTest, AddDataSaysTrulyWhetherTheCopyJoinedTheQueue) {
  s.settings.ClipBoardHistDataSize->IntValue = 1;
  queue.SetInputDataMax(1);
  struct Case {
    const char* name;
    bool duplicatesStored;
    std::u16string text;
    bool queued;
  };
  const Case cases[] = {
      {"a new text", true, u"B", true},
      {"a duplicate while duplicates are stored", true, u"A", true},
      {"a duplicate while they are not", false, u"A", false},
      {"an empty text", true, u"", false},
      {"a text above the size limit", true, std::u16string(1025, u'x'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queue.SetFifoOn(true);
    s.settings.FifoDuplicateStored->BooleanValue = c.duplicatesStored;
    queue.AddData(u"A");
    EXPECT_EQ(queue.AddData(c.text), c.queued);
    EXPECT_EQ(queue.Count(), c.queued ? 2 : 1);
  }
}

TEST_F(QueueTest, AFullQueueRefusesInFifoAndPushesTheOldestOutInLifo) {
  queue.SetFifoOn(true);
  Fill();
  EXPECT_FALSE(queue.AddData(u"late")) << "a full FIFO queue takes no more: nothing stored, no sign of it";
  EXPECT_EQ(queue.Count(), TFifoLifoService::kListSizeMax);
  EXPECT_EQ(queue.GetItem(TFifoLifoService::kListSizeMax - 1)->fullData(), u"999");
  EXPECT_EQ(clipboard.Last(), u"put 0") << "the clipboard stays on the head";
  EXPECT_EQ(HistoryTexts().front(), u"late") << "the history keeps the copy all the same";

  queue.SetLifoOn(true);
  Fill();
  EXPECT_TRUE(queue.AddData(u"late"));
  EXPECT_EQ(queue.Count(), TFifoLifoService::kListSizeMax);
  EXPECT_EQ(queue.GetItem(0)->fullData(), u"late");
  EXPECT_EQ(queue.GetItem(TFifoLifoService::kListSizeMax - 1)->fullData(), u"998") << "the oldest went";

  // Without FifoStoredToHistory the history is left alone.
  s.settings.FifoStoredToHistory->BooleanValue = false;
  const int before = history.Count();
  queue.AddData(u"only queued");
  EXPECT_EQ(history.Count(), before);
}

TEST_F(QueueTest, ExpandQueuesOneItemPerLine) {
  struct Case {
    const char* name;
    std::u16string text;
    bool fifo;
    Strings queued;
    std::u16string clipboard;
  };
  const Case cases[] = {
      {"FIFO: the first line is the head", u"x\r\n\r\ny\r\n", true, {u"x", u"y"}, u"put x"},
      {"LIFO: the last line is the head", u"x\r\n\r\ny\r\n", false, {u"y", u"x"}, u"put y"},
      {"LF and CR end lines too", u"a\nb\rc", true, {u"a", u"b", u"c"}, u"put a"},
      {"only line breaks", u"\r\n\n", true, {}, u"put "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fifo ? queue.SetFifoOn(true) : queue.SetLifoOn(true);
    queue.Expand(c.text, c.fifo);
    EXPECT_EQ(queue.Texts(), c.queued);
    EXPECT_EQ(clipboard.Last(), c.clipboard);
  }

  // A long text: FIFO keeps the first lines, LIFO the last; one stamp for all.
  std::u16string many;
  for (int i = 0; i < 1200; ++i) many += ToU16(i) + u"\r\n";
  queue.SetFifoOn(true);
  queue.Expand(many, true);
  ASSERT_EQ(queue.Count(), TFifoLifoService::kListSizeMax);
  EXPECT_EQ(queue.GetItem(0)->fullData(), u"0");
  EXPECT_EQ(queue.GetItem(999)->fullData(), u"999");
  EXPECT_EQ(queue.GetItem(0)->extraInfo, queue.GetItem(999)->extraInfo);
  queue.SetLifoOn(true);
  queue.Expand(many, false);
  ASSERT_EQ(queue.Count(), TFifoLifoService::kListSizeMax);
  EXPECT_EQ(queue.GetItem(0)->fullData(), u"1199");
  EXPECT_EQ(queue.GetItem(999)->fullData(), u"200");
}

TEST_F(QueueTest, TheLastPasteEmptiesTheClipboardOnlyWhenAskedTo) {
  s.settings.FifoClearClipboardDataLost->BooleanValue = true;
  queue.SetFifoOn(true);
  queue.AddData(u"A");
  clipboard.events.clear();
  queue.ToClipBoard();
  EXPECT_EQ(clipboard.events, Strings{u"clear"});
}

TEST_F(QueueTest, PagesHoldClipBoardListDispCountItems) {
  s.settings.ClipBoardListDispCount->IntValue = 2;
  queue.SetFifoOn(true);
  EXPECT_EQ(queue.GetItemByPage(0), nullptr);
  for (const char16_t* text : {u"A", u"B", u"C"}) queue.AddData(text);
  queue.SetPage(2);
  EXPECT_EQ(queue.GetNumberOfPages(), 2);
  EXPECT_EQ(queue.GetNumberOfItemsOnPage(), 1);
  EXPECT_EQ(queue.GetFirstNumberOfPage(2), 3);
  EXPECT_EQ(queue.GetLastNumberOfPage(2), 3);
  ASSERT_EQ(queue.GetPageList().size(), 1u);
  EXPECT_EQ(queue.GetPageList()[0]->fullData(), u"C");
  EXPECT_EQ(queue.GetIndexByPageIndex(0), 2);
  EXPECT_EQ(queue.GetItemByPage(0)->fullData(), u"C");
  EXPECT_EQ(queue.GetItemByPage(1), nullptr);
}

}  // namespace
}  // namespace zelvar
