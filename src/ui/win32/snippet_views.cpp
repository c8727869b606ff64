#include "ui/win32/snippet_views.h"

#include "common/messages.h"
#include "platform/win32/win32_platform.h"
#include "ui/win32/item_edit_view.h"
#include "ui/win32/list_dialogs.h"
#include "ui/win32/modal_dialog.h"
#include "ui/win32/resource_ids.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::FromHwnd;

// The widths of the snippet grid's columns, in dialog units: the text takes
// what the memo, the hotkey and the vertical scroll bar leave.
constexpr int kSnippetTextWidth = 180;
constexpr int kSnippetMemoWidth = 70;
constexpr int kSnippetHotKeyWidth = 78;

// ---- The group list ---------------------------------------------------------------

constexpr int kGroupGrid = IDC_SNIPPET_GROUP_LIST_SG_SNIPPET_GROUP;

int GroupListButtonId(SnippetGroupListButton button) {
  switch (button) {
    case SnippetGroupListButton::New:
      return IDC_SNIPPET_GROUP_LIST_B_NEW;
    case SnippetGroupListButton::Update:
      return IDC_SNIPPET_GROUP_LIST_B_UPDATE;
    case SnippetGroupListButton::Delete:
      return IDC_SNIPPET_GROUP_LIST_B_DELETE;
    case SnippetGroupListButton::Up:
      return IDC_SNIPPET_GROUP_LIST_B_UP;
    case SnippetGroupListButton::Down:
      return IDC_SNIPPET_GROUP_LIST_B_DOWN;
  }
  return 0;
}

class GroupListDialog final : public ModalDialog, public ISnippetGroupListView {
 public:
  GroupListDialog(TFrm_SnippetGroupList& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_SNIPPET_GROUP_LIST, openDialogs, DialogKind::SnippetGroupList), model_(model) {}

  void ShowRows(const std::vector<std::vector<std::u16string>>& rows) override { SetGridRows(kGroupGrid, rows); }
  void SelectRow(int row) override { ModalDialog::SelectRow(kGroupGrid, row); }
  void EnableButton(SnippetGroupListButton button, bool enabled) override {
    Enable(GroupListButtonId(button), enabled);
  }
  void SetMaxLabel(std::u16string_view text) override { SetText(IDC_SNIPPET_GROUP_LIST_L_SNIPPET_GROUP_MAX, text); }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    SetGridColumns(kGroupGrid, ListGridColumns(msg::kSnippetGroupListTitle));
    model_.Shown(*this);
    ComeForward(Window());
  }
  void OnOk() override { model_.CloseRequested(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }
  bool OnMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, INT_PTR& result) override {
    return message == WM_NOTIFY && KeepHiddenColumnHidden(Window(), *reinterpret_cast<const NMHDR*>(lParam), result);
  }
  void OnControl(int id, ControlEvent event) override {
    switch (id) {
      case kGroupGrid:
        ForwardGridEvent(kGroupGrid, event, model_, *this);
        return;
      case IDC_SNIPPET_GROUP_LIST_B_UP:
        model_.UpClicked(*this);
        return;
      case IDC_SNIPPET_GROUP_LIST_B_DOWN:
        model_.DownClicked(*this);
        return;
      case IDC_SNIPPET_GROUP_LIST_B_NEW:
        model_.NewClicked(*this);
        return;
      case IDC_SNIPPET_GROUP_LIST_B_UPDATE:
        model_.UpdateClicked(*this);
        return;
      case IDC_SNIPPET_GROUP_LIST_B_DELETE:
        model_.DeleteClicked(*this);
        return;
      default:
        return;
    }
  }

  TFrm_SnippetGroupList& model_;
};

// ---- The group name ----------------------------------------------------------------

class GroupEditDialog final : public ModalDialog, public ISnippetGroupEditView {
 public:
  GroupEditDialog(TFrm_SnippetGroupEdit& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_SNIPPET_GROUP_EDIT, openDialogs, DialogKind::SnippetGroupEdit), model_(model) {}

  std::u16string Name() const override { return Text(IDC_SNIPPET_GROUP_EDIT_E_SNIPPET_GROUP); }
  void SetName(std::u16string_view name) override { SetText(IDC_SNIPPET_GROUP_EDIT_E_SNIPPET_GROUP, name); }
  void FocusName() override { Focus(IDC_SNIPPET_GROUP_EDIT_E_SNIPPET_GROUP); }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    LimitText(IDC_SNIPPET_GROUP_EDIT_E_SNIPPET_GROUP, TFrm_SnippetGroupEdit::kMaxLength);
    model_.Shown(*this);
  }
  void OnOk() override { model_.OkClicked(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }

  TFrm_SnippetGroupEdit& model_;
};

// ---- The snippet list --------------------------------------------------------------

constexpr int kSnippetGrid = IDC_SNIPPET_LIST_SG_SNIPPET;
constexpr int kSnippetGroups = IDC_SNIPPET_LIST_CB_SNIPPET_GROUP;

int SnippetListButtonId(SnippetListButton button) {
  switch (button) {
    case SnippetListButton::New:
      return IDC_SNIPPET_LIST_B_NEW;
    case SnippetListButton::Update:
      return IDC_SNIPPET_LIST_B_UPDATE;
    case SnippetListButton::Delete:
      return IDC_SNIPPET_LIST_B_DELETE;
    case SnippetListButton::Up:
      return IDC_SNIPPET_LIST_B_UP;
    case SnippetListButton::Down:
      return IDC_SNIPPET_LIST_B_DOWN;
    case SnippetListButton::Move:
      return IDC_SNIPPET_LIST_B_MOVE;
  }
  return 0;
}

class SnippetListDialog final : public ModalDialog, public ISnippetListView {
 public:
  SnippetListDialog(TFrm_SnippetList& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_SNIPPET_LIST, openDialogs, DialogKind::SnippetList), model_(model) {}

  void ShowGroups(const std::vector<std::u16string>& names) override { SetRows(kSnippetGroups, names); }
  void SelectGroup(int index) override { ModalDialog::SelectRow(kSnippetGroups, index); }
  void ShowRows(const std::vector<std::vector<std::u16string>>& rows) override { SetGridRows(kSnippetGrid, rows); }
  void SelectRow(int row) override { ModalDialog::SelectRow(kSnippetGrid, row); }
  void EnableButton(SnippetListButton button, bool enabled) override { Enable(SnippetListButtonId(button), enabled); }
  void SetMaxLabel(std::u16string_view text) override { SetText(IDC_SNIPPET_LIST_L_SNIPPET_MAX, text); }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    SetGridColumns(kSnippetGrid, {{std::u16string(msg::kSnippetColumnText), kSnippetTextWidth},
                                  {std::u16string(msg::kSnippetColumnMemo), kSnippetMemoWidth},
                                  {std::u16string(msg::kSnippetColumnHotKey), kSnippetHotKeyWidth}});
    model_.Shown(*this);
    ComeForward(Window());
  }
  void OnOk() override { model_.CloseRequested(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }
  void OnControl(int id, ControlEvent event) override {
    switch (id) {
      case kSnippetGroups:
        if (event == ControlEvent::SelectionChanged) model_.GroupSelected(*this, SelectedRow(kSnippetGroups));
        return;
      case kSnippetGrid:
        ForwardGridEvent(kSnippetGrid, event, model_, *this);
        return;
      case IDC_SNIPPET_LIST_B_UP:
        model_.UpClicked(*this);
        return;
      case IDC_SNIPPET_LIST_B_DOWN:
        model_.DownClicked(*this);
        return;
      case IDC_SNIPPET_LIST_B_NEW:
        model_.NewClicked(*this);
        return;
      case IDC_SNIPPET_LIST_B_UPDATE:
        model_.UpdateClicked(*this);
        return;
      case IDC_SNIPPET_LIST_B_DELETE:
        model_.DeleteClicked(*this);
        return;
      case IDC_SNIPPET_LIST_B_MOVE:
        model_.MoveClicked(*this);
        return;
      default:
        return;
    }
  }

  TFrm_SnippetList& model_;
};

// ---- The move ----------------------------------------------------------------------

class MoveDialog final : public ModalDialog, public ISnippetMoveView {
 public:
  MoveDialog(TFrm_SnippetMove& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_SNIPPET_MOVE, openDialogs, DialogKind::SnippetMove), model_(model) {}

  void ShowGroups(const std::vector<std::u16string>& names) override {
    SetRows(IDC_SNIPPET_MOVE_CB_SNIPPET_GROUP, names);
  }
  void SelectGroup(int index) override { ModalDialog::SelectRow(IDC_SNIPPET_MOVE_CB_SNIPPET_GROUP, index); }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override { model_.Shown(*this); }
  void OnOk() override { model_.OkClicked(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }
  void OnControl(int id, ControlEvent event) override {
    if (id == IDC_SNIPPET_MOVE_CB_SNIPPET_GROUP && event == ControlEvent::SelectionChanged) {
      model_.GroupSelected(*this, SelectedRow(IDC_SNIPPET_MOVE_CB_SNIPPET_GROUP));
    }
  }

  TFrm_SnippetMove& model_;
};

}  // namespace

void Win32SnippetDialogs::ShowGroupList(TFrm_SnippetGroupList& dialog, platform::WindowHandle owner) {
  place_.Run<GroupListDialog>(dialog, owner);
}

void Win32SnippetDialogs::ShowGroupEdit(TFrm_SnippetGroupEdit& dialog, platform::WindowHandle owner) {
  place_.Run<GroupEditDialog>(dialog, owner);
}

void Win32SnippetDialogs::ShowSnippetList(TFrm_SnippetList& dialog, platform::WindowHandle owner) {
  place_.Run<SnippetListDialog>(dialog, owner);
}

void Win32SnippetDialogs::ShowMove(TFrm_SnippetMove& dialog, platform::WindowHandle owner) {
  place_.Run<MoveDialog>(dialog, owner);
}

void Win32SnippetDialogs::ShowEdit(TFrm_Edit& dialog, platform::WindowHandle owner) {
  ShowItemEdit(dialog, place_.Owner(owner), place_.Open(), hooks_);
}

}  // namespace zelvar::ui::win32
