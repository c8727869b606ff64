#include "data/main_data_service.h"

#include <gtest/gtest.h>

#include "common/text_utils.h"
#include "data/clip_test_support.h"
#include "hotkeys/hotkey_text.h"
#include "maintenance/migemo_service.h"
#include "maintenance/migemo_test_folder.h"
#include "platform/sim/posix_library_loader.h"

namespace zelvar {
namespace {

using testing::FakeHotKeys;
using testing::Show;
using testing::SimWithSettings;
using testing::Texts;

// The smallest store: one list, 10 rows per page, every base operation reachable.
class TestStore : public TMainDataService {
 public:
  TestStore(SimWithSettings& s, FakeHotKeys& hotKeys, TMigemoService* migemo = nullptr,
            platform::Platform* platform = nullptr)
      : TMainDataService(platform != nullptr ? *platform : s.platform, s.settings, hotKeys, migemo) {
    FListSizeMax = 100;
    CreateNoneData();
  }

  using TMainDataService::BeginSearch;
  using TMainDataService::ClearItems;
  using TMainDataService::DeleteAt;
  using TMainDataService::DeleteDto;
  using TMainDataService::EnableListHotkeys;
  using TMainDataService::FInputDataMax;
  using TMainDataService::FListDuplicateFlg;
  using TMainDataService::FListMoveToTopWhenUpdateFlg;
  using TMainDataService::FListSizeMax;
  using TMainDataService::FPageList;
  using TMainDataService::FSearchList;
  using TMainDataService::IndexOfFullData;
  using TMainDataService::MakeDisplayText;

  bool Insert(std::u16string_view text, std::u16string_view stamp = u"s", int index = 0, bool check = true) {
    return InsertItem(list, index, check, u"", stamp, text);
  }
  bool InsertWithHotKey(std::u16string_view text, std::u16string_view hotKey) {
    return InsertItem(list, -1, true, hotKey, u"", text);
  }
  bool Search(std::u16string_view word, int method, bool caseSensitive = true,
              TypeSearchCondComparisonType comparison = TypeSearchCondComparisonType::Include,
              int target = kSearchTargetFullData) {
    BeginSearch();
    return RunSearch(list, word, target, method, comparison, caseSensitive);
  }

  void OnItemHotKey(TMainDataDto& item) override { fired.push_back(&item); }
  const ItemRefs& GetPageList() override { return BuildPageList(list, kRows); }
  int GetFirstNumberOfPage(int page) override { return CalcFirstNumber(page, kRows); }
  int GetLastNumberOfPage(int page) override { return CalcLastNumber(list, page, kRows); }
  int GetNumberOfPages() override { return CalcNumberOfPages(list, kRows); }
  int GetNumberOfItemsOnPage() override { return CalcItemsOnPage(list, kRows); }
  TMainDataDto* ItemOnCurrentPage(int row) { return ItemOnPage(list, kRows, row); }

  bool WriteXmlData(const ItemList& written, std::u16string_view folder, std::u16string_view name) override {
    writes.emplace_back(std::u16string(folder) + u"|" + std::u16string(name));
    EXPECT_EQ(&written, &list);
    return true;
  }

  static constexpr int kRows = 10;
  ItemList list;
  std::vector<TMainDataDto*> fired;
  std::vector<std::u16string> writes;
};

struct StoreTest : ::testing::Test {
  SimWithSettings s;
  FakeHotKeys hotKeys;
  TestStore store{s, hotKeys};
};

// ---------------------------------------------------------------- insertion

TEST_F(StoreTest, DuplicateRulesOfInsertion) {
  store.FListMoveToTopWhenUpdateFlg = true;
  for (const auto* t : {u"e", u"d", u"c", u"b", u"a"}) ASSERT_TRUE(store.Insert(t, u"old"));

  // Equal to the top item: refused, nothing changes, not even the stamp.
  EXPECT_FALSE(store.Insert(u"a", u"new"));
  EXPECT_EQ(store.list[0]->extraInfo, u"old");

  // Equal to the fifth item: moved to the top with the new stamp, count unchanged.
  EXPECT_TRUE(store.Insert(u"e", u"new"));
  EXPECT_EQ(Texts(store.list), (std::vector<std::u16string>{u"e", u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(store.list[0]->extraInfo, u"new");

  // Without move-to-top a duplicate counts as done and changes nothing.
  store.FListMoveToTopWhenUpdateFlg = false;
  EXPECT_TRUE(store.Insert(u"c", u"newer"));
  EXPECT_EQ(Texts(store.list), (std::vector<std::u16string>{u"e", u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(store.list[3]->extraInfo, u"old");

  // With duplicates allowed the same text goes in twice; the first index is the lowest.
  store.FListDuplicateFlg = true;
  EXPECT_TRUE(store.Insert(u"c", u"dup", 5));
  EXPECT_EQ(store.list.size(), 6u);
  EXPECT_EQ(store.IndexOfFullData(store.list, u"c"), 3);
  store.DeleteAt(store.list, 3);
  EXPECT_EQ(store.IndexOfFullData(store.list, u"c"), 4);

  EXPECT_FALSE(store.Insert(u""));
  EXPECT_EQ(store.IndexOfFullData(store.list, u"C"), -1);  // exact, case-sensitive
}

TEST_F(StoreTest, SizeLimitCountsCodePage932Bytes) {
  store.FInputDataMax = 10;
  struct Case {
    std::u16string_view text;
    bool stored;
  } cases[] = {
      {u"あいうえお", true},                                                    // 10 bytes: exactly the limit
      {u"あいうえおa", false},                                                  // 11
      {u"0123456789", true},   {u"0123456789x", false}, {u"ｱｲｳｴｵｶｷｸｹｺ", true},  // half-width katakana: one byte each
      {u"éééééééééé", true},  // outside the code page: one substitute byte each
      {u"ééééééééééé", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.text));
    store.ClearItems(store.list);
    EXPECT_EQ(store.Insert(c.text), c.stored);
  }
  // Loading from a file skips the size test.
  EXPECT_TRUE(store.Insert(u"あいうえおかきくけこ", u"", 0, false));
}

TEST_F(StoreTest, CountLimitDropsFromTheEnd) {
  store.FListSizeMax = 3;
  for (const auto* t : {u"a", u"b", u"c", u"d"}) store.Insert(t);
  EXPECT_EQ(Texts(store.list), (std::vector<std::u16string>{u"d", u"c", u"b"}));

  store.FListSizeMax = 1;
  store.Insert(u"e");
  EXPECT_EQ(Texts(store.list), (std::vector<std::u16string>{u"e"}));

  // The limit holds for unchecked (loaded) items as well; dropped texts can come back.
  store.FListSizeMax = 2;
  store.Insert(u"b", u"", -1, false);
  store.Insert(u"c", u"", -1, false);
  EXPECT_EQ(Texts(store.list), (std::vector<std::u16string>{u"e", u"b"}));
  EXPECT_TRUE(store.Insert(u"d"));
  EXPECT_EQ(store.IndexOfFullData(store.list, u"b"), -1);
}

TEST_F(StoreTest, EditingTheTextKeepsTheDuplicateIndexRight) {
  store.Insert(u"old");
  store.Insert(u"top");
  TMainDataDto& item = *store.list[1];
  store.UpdateDtoFullData(item, u"new\r\ntext&");
  EXPECT_EQ(item.forDisplay(), u"new\\ntext&&");
  EXPECT_EQ(store.IndexOfFullData(store.list, u"old"), -1);
  EXPECT_EQ(store.IndexOfFullData(store.list, u"new\r\ntext&"), 1);
  EXPECT_TRUE(store.Insert(u"old"));  // no longer a duplicate
  EXPECT_EQ(store.list.size(), 3u);
  store.UpdateDto(item, u"top", u"memo", u"Ctrl+A");
  EXPECT_EQ(store.IndexOfFullData(store.list, u"top"), 1);  // the first of the two now
  EXPECT_EQ(item.extraInfo, u"memo");
  EXPECT_EQ(item.hotKeyString, u"Ctrl+A");
  EXPECT_EQ(item.hotKey, nullptr);  // registering is the caller's next step
}

TEST_F(StoreTest, DisplayTextIsOneShortLine) {
  EXPECT_EQ(store.MakeDisplayText(u"a&b\tc\r\nd\re\nf"), u"a&&b  c\\nd\\ne\\nf");
  s.settings.MainScreenRowStrLen->IntValue = 65;
  const std::u16string longText = std::u16string(64, u'x') + u"&yyyy";
  EXPECT_EQ(store.MakeDisplayText(longText), std::u16string(64, u'x') + u"&&");
  // A cut through a surrogate pair drops the dangling half.
  const std::u16string pair = std::u16string(64, u'x') + u"😀z";
  EXPECT_EQ(store.MakeDisplayText(pair), std::u16string(64, u'x'));
}

// ---------------------------------------------------------------- pages

TEST_F(StoreTest, PageArithmetic) {
  EXPECT_EQ(store.GetNumberOfPages(), 0);
  EXPECT_TRUE(store.GetPageList().empty());
  const auto& none = store.GetNoneDataPageList();
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0]->fullData(), u"(なし)");
  EXPECT_EQ(none[0]->forDisplay(), u"(なし)");

  for (int i = 25; i >= 1; --i) store.Insert(u"item" + ToU16(i));
  EXPECT_EQ(store.GetNumberOfPages(), 3);
  struct Case {
    int page, first, last, onPage;
    std::u16string_view firstText;
  } cases[] = {{1, 1, 10, 10, u"item1"}, {3, 21, 25, 5, u"item21"}, {4, 31, 25, -5, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    store.SetPage(c.page);
    EXPECT_EQ(store.GetFirstNumberOfPage(c.page), c.first);
    EXPECT_EQ(store.GetLastNumberOfPage(c.page), c.last);
    EXPECT_EQ(store.GetNumberOfItemsOnPage(), c.onPage);
    const auto& page = store.GetPageList();
    EXPECT_EQ(page.size(), static_cast<std::size_t>(std::max(0, c.onPage)));
    if (!page.empty()) {
      EXPECT_EQ(page[0]->fullData(), c.firstText);
      EXPECT_EQ(store.ItemOnCurrentPage(0), page[0]);
    }
  }
  store.SetPage(3);
  EXPECT_EQ(store.ItemOnCurrentPage(4)->fullData(), u"item25");
  EXPECT_EQ(store.ItemOnCurrentPage(5), nullptr);
  store.Insert(u"item0");
  store.SetPage(1);
  EXPECT_EQ(store.GetNumberOfPages(), 3);  // 26 items
}

// ---------------------------------------------------------------- lists that only point at items

TEST_F(StoreTest, PageAndSearchListsNeverKeepAFreedItem) {
  // Every way an item leaves the list, with it on the current page and among the results.
  const std::function<void(TestStore&)> removals[] = {
      [](TestStore& st) { st.DeleteAt(st.list, 0); },
      [](TestStore& st) { st.DeleteDto(st.list, st.list[2]); },
      [](TestStore& st) {
        st.FListSizeMax = 2;
        st.Insert(u"new hit");  // the count limit drops items from the end
      },
      [](TestStore& st) { st.ClearItems(st.list); },
  };
  for (std::size_t r = 0; r < std::size(removals); ++r) {
    SCOPED_TRACE(r);
    SimWithSettings s2;
    FakeHotKeys keys;
    TestStore st(s2, keys);
    for (const auto* t : {u"hit d", u"hit c", u"hit b", u"hit a"}) st.Insert(t);
    ASSERT_TRUE(st.Search(u"hit", kSearchMethodPlain));
    ASSERT_EQ(st.FSearchList.size(), 4u);
    st.GetPageList();
    removals[r](st);
    // Every reference is still a live item of the list (AddressSanitizer
    // would report a freed one when its text is read).
    for (const ItemRefs* refs : {&st.FSearchList, &st.FPageList}) {
      for (TMainDataDto* p : *refs) {
        EXPECT_FALSE(p->fullData().empty());
        EXPECT_GE(st.list.LastIndexOfItem(p), 0) << Show(p->fullData());
      }
    }
  }
}

// ---------------------------------------------------------------- searching

TEST_F(StoreTest, PlainSearchFoldsOnlyAsciiLetters) {
  for (const auto* t : {u"xABCx", u"abcdef", u"ＡＢＣ", u"ab", u"zzz"}) store.Insert(t, u"memo abc", -1);
  struct Case {
    std::u16string_view word;
    bool caseSensitive;
    TypeSearchCondComparisonType comparison;
    std::vector<std::u16string> hits;
  } cases[] = {
      {u"abc", true, TypeSearchCondComparisonType::Include, {u"abcdef"}},
      {u"abc", false, TypeSearchCondComparisonType::Include, {u"xABCx", u"abcdef"}},
      {u"ABC", false, TypeSearchCondComparisonType::Include, {u"xABCx", u"abcdef"}},
      {u"ａｂｃ", false, TypeSearchCondComparisonType::Include, {}},  // full-width letters are not folded
      {u"ＡＢＣ", true, TypeSearchCondComparisonType::Include, {u"ＡＢＣ"}},
      {u"AB", false, TypeSearchCondComparisonType::Prefix, {u"abcdef", u"ab"}},
      {u"", true, TypeSearchCondComparisonType::Include, {}},
      {u"", true, TypeSearchCondComparisonType::Prefix, {u"xABCx", u"abcdef", u"ＡＢＣ", u"ab", u"zzz"}},
      {u"abcdefg", true, TypeSearchCondComparisonType::Include, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.word));
    EXPECT_TRUE(store.Search(c.word, kSearchMethodPlain, c.caseSensitive, c.comparison));
    EXPECT_TRUE(store.IsSearching());
    EXPECT_EQ(Texts(store.FSearchList), c.hits);
  }
  // The other target: the extra information.
  EXPECT_TRUE(
      store.Search(u"memo", kSearchMethodPlain, true, TypeSearchCondComparisonType::Prefix, kSearchTargetExtraInfo));
  EXPECT_EQ(store.FSearchList.size(), 5u);
  store.ClearSearch();
  EXPECT_FALSE(store.IsSearching());
  EXPECT_TRUE(store.FSearchList.empty());
}

TEST_F(StoreTest, RegexSearchEndsOnBadPatternsWithoutHarm) {
  store.Insert(u"ab");
  store.Insert(std::u16string(200, u'a'));  // catastrophic back-tracking for (a+)+b
  store.Insert(u"xAB");
  s.settings.MigemoSearchUpperLower->BooleanValue = false;
  EXPECT_TRUE(store.Search(u"a.", kSearchMethodRegex));
  EXPECT_EQ(store.FSearchList.size(), 2u);
  // Case follows the romaji case setting, not the search's own flag.
  s.settings.MigemoSearchUpperLower->BooleanValue = true;
  EXPECT_TRUE(store.Search(u"^xab$", kSearchMethodRegex, true));
  EXPECT_EQ(Texts(store.FSearchList), std::vector<std::u16string>{u"xAB"});

  // An invalid pattern finds nothing.
  EXPECT_TRUE(store.Search(u"([", kSearchMethodRegex));
  EXPECT_TRUE(store.FSearchList.empty());
  // A pattern too complex for one text ends the search there; earlier hits stay.
  EXPECT_TRUE(store.Search(u"(a+)+b", kSearchMethodRegex));
  EXPECT_EQ(Texts(store.FSearchList), std::vector<std::u16string>{u"xAB"});
}

TEST_F(StoreTest, NewerSearchOvertakesAnOlderOneThatProcessesMessages) {
  for (int i = 0; i < 20; ++i) store.Insert(u"apple " + ToU16(i) + (i % 2 ? u" banana" : u""));
  bool secondResult = false;
  std::vector<std::u16string> secondHits;
  // A keystroke arrives while the first (romaji-like, so message-processing) search runs.
  s.platform.messages.Post([&] {
    secondResult = store.Search(u"banana", kSearchMethodPlain);
    secondHits = Texts(store.FSearchList);
  });
  EXPECT_FALSE(store.Search(u"apple", kSearchMethodPlain));
  EXPECT_TRUE(secondResult);
  EXPECT_EQ(secondHits.size(), 10u);
  EXPECT_EQ(Texts(store.FSearchList), secondHits);
}

TEST_F(StoreTest, SearchOvertakenAfterClearSearchNeverAddsToTheNewerResults) {
  for (int i = 0; i < 20; ++i) store.Insert(u"item" + ToU16(i));
  // The user empties the search box and types again while the first search
  // is still processing messages: the generation must differ from the first's.
  s.platform.messages.Post([&] {
    store.ClearSearch();
    store.Search(u"item1", kSearchMethodPlain);
  });
  EXPECT_FALSE(store.Search(u"item", kSearchMethodPlain));
  EXPECT_EQ(store.FSearchList.size(), 11u);  // item1 and item10..item19 only
  for (auto* p : store.FSearchList) EXPECT_TRUE(StartsWith(p->fullData(), u"item1"));

  // Ending the search while it runs stops it too, and nothing is added afterwards.
  s.platform.messages.Post([&] { store.ClearSearch(); });
  EXPECT_FALSE(store.Search(u"item", kSearchMethodPlain));
  EXPECT_FALSE(store.IsSearching());
  EXPECT_TRUE(store.FSearchList.empty());
}

TEST(MainDataSearch, ItemsFreedWhileASearchProcessesMessagesAreSkipped) {
  SimWithSettings s;
  FakeHotKeys hotKeys;
  testing::PumpHookPlatform hooked(s.platform);
  TestStore store(s, hotKeys, nullptr, &hooked);
  for (int i = 0; i < 10; ++i) store.Insert(u"word" + ToU16(i));
  int step = 0;
  // Between the items, other handlers delete and insert.
  hooked.onPump = [&] {
    ++step;
    if (step == 2) store.DeleteAt(store.list, 9);  // an item not visited yet
    if (step == 4) store.DeleteAt(store.list, 0);  // one already among the results
    if (step == 6) store.Insert(u"word new");
  };
  EXPECT_TRUE(store.Search(u"word", kSearchMethodPlain));
  for (TMainDataDto* p : store.FSearchList) {
    EXPECT_FALSE(p->fullData().empty());
    EXPECT_GE(store.list.LastIndexOfItem(p), 0) << Show(p->fullData());
  }
  EXPECT_EQ(store.FSearchList.size(), 8u);  // the ten minus the two deleted; the new one came later
}

TEST_F(StoreTest, RomajiSearchUsesTheLibrarysExpression) {
  testing::MigemoTestFolder folder;
  platform::sim::PosixLibraryLoader loader;
  TMigemoService migemo(s.platform, s.settings, folder.path(), loader);
  s.settings.UseMigemo->BooleanValue = true;
  migemo.Init();
  ASSERT_TRUE(migemo.IsAvailable());
  TestStore romaji(s, hotKeys, &migemo);
  for (const auto* t : {u"日本語の文章", u"english text", u"にほんご", u"Nihon"}) romaji.Insert(t, u"", -1);

  s.settings.MigemoSearchUpperLower->BooleanValue = true;
  EXPECT_TRUE(romaji.Search(u"nihon", kSearchMethodRomaji));
  EXPECT_EQ(Texts(romaji.FSearchList), (std::vector<std::u16string>{u"日本語の文章", u"にほんご", u"Nihon"}));

  // An expression longer than the setting allows finds nothing.
  s.settings.MigemoQueryMaxLen->IntValue = static_cast<int>(migemo.Query(u"nihon").size()) - 1;
  EXPECT_TRUE(romaji.Search(u"nihon", kSearchMethodRomaji));
  EXPECT_TRUE(romaji.FSearchList.empty());

  // Without the library a romaji search finds nothing.
  TestStore without(s, hotKeys, nullptr);
  without.Insert(u"日本");
  EXPECT_TRUE(without.Search(u"nihon", kSearchMethodRomaji));
  EXPECT_TRUE(without.FSearchList.empty());
}

// ---------------------------------------------------------------- hotkeys

TEST_F(StoreTest, ItemHotKeysAreParsedRegisteredAndRefused) {
  struct Case {
    std::u16string_view text;
    bool ok;
    unsigned modifiers, virtualKey;
  } cases[] = {
      {u"Ctrl+Shift+F5", true, kModCtrl | kModShift, 116},
      {u"Alt+A", true, kModAlt, 'A'},
      {u"Win+Ctrl+Del", true, kModWin | kModCtrl, 46},  // Win is registered too, never dropped
      {u"F5", false, 0, 0},                             // no modifier
      {u"Ctrl+Shift", false, 0, 0},                     // the key is itself a modifier
      {u"Shift+Alt", false, 0, 0},
      // No key at all: registered, the bare modifier would fire at every tap of it.
      {u"Ctrl+", false, 0, 0},
      {u"Alt+NoSuchKey", false, 0, 0},
      {u"Ctrl+Alt+Q", false, 0, 0},  // held by another program
      {u"", true, 0, 0},             // no hotkey wanted
  };
  hotKeys.taken.insert({kModCtrl | kModAlt, 'Q'});
  for (const auto& c : cases) {
    SCOPED_TRACE(Show(c.text));
    ASSERT_TRUE(store.InsertWithHotKey(u"text " + std::u16string(c.text), c.text));
    TMainDataDto& item = *store.list.back();
    const auto before = hotKeys.live.size();
    EXPECT_EQ(store.EnableHotkey(item), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(item.hotKeyString.empty());  // a refused text is cleared
      EXPECT_EQ(item.hotKey, nullptr);
      EXPECT_EQ(hotKeys.live.size(), before);
    } else if (!c.text.empty()) {
      ASSERT_NE(item.hotKey, nullptr);
      const auto& entry = hotKeys.live.rbegin()->second;
      EXPECT_EQ(entry.modifiers, c.modifiers);
      EXPECT_EQ(entry.virtualKey, c.virtualKey);
    }
  }
  // Identifiers count up from the store's start value; each firing reaches its item.
  ASSERT_EQ(hotKeys.live.size(), 3u);
  EXPECT_EQ(hotKeys.live.begin()->first, 0);
  hotKeys.Fire(1);
  ASSERT_EQ(store.fired.size(), 1u);
  EXPECT_EQ(store.fired[0]->fullData(), u"text Alt+A");
  // Re-enabling replaces the registration; freeing the item unregisters it.
  EXPECT_TRUE(store.EnableHotkey(*store.list[0]));
  EXPECT_EQ(hotKeys.live.size(), 3u);
  store.DeleteAt(store.list, 0);
  EXPECT_EQ(hotKeys.live.size(), 2u);
  store.ClearItems(store.list);
  EXPECT_TRUE(hotKeys.live.empty());
}

TEST_F(StoreTest, FailedListHotKeysAreClearedReportedOnceAndWrittenBack) {
  hotKeys.taken.insert({kModCtrl, 'B'});
  store.InsertWithHotKey(u"a", u"Ctrl+A");
  store.InsertWithHotKey(u"b", u"Ctrl+B");
  store.InsertWithHotKey(u"c", u"F3");
  store.InsertWithHotKey(u"d", u"");
  EXPECT_TRUE(store.EnableListHotkeys(store.list, true, u"snp", u".\\ct\\1\\"));
  EXPECT_EQ(hotKeys.live.size(), 1u);
  EXPECT_EQ(store.list[0]->hotKeyString, u"Ctrl+A");
  EXPECT_TRUE(store.list[1]->hotKeyString.empty());
  EXPECT_TRUE(store.list[2]->hotKeyString.empty());
  ASSERT_EQ(s.platform.boxes.Shown().size(), 1u);
  EXPECT_EQ(s.platform.boxes.Shown()[0].text,
            u"いくつかの定型文ホットキーの登録に失敗しました\r\n失敗したホットキーはクリアされました");
  EXPECT_EQ(s.platform.boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
  EXPECT_EQ(store.writes, std::vector<std::u16string>{u".\\ct\\1\\|snp"});

  // All registered: nothing to report or write; quietly when asked.
  EXPECT_FALSE(store.EnableListHotkeys(store.list, true, u"snp", u".\\ct\\1\\"));
  store.list[3]->hotKeyString = u"Ctrl+B";
  EXPECT_TRUE(store.EnableListHotkeys(store.list, false, u"snp", u".\\ct\\1\\"));
  EXPECT_EQ(s.platform.boxes.Shown().size(), 1u);
  EXPECT_EQ(store.writes.size(), 2u);
}

}  // namespace
}  // namespace zelvar
