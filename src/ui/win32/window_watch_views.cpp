#include "ui/win32/window_watch_views.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "common/messages.h"
#include "platform/win32/callback_guard.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "ui/win32/list_dialogs.h"
#include "ui/win32/modal_dialog.h"
#include "ui/win32/resource_ids.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::FromHwnd;

constexpr int kListGrid = IDC_WINDOW_WATCH_LIST_SG_WINDOW_WATCH;
constexpr int kWindowGrid = IDC_WINDOW_WATCH_WINDOW_LIST_SG_WINDOW;
// Each of the picker's columns, in pixels at 96 dpi.
constexpr int kWindowColumnPixels = 189;
constexpr UINT_PTR kWheelSubclassId = 1;

int BoxId(WindowWatchEditBox box) {
  switch (box) {
    case WindowWatchEditBox::ClassName:
      return IDC_WINDOW_WATCH_EDIT_E_CLASS;
    case WindowWatchEditBox::Title:
      return IDC_WINDOW_WATCH_EDIT_E_WINDOW;
    case WindowWatchEditBox::ExePath:
      return IDC_WINDOW_WATCH_EDIT_E_EXE_PATH;
    case WindowWatchEditBox::Memo:
      return IDC_WINDOW_WATCH_EDIT_E_MEMO;
  }
  return 0;
}

class ListDialog final : public ModalDialog, public IWindowWatchListView {
 public:
  ListDialog(TFrm_WindowWatchList& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_WINDOW_WATCH_LIST, openDialogs, DialogKind::WindowWatchList), model_(model) {}

  void ShowRows(const std::vector<std::vector<std::u16string>>& rows) override { SetGridRows(kListGrid, rows); }
  void SelectRow(int row) override { ModalDialog::SelectRow(kListGrid, row); }
  void EnableButton(WindowWatchListButton button, bool enabled) override {
    Enable(button == WindowWatchListButton::Update ? IDC_WINDOW_WATCH_LIST_B_UPDATE : IDC_WINDOW_WATCH_LIST_B_DELETE,
           enabled);
  }
  void ShowOnlyRegistered(bool only) override {
    CheckRadio(IDC_WINDOW_WATCH_LIST_RB_WATCH_NO, IDC_WINDOW_WATCH_LIST_RB_WATCH_YES,
               only ? IDC_WINDOW_WATCH_LIST_RB_WATCH_YES : IDC_WINDOW_WATCH_LIST_RB_WATCH_NO);
  }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    SetGridColumns(kListGrid, ListGridColumns(msg::kWindowWatchListTitle));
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
      case kListGrid:
        ForwardGridEvent(kListGrid, event, model_, *this);
        return;
      case IDC_WINDOW_WATCH_LIST_RB_WATCH_NO:
      case IDC_WINDOW_WATCH_LIST_RB_WATCH_YES:
        model_.ModeClicked(*this, Checked(IDC_WINDOW_WATCH_LIST_RB_WATCH_YES));
        return;
      case IDC_WINDOW_WATCH_LIST_B_NEW:
        model_.NewClicked(*this);
        return;
      case IDC_WINDOW_WATCH_LIST_B_UPDATE:
        model_.UpdateClicked(*this);
        return;
      case IDC_WINDOW_WATCH_LIST_B_DELETE:
        model_.DeleteClicked(*this);
        return;
      default:
        return;
    }
  }

  TFrm_WindowWatchList& model_;
};

class EditDialog final : public ModalDialog, public IWindowWatchEditView {
 public:
  EditDialog(TFrm_WindowWatchEdit& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_WINDOW_WATCH_EDIT, openDialogs, DialogKind::WindowWatchEdit), model_(model) {}

  std::u16string Text(WindowWatchEditBox box) const override { return ModalDialog::Text(BoxId(box)); }
  void SetText(WindowWatchEditBox box, std::u16string_view text) override { ModalDialog::SetText(BoxId(box), text); }
  void Focus(WindowWatchEditBox box) override { ModalDialog::Focus(BoxId(box)); }
  bool UseRegex() const override { return Checked(IDC_WINDOW_WATCH_EDIT_CB_USE_REGEX); }
  void SetUseRegex(bool checked) override { SetChecked(IDC_WINDOW_WATCH_EDIT_CB_USE_REGEX, checked); }
  void BringToFront() override { ComeForward(Window()); }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    for (const WindowWatchEditBox box : {WindowWatchEditBox::ClassName, WindowWatchEditBox::Title,
                                         WindowWatchEditBox::ExePath, WindowWatchEditBox::Memo}) {
      LimitText(BoxId(box), TFrm_WindowWatchEdit::kMaxLength);
    }
    model_.Shown(*this);
    ComeForward(Window());
  }
  void OnOk() override { model_.OkClicked(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }
  void OnControl(int id, ControlEvent event) override {
    if (id == IDC_WINDOW_WATCH_EDIT_B_WINDOW_LIST && event == ControlEvent::Clicked) model_.WindowListClicked(*this);
  }

  TFrm_WindowWatchEdit& model_;
};

class WindowListDialog final : public ModalDialog, public IWindowWatchWindowListView {
 public:
  WindowListDialog(TFrm_WindowWatchWindowList& model, OpenDialogs& openDialogs)
      : ModalDialog(IDD_WINDOW_WATCH_WINDOW_LIST, openDialogs, DialogKind::WindowWatchWindowList), model_(model) {}

  void ShowColumnTitles(const WindowCells& titles) override {
    const HWND grid = Item(kWindowGrid);
    for (std::size_t column = 0; column < titles.size(); ++column) {
      std::wstring text = platform::win32::ToWide(titles[column]);
      LVCOLUMNW header{};
      header.mask = LVCF_TEXT;
      header.pszText = text.data();
      ::SendMessageW(grid, LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
    }
  }
  void ShowRows(const std::vector<WindowCells>& rows) override {
    std::vector<std::vector<std::u16string>> cells;
    cells.reserve(rows.size());
    for (const WindowCells& row : rows) cells.emplace_back(row.begin(), row.end());
    SetGridRows(kWindowGrid, cells);
  }
  void SelectRow(int row) override { ModalDialog::SelectRow(kWindowGrid, row); }
  void ScrollRows(int rows) override {
    const HWND grid = Item(kWindowGrid);
    for (int i = 0; i < std::abs(rows); ++i) ::SendMessageW(grid, WM_VSCROLL, rows > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
  }
  void CloseDialog() override { End(IDOK); }
  platform::WindowHandle Handle() const override { return FromHwnd(Window()); }

 private:
  void OnInit() override {
    SetGridColumns(kWindowGrid, {{u"", 50}, {u"", 50}, {u"", 50}});
    // Pixels at 96 dpi, scaled to the screen the dialog is on.
    const HWND grid = Item(kWindowGrid);
    const int width = ::MulDiv(kWindowColumnPixels, static_cast<int>(::GetDpiForWindow(Window())), 96);
    for (int column = 0; column < static_cast<int>(kWindowColumnCount); ++column) {
      ::SendMessageW(grid, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width);
    }
    // The wheel scrolls the grid by rows instead of moving its selection.
    ::SetWindowSubclass(grid, &WheelProcedure, kWheelSubclassId, reinterpret_cast<DWORD_PTR>(this));
    model_.Shown(*this);
    ComeForward(Window());
  }
  void OnOk() override { model_.SelectClicked(*this); }
  void OnCancel() override { model_.CloseRequested(*this); }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& /*result*/) override {
    if (message == WM_NOTIFY) {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.idFrom == kWindowGrid && header.code == LVN_COLUMNCLICK) {
        const int column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
        if (column >= 0 && column < static_cast<int>(kWindowColumnCount)) {
          model_.ColumnClicked(*this, static_cast<WindowColumn>(column));
        }
        return true;
      }
    } else if (message == WM_MOUSEWHEEL && OverGrid(lParam)) {
      // A wheel the grid did not have the focus for reaches the dialog.
      model_.Wheel(*this, GET_WHEEL_DELTA_WPARAM(wParam));
      return true;
    } else if (message == WM_DESTROY) {
      ::RemoveWindowSubclass(Item(kWindowGrid), &WheelProcedure, kWheelSubclassId);
    }
    return false;
  }
  void OnControl(int id, ControlEvent event) override {
    if (id != kWindowGrid) return;
    ForwardGridEvent(kWindowGrid, event, model_, *this);
  }

  bool OverGrid(LPARAM screenPoint) const {
    RECT bounds{};
    ::GetWindowRect(Item(kWindowGrid), &bounds);
    const POINT point{static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
    return ::PtInRect(&bounds, point) != FALSE;
  }

  static LRESULT CALLBACK WheelProcedure(HWND grid, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                         DWORD_PTR self) {
    if (message != WM_MOUSEWHEEL) return ::DefSubclassProc(grid, message, wParam, lParam);
    return platform::win32::GuardCallback<LRESULT>(0, [&]() -> LRESULT {
      auto* dialog = reinterpret_cast<WindowListDialog*>(self);
      dialog->model_.Wheel(*dialog, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    });
  }

  TFrm_WindowWatchWindowList& model_;
};

}  // namespace

void Win32WindowWatchDialogs::ShowList(TFrm_WindowWatchList& dialog, platform::WindowHandle owner) {
  place_.Run<ListDialog>(dialog, owner);
}

void Win32WindowWatchDialogs::ShowEdit(TFrm_WindowWatchEdit& dialog, platform::WindowHandle owner) {
  place_.Run<EditDialog>(dialog, owner);
}

void Win32WindowWatchDialogs::ShowWindowList(TFrm_WindowWatchWindowList& dialog, platform::WindowHandle owner) {
  place_.Run<WindowListDialog>(dialog, owner);
}

}  // namespace zelvar::ui::win32
