#include "capture/exclusion/exclude_text_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/exclusion/exclude_text_service.h"
#include "common/file_utils.h"
#include "data/clip_test_support.h"
#include "settings/cryption_service.h"

namespace zelvar {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;
using platform::sim::SimFileSystem;
using testing::Show;
using testing::SimWithSettings;
using Strings = std::vector<std::u16string>;
using Button = ExcludeTextListButton;
using Box = ExcludeTextEditBox;

constexpr std::u16string_view kPath = u".\\excl.xml";
constexpr platform::WindowHandle kListWindow = 0x5150;
constexpr platform::WindowHandle kEditWindow = 0x5151;

class FakeListView final : public IExcludeTextListView {
 public:
  void ShowRows(const std::vector<std::vector<std::u16string>>& shown) override { rows = shown; }
  void SelectRow(int row) override { selected = row; }
  void EnableButton(Button button, bool on) override { enabled[button] = on; }
  bool HistoryDeleteChecked() const override { return historyDelete; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kListWindow; }

  // What the grid's first column shows, and its hidden ids.
  Strings Texts() const { return Column(0); }
  Strings Ids() const { return Column(1); }
  // Up, Down, Update, Delete: which can be pressed.
  std::vector<bool> Enabled() const {
    return {enabled.at(Button::Up), enabled.at(Button::Down), enabled.at(Button::Update), enabled.at(Button::Delete)};
  }

  std::vector<std::vector<std::u16string>> rows;
  int selected = -1;
  std::map<Button, bool> enabled;
  bool historyDelete = false;
  int closed = 0;

 private:
  Strings Column(std::size_t column) const {
    Strings out;
    for (const auto& row : rows) out.push_back(row.at(column));
    return out;
  }
};

class FakeEditView final : public IExcludeTextEditView {
 public:
  std::u16string Text(Box box) const override {
    const auto it = texts.find(box);
    return it != texts.end() ? it->second : std::u16string();
  }
  void SetText(Box box, std::u16string_view text) override { texts[box] = std::u16string(text); }
  void Focus(Box box) override { focused = box; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kEditWindow; }

  std::map<Box, std::u16string> texts;
  std::optional<Box> focused;
  int closed = 0;
};

// A person at the entry dialog, one scripted visit per opening.
using Visit = std::function<void(TFrm_ExcludeTextEdit& dialog, FakeEditView& view)>;

Visit TypeAndOk(const std::u16string& pattern, const std::u16string& memo) {
  return [pattern, memo](TFrm_ExcludeTextEdit& dialog, FakeEditView& view) {
    view.SetText(Box::Pattern, pattern);
    view.SetText(Box::Memo, memo);
    dialog.OkClicked(view);
  };
}

Visit Cancel() {
  return [](TFrm_ExcludeTextEdit& dialog, FakeEditView& view) { dialog.CloseRequested(view); };
}

class ScriptedDialogs final : public IExcludeTextDialogs {
 public:
  void ShowList(TFrm_ExcludeTextList&, platform::WindowHandle) override { ADD_FAILURE() << "the list opens itself"; }
  void ShowEdit(TFrm_ExcludeTextEdit& dialog, platform::WindowHandle owner) override {
    owners.push_back(owner);
    FakeEditView view;
    dialog.Shown(view);
    shown.emplace_back(view.Text(Box::Pattern), view.Text(Box::Memo));
    if (visits.empty()) {
      ADD_FAILURE() << "the entry dialog opened once more than the script says";
      return;
    }
    const Visit visit = visits.front();
    visits.pop_front();
    visit(dialog, view);
    EXPECT_EQ(view.closed, 1) << "each visit ends with the dialog closed";
  }

  std::deque<Visit> visits;
  std::vector<platform::WindowHandle> owners;
  std::vector<std::pair<std::u16string, std::u16string>> shown;  // what the boxes showed on opening
};

class FakeHistory final : public IHistoryItems {
 public:
  explicit FakeHistory(Strings texts) : items(std::move(texts)) {}
  int Count() override { return static_cast<int>(items.size()); }
  std::u16string FullData(int index) override { return items.at(static_cast<std::size_t>(index)); }
  void Delete(int index) override {
    deleted.push_back(index);
    items.erase(items.begin() + index);
  }
  Strings items;
  std::vector<int> deleted;  // the indices, in the order deleted
};

struct ExcludeTextDialogsTest : ::testing::Test {
  SimWithSettings s;
  platform::sim::SimPlatform& p = s.platform;
  TCryptionService cryption{p, s.settings};
  TExcludeTextService service{p, cryption};
  ScriptedDialogs dialogs;
  FakeHistory history{{}};
  FakeListView view;

  ExcludeTextDialogsTest() {
    s.settings.EncodeAndSave->BooleanValue = false;
    service.Init(kPath);
  }

  TFrm_ExcludeTextList List() { return {p, service, dialogs, history}; }

  // The patterns (memo, expression) as the file holds them now.
  std::vector<std::pair<std::u16string, std::u16string>> Stored() {
    TExcludeTextService reader(p, cryption);
    reader.Init(kPath);
    std::vector<std::pair<std::u16string, std::u16string>> out;
    out.reserve(static_cast<std::size_t>(reader.Count()));
    for (int i = 0; i < reader.Count(); ++i) out.emplace_back(reader.GetItem(i)->name, reader.GetItem(i)->regexp);
    return out;
  }

  Strings BoxTexts() const {
    Strings out;
    for (const auto& box : p.boxes.Shown()) out.push_back(box.text);
    return out;
  }
};

// What the grid shows for each pattern, and which buttons each row allows.
TEST_F(ExcludeTextDialogsTest, TheGridShowsEachPatternOnOneLineAndTheButtonsFollowTheSelectedRow) {
  TFrm_ExcludeTextList list = List();
  list.Shown(view);
  // An empty list: one empty row, nothing to move, edit or delete.
  EXPECT_EQ(view.rows, (std::vector<std::vector<std::u16string>>{{u"", u""}}));
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{false, false, false, false}));

  service.Insert(-1, u"", u"パスワード", u"^pw:");
  service.Insert(-1, u"", u"", u"^\\s+$");                     // no memo: the pattern itself
  service.Insert(-1, u"", u"一行目\r\n二行目 & tab\t", u"x");  // shown on one line
  list.Shown(view);
  EXPECT_EQ(view.Texts(), (Strings{u"パスワード", u"^\\s+$", u"一行目\\n二行目 & tab  "})) << Show(view.Texts()[2]);
  Strings ids;
  for (int i = 0; i < service.Count(); ++i) ids.push_back(service.GetItem(i)->id);
  EXPECT_EQ(view.Ids(), ids);

  struct Case {
    int row;
    std::vector<bool> enabled;  // Up, Down, Update, Delete
  };
  for (const Case& c : {Case{0, {false, true, true, true}}, Case{1, {true, true, true, true}},
                        Case{2, {true, false, true, true}}, Case{0, {false, true, true, true}}}) {
    SCOPED_TRACE(c.row);
    list.RowSelected(view, c.row);
    EXPECT_EQ(view.selected, c.row);
    EXPECT_EQ(list.SelectedRow(), c.row);
    EXPECT_EQ(view.Enabled(), c.enabled);
  }
  list.RowSelected(view, 3);  // no such row: the selection stays
  EXPECT_EQ(list.SelectedRow(), 0);

  // A single pattern can go neither up nor down.
  while (service.Count() > 1) service.Delete(1);
  list.Shown(view);
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(p.boxes.Shown().empty());
}

// Every list operation changes the list, the grid and its selection, and the
// file, in the order a person sees them; the file always holds what the grid shows.
TEST_F(ExcludeTextDialogsTest, ListOperationsChangeTheListTheSelectionAndTheFile) {
  TFrm_ExcludeTextList list = List();
  list.Shown(view);

  // Double click on the empty list: a new pattern, which is selected at the end.
  dialogs.visits = {TypeAndOk(u"^pw:", u"パスワード"), TypeAndOk(u"secret", u""), TypeAndOk(u"token=\\w+", u"鍵")};
  list.RowDoubleClicked(view);
  list.NewClicked(view);
  list.NewClicked(view);
  EXPECT_EQ(view.Texts(), (Strings{u"パスワード", u"secret", u"鍵"}));
  EXPECT_EQ(view.selected, 2);
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(dialogs.owners, (std::vector<platform::WindowHandle>(3, kListWindow)));
  EXPECT_EQ(dialogs.shown, (std::vector<std::pair<std::u16string, std::u16string>>(3, {u"", u""})));
  EXPECT_EQ(Stored().size(), 3u);

  // A cancelled new pattern changes nothing but still writes the file.
  p.files.DeleteFile(kPath);
  dialogs.visits = {Cancel()};
  list.NewClicked(view);
  EXPECT_EQ(service.Count(), 3);
  EXPECT_EQ(view.selected, 2);
  EXPECT_TRUE(p.files.FileExists(kPath));

  // Up from the last row, then down from the first: the moved pattern stays selected.
  list.UpClicked(view);
  EXPECT_EQ(view.Texts(), (Strings{u"パスワード", u"鍵", u"secret"}));
  EXPECT_EQ(view.selected, 1);
  list.RowSelected(view, 0);
  list.DownClicked(view);
  EXPECT_EQ(view.Texts(), (Strings{u"鍵", u"パスワード", u"secret"}));
  EXPECT_EQ(view.selected, 1);
  EXPECT_EQ(Stored(), (std::vector<std::pair<std::u16string, std::u16string>>{
                          {u"鍵", u"token=\\w+"}, {u"パスワード", u"^pw:"}, {u"", u"secret"}}));
  // Beyond the ends nothing moves.
  list.RowSelected(view, 0);
  list.UpClicked(view);
  EXPECT_EQ(view.Texts(), (Strings{u"鍵", u"パスワード", u"secret"}));

  // Edit (by double click): the dialog shows the pattern, the same row stays selected.
  list.RowSelected(view, 2);
  dialogs.visits = {TypeAndOk(u"secret|private", u"秘密")};
  list.RowDoubleClicked(view);
  EXPECT_EQ(dialogs.shown.back(), (std::pair<std::u16string, std::u16string>{u"secret", u""}));
  EXPECT_EQ(view.Texts(), (Strings{u"鍵", u"パスワード", u"秘密"}));
  EXPECT_EQ(view.selected, 2);
  EXPECT_EQ(Stored().back(), (std::pair<std::u16string, std::u16string>{u"秘密", u"secret|private"}));
  // An edit that is cancelled writes nothing.
  p.files.DeleteFile(kPath);
  dialogs.visits = {Cancel()};
  list.UpdateClicked(view);
  EXPECT_FALSE(p.files.FileExists(kPath));

  // Delete asks first; declined, nothing happens.
  p.boxes.Answer(MessageBoxResult::Cancel);
  list.DeleteClicked(view);
  EXPECT_EQ(service.Count(), 3);
  EXPECT_FALSE(p.files.FileExists(kPath));
  // The last row deleted: the new last row is selected; a middle one: the same row number.
  list.DeleteClicked(view);
  EXPECT_EQ(view.Texts(), (Strings{u"鍵", u"パスワード"}));
  EXPECT_EQ(view.selected, 1);
  list.RowSelected(view, 0);
  list.DeleteClicked(view);
  EXPECT_EQ(view.Texts(), (Strings{u"パスワード"}));
  EXPECT_EQ(view.selected, 0);
  list.DeleteClicked(view);
  EXPECT_EQ(view.rows, (std::vector<std::vector<std::u16string>>{{u"", u""}}));
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(Stored().empty());
  // Nothing left to delete or edit: no question, no dialog.
  list.DeleteClicked(view);
  list.UpdateClicked(view);

  EXPECT_EQ(BoxTexts(), (Strings(4, u"削除してもよろしいですか？")));
  for (const auto& box : p.boxes.Shown()) {
    EXPECT_EQ(box.buttons, MessageBoxButtons::OkCancel);
    EXPECT_EQ(box.icon, MessageBoxIcon::Question);
    EXPECT_EQ(box.owner, kListWindow);
    EXPECT_EQ(box.caption, u"Zelvar ver2.3.4");
  }
  EXPECT_TRUE(dialogs.visits.empty());
  EXPECT_EQ(view.closed, 0);
}

TEST_F(ExcludeTextDialogsTest, TheEntryDialogRefusesAnEmptyPatternButNotAnInvalidOne) {
  service.Insert(-1, u"", u"既存", u"old");
  FakeEditView view;

  TFrm_ExcludeTextEdit edit(p, service, 0);
  edit.Shown(view);
  EXPECT_EQ(view.texts, (std::map<Box, std::u16string>{{Box::Pattern, u"old"}, {Box::Memo, u"既存"}}));
  view.SetText(Box::Pattern, u"");
  view.focused.reset();
  edit.OkClicked(view);
  EXPECT_EQ(BoxTexts(), Strings{u"除外パターンは必須です"});
  EXPECT_EQ(p.boxes.Shown().back().icon, MessageBoxIcon::Error);
  EXPECT_EQ(p.boxes.Shown().back().owner, kEditWindow);
  EXPECT_EQ(view.focused, Box::Pattern);
  EXPECT_EQ(view.closed, 0);
  EXPECT_FALSE(edit.Changed());
  EXPECT_EQ(service.GetItem(0)->regexp, u"old");

  // An unclosed parenthesis is taken as it is; it will simply never match.
  view.SetText(Box::Pattern, u"(unclosed");
  edit.OkClicked(view);
  EXPECT_TRUE(edit.Changed());
  EXPECT_EQ(view.closed, 1);
  EXPECT_EQ(service.Count(), 1);
  EXPECT_EQ(service.GetItem(0)->regexp, u"(unclosed");
  EXPECT_EQ(service.GetItem(0)->name, u"既存");
  EXPECT_FALSE(service.CheckExclusion(u"(unclosed"));
  EXPECT_EQ(p.boxes.Shown().size(), 1u);

  // A new pattern gets an id of its own; cancelling changes nothing.
  TFrm_ExcludeTextEdit added(p, service, -1);
  FakeEditView second;
  added.Shown(second);
  EXPECT_EQ(second.texts, (std::map<Box, std::u16string>{{Box::Pattern, u""}, {Box::Memo, u""}}));
  second.SetText(Box::Pattern, u"new");
  added.OkClicked(second);
  EXPECT_EQ(service.Count(), 2);
  EXPECT_EQ(service.GetItem(1)->id.size(), 15u);
  EXPECT_NE(service.GetItem(1)->id, service.GetItem(0)->id);
  TFrm_ExcludeTextEdit cancelled(p, service, 1);
  FakeEditView third;
  cancelled.Shown(third);
  third.SetText(Box::Pattern, u"changed");
  cancelled.CloseRequested(third);
  EXPECT_FALSE(cancelled.Changed());
  EXPECT_EQ(third.closed, 1);
  EXPECT_EQ(service.GetItem(1)->regexp, u"new");
}

// OK with the box checked asks, then deletes the history items a pattern
// matches, from the last to the first; declined, the dialog stays open.
TEST_F(ExcludeTextDialogsTest, OkDeletesTheMatchingHistoryItemsOnlyWhenCheckedAndConfirmed) {
  service.Insert(-1, u"", u"", u"^pw:");
  service.Insert(-1, u"", u"", u"(unclosed");  // matches nothing, stops nothing
  service.Insert(-1, u"", u"", u"secret$");
  history.items = {u"pw: 1", u"keep", u"pw: 2", u"a secret", u"secret, kept", u"PW: upper case"};
  const Strings all = history.items;

  {
    TFrm_ExcludeTextList list = List();
    FakeListView unchecked;
    list.Shown(unchecked);
    list.OkClicked(unchecked);
    EXPECT_EQ(unchecked.closed, 1);
    EXPECT_TRUE(p.boxes.Shown().empty());
    EXPECT_EQ(history.items, all);
  }

  TFrm_ExcludeTextList list = List();
  view.historyDelete = true;
  list.Shown(view);
  p.boxes.Answer(MessageBoxResult::Cancel);
  list.OkClicked(view);
  EXPECT_EQ(view.closed, 0);
  EXPECT_EQ(history.items, all);

  list.OkClicked(view);
  EXPECT_EQ(view.closed, 1);
  EXPECT_EQ(history.deleted, (std::vector<int>{3, 2, 0}));
  EXPECT_EQ(history.items, (Strings{u"keep", u"secret, kept", u"PW: upper case"}));
  EXPECT_EQ(BoxTexts(), (Strings(2, u"除外パターンに該当する履歴データを削除してもよろしいですか？")));
  EXPECT_EQ(p.boxes.Shown().back().owner, kListWindow);
  // Closing again (Esc after OK) does nothing more.
  list.CloseRequested(view);
  EXPECT_EQ(view.closed, 1);
}

// A write that fails is shown over the dialog; the change stays in the list,
// the dialog goes on, and the next change writes it.
TEST_F(ExcludeTextDialogsTest, AFailedWriteIsShownOverTheDialogAndTheNextWriteCatchesUp) {
  TFrm_ExcludeTextList list = List();
  list.Shown(view);
  p.files.FailNext(SimFileSystem::Op::Replace, u"excl", kFileAttempts);
  dialogs.visits = {TypeAndOk(u"first", u"")};
  list.NewClicked(view);
  p.files.ClearFailures();
  ASSERT_EQ(p.boxes.Shown().size(), 1u);
  EXPECT_EQ(p.boxes.Shown()[0].icon, MessageBoxIcon::Error);
  EXPECT_EQ(p.boxes.Shown()[0].owner, kListWindow);
  EXPECT_FALSE(p.boxes.Shown()[0].text.empty());
  EXPECT_EQ(view.Texts(), Strings{u"first"});
  EXPECT_EQ(view.closed, 0);

  dialogs.visits = {TypeAndOk(u"second", u"")};
  list.NewClicked(view);
  EXPECT_EQ(Stored(), (std::vector<std::pair<std::u16string, std::u16string>>{{u"", u"first"}, {u"", u"second"}}));
  EXPECT_EQ(p.boxes.Shown().size(), 1u);
}

}  // namespace
}  // namespace zelvar
