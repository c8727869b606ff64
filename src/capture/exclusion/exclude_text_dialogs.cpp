#include "capture/exclusion/exclude_text_dialogs.h"

#include <algorithm>
#include <exception>

#include "capture/exclusion/exclude_text_service.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "common/text_utils.h"

namespace zelvar {

namespace {

// One box of the entry dialog as RequireText asks it.
class EditBox final : public ITextInput {
 public:
  EditBox(IExcludeTextEditView& view, ExcludeTextEditBox box) : view_(view), box_(box) {}
  std::u16string Text() const override { return view_.Text(box_); }
  void Focus() override { view_.Focus(box_); }

 private:
  IExcludeTextEditView& view_;
  ExcludeTextEditBox box_;
};

}  // namespace

// ---- TFrm_ExcludeTextEdit --------------------------------------------------------

TFrm_ExcludeTextEdit::TFrm_ExcludeTextEdit(platform::Platform& platform, TExcludeTextService& service, int index)
    : platform_(platform), service_(service), index_(index) {}

void TFrm_ExcludeTextEdit::Shown(IExcludeTextEditView& view) {
  const TExcludeTextDto* pattern = service_.GetItem(index_);
  view.SetText(ExcludeTextEditBox::Pattern, pattern != nullptr ? pattern->regexp : u"");
  view.SetText(ExcludeTextEditBox::Memo, pattern != nullptr ? pattern->name : u"");
  view.Focus(ExcludeTextEditBox::Pattern);
}

void TFrm_ExcludeTextEdit::OkClicked(IExcludeTextEditView& view) {
  EditBox pattern(view, ExcludeTextEditBox::Pattern);
  if (!RequireText(platform_, pattern, msg::kExcludeTextRequired, view.Handle())) return;
  const std::u16string regexp = pattern.Text();
  const std::u16string memo = view.Text(ExcludeTextEditBox::Memo);
  if (index_ < 0 || service_.GetItem(index_) == nullptr) {
    service_.Insert(-1, u"", memo, regexp);
  } else {
    service_.Update(index_, memo, regexp);
  }
  changed_ = true;
  view.CloseDialog();
}

void TFrm_ExcludeTextEdit::CloseRequested(IExcludeTextEditView& view) { view.CloseDialog(); }

// ---- TFrm_ExcludeTextList --------------------------------------------------------

TFrm_ExcludeTextList::TFrm_ExcludeTextList(platform::Platform& platform, TExcludeTextService& service,
                                           IExcludeTextDialogs& dialogs, IHistoryItems& history)
    : platform_(platform), service_(service), dialogs_(dialogs), history_(history) {}

int TFrm_ExcludeTextList::RowCount() const { return std::max(service_.Count(), 1); }

void TFrm_ExcludeTextList::Shown(IExcludeTextListView& view) { Rebuild(view, 0); }

void TFrm_ExcludeTextList::Rebuild(IExcludeTextListView& view, int row) {
  std::vector<std::vector<std::u16string>> rows;
  for (int i = 0; i < service_.Count(); ++i) {
    const TExcludeTextDto& pattern = *service_.GetItem(i);
    // The memo names the pattern; a pattern without one shows itself.
    rows.push_back({ToPlainOneLine(pattern.name.empty() ? pattern.regexp : pattern.name, true), pattern.id});
  }
  // An empty list still shows one (empty) row.
  if (rows.empty()) rows.push_back({u"", u""});
  view.ShowRows(rows);
  Select(view, row);
}

void TFrm_ExcludeTextList::Select(IExcludeTextListView& view, int row) {
  selected_ = std::clamp(row, 0, RowCount() - 1);
  view.SelectRow(selected_);
  const bool any = service_.Count() > 0;
  view.EnableButton(ExcludeTextListButton::Up, selected_ > 0);
  view.EnableButton(ExcludeTextListButton::Down, selected_ < RowCount() - 1);
  view.EnableButton(ExcludeTextListButton::Update, any);
  view.EnableButton(ExcludeTextListButton::Delete, any);
}

void TFrm_ExcludeTextList::RowSelected(IExcludeTextListView& view, int row) {
  if (row < 0 || row >= RowCount()) return;
  Select(view, row);
}

void TFrm_ExcludeTextList::RowDoubleClicked(IExcludeTextListView& view) {
  if (service_.Count() > 0) {
    UpdateClicked(view);
  } else {
    NewClicked(view);
  }
}

void TFrm_ExcludeTextList::Move(IExcludeTextListView& view, int by) {
  const int to = selected_ + by;
  if (service_.GetItem(selected_) == nullptr || to < 0 || to >= service_.Count()) return;
  service_.Move(selected_, to);
  Rebuild(view, to);
  Write(view);
}

void TFrm_ExcludeTextList::UpClicked(IExcludeTextListView& view) { Move(view, -1); }

void TFrm_ExcludeTextList::DownClicked(IExcludeTextListView& view) { Move(view, +1); }

void TFrm_ExcludeTextList::NewClicked(IExcludeTextListView& view) {
  TFrm_ExcludeTextEdit edit(platform_, service_, -1);
  dialogs_.ShowEdit(edit, view.Handle());
  if (edit.Changed()) Rebuild(view, service_.Count() - 1);
  // Written also after a cancel: the file then holds the list as it is shown.
  Write(view);
}

void TFrm_ExcludeTextList::UpdateClicked(IExcludeTextListView& view) {
  if (service_.GetItem(selected_) == nullptr) return;
  const int row = selected_;
  TFrm_ExcludeTextEdit edit(platform_, service_, row);
  dialogs_.ShowEdit(edit, view.Handle());
  if (!edit.Changed()) return;
  Rebuild(view, row);
  Write(view);
}

void TFrm_ExcludeTextList::DeleteClicked(IExcludeTextListView& view) {
  if (service_.GetItem(selected_) == nullptr) return;
  const int row = selected_;
  if (!ConfirmOk(platform_, msg::kConfirmDelete, view.Handle())) return;
  service_.Delete(row);
  // The same row number, or the last row when the deleted one was the last.
  Rebuild(view, row);
  Write(view);
}

void TFrm_ExcludeTextList::OkClicked(IExcludeTextListView& view) {
  if (closed_) return;
  if (view.HistoryDeleteChecked()) {
    if (!ConfirmOk(platform_, msg::kConfirmDeleteExcludedHistory, view.Handle())) return;
    // From the last item to the first, so a deletion never moves an item still to be looked at.
    for (int i = history_.Count() - 1; i >= 0; --i) {
      if (service_.CheckExclusion(history_.FullData(i))) history_.Delete(i);
    }
  }
  CloseRequested(view);
}

void TFrm_ExcludeTextList::CloseRequested(IExcludeTextListView& view) {
  if (closed_) return;
  closed_ = true;
  view.CloseDialog();
}

void TFrm_ExcludeTextList::Write(IExcludeTextListView& view) {
  try {
    service_.FlashData();
  } catch (const std::exception& e) {
    ShowExceptionError(platform_, e, view.Handle());
  }
}

}  // namespace zelvar
