#include "snippets/snippet_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app_test_support.h"
#include "base/date_time.h"
#include "base/error.h"
#include "base/xml.h"
#include "common/messages.h"
#include "data/clip_test_support.h"
#include "data/item_files.h"
#include "hotkeys/hotkey_text.h"
#include "settings/cryption_service.h"
#include "snippets/queue_macro.h"

namespace zelvar {
namespace {

using testing::FakeHotKeys;
using testing::RecordingClipboardWriter;
using testing::Show;
using testing::SimWithSettings;
using testing::Texts;
using Strings = std::vector<std::u16string>;
using Op = platform::sim::SimFileSystem::Op;

constexpr std::u16string_view kList = u".\\ct\\grp.xml";
constexpr std::u16string_view kEncList = u".\\ct\\grp.dat";

std::u16string GroupFile(std::u16string_view id, std::u16string_view extension = u".xml") {
  return u".\\ct\\" + std::u16string(id) + std::u16string(extension);
}

// A paste queue that takes every text holding the macro marker.
class MarkerQueue final : public IQueueMacro {
 public:
  bool ToFifoLifo(std::u16string_view snippet) override {
    if (snippet.find(u"<$ZLV_TFIFO/>") == std::u16string_view::npos) return false;
    taken.emplace_back(snippet);
    return true;
  }
  Strings taken;
};

class RecordingHost final : public ISnippetHotKeyHost {
 public:
  bool HotKeysUsable() override { return usable; }
  IKeySender* Keys() override { return &keys; }
  void AutoPasteIfEnabled() override { calls.emplace_back("paste"); }
  void HideMainScreenUnlessAlwaysDisplay() override { calls.emplace_back("hide"); }
  bool usable = true;
  testing::RecordingKeySender keys;
  std::vector<std::string> calls;
};

// The simulated disk and settings, and the store of the current run on them.
struct Program {
  SimWithSettings s;
  platform::sim::SimPlatform& p = s.platform;
  FakeHotKeys hotKeys;
  RecordingClipboardWriter clipboard;
  TCryptionService cryption{p, s.settings};
  std::unique_ptr<TSnippetService> store;

  explicit Program(bool encrypted = false) { s.settings.EncodeAndSave->BooleanValue = encrypted; }

  // A run of the program: a new store reads the files.
  TSnippetService& Start() {
    store.reset();
    store = std::make_unique<TSnippetService>(p, s.settings, hotKeys, nullptr, clipboard, cryption);
    store->Init(false);
    return *store;
  }

  Strings Names() const {
    Strings out;
    for (int i = 0; i < store->Count(); ++i) out.push_back(store->GetItem(i)->groupName);
    return out;
  }
  Strings Ids() const {
    Strings out;
    for (int i = 0; i < store->Count(); ++i) out.push_back(store->GetItem(i)->groupId);
    return out;
  }
  Strings Snippets(int group) const { return Texts(store->GetItem(group)->Snippets); }
  Strings Boxes() const {
    Strings out;
    for (const auto& box : p.boxes.Shown()) out.push_back(box.text);
    return out;
  }

  void PutList(const std::vector<std::pair<std::u16string, std::u16string>>& groups) {
    xml::Element root{u"root"};
    for (const auto& [id, name] : groups) {
      xml::Element& group = root.AddChild(u"group");
      group.AddChild(u"id", id);
      group.AddChild(u"name", name);
    }
    p.files.PutFile(kList, xml::WriteToBytes(root, kPlainItemFileLayout));
  }
  void PutGroup(std::u16string_view id, const std::vector<ItemRecord>& items) {
    p.files.PutFile(GroupFile(id), PlainItemFileBytes(items, true));
  }
  // A plain group file as it is on the disk.
  std::vector<ItemRecord> ReadGroup(std::u16string_view id) {
    auto items = ItemsOfPlainFile(p.files.ReadFile(GroupFile(id)), true);
    return items ? *items : std::vector<ItemRecord>{};
  }
};

bool ValidId(std::u16string_view id) { return TSnippetService::IsValidGroupId(id); }

// ---------------------------------------------------------------- files

TEST(SnippetFiles, AFreshStartMakesTwoDefaultGroupsAndWritesTheListInTheFormInForce) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    Program program(encrypted);
    TSnippetService& store = program.Start();
    EXPECT_EQ(program.Names(), (Strings{u"グループ1", u"グループ2"}));
    const Strings ids = program.Ids();
    EXPECT_TRUE(ValidId(ids[0]) && ValidId(ids[1]));
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(program.p.files.FileExists(kList), !encrypted);
    EXPECT_EQ(program.p.files.FileExists(kEncList), encrypted);
    EXPECT_EQ(store.GetPage(), 1);
    EXPECT_TRUE(program.Boxes().empty());

    // The next run finds the same groups.
    program.Start();
    EXPECT_EQ(program.Names(), (Strings{u"グループ1", u"グループ2"}));
    EXPECT_EQ(program.Ids(), ids);
  }
}

TEST(SnippetFiles, GroupsAndSnippetsSurviveARestartInEitherForm) {
  for (const bool encrypted : {false, true}) {
    SCOPED_TRACE(encrypted ? "encrypted" : "plain");
    Program program(encrypted);
    TSnippetService& store = program.Start();
    TSnippetGroupDto* work = store.Insert(-1, u"", u"仕事 & <定型>");
    ASSERT_NE(work, nullptr);
    const std::u16string workId = work->groupId;
    TMainDataDto* greeting = store.InsertSnippet(2, u"お世話になっております。\r\n二行目", u"挨拶", u"Ctrl+Alt+1");
    ASSERT_NE(greeting, nullptr);
    EXPECT_TRUE(store.EnableHotkey(*greeting));
    ASSERT_NE(store.InsertSnippet(2, u"以上です", u"", u""), nullptr);
    ASSERT_NE(store.InsertSnippet(0, u"first group", u"", u""), nullptr);
    store.FlashDataAll();
    EXPECT_EQ(program.p.files.FileExists(GroupFile(workId, u".xml")), !encrypted);
    EXPECT_EQ(program.p.files.FileExists(GroupFile(workId, u".dat")), encrypted);

    program.Start();
    EXPECT_EQ(program.Names(), (Strings{u"グループ1", u"グループ2", u"仕事 & <定型>"}));
    EXPECT_EQ(program.Ids()[2], workId);
    EXPECT_EQ(program.Snippets(0), Strings{u"first group"});
    EXPECT_TRUE(program.Snippets(1).empty());
    EXPECT_EQ(program.Snippets(2), (Strings{u"お世話になっております。\r\n二行目", u"以上です"}));
    const TMainDataDto& read = *program.store->GetItemSnippet(2, 0);
    EXPECT_EQ(read.extraInfo, u"挨拶");
    EXPECT_EQ(read.hotKeyString, u"Ctrl+Alt+1");
    // Snippet hotkeys are numbered from 1001.
    ASSERT_EQ(program.hotKeys.live.count(1001), 1u);
    EXPECT_EQ(program.hotKeys.live[1001].modifiers, kModCtrl | kModAlt);
    EXPECT_EQ(program.hotKeys.live[1001].virtualKey, unsigned{'1'});
    EXPECT_TRUE(program.Boxes().empty());
  }
}

// The id names the group's file: two groups made within one millisecond must
// not share one, or each save of one would overwrite the other's snippets.
TEST(SnippetFiles, IdsStayUniqueAtOneInstantUpToTheGroupLimit) {
  Program program;
  TSnippetService& store = program.Start();  // the clock stands still from here on
  const std::u16string now = FormatDateTime(u"yymmddhhnnsszzz", program.p.clock.Now());
  EXPECT_EQ(store.GetItem(0)->groupId, now);
  while (store.Count() < TSnippetService::kMaxGroups) {
    ASSERT_NE(store.Insert(-1, u"", u"g" + ToU16(store.Count())), nullptr);
    ASSERT_NE(store.InsertSnippet(store.Count() - 1, u"snippet of " + ToU16(store.Count() - 1), u"", u""), nullptr);
  }
  EXPECT_EQ(store.Insert(-1, u"", u"one too many"), nullptr);
  EXPECT_EQ(store.Count(), TSnippetService::kMaxGroups);
  const Strings ids = program.Ids();
  EXPECT_EQ(std::set<std::u16string>(ids.begin(), ids.end()).size(), ids.size());
  for (const auto& id : ids) EXPECT_TRUE(ValidId(id)) << Show(id);

  // Each group reads back its own snippet from its own file.
  store.FlashDataAll();
  program.Start();
  ASSERT_EQ(program.Ids(), ids);
  for (int g = 2; g < TSnippetService::kMaxGroups; ++g)
    EXPECT_EQ(program.Snippets(g), Strings{u"snippet of " + ToU16(g)}) << g;

  // A given id is taken only when it is an id and free.
  program.store->Delete(107);
  program.store->Delete(106);
  EXPECT_EQ(program.store->Insert(-1, ids[0], u"taken")->groupId.size(), 15u);
  EXPECT_NE(program.store->GetItem(106)->groupId, ids[0]);
  EXPECT_EQ(program.store->Insert(-1, u"..\\..\\x", u"unsafe")->groupId.find(u'.'), std::u16string::npos);
}

TEST(SnippetFiles, GroupIdsThatAreNotFifteenDigitsAreSkippedAndReportedOnce) {
  const std::u16string good = u"260101120000123";
  struct Case {
    const char* what;
    std::vector<std::pair<std::u16string, std::u16string>> list;
    Strings names;
  };
  const std::vector<std::pair<std::u16string, std::u16string>> bad = {
      {u"..\\..\\Windows\\evil", u"外へ"}, {u"12345", u"短い"}, {u"2601011200001234", u"長い"},
      {u"26010112000012a", u"文字"},       {u"", u"空"},        {u" 60101120000123", u"空白"},
  };
  std::vector<std::pair<std::u16string, std::u16string>> mixed = {{good, u"普通"}};
  mixed.insert(mixed.end(), bad.begin(), bad.end());
  const Case cases[] = {
      {"a good group among bad ones", mixed, {u"普通"}},
      {"only bad ones: the default groups", bad, {u"グループ1", u"グループ2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program program;
    program.PutList(c.list);
    program.PutGroup(good, {{u"a", u"", u""}});
    // What a path out of the folder would reach.
    program.p.files.PutFile(u"C:\\Windows\\evil.xml",
                            PlainItemFileBytes(std::vector<ItemRecord>{{u"stolen", u"", u""}}, true));
    program.Start();
    EXPECT_EQ(program.Names(), c.names);
    if (c.names[0] == u"普通") {
      EXPECT_EQ(program.Snippets(0), Strings{u"a"});
    }
    const Strings boxes = program.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(msg::kSnippetGroupIdInvalid));
    for (const auto& [id, name] : bad) EXPECT_NE(boxes[0].find(name), std::u16string::npos) << Show(name);
    // The disk outside the folder is never touched.
    EXPECT_TRUE(program.p.files.FileExists(u"C:\\Windows\\evil.xml"));
  }
}

TEST(SnippetFiles, GroupsThatSharedAnIdGetFilesOfTheirOwn) {
  Program program;
  const std::u16string shared = u"260101120000123";
  program.PutList({{shared, u"A"}, {shared, u"B"}});
  program.PutGroup(shared, {{u"x", u"memo", u"Ctrl+Alt+X"}});
  TSnippetService& store = program.Start();
  ASSERT_EQ(program.Names(), (Strings{u"A", u"B"}));
  const std::u16string second = store.GetItem(1)->groupId;
  EXPECT_EQ(store.GetItem(0)->groupId, shared);
  EXPECT_NE(second, shared);
  EXPECT_TRUE(ValidId(second));
  // Both still show what they showed; the hotkey fires one snippet only.
  EXPECT_EQ(program.Snippets(1), Strings{u"x"});
  EXPECT_EQ(store.GetItemSnippet(1, 0)->extraInfo, u"memo");
  EXPECT_EQ(store.GetItemSnippet(0, 0)->hotKeyString, u"Ctrl+Alt+X");
  EXPECT_TRUE(store.GetItemSnippet(1, 0)->hotKeyString.empty());
  EXPECT_TRUE(program.Boxes().empty());

  // From now on a change of one group leaves the other alone.
  ASSERT_NE(store.InsertSnippet(1, u"y", u"", u""), nullptr);
  store.FlashDataGroup(1);
  program.Start();
  EXPECT_EQ(program.Ids(), (Strings{shared, second}));
  EXPECT_EQ(program.Snippets(0), Strings{u"x"});
  EXPECT_EQ(program.Snippets(1), (Strings{u"x", u"y"}));
}

// A list that cannot be read is left as it is (no default groups written
// over the user's), and the groups come back once it can be read again.
TEST(SnippetFiles, AnUnreadableGroupListIsNotWrittenOver) {
  Program program;
  const std::u16string id = u"260101120000123";
  program.PutList({{id, u"大事"}});
  program.PutGroup(id, {{u"keep", u"", u""}});
  const auto before = program.p.files.ReadFile(kList);
  program.p.files.FailNext(Op::Read, u"grp", 1000);
  TSnippetService& store = program.Start();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_THROW(store.FlashData(), ZelvarError);
  program.p.files.ClearFailures();
  EXPECT_EQ(program.p.files.ReadFile(kList), before);

  store.ReReadDataIfZero();
  EXPECT_EQ(program.Names(), Strings{u"大事"});
  EXPECT_EQ(program.Snippets(0), Strings{u"keep"});
}

// The default groups are written once; when that fails they stay in memory
// (the start goes on) and the next write of the list stores them.
TEST(SnippetFiles, DefaultGroupsThatCannotBeWrittenEndTheStartAnyway) {
  Program program;
  program.p.files.FailNext(Op::Replace, u"grp", 1000);
  program.p.files.FailNext(Op::Write, u"grp", 1000);
  TSnippetService& store = program.Start();
  EXPECT_EQ(program.Names(), (Strings{u"グループ1", u"グループ2"}));
  EXPECT_EQ(program.Boxes().size(), 1u);
  EXPECT_FALSE(program.p.files.FileExists(kList));

  program.p.files.ClearFailures();
  const Strings ids = program.Ids();
  store.FlashData();
  program.Start();
  EXPECT_EQ(program.Ids(), ids);
}

TEST(SnippetFiles, HotKeyFailuresAtLoadAreClearedReportedPerGroupAndWrittenBack) {
  Program program;
  const std::u16string a = u"260101120000001";
  const std::u16string b = u"260101120000002";
  const std::u16string c = u"260101120000003";
  program.PutList({{a, u"A"}, {b, u"B"}, {c, u"C"}});
  program.PutGroup(a, {{u"a1", u"", u"Ctrl+Alt+A"}, {u"a2", u"", u"Ctrl+Alt+B"}, {u"a3", u"", u"Ctrl+"}});
  program.PutGroup(b, {{u"b1", u"", u"Ctrl+Alt+C"}});
  program.PutGroup(c, {{u"c1", u"", u"Ctrl+Alt+D"}});
  const auto untouched = program.p.files.LastWriteTime(GroupFile(c));
  program.hotKeys.taken.insert({kModCtrl | kModAlt, 'B'});
  program.hotKeys.taken.insert({kModCtrl | kModAlt, 'C'});
  program.Start();

  EXPECT_EQ(program.Boxes(),
            (Strings{std::u16string(msg::kItemHotKeysFailed), std::u16string(msg::kItemHotKeysFailed)}));
  // Cleared in memory and on the disk; a key-less "Ctrl+" registers nothing.
  struct Expect {
    std::u16string id;
    Strings hotKeys;
  } const expects[] = {{a, {u"Ctrl+Alt+A", u"", u""}}, {b, {u""}}, {c, {u"Ctrl+Alt+D"}}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(Show(e.id));
    Strings onDisk;
    for (const ItemRecord& item : program.ReadGroup(e.id)) onDisk.push_back(item.hotKeyString);
    EXPECT_EQ(onDisk, e.hotKeys);
  }
  EXPECT_EQ(program.p.files.LastWriteTime(GroupFile(c)), untouched);
  ASSERT_EQ(program.hotKeys.live.size(), 2u);
  EXPECT_EQ(program.hotKeys.live.begin()->first, 1001);
}

// The older layout, read once by the migration: one sub-folder per group,
// in the order of their names, each named with a four-character prefix.
TEST(SnippetFiles, TheOlderLayoutBecomesOneGroupPerFolderInNameOrder) {
  Program program;
  program.s.settings.SaveToXmlOneFile->BooleanValue = false;
  const auto text = [](std::u16string_view t) {
    std::vector<std::uint8_t> bytes{0xFF, 0xFE};
    for (const char16_t c : t) {
      bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
  };
  program.p.files.PutFile(u".\\ct\\002_私用\\zlv_000.txt", text(u"買い物"));
  program.p.files.PutFile(u".\\ct\\001_仕事\\zlv_000.txt", text(u"お疲れ様です"));
  program.p.files.PutFile(u".\\ct\\001_仕事\\cmt_000.txt", text(u"挨拶"));
  program.p.files.PutFile(u".\\ct\\001_仕事\\zlv_001.txt", text(u"よろしくお願いします"));
  program.store = std::make_unique<TSnippetService>(program.p, program.s.settings, program.hotKeys, nullptr,
                                                    program.clipboard, program.cryption);
  program.store->Init(true);
  EXPECT_EQ(program.Names(), (Strings{u"仕事", u"私用"}));
  EXPECT_NE(program.Ids()[0], program.Ids()[1]);
  EXPECT_EQ(program.Snippets(0), (Strings{u"お疲れ様です", u"よろしくお願いします"}));
  EXPECT_EQ(program.store->GetItemSnippet(0, 0)->extraInfo, u"挨拶");
  EXPECT_EQ(program.Snippets(1), Strings{u"買い物"});

  // Written in the current layout, it is what the next start reads.
  program.store->FlashDataAll();
  program.Start();
  EXPECT_EQ(program.Names(), (Strings{u"仕事", u"私用"}));
  EXPECT_EQ(program.Snippets(0), (Strings{u"お疲れ様です", u"よろしくお願いします"}));
}

// ---------------------------------------------------------------- limits

TEST(SnippetLimits, GroupsHoldAtMostTheSettingAndNoTextTwice) {
  Program program;
  program.s.settings.SnippetStoreCountInGroup->IntValue = 3;
  TSnippetService& store = program.Start();
  const std::u16string atLimit(1048576, u'x');
  struct Case {
    const char* what;
    int group;
    std::u16string text;
    bool stored;
  } const cases[] = {
      {"a first snippet", 0, u"a", true},
      {"the same text in the same group", 0, u"a", false},
      {"the same text in another group", 1, u"a", true},
      {"an empty text", 1, u"", false},
      {"one byte above the limit", 1, atLimit + u"x", false},
      {"two bytes a character: above the limit", 1, std::u16string(524289, u'あ'), false},
      {"exactly the limit", 1, atLimit, true},
      {"a third snippet", 0, u"b", true},
      {"the last place", 0, u"c", true},
      {"a full group", 0, u"d", false},
      {"no such group", 2, u"e", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(store.InsertSnippet(c.group, c.text, u"", u"") != nullptr, c.stored);
  }
  EXPECT_EQ(store.GetNumberOfSnippetsInGroup(0), 3);
  EXPECT_EQ(store.GetNumberOfSnippetsInGroup(2), -1);

  // Editing a snippet keeps its own text; another's is a duplicate.
  const TMainDataDto* a = store.GetItemSnippet(0, 0);
  EXPECT_EQ(store.DuplicateCheck(0, a, u"a"), -1);
  EXPECT_EQ(store.DuplicateCheck(0, a, u"b"), 1);
  EXPECT_EQ(store.DuplicateCheck(0, nullptr, u"a"), 0);
  // Group names are compared exactly.
  store.Update(1, u"Work");
  EXPECT_EQ(store.DuplicateCheckGroupName(u"Work"), 1);
  EXPECT_EQ(store.DuplicateCheckGroupName(u"work"), -1);

  // A lower limit at the next start keeps the first snippets of a group.
  store.FlashDataAll();
  program.s.settings.SnippetStoreCountInGroup->IntValue = 2;
  program.Start();
  EXPECT_EQ(program.Snippets(0), (Strings{u"a", u"b"}));
}

TEST(SnippetLimits, MovingASnippetChecksTheTargetAndWritesBothGroups) {
  Program program;
  program.s.settings.SnippetStoreCountInGroup->IntValue = 2;
  TSnippetService& store = program.Start();
  TMainDataDto* a = store.InsertSnippet(0, u"a", u"memo", u"Ctrl+Alt+A");
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(store.EnableHotkey(*a));
  TMainDataDto* b = store.InsertSnippet(0, u"b", u"", u"");
  ASSERT_NE(store.InsertSnippet(1, u"b", u"", u""), nullptr);
  TMainDataDto* c = store.InsertSnippet(1, u"c", u"", u"");
  store.FlashDataAll();

  struct Case {
    const char* what;
    TMainDataDto* dto;
    int target;
    SnippetMoveResult result;
  } const refusals[] = {
      {"into its own group", a, 0, SnippetMoveResult::SameGroup},
      {"into a full group", a, 1, SnippetMoveResult::TargetFull},
      {"into no group", a, 5, SnippetMoveResult::NoSuchSnippet},
  };
  for (const Case& r : refusals) {
    SCOPED_TRACE(r.what);
    const SnippetMoveOutcome outcome = store.MoveSnippetToGroup(*r.dto, r.target);
    EXPECT_EQ(outcome.result, r.result);
    EXPECT_EQ(outcome.moved, nullptr);
  }
  store.DeleteSnippet(c);
  EXPECT_EQ(store.MoveSnippetToGroup(*b, 1).result, SnippetMoveResult::Duplicate);
  EXPECT_EQ(program.Snippets(0), (Strings{u"a", u"b"}));

  const SnippetMoveOutcome moved = store.MoveSnippetToGroup(*a, 1);
  ASSERT_EQ(moved.result, SnippetMoveResult::Moved);
  EXPECT_EQ(moved.moved, store.GetItemSnippet(1, 1));
  EXPECT_EQ(moved.moved->extraInfo, u"memo");
  // The hotkey came along: one registration, the moved snippet's.
  ASSERT_EQ(program.hotKeys.live.size(), 1u);
  program.clipboard.calls.clear();
  program.hotKeys.Fire(program.hotKeys.live.begin()->first);
  ASSERT_EQ(program.clipboard.calls.size(), 1u);
  EXPECT_EQ(program.clipboard.calls[0].first, u"a");

  // Both groups are on the disk as they are now.
  program.Start();
  EXPECT_EQ(program.Snippets(0), Strings{u"b"});
  EXPECT_EQ(program.Snippets(1), (Strings{u"b", u"a"}));

  // A hotkey that cannot follow is cleared; the snippet moves anyway.
  program.hotKeys.taken.insert({kModCtrl | kModAlt, 'A'});
  const SnippetMoveOutcome back = program.store->MoveSnippetToGroup(*program.store->GetItemSnippet(1, 1), 0);
  EXPECT_EQ(back.result, SnippetMoveResult::HotKeyFailed);
  EXPECT_TRUE(back.moved->hotKeyString.empty());
  EXPECT_EQ(program.Snippets(0), (Strings{u"b", u"a"}));
}

// ---------------------------------------------------------------- the snippet tab

TEST(SnippetPages, ThePageStaysOnAGroupThatExistsAndBothViewsOfItAgree) {
  Program program;
  TSnippetService& store = program.Start();
  store.Insert(-1, u"", u"three");
  store.Insert(-1, u"", u"four");
  for (int g = 0; g < 4; ++g) {
    store.InsertSnippet(g, u"first of " + ToU16(g), u"", u"");
    store.InsertSnippet(g, u"second of " + ToU16(g), u"", u"");
  }
  auto agree = [&store](const char* when) {
    SCOPED_TRACE(when);
    const ItemRefs page = store.GetPageList();
    EXPECT_EQ(static_cast<int>(page.size()), store.GetNumberOfItemsOnPage());
    EXPECT_EQ(static_cast<int>(page.size()), store.GetCountOrSearchCount());
    for (int row = 0; row <= static_cast<int>(page.size()); ++row)
      EXPECT_EQ(store.GetItemByPage(row), row < static_cast<int>(page.size()) ? page[row] : nullptr) << row;
  };

  store.SetPage(4);
  agree("on the last group");
  EXPECT_EQ(store.GetPageList()[0]->fullData(), u"first of 3");
  store.DeleteWidhDeleteFile(3);
  EXPECT_EQ(store.GetPage(), 3);
  agree("after the last group went");
  EXPECT_EQ(store.GetPageList()[0]->fullData(), u"first of 2");
  store.Delete(0);
  store.Delete(0);
  EXPECT_EQ(store.GetPage(), 1);
  agree("with one group left");

  store.SetPage(9);  // as a caller might, past the groups
  agree("past the groups");
  store.Clear();
  EXPECT_EQ(store.GetPage(), 1);
  EXPECT_EQ(store.GetNumberOfPages(), 0);
  agree("without groups");

  store.ReReadDataIfZero();
  EXPECT_EQ(program.Names(), (Strings{u"グループ1", u"グループ2"}));
  EXPECT_EQ(store.GetNumberOfPages(), 2);
}

TEST(SnippetPages, SearchRunsOverEveryGroupInOrderAndPagesItsResults) {
  Program program;
  program.s.settings.SnippetStoreCountInGroup->IntValue = 2;
  TSnippetService& store = program.Start();
  store.Insert(-1, u"", u"three");
  store.InsertSnippet(0, u"apple pie", u"", u"");
  store.InsertSnippet(0, u"banana", u"fruit", u"");
  store.InsertSnippet(1, u"Apple tart", u"dessert", u"");
  store.InsertSnippet(1, u"cherry", u"", u"");
  store.InsertSnippet(2, u"pineapple", u"fruit", u"");

  using C = TypeSearchCondComparisonType;
  struct Case {
    const char* what;
    std::u16string word;
    bool caseSensitive;
    C comparison;
    int target;
    Strings found;
  } const cases[] = {
      {"a word anywhere, every group in order",
       u"apple",
       false,
       C::Include,
       kSearchTargetFullData,
       {u"apple pie", u"Apple tart", u"pineapple"}},
      {"letter case counts when asked",
       u"apple",
       true,
       C::Include,
       kSearchTargetFullData,
       {u"apple pie", u"pineapple"}},
      {"at the start", u"apple", false, C::Prefix, kSearchTargetFullData, {u"apple pie", u"Apple tart"}},
      {"the memos", u"fruit", false, C::Include, kSearchTargetExtraInfo, {u"banana", u"pineapple"}},
      {"the memos only", u"apple", false, C::Include, kSearchTargetExtraInfo, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(store.Search(c.word, c.caseSensitive, c.comparison, kSearchMethodPlain, c.target));
    store.SetPage(1);
    Strings found;
    for (int page = 1; page <= store.GetNumberOfPages(); ++page) {
      store.SetPage(page);
      for (const TMainDataDto* item : store.GetPageList()) found.push_back(item->fullData());
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(store.GetCountOrSearchCount(), static_cast<int>(c.found.size()));
  }

  // Two per page: 3 results make pages 1..2 and 3..3.
  store.Search(u"apple", false, C::Include, kSearchMethodPlain, kSearchTargetFullData);
  EXPECT_EQ(store.GetNumberOfPages(), 2);
  EXPECT_EQ(store.GetFirstNumberOfPage(2), 3);
  EXPECT_EQ(store.GetLastNumberOfPage(2), 3);
  store.SetPage(2);
  EXPECT_EQ(store.GetNumberOfItemsOnPage(), 1);
  EXPECT_EQ(store.GetItemByPage(0)->fullData(), u"pineapple");
  // A result deleted meanwhile leaves the results, and the page follows.
  store.DeleteSnippet(store.GetItemByPage(0));
  EXPECT_EQ(store.GetCountOrSearchCount(), 2);
  EXPECT_EQ(store.GetPage(), 1);
  EXPECT_EQ(store.GetItemByPage(1)->fullData(), u"Apple tart");

  store.ClearSearch();
  EXPECT_EQ(store.GetNumberOfPages(), 3);
  EXPECT_EQ(store.GetCountOrSearchCount(), 2);
}

// ---------------------------------------------------------------- the clipboard and hotkeys

TEST(SnippetClipboard, ASnippetGoesToTheClipboardAsTheSettingsSay) {
  struct Case {
    bool doNotStore;
    TypeClipBoardUpdateCtrl ctrl;
  } const cases[] = {
      {false, TypeClipBoardUpdateCtrl::AutoTextFormattingDisabled},  // kept, never reshaped
      {true, TypeClipBoardUpdateCtrl::Ignore},                       // never kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doNotStore);
    Program program;
    program.s.settings.SnippetDoNotStore->BooleanValue = c.doNotStore;
    TSnippetService& store = program.Start();
    store.InsertSnippet(1, u"one", u"", u"");
    store.InsertSnippet(1, u"two", u"", u"");
    store.SetPage(2);
    EXPECT_TRUE(store.ToClipBoard(1));
    EXPECT_FALSE(store.ToClipBoard(2));  // no such row
    EXPECT_FALSE(store.ToClipBoard(1, 0));
    using Call = std::pair<std::u16string, ClipBoardUpdateCtrls>;
    EXPECT_EQ(program.clipboard.calls, (std::vector<Call>{{u"two", {c.ctrl}}, {u"one", {c.ctrl}}}));
  }
}

// The date tags are filled in with the time the snippet is used, not stored.
TEST(SnippetClipboard, DateTagsTakeTheTimeOfUseAndABadOneIsShownNotPasted) {
  Program program;
  TSnippetService& store = program.Start();
  RecordingHost host;
  store.SetHotKeyHost(&host);
  store.InsertSnippet(0, u"期限: <$ZLV_HDATE><$ZLV_INCDAY>1</ZLV_INCDAY>yyyy/mm/dd</ZLV_HDATE>", u"", u"");
  ASSERT_TRUE(store.EnableHotkey(
      *store.InsertSnippet(0, u"<$ZLV_HDATE><$ZLV_INCDAY>x</ZLV_INCDAY>dd</ZLV_HDATE>", u"", u"Ctrl+Alt+X")));
  program.p.clock.SetNow({2026, 3, 31, 23, 0, 0, 0});
  EXPECT_TRUE(store.ToClipBoard(0));
  program.p.clock.SetNow({2026, 12, 31, 8, 0, 0, 0});
  EXPECT_TRUE(store.ToClipBoard(0));
  ASSERT_EQ(program.clipboard.calls.size(), 2u);
  EXPECT_EQ(program.clipboard.calls[0].first, u"期限: 2026/04/01");
  EXPECT_EQ(program.clipboard.calls[1].first, u"期限: 2027/01/01");

  program.hotKeys.Fire(program.hotKeys.live.begin()->first);
  EXPECT_EQ(program.clipboard.calls.size(), 2u);
  EXPECT_EQ(program.Boxes().size(), 1u);
  EXPECT_TRUE(host.calls.empty());
}

TEST(SnippetClipboard, APositionOutOfRangeIsAnErrorAndAQueueMacroNeverReachesTheClipboard) {
  Program program;
  TSnippetService& store = program.Start();
  const std::u16string macro = u"<$ZLV_TFIFO/><$ZLV_DT>1</ZLV_DT><$ZLV_DT>2</ZLV_DT>";
  store.InsertSnippet(0, macro, u"", u"");
  for (const auto& [group, item] : {std::pair{0, 1}, {2, 0}, {-1, 0}}) {
    try {
      store.ToClipBoard(group, item);
      ADD_FAILURE() << group << "," << item;
    } catch (const ZelvarError& e) {
      EXPECT_EQ(e.message(), u"Index out of range");
    }
  }

  // Without the paste queue a macro is a text like any other.
  EXPECT_FALSE(store.ToClipBoard(0, 0));
  ASSERT_EQ(program.clipboard.calls.size(), 1u);
  MarkerQueue queue;
  store.SetQueueMacro(&queue);
  EXPECT_TRUE(store.ToClipBoard(0, 0));
  EXPECT_EQ(queue.taken, Strings{macro});
  EXPECT_EQ(program.clipboard.calls.size(), 1u);
}

TEST(SnippetClipboard, ASnippetHotKeyPastesOrPassesItsKeystrokeOn) {
  Program program;
  TSnippetService& store = program.Start();
  RecordingHost host;
  MarkerQueue queue;
  store.SetHotKeyHost(&host);
  store.SetQueueMacro(&queue);
  ASSERT_TRUE(store.EnableHotkey(*store.InsertSnippet(0, u"hello", u"", u"Ctrl+Alt+H")));
  ASSERT_TRUE(store.EnableHotkey(*store.InsertSnippet(0, u"<$ZLV_TFIFO/>", u"", u"Shift+Alt+M")));
  const auto idOf = [&program](unsigned vk) {
    for (const auto& [id, entry] : program.hotKeys.live)
      if (entry.virtualKey == vk) return id;
    ADD_FAILURE() << "no hotkey for " << vk;
    return -1;
  };

  program.hotKeys.Fire(idOf('H'));
  ASSERT_EQ(program.clipboard.calls.size(), 1u);
  EXPECT_EQ(program.clipboard.calls[0].first, u"hello");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"paste", "hide"}));

  // A macro fills the queue: nothing to paste, but the screen still goes.
  host.calls.clear();
  program.hotKeys.Fire(idOf('M'));
  EXPECT_EQ(queue.taken.size(), 1u);
  EXPECT_EQ(host.calls, std::vector<std::string>{"hide"});

  // While the hotkeys are paused the keystroke goes on to the window in front, as typed.
  host.calls.clear();
  host.usable = false;
  program.hotKeys.Fire(idOf('H'));
  EXPECT_EQ(host.keys.events, (std::vector<std::string>{"11 down", "12 down", "48 down", "48 up", "12 up", "11 up"}));
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(program.clipboard.calls.size(), 1u);
  // ... and the hotkey is there again afterwards.
  host.usable = true;
  program.hotKeys.Fire(idOf('H'));
  EXPECT_EQ(program.clipboard.calls.size(), 2u);
}

}  // namespace
}  // namespace zelvar
