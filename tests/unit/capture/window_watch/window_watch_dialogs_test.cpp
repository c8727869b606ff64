#include "capture/window_watch/window_watch_dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/window_watch/window_watch_service.h"
#include "common/file_utils.h"
#include "data/clip_test_support.h"
#include "settings/cryption_service.h"

namespace zelvar {
namespace {

using platform::MessageBoxIcon;
using platform::MessageBoxResult;
using platform::sim::SimFileSystem;
using testing::SimWithSettings;
using Strings = std::vector<std::u16string>;
using Box = WindowWatchEditBox;
using Rows = std::vector<WindowCells>;

constexpr std::u16string_view kPath = u".\\ww.xml";
constexpr platform::WindowHandle kListWindow = 0x6160;
constexpr platform::WindowHandle kEditWindow = 0x6161;

// ---- Scripted views -------------------------------------------------------------

class FakePickerView final : public IWindowWatchWindowListView {
 public:
  void ShowColumnTitles(const WindowCells& shown) override { titles = shown; }
  void ShowRows(const Rows& shown) override { rows = shown; }
  void SelectRow(int row) override { selected = row; }
  void ScrollRows(int by) override { scrolled.push_back(by); }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return 0x6162; }

  WindowCells titles;
  Rows rows;
  int selected = -1;
  std::vector<int> scrolled;
  int closed = 0;
};

class FakeEditView final : public IWindowWatchEditView {
 public:
  std::u16string Text(Box box) const override {
    const auto it = texts.find(box);
    return it != texts.end() ? it->second : std::u16string();
  }
  void SetText(Box box, std::u16string_view text) override { texts[box] = std::u16string(text); }
  void Focus(Box box) override { focused = box; }
  bool UseRegex() const override { return regex; }
  void SetUseRegex(bool checked) override { regex = checked; }
  void BringToFront() override { ++broughtToFront; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kEditWindow; }

  void Type(std::u16string className, std::u16string title, std::u16string exePath, std::u16string memo) {
    texts = {{Box::ClassName, std::move(className)},
             {Box::Title, std::move(title)},
             {Box::ExePath, std::move(exePath)},
             {Box::Memo, std::move(memo)}};
  }

  std::map<Box, std::u16string> texts;
  bool regex = false;
  std::optional<Box> focused;
  int broughtToFront = 0;
  int closed = 0;
};

class FakeListView final : public IWindowWatchListView {
 public:
  void ShowRows(const std::vector<std::vector<std::u16string>>& shown) override { rows = shown; }
  void SelectRow(int row) override { selected = row; }
  void EnableButton(WindowWatchListButton button, bool on) override { enabled[button] = on; }
  void ShowOnlyRegistered(bool only) override { onlyRegistered = only; }
  void CloseDialog() override { ++closed; }
  platform::WindowHandle Handle() const override { return kListWindow; }

  Strings Texts() const {
    Strings out;
    for (const auto& row : rows) out.push_back(row.at(0));
    return out;
  }
  // Update, Delete.
  std::vector<bool> Enabled() const {
    return {enabled.at(WindowWatchListButton::Update), enabled.at(WindowWatchListButton::Delete)};
  }

  std::vector<std::vector<std::u16string>> rows;
  int selected = -1;
  std::map<WindowWatchListButton, bool> enabled;
  std::optional<bool> onlyRegistered;
  int closed = 0;
};

using EditVisit = std::function<void(TFrm_WindowWatchEdit& dialog, FakeEditView& view)>;
using PickerVisit = std::function<void(TFrm_WindowWatchWindowList& dialog, FakePickerView& view)>;

EditVisit TypeAndOk(const std::u16string& className, const std::u16string& memo, bool regex = false) {
  return [=](TFrm_WindowWatchEdit& dialog, FakeEditView& view) {
    view.Type(className, u"", u"", memo);
    view.regex = regex;
    dialog.OkClicked(view);
  };
}

EditVisit Cancel() {
  return [](TFrm_WindowWatchEdit& dialog, FakeEditView& view) { dialog.CloseRequested(view); };
}

class ScriptedDialogs final : public IWindowWatchDialogs {
 public:
  void ShowList(TFrm_WindowWatchList&, platform::WindowHandle) override { ADD_FAILURE() << "the list opens itself"; }
  void ShowEdit(TFrm_WindowWatchEdit& dialog, platform::WindowHandle owner) override {
    owners.push_back(owner);
    FakeEditView view;
    dialog.Shown(view);
    shown.push_back(view.texts);
    ASSERT_FALSE(edits.empty()) << "the entry dialog opened once more than the script says";
    const EditVisit visit = edits.front();
    edits.pop_front();
    visit(dialog, view);
    EXPECT_EQ(view.closed, 1) << "each visit ends with the dialog closed";
  }
  void ShowWindowList(TFrm_WindowWatchWindowList& dialog, platform::WindowHandle owner) override {
    owners.push_back(owner);
    FakePickerView view;
    dialog.Shown(view);
    ASSERT_FALSE(pickers.empty()) << "the picker opened once more than the script says";
    const PickerVisit visit = pickers.front();
    pickers.pop_front();
    visit(dialog, view);
    EXPECT_EQ(view.closed, 1) << "each visit ends with the picker closed";
  }

  std::deque<EditVisit> edits;
  std::deque<PickerVisit> pickers;
  std::vector<platform::WindowHandle> owners;
  std::vector<std::map<Box, std::u16string>> shown;  // what the boxes showed on opening
};

struct WindowWatchDialogsTest : ::testing::Test {
  SimWithSettings s;
  platform::sim::SimPlatform& p = s.platform;
  TCryptionService cryption{p, s.settings};
  TWindowWatchService service{p, cryption};
  ScriptedDialogs dialogs;
  FakeListView view;

  WindowWatchDialogsTest() {
    s.settings.EncodeAndSave->BooleanValue = false;
    service.Init(kPath);
  }

  // The entries (memo, class, title, program, regexp) and the mode as the file holds them now.
  std::pair<std::vector<Strings>, bool> Stored() {
    TWindowWatchService reader(p, cryption);
    reader.Init(kPath);
    std::vector<Strings> entries;
    for (int i = 0; i < reader.Count(); ++i) {
      const TWindowWatchDto& e = *reader.GetItem(i);
      entries.push_back({e.name, e.classname, e.wintitle, e.exepath, e.regexp});
    }
    return {entries, reader.IsRegistWindow()};
  }

  Strings BoxTexts() const {
    Strings out;
    for (const auto& box : p.boxes.Shown()) out.push_back(box.text);
    return out;
  }
};

// ---- The window picker ----------------------------------------------------------

TEST_F(WindowWatchDialogsTest, ThePickerListsTheDesktopOnceAWindowSortedByTheClickedColumn) {
  p.windows.Add({u"Notepad", u"メモ - 無題", u"C:\\Windows\\notepad.exe"});
  p.windows.Add({u"Zeta", u"beta", u"C:\\b.exe"});
  p.windows.Add({u"NOTEPAD", u"メモ - 無題", u"C:\\Other\\notepad.exe"});  // class in other case, same title: out
  p.windows.Add({u"Notepad", u"second", u"C:\\Windows\\notepad.exe"});     // same class, another title: in
  p.windows.Add({u"Notepad", u"second", u"C:\\x.exe"});  // only the first of the class is compared: in
  p.windows.Add({u"alpha", u"Line\r\nbreak", u"C:\\a.exe"});
  p.windows.Add({u"", u"", u""});  // a window without any of the three
  TFrm_WindowWatchWindowList picker(p);
  FakePickerView view;
  picker.Shown(view);

  EXPECT_EQ(view.titles, (WindowCells{u"クラス名△", u"ウィンドウ名", u"実行パス"}));
  ASSERT_EQ(view.rows.size(), 6u);
  Strings classes;
  for (const WindowCells& row : view.rows) classes.push_back(row[0]);
  // Case-insensitive and ascending; the three Notepad rows in any order.
  EXPECT_EQ(classes, (Strings{u"", u"alpha", u"Notepad", u"Notepad", u"Notepad", u"Zeta"}));
  EXPECT_EQ(view.rows[1], (WindowCells{u"alpha", u"Line\\nbreak", u"C:\\a.exe"}));  // on one line
  EXPECT_EQ(view.selected, 0);

  // A click on a column title sorts by it, and the mark goes with it; the
  // selected window stays selected.
  picker.RowSelected(view, 5);  // Zeta
  picker.ColumnClicked(view, WindowColumn::ExePath);
  EXPECT_EQ(view.titles, (WindowCells{u"クラス名", u"ウィンドウ名", u"実行パス△"}));
  Strings paths;
  for (const WindowCells& row : view.rows) paths.push_back(row[2]);
  EXPECT_EQ(paths, (Strings{u"", u"C:\\a.exe", u"C:\\b.exe", u"C:\\Windows\\notepad.exe", u"C:\\Windows\\notepad.exe",
                            u"C:\\x.exe"}));
  EXPECT_EQ(view.rows[static_cast<std::size_t>(view.selected)][0], u"Zeta");
  picker.ColumnClicked(view, WindowColumn::Title);
  EXPECT_EQ(view.titles, (WindowCells{u"クラス名", u"ウィンドウ名△", u"実行パス"}));
  Strings titles;
  for (const WindowCells& row : view.rows) titles.push_back(row[1]);
  EXPECT_EQ(titles, (Strings{u"", u"beta", u"Line\\nbreak", u"second", u"second", u"メモ - 無題"}));

  // The wheel scrolls by a row a notch, the selection left as it is.
  const int selected = view.selected;
  for (const int delta : {-120, 0, 120, -360}) picker.Wheel(view, delta);
  EXPECT_EQ(view.scrolled, (std::vector<int>{1, 1, -1, 3}));
  EXPECT_EQ(view.selected, selected);

  // B_Select hands over the selected row's cells.
  picker.RowSelected(view, 1);
  picker.SelectClicked(view);
  EXPECT_TRUE(picker.Chosen());
  EXPECT_EQ(picker.Choice(), (WindowCells{u"Zeta", u"beta", u"C:\\b.exe"}));
  EXPECT_EQ(view.closed, 1);
}

TEST_F(WindowWatchDialogsTest, APickerWithoutWindowsShowsOneEmptyRowAndChoosesNothing) {
  TFrm_WindowWatchWindowList picker(p);
  FakePickerView view;
  picker.Shown(view);
  EXPECT_EQ(view.rows, (Rows{WindowCells{}}));
  picker.SelectClicked(view);
  EXPECT_FALSE(picker.Chosen());
  picker.CloseRequested(view);
  EXPECT_FALSE(picker.Chosen());
  EXPECT_EQ(view.closed, 1);
}

// ---- The entry dialog -------------------------------------------------------------

TEST_F(WindowWatchDialogsTest, TheEntryDialogRefusesWithoutAWindowThenWithoutAMemoAndTakesThePickersWindow) {
  p.windows.Add({u"Notepad", u"メモ - 無題", u"C:\\Windows\\notepad.exe"});
  FakeEditView view;
  TFrm_WindowWatchEdit edit(p, service, dialogs, -1);
  edit.Shown(view);
  EXPECT_EQ(view.focused, Box::ClassName);

  // Nothing to know the window by: refused first, whatever the memo.
  view.Type(u"", u"", u"", u"メモあり");
  view.focused.reset();
  edit.OkClicked(view);
  // Any one of the three is enough to go on; then the memo is required.
  for (const Box box : {Box::ClassName, Box::Title, Box::ExePath}) {
    view.Type(u"", u"", u"", u"");
    view.texts[box] = u"x";
    edit.OkClicked(view);
    EXPECT_EQ(view.focused, Box::Memo);
    view.focused.reset();
  }
  EXPECT_EQ(BoxTexts(),
            (Strings{u"ウィンドウ情報は必須です", u"メモは必須です", u"メモは必須です", u"メモは必須です"}));
  for (const auto& box : p.boxes.Shown()) {
    EXPECT_EQ(box.icon, MessageBoxIcon::Error);
    EXPECT_EQ(box.owner, kEditWindow);
  }
  EXPECT_EQ(service.Count(), 0);
  EXPECT_EQ(view.closed, 0);

  // The picker fills the three boxes and brings the dialog back; a cancelled
  // picker leaves them, but the dialog still comes back.
  view.Type(u"old", u"old", u"old", u"memo");
  dialogs.pickers = {[](TFrm_WindowWatchWindowList& picker, FakePickerView& pv) { picker.CloseRequested(pv); },
                     [](TFrm_WindowWatchWindowList& picker, FakePickerView& pv) { picker.SelectClicked(pv); }};
  edit.WindowListClicked(view);
  EXPECT_EQ(view.Text(Box::ClassName), u"old");
  EXPECT_EQ(view.broughtToFront, 1);
  edit.WindowListClicked(view);
  EXPECT_EQ(view.texts, (std::map<Box, std::u16string>{{Box::ClassName, u"Notepad"},
                                                       {Box::Title, u"メモ - 無題"},
                                                       {Box::ExePath, u"C:\\Windows\\notepad.exe"},
                                                       {Box::Memo, u"memo"}}));
  EXPECT_EQ(view.broughtToFront, 2);
  EXPECT_EQ(dialogs.owners, (std::vector<platform::WindowHandle>(2, kEditWindow)));

  // An invalid expression is taken as it is.
  view.texts[Box::Title] = u"(unclosed";
  view.regex = true;
  edit.OkClicked(view);
  EXPECT_TRUE(edit.Changed());
  EXPECT_EQ(view.closed, 1);
  ASSERT_EQ(service.Count(), 1);
  const TWindowWatchDto& added = *service.GetItem(0);
  EXPECT_EQ((Strings{added.name, added.classname, added.wintitle, added.exepath, added.regexp}),
            (Strings{u"memo", u"Notepad", u"(unclosed", u"C:\\Windows\\notepad.exe", u"1"}));
  EXPECT_EQ(added.id.size(), 15u);

  // Editing shows the entry and keeps its id; unchecking the box makes the texts exact.
  FakeEditView again;
  TFrm_WindowWatchEdit update(p, service, dialogs, 0);
  update.Shown(again);
  EXPECT_EQ(again.texts, view.texts);
  EXPECT_TRUE(again.regex);
  again.regex = false;
  again.texts[Box::Memo] = u"エディタ";
  update.OkClicked(again);
  EXPECT_EQ(service.GetItem(0)->id, added.id);
  EXPECT_EQ(service.GetItem(0)->regexp, u"");
  EXPECT_EQ(service.GetItem(0)->name, u"エディタ");
}

// ---- The list dialog ----------------------------------------------------------------

TEST_F(WindowWatchDialogsTest, ListOperationsChangeTheListTheSelectionAndTheFile) {
  TFrm_WindowWatchList list(p, service, dialogs);
  list.Shown(view);
  EXPECT_EQ(view.rows, (std::vector<std::vector<std::u16string>>{{u"", u""}}));
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{false, false}));
  EXPECT_EQ(view.onlyRegistered, false);

  // The mode is written at once.
  list.ModeClicked(view, true);
  EXPECT_EQ(Stored().second, true);

  // Double click on the empty list: a new entry. A cancelled one writes nothing.
  dialogs.edits = {TypeAndOk(u"Notepad", u"エディタ"), TypeAndOk(u"Chrome", u"ブラウザ\r\n二行目"), Cancel()};
  list.RowDoubleClicked(view);
  list.NewClicked(view);
  EXPECT_EQ(view.Texts(), (Strings{u"エディタ", u"ブラウザ\\n二行目"}));
  EXPECT_EQ(view.rows[1][1], service.GetItem(1)->id);
  EXPECT_EQ(view.selected, 1);
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{true, true}));
  p.files.DeleteFile(kPath);
  list.NewClicked(view);
  EXPECT_FALSE(p.files.FileExists(kPath));
  EXPECT_EQ(service.Count(), 2);

  // Edit by double click on the first row: the same row stays selected, written.
  list.RowSelected(view, 0);
  dialogs.edits = {TypeAndOk(u"Edit", u"エディタ2", true)};
  list.RowDoubleClicked(view);
  EXPECT_EQ(dialogs.shown.back().at(Box::ClassName), u"Notepad");
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(Stored(),
            (std::pair<std::vector<Strings>, bool>{
                {{u"エディタ2", u"Edit", u"", u"", u"1"}, {u"ブラウザ\r\n二行目", u"Chrome", u"", u"", u""}}, true}));
  EXPECT_EQ(dialogs.owners, (std::vector<platform::WindowHandle>(4, kListWindow)));

  // Delete asks; declined nothing changes; the first row deleted keeps row 0,
  // the last deleted leaves the empty row.
  p.boxes.Answer(MessageBoxResult::Cancel);
  list.DeleteClicked(view);
  EXPECT_EQ(service.Count(), 2);
  list.DeleteClicked(view);
  EXPECT_EQ(view.Texts(), (Strings{u"ブラウザ\\n二行目"}));
  EXPECT_EQ(view.selected, 0);
  list.DeleteClicked(view);
  EXPECT_EQ(view.rows, (std::vector<std::vector<std::u16string>>{{u"", u""}}));
  EXPECT_EQ(view.Enabled(), (std::vector<bool>{false, false}));
  EXPECT_EQ(Stored(), (std::pair<std::vector<Strings>, bool>{{}, true}));
  list.DeleteClicked(view);
  list.UpdateClicked(view);
  EXPECT_EQ(BoxTexts(), (Strings(3, u"削除してもよろしいですか？")));
  EXPECT_TRUE(dialogs.edits.empty());

  // A mode that cannot be written is shown over the dialog; the next write catches up.
  p.files.FailNext(SimFileSystem::Op::Replace, u"ww", kFileAttempts);
  list.ModeClicked(view, false);
  p.files.ClearFailures();
  EXPECT_EQ(p.boxes.Shown().back().icon, MessageBoxIcon::Error);
  EXPECT_EQ(p.boxes.Shown().back().owner, kListWindow);
  EXPECT_FALSE(service.IsRegistWindow());
  dialogs.edits = {TypeAndOk(u"Notepad", u"エディタ")};
  list.NewClicked(view);
  EXPECT_EQ(Stored().second, false);

  list.CloseRequested(view);
  list.CloseRequested(view);
  EXPECT_EQ(view.closed, 1);
}

}  // namespace
}  // namespace zelvar
