#include "snippets/snippet_dialogs.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "common/dialog_frame.h"
#include "common/message_boxes.h"
#include "common/messages.h"
#include "common/service_registry.h"
#include "common/text_utils.h"
#include "settings/setting_service.h"
#include "snippets/snippet_service.h"

namespace zelvar {

namespace {

// "※最大%d個まで" with the number.
std::u16string MaxLabel(int count) {
  std::u16string text(msg::kSnippetMaxLabel);
  const std::size_t at = text.find(u"%d");
  if (at != std::u16string::npos) text.replace(at, 2, TFrm_Edit::GroupDigits(count));
  return text;
}

std::vector<std::u16string> GroupNames(const TSnippetService& service) {
  std::vector<std::u16string> names;
  names.reserve(static_cast<std::size_t>(service.Count()));
  for (int i = 0; i < service.Count(); ++i) names.push_back(service.GetItem(i)->groupName);
  return names;
}

class GroupNameInput final : public ITextInput {
 public:
  explicit GroupNameInput(ISnippetGroupEditView& view) : view_(view) {}
  std::u16string Text() const override { return view_.Name(); }
  void Focus() override { view_.FocusName(); }

 private:
  ISnippetGroupEditView& view_;
};

}  // namespace

// ---- Opening ----------------------------------------------------------------------

void SnippetDialogsBase::OpenGroupList() {
  auto* service = registry_.Find<TSnippetService>();
  if (service == nullptr) return;
  TFrm_SnippetGroupList dialog(platform_, *service, *this);
  RunDialogFrame(registry_, [&] { ShowGroupList(dialog, 0); });
  // The groups may have moved or gone: the snippet tab starts again at the first.
  service->SetPage(1);
}

void SnippetDialogsBase::OpenSnippetList() {
  auto* service = registry_.Find<TSnippetService>();
  if (service == nullptr) return;
  ItemEditOptions options;
  if (const auto* settings = registry_.Find<TSettingService>()) {
    options.charactersCount = settings->CharactersCount->BooleanValue;
    options.textFont = settings->InputEditFont->FontValue;
  }
  TFrm_SnippetList dialog(platform_, *service, *this, std::move(options));
  RunDialogFrame(registry_, [&] { ShowSnippetList(dialog, 0); });
}

// ---- TFrm_SnippetGroupEdit ----------------------------------------------------------

TFrm_SnippetGroupEdit::TFrm_SnippetGroupEdit(platform::Platform& platform, const TSnippetService& service,
                                             std::u16string name)
    : platform_(platform), service_(service), opened_(std::move(name)) {}

void TFrm_SnippetGroupEdit::Shown(ISnippetGroupEditView& view) {
  view.SetName(opened_);
  view.FocusName();
}

void TFrm_SnippetGroupEdit::OkClicked(ISnippetGroupEditView& view) {
  if (closed_) return;
  GroupNameInput input(view);
  if (!RequireText(platform_, input, msg::kSnippetGroupNameRequired, view.Handle())) return;
  std::u16string name = view.Name();
  // Keeping its own name is no clash; names differing in case are different names.
  if (name != opened_ && service_.DuplicateCheckGroupName(name) >= 0) {
    ShowError(platform_, msg::kSnippetGroupNameTaken, view.Handle());
    view.FocusName();
    return;
  }
  name_ = std::move(name);
  accepted_ = true;
  closed_ = true;
  view.CloseDialog();
}

void TFrm_SnippetGroupEdit::CloseRequested(ISnippetGroupEditView& view) {
  if (closed_) return;
  closed_ = true;
  view.CloseDialog();
}

// ---- TFrm_SnippetGroupList ----------------------------------------------------------

TFrm_SnippetGroupList::TFrm_SnippetGroupList(platform::Platform& platform, TSnippetService& service,
                                             ISnippetDialogs& dialogs)
    : platform_(platform), service_(service), dialogs_(dialogs) {}

int TFrm_SnippetGroupList::RowCount() const { return std::max(service_.Count(), 1); }

void TFrm_SnippetGroupList::Shown(ISnippetGroupListView& view) {
  view.SetMaxLabel(MaxLabel(TSnippetService::kMaxGroups));
  Rebuild(view, 0);
}

void TFrm_SnippetGroupList::Rebuild(ISnippetGroupListView& view, int row) {
  std::vector<std::vector<std::u16string>> rows;
  for (int i = 0; i < service_.Count(); ++i) {
    const TSnippetGroupDto& group = *service_.GetItem(i);
    rows.push_back({ToPlainOneLine(group.groupName, true), group.groupId});
  }
  // No group still shows one (empty) row.
  if (rows.empty()) rows.push_back({u"", u""});
  view.ShowRows(rows);
  Select(view, row);
}

void TFrm_SnippetGroupList::Select(ISnippetGroupListView& view, int row) {
  selected_ = std::clamp(row, 0, RowCount() - 1);
  view.SelectRow(selected_);
  const int count = service_.Count();
  view.EnableButton(SnippetGroupListButton::New, count < TSnippetService::kMaxGroups);
  view.EnableButton(SnippetGroupListButton::Update, count > 0);
  view.EnableButton(SnippetGroupListButton::Delete, count > 0);
  view.EnableButton(SnippetGroupListButton::Up, count > 0 && selected_ > 0);
  view.EnableButton(SnippetGroupListButton::Down, selected_ < count - 1);
}

void TFrm_SnippetGroupList::RowSelected(ISnippetGroupListView& view, int row) {
  if (row < 0 || row >= RowCount()) return;
  Select(view, row);
}

void TFrm_SnippetGroupList::RowDoubleClicked(ISnippetGroupListView& view) {
  if (service_.Count() > 0) {
    UpdateClicked(view);
  } else {
    NewClicked(view);
  }
}

void TFrm_SnippetGroupList::NewClicked(ISnippetGroupListView& view) {
  if (service_.Count() >= TSnippetService::kMaxGroups) return;
  TFrm_SnippetGroupEdit edit(platform_, service_, u"");
  dialogs_.ShowGroupEdit(edit, view.Handle());
  if (!edit.Accepted()) return;
  if (service_.Insert(-1, u"", edit.Name()) == nullptr) return;
  Rebuild(view, service_.Count() - 1);
  WriteGroupList(view);
}

void TFrm_SnippetGroupList::UpdateClicked(ISnippetGroupListView& view) {
  const TSnippetGroupDto* group = service_.GetItem(selected_);
  if (group == nullptr) return;
  const int row = selected_;
  TFrm_SnippetGroupEdit edit(platform_, service_, group->groupName);
  dialogs_.ShowGroupEdit(edit, view.Handle());
  if (!edit.Accepted()) return;
  service_.Update(row, edit.Name());
  Rebuild(view, row);
  WriteGroupList(view);
}

void TFrm_SnippetGroupList::DeleteClicked(ISnippetGroupListView& view) {
  if (service_.GetItem(selected_) == nullptr) return;
  const int row = selected_;
  if (!ConfirmOk(platform_, msg::kConfirmDelete, view.Handle())) return;
  try {
    service_.DeleteWidhDeleteFile(row);
  } catch (const std::exception& error) {
    // The group is gone from the list whether or not its files could be deleted.
    ShowExceptionError(platform_, error, view.Handle());
  }
  // The same row number, or the last row when the deleted one was the last.
  Rebuild(view, row);
  WriteGroupList(view);
}

void TFrm_SnippetGroupList::Move(ISnippetGroupListView& view, int by) {
  const int to = selected_ + by;
  if (service_.GetItem(selected_) == nullptr || to < 0 || to >= service_.Count()) return;
  service_.Move(selected_, to);
  Rebuild(view, to);
  WriteGroupList(view);
}

void TFrm_SnippetGroupList::UpClicked(ISnippetGroupListView& view) { Move(view, -1); }

void TFrm_SnippetGroupList::DownClicked(ISnippetGroupListView& view) { Move(view, +1); }

void TFrm_SnippetGroupList::CloseRequested(ISnippetGroupListView& view) {
  if (closed_) return;
  try {
    service_.ReReadDataIfZero();
  } catch (const std::exception& error) {
    ShowExceptionError(platform_, error, view.Handle());
  }
  closed_ = true;
  view.CloseDialog();
}

void TFrm_SnippetGroupList::WriteGroupList(ISnippetGroupListView& view) {
  try {
    service_.FlashData();
  } catch (const std::exception& error) {
    ShowExceptionError(platform_, error, view.Handle());
  }
}

// ---- TFrm_SnippetMove ---------------------------------------------------------------

TFrm_SnippetMove::TFrm_SnippetMove(platform::Platform& platform, TSnippetService& service, TMainDataDto& snippet,
                                   int sourceGroup)
    : platform_(platform), service_(service), snippet_(snippet), source_(sourceGroup), target_(sourceGroup) {}

void TFrm_SnippetMove::Shown(ISnippetMoveView& view) {
  view.ShowGroups(GroupNames(service_));
  view.SelectGroup(source_);
}

void TFrm_SnippetMove::GroupSelected(ISnippetMoveView& /*view*/, int index) {
  if (index >= 0 && index < service_.Count()) target_ = index;
}

void TFrm_SnippetMove::OkClicked(ISnippetMoveView& view) {
  if (closed_) return;
  if (target_ != source_) {
    SnippetMoveOutcome outcome;
    try {
      outcome = service_.MoveSnippetToGroup(snippet_, target_);
    } catch (const std::exception& error) {
      // The move was made; a group's file could not be written.
      ShowExceptionError(platform_, error, view.Handle());
      const int count = service_.GetNumberOfSnippetsInGroup(target_);
      outcome.result = SnippetMoveResult::Moved;
      outcome.moved = service_.GetItemSnippet(target_, count - 1);
    }
    switch (outcome.result) {
      case SnippetMoveResult::TargetFull:
        ShowError(platform_, msg::kSnippetMoveTooMany, view.Handle());
        return;
      case SnippetMoveResult::Duplicate:
        ShowError(platform_, msg::kSnippetAlreadyRegistered, view.Handle());
        return;
      case SnippetMoveResult::HotKeyFailed:
        ShowError(platform_, msg::kHotKeyRegistrationFailed, view.Handle());
        moved_ = outcome.moved;
        break;
      case SnippetMoveResult::Moved:
        moved_ = outcome.moved;
        break;
      case SnippetMoveResult::SameGroup:
      case SnippetMoveResult::NoSuchSnippet:
        break;
    }
  }
  closed_ = true;
  view.CloseDialog();
}

void TFrm_SnippetMove::CloseRequested(ISnippetMoveView& view) {
  if (closed_) return;
  closed_ = true;
  view.CloseDialog();
}

// ---- TFrm_SnippetList -----------------------------------------------------------------

TFrm_SnippetList::TFrm_SnippetList(platform::Platform& platform, TSnippetService& service, ISnippetDialogs& dialogs,
                                   ItemEditOptions editOptions)
    : platform_(platform), service_(service), dialogs_(dialogs), editOptions_(std::move(editOptions)) {}

int TFrm_SnippetList::SnippetCount() const { return std::max(service_.GetNumberOfSnippetsInGroup(group_), 0); }

bool TFrm_SnippetList::CanAdd() const {
  return service_.GetItem(group_) != nullptr && SnippetCount() < service_.MaxSnippetsInGroup();
}

void TFrm_SnippetList::Shown(ISnippetListView& view) {
  view.SetMaxLabel(MaxLabel(service_.MaxSnippetsInGroup()));
  view.ShowGroups(GroupNames(service_));
  ShowGroup(view, 0, 0);
}

void TFrm_SnippetList::ShowGroup(ISnippetListView& view, int group, int row) {
  group_ = std::clamp(group, 0, std::max(service_.Count() - 1, 0));
  view.SelectGroup(service_.Count() > 0 ? group_ : -1);
  std::vector<std::vector<std::u16string>> rows;
  for (int i = 0; i < SnippetCount(); ++i) {
    const TMainDataDto& snippet = *service_.GetItemSnippet(group_, i);
    // The grid shows "&" as it is: the display form's doubled ones go back.
    rows.push_back(
        {ToPlainOneLine(snippet.forDisplay(), false), ToPlainOneLine(snippet.extraInfo, true), snippet.hotKeyString});
  }
  if (rows.empty()) rows.push_back({u"", u"", u""});
  view.ShowRows(rows);
  Select(view, row);
}

void TFrm_SnippetList::Select(ISnippetListView& view, int row) {
  const int count = SnippetCount();
  selected_ = std::clamp(row, 0, std::max(count - 1, 0));
  view.SelectRow(selected_);
  view.EnableButton(SnippetListButton::New, CanAdd());
  view.EnableButton(SnippetListButton::Update, count > 0);
  view.EnableButton(SnippetListButton::Delete, count > 0);
  view.EnableButton(SnippetListButton::Move, count > 0);
  view.EnableButton(SnippetListButton::Up, count > 0 && selected_ > 0);
  view.EnableButton(SnippetListButton::Down, selected_ < count - 1);
}

void TFrm_SnippetList::GroupSelected(ISnippetListView& view, int index) {
  if (index < 0 || index >= service_.Count() || index == group_) return;
  ShowGroup(view, index, 0);
}

void TFrm_SnippetList::RowSelected(ISnippetListView& view, int row) {
  if (row < 0 || row >= std::max(SnippetCount(), 1)) return;
  Select(view, row);
}

void TFrm_SnippetList::RowDoubleClicked(ISnippetListView& view) {
  if (SnippetCount() > 0) {
    UpdateClicked(view);
  } else {
    NewClicked(view);
  }
}

void TFrm_SnippetList::Edit(ISnippetListView& view, TMainDataDto* snippet) {
  SnippetEditTarget target(service_, group_, snippet);
  TFrm_Edit edit(platform_, target, editOptions_);
  dialogs_.ShowEdit(edit, view.Handle());
  if (!edit.Registered()) return;
  const int row = snippet != nullptr ? selected_ : SnippetCount() - 1;
  ShowGroup(view, group_, row);
  WriteGroup(view);
}

void TFrm_SnippetList::NewClicked(ISnippetListView& view) {
  if (!CanAdd()) return;
  Edit(view, nullptr);
}

void TFrm_SnippetList::UpdateClicked(ISnippetListView& view) {
  TMainDataDto* snippet = service_.GetItemSnippet(group_, selected_);
  if (snippet == nullptr) return;
  Edit(view, snippet);
}

void TFrm_SnippetList::DeleteClicked(ISnippetListView& view) {
  TMainDataDto* snippet = service_.GetItemSnippet(group_, selected_);
  if (snippet == nullptr) return;
  const int row = selected_;
  if (!ConfirmOk(platform_, msg::kConfirmDelete, view.Handle())) return;
  service_.DeleteSnippet(snippet);
  ShowGroup(view, group_, row);
  WriteGroup(view);
}

void TFrm_SnippetList::MoveWithin(ISnippetListView& view, int by) {
  const int to = selected_ + by;
  if (service_.GetItemSnippet(group_, selected_) == nullptr || to < 0 || to >= SnippetCount()) return;
  service_.MoveSnippet(group_, selected_, to);
  ShowGroup(view, group_, to);
  WriteGroup(view);
}

void TFrm_SnippetList::UpClicked(ISnippetListView& view) { MoveWithin(view, -1); }

void TFrm_SnippetList::DownClicked(ISnippetListView& view) { MoveWithin(view, +1); }

void TFrm_SnippetList::MoveClicked(ISnippetListView& view) {
  TMainDataDto* snippet = service_.GetItemSnippet(group_, selected_);
  if (snippet == nullptr) return;
  const int source = group_;
  TFrm_SnippetMove move(platform_, service_, *snippet, source);
  dialogs_.ShowMove(move, view.Handle());
  if (!move.Moved()) {
    // A refused or cancelled move changes nothing, but the list may show a
    // group another dialog changed meanwhile.
    ShowGroup(view, source, selected_);
    return;
  }
  // Both groups' files were written by the move; the list follows the snippet.
  ShowGroup(view, move.TargetGroup(), service_.GetNumberOfSnippetsInGroup(move.TargetGroup()) - 1);
}

void TFrm_SnippetList::CloseRequested(ISnippetListView& view) {
  if (closed_) return;
  closed_ = true;
  view.CloseDialog();
}

void TFrm_SnippetList::WriteGroup(ISnippetListView& view) {
  try {
    service_.FlashDataGroup(group_);
  } catch (const std::exception& error) {
    ShowExceptionError(platform_, error, view.Handle());
  }
}

// ---- SnippetEditTarget ----------------------------------------------------------------

std::int64_t SnippetEditTarget::InputDataMax() const { return service_.GetInputDataMax(); }

ItemEditContent SnippetEditTarget::Initial() const {
  if (snippet_ == nullptr) return {};
  return {snippet_->fullData(), snippet_->extraInfo, snippet_->hotKeyString};
}

std::u16string_view SnippetEditTarget::Refusal(std::u16string_view text) {
  return service_.DuplicateCheck(group_, snippet_, text) >= 0 ? msg::kSnippetAlreadyRegistered : std::u16string_view();
}

ItemEditStored SnippetEditTarget::Register(const ItemEditContent& content) {
  if (snippet_ != nullptr) {
    service_.UpdateSnippet(*snippet_, content.text, content.memo, content.hotKeyString);
  } else {
    snippet_ = service_.InsertSnippet(group_, content.text, content.memo, content.hotKeyString);
    if (snippet_ == nullptr) return ItemEditStored::NotStored;
  }
  return service_.EnableHotkey(*snippet_) ? ItemEditStored::Stored : ItemEditStored::StoredHotKeyFailed;
}

}  // namespace zelvar
