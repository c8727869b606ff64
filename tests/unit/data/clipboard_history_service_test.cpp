#include "data/clipboard_history_service.h"

#include <gtest/gtest.h>

#include "data/clip_test_support.h"

namespace zelvar {
namespace {

using testing::FakeHotKeys;
using testing::RecordingClipboardWriter;
using testing::Show;
using testing::SimWithSettings;
using testing::Texts;
using Ctrl = TypeClipBoardUpdateCtrl;
using Strings = std::vector<std::u16string>;

// Records the file operations instead of doing them.
class HistoryWithFiles : public TClipBoardHistoryService {
 public:
  using TClipBoardHistoryService::TClipBoardHistoryService;
  bool ReadXmlData(ItemList &list, std::u16string_view folder, std::u16string_view name) override {
    calls.push_back(u"xml " + std::u16string(folder) + std::u16string(name));
    InsertItem(list, -1, false, u"", u"2026/01/01 00:00:00", u"loaded");
    return true;
  }
  bool ReadLegacyData(ItemList &, std::u16string_view folder, std::u16string_view name) override {
    calls.push_back(u"legacy " + std::u16string(folder) + std::u16string(name));
    return true;
  }
  bool WriteXmlData(const ItemList &list, std::u16string_view folder, std::u16string_view name) override {
    calls.push_back(u"write " + std::u16string(folder) + std::u16string(name) + u" " +
                    ToU16(static_cast<long long>(list.size())));
    return true;
  }
  std::vector<std::u16string> calls;
};

struct HistoryTest : ::testing::Test {
  SimWithSettings s;
  FakeHotKeys hotKeys;
  RecordingClipboardWriter writer;
  HistoryWithFiles history{s.platform, s.settings, hotKeys, nullptr, writer};

  HistoryTest() { history.Init(false, u".\\ch\\"); }
  Strings All() const {
    Strings out;
    for (int i = 0; i < history.Count(); ++i) out.push_back(history.GetItem(i)->fullData());
    return out;
  }
  void Minutes(int m) { s.platform.clock.Advance(static_cast<std::uint32_t>(m) * 60000u); }
};

TEST_F(HistoryTest, InitTakesItsLimitsFromTheSettingsAndLoadsThroughTheFileSeam) {
  EXPECT_EQ(history.calls, Strings{u"xml .\\ch\\zlv_data"});
  EXPECT_EQ(All(), Strings{u"loaded"});
  EXPECT_EQ(history.GetNoneDataPageList()[0]->fullData(), u"(なし)");
  EXPECT_EQ(history.GetInputDataMax(), 128 * 1024);  // ClipBoardHistDataSize's default, in bytes

  s.settings.ClipBoardHistStoreCount->IntValue = 3;
  s.settings.ClipBoardHistDataSize->IntValue = 2;
  HistoryWithFiles old(s.platform, s.settings, hotKeys, nullptr, writer);
  old.Init(true, u".\\ch\\");
  EXPECT_EQ(old.calls, Strings{u"legacy .\\ch\\zlv_data"});
  EXPECT_EQ(old.GetInputDataMax(), 2048);
  for (const auto *t : {u"A", u"B", u"C", u"D"}) EXPECT_TRUE(old.Insert(0, t));
  EXPECT_EQ(Texts(ItemSpan(old.GetPageList())), (Strings{u"D", u"C", u"B"}));
  EXPECT_FALSE(old.Insert(0, std::u16string(1025, u'字')));  // 2050 bytes
  EXPECT_TRUE(old.Insert(0, std::u16string(1024, u'字')));
  old.FlashData();
  EXPECT_EQ(old.calls.back(), u"write .\\ch\\zlv_data 3");
}

TEST_F(HistoryTest, RecopyMovesToTopWithANewStampButNotTheTopItem) {
  history.Clear();
  s.platform.clock.SetNow({2026, 3, 1, 10, 0, 0, 0});
  history.Insert(0, u"A");
  Minutes(1);
  history.Insert(0, u"B");
  Minutes(1);
  EXPECT_TRUE(history.Insert(0, u"A"));
  EXPECT_EQ(All(), (Strings{u"A", u"B"}));
  EXPECT_EQ(history.GetItem(0)->extraInfo, u"2026/03/01 10:02:00");
  Minutes(1);
  EXPECT_FALSE(history.Insert(0, u"A"));  // on top: nothing changes
  EXPECT_EQ(history.GetItem(0)->extraInfo, u"2026/03/01 10:02:00");
  EXPECT_EQ(history.GetItem(1)->extraInfo, u"2026/03/01 10:01:00");
  EXPECT_FALSE(history.Insert(0, u""));

  // The edit dialog's duplicate test skips the edited item itself.
  EXPECT_EQ(history.DuplicateCheck(history.GetItem(1), u"A"), 0);
  EXPECT_EQ(history.DuplicateCheck(history.GetItem(0), u"A"), -1);
  EXPECT_EQ(history.DuplicateCheck(nullptr, u"B"), 1);
}

TEST_F(HistoryTest, DeleteOldDataCutsAtTheFirstOldItem) {
  auto build = [&] {
    history.Clear();
    for (auto [text, wait] : {std::pair{u"90", 20}, {u"70", 20}, {u"50", 40}, {u"10", 10}}) {
      history.Insert(0, text);
      Minutes(wait);
    }
  };
  build();
  history.DeleteOldData(60);
  EXPECT_EQ(All(), (Strings{u"10", u"50"}));

  for (int minutes : {0, -5, 10000000}) {
    build();
    history.DeleteOldData(minutes);
    EXPECT_EQ(history.Count(), 4) << minutes;
  }
  build();
  history.DeleteOldData(9999999);  // the largest accepted age keeps everything this young
  EXPECT_EQ(history.Count(), 4);

  // An unreadable stamp is passed over; everything after the first old item
  // goes, whatever its own stamp says.
  build();
  history.GetItem(0)->extraInfo = u"not a date";
  history.GetItem(3)->extraInfo = u"2099/01/01 00:00:00";
  history.DeleteOldData(60);
  EXPECT_EQ(All(), (Strings{u"10", u"50"}));
  // Exactly at the threshold is not older than it.
  build();
  history.DeleteOldData(50);
  EXPECT_EQ(All(), (Strings{u"10", u"50"}));
}

TEST_F(HistoryTest, ExpandHistoryPutsOneItemPerLineInThePlaceOfTheItem) {
  history.Clear();
  for (const auto *t : {u"D", u"x\ny\nx", u"B", u"A"}) history.Insert(0, t);
  const std::u16string stamp = history.GetItem(2)->extraInfo = u"2026/01/02 03:04:05";
  history.ExpandHistory(2);
  // Lines go in at the item's place from the last to the first; the second "x"
  // finds the copy already there and, not being on top, moves it up.
  EXPECT_EQ(All(), (Strings{u"x", u"A", u"B", u"y", u"D"}));
  EXPECT_EQ(history.GetItem(0)->extraInfo, stamp);
  EXPECT_EQ(history.GetItem(3)->extraInfo, stamp);

  // Lines already in the history are taken out first; empty lines and the
  // final line break add nothing.
  history.Clear();
  for (const auto *t : {u"b", u"Z", u"a\r\n\r\nb\rc\r\n", u"a"}) history.Insert(0, t);
  history.ExpandHistory(1);
  EXPECT_EQ(All(), (Strings{u"a", u"b", u"c", u"Z"}));

  // One line, or more lines than allowed: nothing happens.
  s.settings.ClipBoardHistExpandCount->IntValue = 2;
  history.Clear();
  for (const auto *t : {u"1\n2\n3", u"single\n", u"top"}) history.Insert(0, t);
  history.ExpandHistory(1);
  history.ExpandHistory(2);
  history.ExpandHistory(7);
  EXPECT_EQ(All(), (Strings{u"top", u"single\n", u"1\n2\n3"}));
  s.settings.ClipBoardHistExpandCount->IntValue = 3;
  history.ExpandHistory(2);
  EXPECT_EQ(All(), (Strings{u"top", u"single\n", u"1", u"2", u"3"}));
}

TEST_F(HistoryTest, PickingAnItemHandsItToTheClipboardWithTheRightControlValues) {
  history.Clear();
  for (const auto *t : {u"c", u"b", u"a"}) history.Insert(0, t);
  history.ToClipBoard(2);
  s.settings.DoNotMoveHistory->BooleanValue = true;
  history.ToClipBoard(0);
  history.ToClipBoard(3);  // beyond the end: nothing

  // While searching, the search results' own setting applies.
  history.Search(u"b", false, TypeSearchCondComparisonType::Include, kSearchMethodPlain);
  history.ToClipBoard(0);
  s.settings.DoNotMoveSearchHistory->BooleanValue = true;
  history.ToClipBoard(0);

  using Call = std::pair<std::u16string, ClipBoardUpdateCtrls>;
  EXPECT_EQ(writer.calls, (std::vector<Call>{
                              {u"c", {Ctrl::AutoTextFormattingDisabled}},
                              {u"a", {Ctrl::AutoTextFormattingDisabled, Ctrl::IgnoreAndFlash}},
                              {u"b", {Ctrl::AutoTextFormattingDisabled}},
                              {u"b", {Ctrl::AutoTextFormattingDisabled, Ctrl::IgnoreAndFlash}},
                          }));
}

TEST_F(HistoryTest, PagesAndDeletionWorkOnTheSearchResultsWhileSearching) {
  history.Clear();
  s.settings.ClipBoardListDispCount->IntValue = 3;
  for (int i = 9; i >= 0; --i) history.Insert(0, (i % 2 ? u"odd " : u"even ") + ToU16(i));
  EXPECT_EQ(history.GetNumberOfPages(), 4);
  EXPECT_TRUE(history.Search(u"ODD", false, TypeSearchCondComparisonType::Include, kSearchMethodPlain));
  EXPECT_EQ(history.GetCountOrSearchCount(), 5);
  EXPECT_EQ(history.GetNumberOfPages(), 2);
  history.SetPage(1);
  EXPECT_EQ(Texts(ItemSpan(history.GetPageList())), (Strings{u"odd 1", u"odd 3", u"odd 5"}));
  EXPECT_EQ(history.GetHistoryByPage(1), u"odd 3");
  history.SetPage(2);
  EXPECT_EQ(history.GetNumberOfItemsOnPage(), 2);
  EXPECT_EQ(history.GetFirstNumberOfPage(2), 4);
  EXPECT_EQ(history.GetLastNumberOfPage(2), 5);
  EXPECT_EQ(history.GetHistoryByPage(2), u"");

  history.Delete(history.GetItemByPage(0));  // "odd 7": also leaves the results
  EXPECT_EQ(history.GetCountOrSearchCount(), 4);
  EXPECT_EQ(history.Count(), 9);
  history.Delete(0);  // "even 0" of the whole list
  EXPECT_EQ(Texts(ItemSpan(history.GetPageList())), (Strings{u"odd 9"}));

  history.ClearSearch();
  history.SetPage(1);
  EXPECT_EQ(history.GetCountOrSearchCount(), 8);
  EXPECT_EQ(history.GetHistoryByPage(0), u"odd 1");
  history.Clear();
  EXPECT_EQ(history.GetItemByPage(0), nullptr);
  EXPECT_EQ(history.GetNumberOfPages(), 0);
}

}  // namespace
}  // namespace zelvar
