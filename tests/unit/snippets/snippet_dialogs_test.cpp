#include "snippets/snippet_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "common/service_registry.h"
#include "data/clip_test_support.h"
#include "hotkeys/hotkey_text.h"
#include "settings/cryption_service.h"
#include "snippets/snippet_service.h"

namespace zelvar {
namespace {

using platform::MessageBoxResult;
using testing::FakeHotKeys;
using testing::RecordingClipboardWriter;
using testing::Show;
using testing::SimWithSettings;
using Strings = std::vector<std::u16string>;
using Rows = std::vector<std::vector<std::u16string>>;

constexpr platform::WindowHandle kListWindow = 0x6160;
constexpr platform::WindowHandle kInnerWindow = 0x6161;

// ---- Fake views ---------------------------------------------------------------------

class FakeGroupListView final : public ISnippetGroupListView {
 public:
  void ShowRows(const Rows& shown) override { rows = shown; }
  void SelectRow(int row) override { selected = row; }
  void EnableButton(SnippetGroupListButton button, bool on) override { enabled[button] = on; }
  void SetMaxLabel(std::u16string_view text) override { maxLabel = text; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kListWindow; }

  Strings Names() const {
    Strings out;
    for (const auto& row : rows) out.push_back(row.at(0));
    return out;
  }
  // New, Update, Delete, Up, Down.
  std::vector<bool> Enabled() const {
    using B = SnippetGroupListButton;
    return {enabled.at(B::New), enabled.at(B::Update), enabled.at(B::Delete), enabled.at(B::Up), enabled.at(B::Down)};
  }

  Rows rows;
  int selected = -1;
  std::map<SnippetGroupListButton, bool> enabled;
  std::u16string maxLabel;
  int closed = 0;
};

class FakeGroupEditView final : public ISnippetGroupEditView {
 public:
  std::u16string Name() const override { return name; }
  void SetName(std::u16string_view value) override { name = value; }
  void FocusName() override { ++focused; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kInnerWindow; }

  std::u16string name;
  int focused = 0;
  int closed = 0;
};

class FakeSnippetListView final : public ISnippetListView {
 public:
  void ShowGroups(const Strings& names) override { groups = names; }
  void SelectGroup(int index) override { group = index; }
  void ShowRows(const Rows& shown) override { rows = shown; }
  void SelectRow(int row) override { selected = row; }
  void EnableButton(SnippetListButton button, bool on) override { enabled[button] = on; }
  void SetMaxLabel(std::u16string_view text) override { maxLabel = text; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kListWindow; }

  // New, Update, Delete, Up, Down, Move.
  std::vector<bool> Enabled() const {
    using B = SnippetListButton;
    return {enabled.at(B::New), enabled.at(B::Update), enabled.at(B::Delete),
            enabled.at(B::Up),  enabled.at(B::Down),   enabled.at(B::Move)};
  }

  Strings groups;
  int group = -1;
  Rows rows;
  int selected = -1;
  std::map<SnippetListButton, bool> enabled;
  std::u16string maxLabel;
  int closed = 0;
};

class FakeMoveView final : public ISnippetMoveView {
 public:
  void ShowGroups(const Strings& names) override { groups = names; }
  void SelectGroup(int index) override { group = index; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kInnerWindow; }

  Strings groups;
  int group = -1;
  int closed = 0;
};

class FakeEditView final : public IItemEditView {
 public:
  void Arrange(const ItemEditLayout&) override {}
  std::u16string Text() const override { return text; }
  void SetText(std::u16string_view value) override { text = value; }
  void LimitText(std::size_t) override {}
  std::u16string Memo() const override { return memo; }
  void SetMemo(std::u16string_view value) override { memo = value; }
  std::uint16_t HotKey() const override { return hotKey; }
  void SetHotKey(std::uint16_t value) override { hotKey = value; }
  void SetLabel(ItemEditLabel label, std::u16string_view value) override {
    if (label == ItemEditLabel::TextSize) sizeLabel = value;
  }
  void SetTextFont(const TFontValue& font) override { textFont = font; }
  void FocusText() override {}
  void InsertAtCaret(std::u16string_view value) override { text += value; }
  void ReplaceAll(std::u16string_view value) override { text = value; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kInnerWindow; }

  std::u16string text;
  std::u16string memo;
  std::uint16_t hotKey = 0;
  std::u16string sizeLabel;
  std::optional<TFontValue> textFont;
  int closed = 0;
};

// ---- A person at the inner dialogs, one scripted visit per opening -------------------

using GroupEditVisit = std::function<void(TFrm_SnippetGroupEdit&, FakeGroupEditView&)>;
using EditVisit = std::function<void(TFrm_Edit&, FakeEditView&)>;
using MoveVisit = std::function<void(TFrm_SnippetMove&, FakeMoveView&)>;

GroupEditVisit NameAndOk(const std::u16string& name) {
  return [name](TFrm_SnippetGroupEdit& dialog, FakeGroupEditView& view) {
    view.name = name;
    dialog.OkClicked(view);
  };
}

EditVisit TypeAndRegister(const std::u16string& text, const std::u16string& memo = u"", std::uint16_t hotKey = 0) {
  return [text, memo, hotKey](TFrm_Edit& dialog, FakeEditView& view) {
    view.text = text;
    view.memo = memo;
    view.hotKey = hotKey;
    dialog.RegistClicked(view);
  };
}

MoveVisit ChooseAndOk(int group) {
  return [group](TFrm_SnippetMove& dialog, FakeMoveView& view) {
    dialog.GroupSelected(view, group);
    dialog.OkClicked(view);
  };
}

class ScriptedDialogs final : public ISnippetDialogs {
 public:
  void OpenGroupList() override { ADD_FAILURE() << "not opened here"; }
  void OpenSnippetList() override { ADD_FAILURE() << "not opened here"; }
  void ShowGroupList(TFrm_SnippetGroupList&, platform::WindowHandle) override { ADD_FAILURE() << "opens itself"; }
  void ShowSnippetList(TFrm_SnippetList&, platform::WindowHandle) override { ADD_FAILURE() << "opens itself"; }

  void ShowGroupEdit(TFrm_SnippetGroupEdit& dialog, platform::WindowHandle owner) override {
    EXPECT_EQ(owner, kListWindow);
    FakeGroupEditView view;
    dialog.Shown(view);
    shownNames.push_back(view.name);
    Run(groupEdits, dialog, view);
  }
  void ShowEdit(TFrm_Edit& dialog, platform::WindowHandle owner) override {
    EXPECT_EQ(owner, kListWindow);
    FakeEditView view;
    dialog.Shown(view);
    shownEdits.push_back({view.text, view.memo, HotKeyFullText(view.hotKey)});
    Run(edits, dialog, view);
  }
  void ShowMove(TFrm_SnippetMove& dialog, platform::WindowHandle owner) override {
    EXPECT_EQ(owner, kListWindow);
    FakeMoveView view;
    dialog.Shown(view);
    shownMoves.emplace_back(view.groups, view.group);
    Run(moves, dialog, view);
  }

  std::deque<std::vector<GroupEditVisit>> groupEdits;  // each opening: steps until it closes
  std::deque<std::vector<EditVisit>> edits;
  std::deque<std::vector<MoveVisit>> moves;
  Strings shownNames;
  std::vector<ItemEditContent> shownEdits;
  std::vector<std::pair<Strings, int>> shownMoves;

 private:
  template <typename Dialog, typename View, typename Visit>
  static void Run(std::deque<std::vector<Visit>>& script, Dialog& dialog, View& view) {
    if (script.empty()) {
      ADD_FAILURE() << "a dialog opened once more than the script says";
      return;
    }
    const std::vector<Visit> steps = script.front();
    script.pop_front();
    for (const Visit& step : steps) step(dialog, view);
    EXPECT_EQ(view.closed, 1) << "each opening ends with the dialog closed";
  }
};

// ---- The fixture: a store on the simulated platform, and a second one that reads its files

struct SnippetDialogsTest : ::testing::Test {
  SimWithSettings s;
  platform::sim::SimPlatform& p = s.platform;
  TCryptionService cryption{p, s.settings};
  FakeHotKeys hotKeys;
  RecordingClipboardWriter clipboard;
  std::optional<TSnippetService> store;
  ScriptedDialogs dialogs;

  explicit SnippetDialogsTest(int perGroup = 36) {
    s.settings.EncodeAndSave->BooleanValue = false;
    s.settings.SnippetStoreCountInGroup->IntValue = perGroup;
    store.emplace(p, s.settings, hotKeys, nullptr, clipboard, cryption);
    store->Init(false);
  }
  TSnippetService& service() { return *store; }

  // The groups (name and snippet texts) as the files hold them now.
  std::vector<std::pair<std::u16string, Strings>> Stored() {
    FakeHotKeys otherKeys;
    RecordingClipboardWriter otherClipboard;
    TSnippetService reader(p, s.settings, otherKeys, nullptr, otherClipboard, cryption);
    reader.Init(false);
    std::vector<std::pair<std::u16string, Strings>> out;
    for (int g = 0; g < reader.Count(); ++g) {
      Strings texts;
      for (int i = 0; i < reader.GetNumberOfSnippetsInGroup(g); ++i) {
        texts.push_back(reader.GetItemSnippet(g, i)->fullData());
      }
      out.emplace_back(reader.GetItem(g)->groupName, texts);
    }
    return out;
  }

  Strings BoxTexts() const {
    Strings out;
    for (const auto& box : p.boxes.Shown()) out.push_back(box.text);
    return out;
  }
};

// ---- The group list and the group name ---------------------------------------------------

TEST_F(SnippetDialogsTest, TheGroupListShowsTheGroupsAndItsButtonsFollowTheSelection) {
  TFrm_SnippetGroupList list(p, service(), dialogs);
  FakeGroupListView view;
  list.Shown(view);
  EXPECT_EQ(Show(view.maxLabel), "※最大108個まで");
  EXPECT_EQ(view.Names(), (Strings{u"グループ1", u"グループ2"}));
  EXPECT_EQ(view.rows.at(0).at(1), service().GetItem(0)->groupId);
  EXPECT_EQ(view.selected, 0);

  service().Insert(-1, u"", u"三番目");
  list.Shown(view);
  struct Case {
    int row;
    std::vector<bool> enabled;  // New, Update, Delete, Up, Down
  };
  for (const Case& c : {Case{0, {true, true, true, false, true}}, Case{1, {true, true, true, true, true}},
                        Case{2, {true, true, true, true, false}}}) {
    SCOPED_TRACE(c.row);
    list.RowSelected(view, c.row);
    EXPECT_EQ(view.Enabled(), c.enabled);
  }

  // At 108 groups no new one can be made.
  while (service().Count() < TSnippetService::kMaxGroups) ASSERT_NE(service().Insert(-1, u"", u"g"), nullptr);
  list.Shown(view);
  EXPECT_FALSE(view.Enabled()[0]);
  list.NewClicked(view);  // nothing opens
  EXPECT_TRUE(dialogs.shownNames.empty());
}

TEST_F(SnippetDialogsTest, NewAndRenamedGroupsAreCheckedNamedAndWrittenAtOnce) {
  TFrm_SnippetGroupList list(p, service(), dialogs);
  FakeGroupListView view;
  list.Shown(view);

  // A new group: an empty name, then a taken one, are refused; the dialog stays until a free one.
  dialogs.groupEdits.push_back({NameAndOk(u""), NameAndOk(u"グループ2"), NameAndOk(u"仕事")});
  list.NewClicked(view);
  EXPECT_EQ(BoxTexts(),
            (Strings{std::u16string(msg::kSnippetGroupNameRequired), std::u16string(msg::kSnippetGroupNameTaken)}));
  EXPECT_EQ(view.Names(), (Strings{u"グループ1", u"グループ2", u"仕事"}));
  EXPECT_EQ(view.selected, 2);
  EXPECT_EQ(Stored().at(2).first, u"仕事");
  EXPECT_EQ(service().GetItem(2)->groupId.size(), 15u);

  // Renaming: its own name is no clash, a name differing in case is another name.
  struct Case {
    std::u16string name;
    bool accepted;
  };
  for (const Case& c : {Case{u"仕事", true}, Case{u"グループ1", false}, Case{u"Work", true}, Case{u"work", true}}) {
    SCOPED_TRACE(Show(c.name));
    const std::size_t boxes = p.boxes.Shown().size();
    list.RowSelected(view, 2);
    dialogs.groupEdits.push_back(
        c.accepted ? std::vector<GroupEditVisit>{NameAndOk(c.name)}
                   : std::vector<GroupEditVisit>{NameAndOk(c.name), [](auto& d, auto& v) { d.CloseRequested(v); }});
    const std::u16string before = service().GetItem(2)->groupName;
    list.UpdateClicked(view);
    EXPECT_EQ(dialogs.shownNames.back(), before);  // the dialog opened with the group's name
    EXPECT_EQ(p.boxes.Shown().size(), boxes + (c.accepted ? 0 : 1));
    EXPECT_EQ(Stored().at(2).first, c.accepted ? c.name : before);
    EXPECT_EQ(view.selected, 2);
  }
}

TEST_F(SnippetDialogsTest, GroupsMoveAndAreDeletedWithTheirFilesAndTheLastDeletionBringsBackTheDefaults) {
  service().Insert(-1, u"", u"三番目");
  service().InsertSnippet(0, u"一の定型文", u"", u"");
  service().FlashDataAll();
  const std::u16string firstId = service().GetItem(0)->groupId;
  const std::u16string firstFile = u".\\ct\\" + firstId + u".xml";
  ASSERT_TRUE(p.Files().FileExists(firstFile));

  TFrm_SnippetGroupList list(p, service(), dialogs);
  FakeGroupListView view;
  list.Shown(view);
  list.DownClicked(view);
  list.DownClicked(view);
  EXPECT_EQ(view.Names(), (Strings{u"グループ2", u"三番目", u"グループ1"}));
  EXPECT_EQ(view.selected, 2);
  EXPECT_EQ(Stored().at(2), (std::pair<std::u16string, Strings>{u"グループ1", {u"一の定型文"}}));
  list.UpClicked(view);
  EXPECT_EQ(view.Names(), (Strings{u"グループ2", u"グループ1", u"三番目"}));

  // Delete asks; Cancel keeps everything.
  list.RowSelected(view, 1);
  p.boxes.Answer(MessageBoxResult::Cancel);
  list.DeleteClicked(view);
  EXPECT_EQ(view.Names().size(), 3u);
  p.boxes.Answer(MessageBoxResult::Ok);
  list.DeleteClicked(view);
  EXPECT_EQ(BoxTexts(), (Strings{std::u16string(msg::kConfirmDelete), std::u16string(msg::kConfirmDelete)}));
  EXPECT_EQ(view.Names(), (Strings{u"グループ2", u"三番目"}));
  EXPECT_EQ(view.selected, 1);  // the same row number
  EXPECT_FALSE(p.Files().FileExists(firstFile));
  EXPECT_EQ(Stored().size(), 2u);

  // Every group deleted: the grid keeps one empty row; closing brings back the two defaults, new ids.
  const std::u16string oldIds = service().GetItem(0)->groupId + service().GetItem(1)->groupId;
  list.DeleteClicked(view);
  list.DeleteClicked(view);
  EXPECT_EQ(view.rows, (Rows{{u"", u""}}));
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{true, false, false, false, false}));
  list.CloseRequested(view);
  EXPECT_EQ(view.closed, 1);
  ASSERT_EQ(service().Count(), 2);
  EXPECT_EQ(service().GetItem(0)->groupName, u"グループ1");
  EXPECT_NE(service().GetItem(0)->groupId, service().GetItem(1)->groupId);
  EXPECT_EQ(oldIds.find(service().GetItem(0)->groupId), std::u16string::npos);
  EXPECT_EQ(Stored().size(), 2u);
}

// ---- The snippet list and the editor in snippet mode ------------------------------------

TEST_F(SnippetDialogsTest, SnippetsAreMadeAndEditedThroughTheEditorByTheStoresRules) {
  TFrm_SnippetList list(p, service(), dialogs, {});
  FakeSnippetListView view;
  list.Shown(view);
  EXPECT_EQ(view.groups, (Strings{u"グループ1", u"グループ2"}));
  EXPECT_EQ(view.group, 0);
  EXPECT_EQ(Show(view.maxLabel), "※最大36個まで");
  EXPECT_EQ(view.rows, (Rows{{u"", u"", u""}}));
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{true, false, false, false, false, false}));

  const std::uint16_t ctrlF7 = kHotKeyCtrl | 0x76;
  dialogs.edits.push_back({TypeAndRegister(u"お世話になっております。\r\n田中です", u"挨拶", ctrlF7)});
  dialogs.edits.push_back({TypeAndRegister(u"A & B")});
  list.NewClicked(view);
  list.NewClicked(view);
  EXPECT_EQ(view.rows, (Rows{{u"お世話になっております。\\n田中です", u"挨拶", u"Ctrl+F7"}, {u"A & B", u"", u""}}));
  EXPECT_EQ(view.selected, 1);
  EXPECT_EQ(Stored().at(0).second, (Strings{u"お世話になっております。\r\n田中です", u"A & B"}));
  // The new snippet's hotkey is registered at once.
  ASSERT_EQ(hotKeys.live.size(), 1u);
  EXPECT_EQ(hotKeys.live.begin()->second.virtualKey, 0x76u);

  // The same text again in the group is refused; the editor stays open until cancelled.
  dialogs.edits.push_back(
      {TypeAndRegister(u"A & B"), [](TFrm_Edit& dialog, FakeEditView& view) { dialog.CloseRequested(view); }});
  list.NewClicked(view);
  EXPECT_EQ(BoxTexts(), (Strings{std::u16string(msg::kSnippetAlreadyRegistered)}));
  EXPECT_EQ(view.rows.size(), 2u);

  // Editing without changing the text is accepted; the editor opens with the snippet.
  list.RowSelected(view, 0);
  dialogs.edits.push_back({[](TFrm_Edit& dialog, FakeEditView& view) {
    view.memo = u"挨拶（社外）";
    dialog.RegistClicked(view);
  }});
  list.UpdateClicked(view);
  EXPECT_EQ(dialogs.shownEdits.back().text, u"お世話になっております。\r\n田中です");
  EXPECT_EQ(dialogs.shownEdits.back().memo, u"挨拶");
  EXPECT_EQ(dialogs.shownEdits.back().hotKeyString, u"Ctrl+F7");
  EXPECT_EQ(view.rows.at(0).at(1), u"挨拶（社外）");
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(hotKeys.live.size(), 1u);

  // The same text in another group is allowed.
  list.GroupSelected(view, 1);
  EXPECT_EQ(view.group, 1);
  dialogs.edits.push_back({TypeAndRegister(u"A & B")});
  list.NewClicked(view);
  EXPECT_EQ(Stored().at(1).second, (Strings{u"A & B"}));

  // A hotkey another program holds: stored without it, and said so.
  hotKeys.taken.insert({kModAlt, 0x77});
  dialogs.edits.push_back({TypeAndRegister(u"三つ目", u"", kHotKeyAlt | 0x77)});
  list.NewClicked(view);
  EXPECT_EQ(BoxTexts().back(), msg::kHotKeyRegistrationFailed);
  EXPECT_EQ(view.rows.back(), (Strings{u"三つ目", u"", u""}));
  EXPECT_EQ(Stored().at(1).second, (Strings{u"A & B", u"三つ目"}));
}

TEST_F(SnippetDialogsTest, SnippetsMoveWithinTheGroupAndDeletionKeepsTheRowNumber) {
  for (const char16_t* text : {u"一", u"二", u"三"}) service().InsertSnippet(0, text, u"", u"");
  TFrm_SnippetList list(p, service(), dialogs, {});
  FakeSnippetListView view;
  list.Shown(view);
  struct Case {
    int row;
    std::vector<bool> enabled;  // New, Update, Delete, Up, Down, Move
  };
  for (const Case& c :
       {Case{0, {true, true, true, false, true, true}}, Case{2, {true, true, true, true, false, true}}}) {
    list.RowSelected(view, c.row);
    EXPECT_EQ(view.Enabled(), c.enabled);
  }
  list.UpClicked(view);
  EXPECT_EQ(view.selected, 1);
  EXPECT_EQ(Stored().at(0).second, (Strings{u"一", u"三", u"二"}));

  p.boxes.Answer(MessageBoxResult::Ok);
  list.DeleteClicked(view);
  EXPECT_EQ(Stored().at(0).second, (Strings{u"一", u"二"}));
  EXPECT_EQ(view.selected, 1);
  p.boxes.Answer(MessageBoxResult::Ok);
  list.DeleteClicked(view);
  EXPECT_EQ(view.selected, 0);  // the deleted row was the last: now the last row
}

struct SnippetDialogsSmallGroupTest : SnippetDialogsTest {
  SnippetDialogsSmallGroupTest() : SnippetDialogsTest(1) {}
};

TEST_F(SnippetDialogsSmallGroupTest, NewIsPossibleOnlyWhileTheGroupHasRoom) {
  TFrm_SnippetList list(p, service(), dialogs, {});
  FakeSnippetListView view;
  list.Shown(view);
  EXPECT_EQ(Show(view.maxLabel), "※最大1個まで");
  EXPECT_TRUE(view.Enabled()[0]);
  dialogs.edits.push_back({TypeAndRegister(u"ただ一つ")});
  list.NewClicked(view);
  EXPECT_FALSE(view.Enabled()[0]);
  list.NewClicked(view);  // nothing opens
  dialogs.edits.push_back({[](TFrm_Edit& dialog, FakeEditView& view) { dialog.CloseRequested(view); }});
  list.RowDoubleClicked(view);  // edits the snippet instead
  EXPECT_EQ(dialogs.shownEdits.size(), 2u);
  EXPECT_EQ(dialogs.shownEdits.back().text, u"ただ一つ");
}

// ---- Opening ---------------------------------------------------------------------------------

// What "/tg" and "/te" open, with the store and the settings the registry holds.
class OpeningDialogs final : public SnippetDialogsBase {
 public:
  using SnippetDialogsBase::SnippetDialogsBase;
  void ShowGroupList(TFrm_SnippetGroupList& dialog, platform::WindowHandle owner) override {
    EXPECT_EQ(owner, 0u);
    FakeGroupListView view;
    dialog.Shown(view);
    groupNames = view.Names();
  }
  void ShowSnippetList(TFrm_SnippetList& dialog, platform::WindowHandle owner) override {
    EXPECT_EQ(owner, 0u);
    FakeSnippetListView view;
    dialog.Shown(view);
    dialog.UpdateClicked(view);
  }
  void ShowEdit(TFrm_Edit& dialog, platform::WindowHandle) override {
    dialog.Shown(editView);
    dialog.CloseRequested(editView);
  }
  void ShowGroupEdit(TFrm_SnippetGroupEdit&, platform::WindowHandle) override { ADD_FAILURE(); }
  void ShowMove(TFrm_SnippetMove&, platform::WindowHandle) override { ADD_FAILURE(); }

  Strings groupNames;
  FakeEditView editView;
};

TEST_F(SnippetDialogsTest, TheCommandsOpenTheListsOverTheProgramAndTheEditorTakesTheSettingsLook) {
  ServiceRegistry registry;
  OpeningDialogs opening(p, registry);
  opening.OpenGroupList();  // no store in the program: nothing opens
  EXPECT_TRUE(opening.groupNames.empty());

  Registrations keep;
  keep += registry.Provide(service());
  keep += registry.Provide(s.settings);
  service().InsertSnippet(0, u"あいう", u"", u"");
  const TFontValue font{u"MS Gothic", 14, 0, 128};
  s.settings.InputEditFont->FontValue = font;
  for (const bool characters : {true, false}) {
    s.settings.CharactersCount->BooleanValue = characters;
    opening.OpenSnippetList();
    EXPECT_EQ(Show(opening.editView.sizeLabel), characters ? "3 chars / 1 lines" : "6 bytes / 1 lines");
    EXPECT_EQ(opening.editView.textFont, font);
  }
  opening.OpenGroupList();
  EXPECT_EQ(opening.groupNames, (Strings{u"グループ1", u"グループ2"}));
}

// ---- The move ------------------------------------------------------------------------------

TEST_F(SnippetDialogsSmallGroupTest, AMoveIntoAFullGroupIsRefusedAndTheDialogStays) {
  service().InsertSnippet(0, u"移す", u"", u"");
  service().InsertSnippet(1, u"満員", u"", u"");
  TFrm_SnippetList list(p, service(), dialogs, {});
  FakeSnippetListView view;
  list.Shown(view);
  dialogs.moves.push_back(
      {ChooseAndOk(1), [](TFrm_SnippetMove& dialog, FakeMoveView& view) { dialog.CloseRequested(view); }});
  list.MoveClicked(view);
  EXPECT_EQ(BoxTexts(), (Strings{std::u16string(msg::kSnippetMoveTooMany)}));
  EXPECT_EQ(view.group, 0);
  EXPECT_EQ(service().GetNumberOfSnippetsInGroup(0), 1);
}

TEST_F(SnippetDialogsTest, AMovedSnippetIsInTheTargetGroupsFileAndGoneFromTheSourcesAndTheListFollowsIt) {
  const std::uint16_t ctrlF8 = kHotKeyCtrl | 0x77;
  service().InsertSnippet(0, u"残る", u"", u"");
  TMainDataDto* moving = service().InsertSnippet(0, u"移す", u"メモ", HotKeyFullText(ctrlF8));
  ASSERT_NE(moving, nullptr);
  service().EnableHotkey(*moving);
  service().InsertSnippet(1, u"先客", u"", u"");
  service().InsertSnippet(1, u"残る", u"", u"");
  service().FlashDataAll();

  TFrm_SnippetList list(p, service(), dialogs, {});
  FakeSnippetListView view;
  list.Shown(view);
  list.RowSelected(view, 0);

  // The same text in the target is refused; the source as target changes nothing.
  dialogs.moves.push_back({ChooseAndOk(1), ChooseAndOk(0)});
  list.MoveClicked(view);
  EXPECT_EQ(dialogs.shownMoves.at(0), (std::pair<Strings, int>{{u"グループ1", u"グループ2"}, 0}));
  EXPECT_EQ(BoxTexts(), (Strings{std::u16string(msg::kSnippetAlreadyRegistered)}));
  EXPECT_EQ(view.group, 0);

  list.RowSelected(view, 1);
  dialogs.moves.push_back({ChooseAndOk(1)});
  list.MoveClicked(view);
  EXPECT_EQ(view.group, 1);
  EXPECT_EQ(view.selected, 2);
  EXPECT_EQ(view.rows.at(2), (Strings{u"移す", u"メモ", u"Ctrl+F8"}));
  // Both groups' files hold the move, and the hotkey still works for the moved snippet.
  EXPECT_EQ(Stored(), (std::vector<std::pair<std::u16string, Strings>>{{u"グループ1", {u"残る"}},
                                                                       {u"グループ2", {u"先客", u"残る", u"移す"}}}));
  ASSERT_EQ(hotKeys.live.size(), 1u);
  EXPECT_EQ(hotKeys.live.begin()->second.virtualKey, 0x77u);
}

}  // namespace
}  // namespace zelvar
