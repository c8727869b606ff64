#include "capture/window_watch/window_watch_dialogs.h"

#include <algorithm>
#include <exception>
#include <numeric>

#include "base/text.h"
#include "capture/window_watch/window_watch_service.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "common/text_utils.h"

namespace zelvar {

namespace {

// The delta of one notch of the mouse wheel.
constexpr int kWheelNotch = 120;

std::size_t Index(WindowColumn column) { return static_cast<std::size_t>(column); }

class EditBox final : public ITextInput {
 public:
  EditBox(IWindowWatchEditView& view, WindowWatchEditBox box) : view_(view), box_(box) {}
  std::u16string Text() const override { return view_.Text(box_); }
  void Focus() override { view_.Focus(box_); }

 private:
  IWindowWatchEditView& view_;
  WindowWatchEditBox box_;
};

}  // namespace

// ---- TFrm_WindowWatchWindowList --------------------------------------------------

TFrm_WindowWatchWindowList::TFrm_WindowWatchWindowList(platform::Platform& platform) {
  std::vector<platform::TopLevelWindow> collected;
  for (platform::TopLevelWindow& window : platform.Windows().TopLevelWindows()) {
    const auto first = std::find_if(collected.begin(), collected.end(), [&](const platform::TopLevelWindow& other) {
      return EqualsIgnoreAsciiCase(other.className, window.className);
    });
    if (first != collected.end() && first->title == window.title) continue;
    collected.push_back(std::move(window));
  }
  rows_.reserve(collected.size());
  for (const platform::TopLevelWindow& window : collected) {
    rows_.push_back({ToPlainOneLine(window.className, true), ToPlainOneLine(window.title, true),
                     ToPlainOneLine(window.exePath, true)});
  }
}

void TFrm_WindowWatchWindowList::Shown(IWindowWatchWindowListView& view) {
  Sort(WindowColumn::ClassName);
  // Opened with the first row of the sorted grid selected.
  selected_ = 0;
  ShowGrid(view);
}

void TFrm_WindowWatchWindowList::ColumnClicked(IWindowWatchWindowListView& view, WindowColumn column) {
  Sort(column);
  ShowGrid(view);
}

void TFrm_WindowWatchWindowList::Sort(WindowColumn column) {
  sortedBy_ = column;
  const std::size_t cell = Index(column);
  std::vector<std::u16string> keys;
  keys.reserve(rows_.size());
  for (const WindowCells& row : rows_) keys.push_back(AsciiLower(row[cell]));
  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<WindowCells> sorted;
  sorted.reserve(rows_.size());
  int selected = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // The window that was selected stays selected wherever it goes.
    if (static_cast<int>(order[i]) == selected_) selected = static_cast<int>(i);
    sorted.push_back(std::move(rows_[order[i]]));
  }
  rows_ = std::move(sorted);
  selected_ = selected;
}

void TFrm_WindowWatchWindowList::ShowGrid(IWindowWatchWindowListView& view) {
  WindowCells titles{std::u16string(msg::kWindowListClassTitle), std::u16string(msg::kWindowListTitleTitle),
                     std::u16string(msg::kWindowListExePathTitle)};
  titles[Index(sortedBy_)] += msg::kSortedColumnMark;
  view.ShowColumnTitles(titles);
  // No window still shows one (empty) row.
  view.ShowRows(rows_.empty() ? std::vector<WindowCells>{WindowCells{}} : rows_);
  view.SelectRow(selected_);
}

void TFrm_WindowWatchWindowList::RowSelected(IWindowWatchWindowListView& /*view*/, int row) {
  if (row >= 0 && row < std::max(static_cast<int>(rows_.size()), 1)) selected_ = row;
}

void TFrm_WindowWatchWindowList::Wheel(IWindowWatchWindowListView& view, int delta) {
  const int notches = std::max(1, (delta < 0 ? -delta : delta) / kWheelNotch);
  view.ScrollRows(delta <= 0 ? notches : -notches);
}

void TFrm_WindowWatchWindowList::SelectClicked(IWindowWatchWindowListView& view) {
  if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) return;
  choice_ = rows_[static_cast<std::size_t>(selected_)];
  chosen_ = true;
  view.CloseDialog();
}

void TFrm_WindowWatchWindowList::CloseRequested(IWindowWatchWindowListView& view) { view.CloseDialog(); }

// ---- TFrm_WindowWatchEdit ----------------------------------------------------------

TFrm_WindowWatchEdit::TFrm_WindowWatchEdit(platform::Platform& platform, TWindowWatchService& service,
                                           IWindowWatchDialogs& dialogs, int index)
    : platform_(platform), service_(service), dialogs_(dialogs), index_(index) {}

void TFrm_WindowWatchEdit::Shown(IWindowWatchEditView& view) {
  if (const TWindowWatchDto* entry = service_.GetItem(index_)) {
    view.SetText(WindowWatchEditBox::ClassName, entry->classname);
    view.SetText(WindowWatchEditBox::Title, entry->wintitle);
    view.SetText(WindowWatchEditBox::ExePath, entry->exepath);
    view.SetText(WindowWatchEditBox::Memo, entry->name);
    view.SetUseRegex(entry->UsesRegex());
  }
  view.Focus(WindowWatchEditBox::ClassName);
}

void TFrm_WindowWatchEdit::WindowListClicked(IWindowWatchEditView& view) {
  TFrm_WindowWatchWindowList picker(platform_);
  dialogs_.ShowWindowList(picker, view.Handle());
  if (picker.Chosen()) {
    const WindowCells& window = picker.Choice();
    view.SetText(WindowWatchEditBox::ClassName, window[Index(WindowColumn::ClassName)]);
    view.SetText(WindowWatchEditBox::Title, window[Index(WindowColumn::Title)]);
    view.SetText(WindowWatchEditBox::ExePath, window[Index(WindowColumn::ExePath)]);
  }
  view.BringToFront();
}

void TFrm_WindowWatchEdit::OkClicked(IWindowWatchEditView& view) {
  const std::u16string className = view.Text(WindowWatchEditBox::ClassName);
  const std::u16string title = view.Text(WindowWatchEditBox::Title);
  const std::u16string exePath = view.Text(WindowWatchEditBox::ExePath);
  if (className.empty() && title.empty() && exePath.empty()) {
    ShowError(platform_, msg::kWindowInfoRequired, view.Handle());
    view.Focus(WindowWatchEditBox::ClassName);
    return;
  }
  EditBox memo(view, WindowWatchEditBox::Memo);
  if (!RequireText(platform_, memo, msg::kMemoRequired, view.Handle())) return;
  const std::u16string regexp = view.UseRegex() ? u"1" : u"";
  if (index_ < 0 || service_.GetItem(index_) == nullptr) {
    service_.Insert(-1, u"", memo.Text(), className, title, exePath, regexp);
  } else {
    service_.Update(index_, memo.Text(), className, title, exePath, regexp);
  }
  changed_ = true;
  view.CloseDialog();
}

void TFrm_WindowWatchEdit::CloseRequested(IWindowWatchEditView& view) { view.CloseDialog(); }

// ---- TFrm_WindowWatchList ------------------------------------------------------------

TFrm_WindowWatchList::TFrm_WindowWatchList(platform::Platform& platform, TWindowWatchService& service,
                                           IWindowWatchDialogs& dialogs)
    : platform_(platform), service_(service), dialogs_(dialogs) {}

int TFrm_WindowWatchList::RowCount() const { return std::max(service_.Count(), 1); }

void TFrm_WindowWatchList::Shown(IWindowWatchListView& view) {
  view.ShowOnlyRegistered(service_.IsRegistWindow());
  Rebuild(view, 0);
}

void TFrm_WindowWatchList::Rebuild(IWindowWatchListView& view, int row) {
  std::vector<std::vector<std::u16string>> rows;
  for (int i = 0; i < service_.Count(); ++i) {
    const TWindowWatchDto& entry = *service_.GetItem(i);
    rows.push_back({ToPlainOneLine(entry.name, true), entry.id});
  }
  // An empty list still shows one (empty) row.
  if (rows.empty()) rows.push_back({u"", u""});
  view.ShowRows(rows);
  Select(view, row);
}

void TFrm_WindowWatchList::Select(IWindowWatchListView& view, int row) {
  selected_ = std::clamp(row, 0, RowCount() - 1);
  view.SelectRow(selected_);
  const bool any = service_.Count() > 0;
  view.EnableButton(WindowWatchListButton::Update, any);
  view.EnableButton(WindowWatchListButton::Delete, any);
}

void TFrm_WindowWatchList::RowSelected(IWindowWatchListView& view, int row) {
  if (row < 0 || row >= RowCount()) return;
  Select(view, row);
}

void TFrm_WindowWatchList::RowDoubleClicked(IWindowWatchListView& view) {
  if (service_.Count() > 0) {
    UpdateClicked(view);
  } else {
    NewClicked(view);
  }
}

void TFrm_WindowWatchList::ModeClicked(IWindowWatchListView& view, bool onlyRegistered) {
  service_.SetRegistWindow(onlyRegistered);
  Write(view);
}

void TFrm_WindowWatchList::NewClicked(IWindowWatchListView& view) {
  TFrm_WindowWatchEdit edit(platform_, service_, dialogs_, -1);
  dialogs_.ShowEdit(edit, view.Handle());
  if (!edit.Changed()) return;
  Rebuild(view, service_.Count() - 1);
  Write(view);
}

void TFrm_WindowWatchList::UpdateClicked(IWindowWatchListView& view) {
  if (service_.GetItem(selected_) == nullptr) return;
  const int row = selected_;
  TFrm_WindowWatchEdit edit(platform_, service_, dialogs_, row);
  dialogs_.ShowEdit(edit, view.Handle());
  if (!edit.Changed()) return;
  Rebuild(view, row);
  Write(view);
}

void TFrm_WindowWatchList::DeleteClicked(IWindowWatchListView& view) {
  if (service_.GetItem(selected_) == nullptr) return;
  const int row = selected_;
  if (!ConfirmOk(platform_, msg::kConfirmDelete, view.Handle())) return;
  service_.Delete(row);
  // The same row number, or the last row when the deleted one was the last.
  Rebuild(view, row);
  Write(view);
}

void TFrm_WindowWatchList::CloseRequested(IWindowWatchListView& view) {
  if (closed_) return;
  closed_ = true;
  view.CloseDialog();
}

void TFrm_WindowWatchList::Write(IWindowWatchListView& view) {
  try {
    service_.FlashData();
  } catch (const std::exception& e) {
    ShowExceptionError(platform_, e, view.Handle());
  }
}

}  // namespace zelvar
