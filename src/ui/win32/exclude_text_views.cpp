#include "ui/win32/exclude_text_views.h"

#include "common/messages.h"
#include "platform/win32/win32_platform.h"
#include "ui/win32/list_dialogs.h"
#include "ui/win32/modal_dialog.h"
#include "ui/win32/resource_ids.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::FromHwnd;

constexpr int kGrid = IDC_EXCLUDE_TEXT_LIST_SG_EXCLUDE_TEXT;

int ButtonId(ExcludeTextListButton button) {
  switch (button) {
    case ExcludeTextListButton::Up:
      return IDC_EXCLUDE_TEXT_LIST_B_UP;
    case ExcludeTextListButton::Down:
      return IDC_EXCLUDE_TEXT_LIST_B_DOWN;
    case ExcludeTextListButton::Update:
      return IDC_EXCLUDE_TEXT_LIST_B_UPDATE;
    case ExcludeTextListButton::Delete:
      return IDC_EXCLUDE_TEXT_LIST_B_DELETE;
  }
  return 0;
}

int BoxId(ExcludeTextEditBox box) {
  return box == ExcludeTextEditBox::Pattern ? IDC_EXCLUDE_TEXT_EDIT_E_EXCLUDE_TEXT : IDC_EXCLUDE_TEXT_EDIT_E_MEMO;
}

class ListDialog final : public ModalDialog, public IExcludeTextListView {
 public:
  ListDialog(TFrm_ExcludeTextList& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_EXCLUDE_TEXT_LIST, openDialogs, DialogKind::ExcludeTextList), model_(model) {}

  void ShowRows(const std::vector<std::vector<std::u16string>>& rows) override { SetGridRows(kGrid, rows); }
  void SelectRow(int row) override { ModalDialog::SelectRow(kGrid, row); }
  void EnableButton(ExcludeTextListButton button, bool enabled) override { Enable(ButtonId(button), enabled); }
  bool HistoryDeleteChecked() const override { return Checked(IDC_EXCLUDE_TEXT_LIST_CB_HISTORY_DELETE); }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    SetGridColumns(kGrid, ListGridColumns(msg::kExcludeTextListTitle));
    model_.Shown(*this);
    ComeForward(Window());
  }
  void OnOk() override { model_.OkClicked(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }
  bool OnMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, INT_PTR& result) override {
    return message == WM_NOTIFY && KeepHiddenColumnHidden(Window(), *reinterpret_cast<const NMHDR*>(lParam), result);
  }
  void OnControl(int id, ControlEvent event) override {
    switch (id) {
      case kGrid:
        ForwardGridEvent(kGrid, event, model_, *this);
        return;
      case IDC_EXCLUDE_TEXT_LIST_B_UP:
        model_.UpClicked(*this);
        return;
      case IDC_EXCLUDE_TEXT_LIST_B_DOWN:
        model_.DownClicked(*this);
        return;
      case IDC_EXCLUDE_TEXT_LIST_B_NEW:
        model_.NewClicked(*this);
        return;
      case IDC_EXCLUDE_TEXT_LIST_B_UPDATE:
        model_.UpdateClicked(*this);
        return;
      case IDC_EXCLUDE_TEXT_LIST_B_DELETE:
        model_.DeleteClicked(*this);
        return;
      default:
        return;
    }
  }

  TFrm_ExcludeTextList& model_;
};

class EditDialog final : public ModalDialog, public IExcludeTextEditView {
 public:
  EditDialog(TFrm_ExcludeTextEdit& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_EXCLUDE_TEXT_EDIT, openDialogs, DialogKind::ExcludeTextEdit), model_(model) {}

  std::u16string Text(ExcludeTextEditBox box) const override { return ModalDialog::Text(BoxId(box)); }
  void SetText(ExcludeTextEditBox box, std::u16string_view text) override { ModalDialog::SetText(BoxId(box), text); }
  void Focus(ExcludeTextEditBox box) override { ModalDialog::Focus(BoxId(box)); }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    LimitText(IDC_EXCLUDE_TEXT_EDIT_E_EXCLUDE_TEXT, TFrm_ExcludeTextEdit::kMaxLength);
    LimitText(IDC_EXCLUDE_TEXT_EDIT_E_MEMO, TFrm_ExcludeTextEdit::kMaxLength);
    model_.Shown(*this);
    ComeForward(Window());
  }
  void OnOk() override { model_.OkClicked(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }

  TFrm_ExcludeTextEdit& model_;
};

}  // namespace

void Win32ExcludeTextDialogs::ShowList(TFrm_ExcludeTextList& dialog, platform::WindowHandle owner) {
  place_.Run<ListDialog>(dialog, owner);
}

void Win32ExcludeTextDialogs::ShowEdit(TFrm_ExcludeTextEdit& dialog, platform::WindowHandle owner) {
  place_.Run<EditDialog>(dialog, owner);
}

}  // namespace zelvar::ui::win32
