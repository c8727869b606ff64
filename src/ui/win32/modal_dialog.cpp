#include "ui/win32/modal_dialog.h"

// After the Windows headers, which it builds on.
#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/rc4.h"
#include "common/dialog_conventions.h"
#include "platform/win32/callback_guard.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_platform.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::FromWide;
using platform::win32::GuardCallback;
using platform::win32::ToWide;

enum class Kind { Button, Edit, ListBox, ComboBox, ListView, Tab, Dialog, Other };

Kind KindOf(HWND control) {
  wchar_t name[64] = {};
  ::GetClassNameW(control, name, 64);
  const auto is = [&](const wchar_t* className) { return ::lstrcmpiW(name, className) == 0; };
  if (is(L"Button")) return Kind::Button;
  if (is(L"Edit") || ::_wcsnicmp(name, L"RichEdit", 8) == 0) return Kind::Edit;
  if (is(L"ListBox")) return Kind::ListBox;
  if (is(L"ComboBox")) return Kind::ComboBox;
  if (is(WC_LISTVIEWW)) return Kind::ListView;
  if (is(WC_TABCONTROLW)) return Kind::Tab;
  if (is(L"#32770")) return Kind::Dialog;
  return Kind::Other;
}

bool HasStyle(HWND window, LONG style) { return (::GetWindowLongW(window, GWL_STYLE) & style) == style; }

bool MultipleSelection(HWND listBox) {
  return (::GetWindowLongW(listBox, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// A control of the dialog or of one of its pages (child dialogs).
HWND FindControl(HWND dialog, int id) {
  if (HWND direct = ::GetDlgItem(dialog, id)) return direct;
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  ::EnumChildWindows(
      dialog,
      [](HWND child, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        if (::GetDlgCtrlID(child) != s.id || KindOf(::GetParent(child)) != Kind::Dialog) return TRUE;
        s.found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The key as the conventions know it; Other for everything they leave alone.
DialogKey KeyOf(const MSG& message) {
  if (message.message != WM_KEYDOWN) return DialogKey::Other;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const bool alt = ::GetKeyState(VK_MENU) < 0;
  switch (message.wParam) {
    case VK_ESCAPE:
      return DialogKey::Escape;
    case VK_RETURN:
      return ctrl || alt ? DialogKey::Other : DialogKey::Enter;
    case 'A':
      return ctrl && !shift && !alt ? DialogKey::CtrlA : DialogKey::Other;
    default:
      return DialogKey::Other;
  }
}

DWORD TextLength(HWND edit) { return static_cast<DWORD>(std::max(::GetWindowTextLengthW(edit), 0)); }

// Posted by KeepRowSelected: wParam the grid, lParam the row.
constexpr UINT kRestoreRowSelection = WM_APP + 0x100;

}  // namespace

// The dialogs this thread runs, innermost last, and the one message-filter
// hook that shows their keys to the conventions before the dialog manager
// acts on them: the dialog manager would let Enter press the default button
// from any control and a swallowed Ctrl+A would still beep.
class ModalDialog::KeyPreview {
 public:
  explicit KeyPreview(ModalDialog& dialog) : dialog_(dialog) {
    ThreadState& state = State();
    if (state.running.empty()) {
      state.hook.reset(::SetWindowsHookExW(WH_MSGFILTER, &Filter, nullptr, ::GetCurrentThreadId()));
    }
    state.running.push_back(&dialog_);
  }
  ~KeyPreview() {
    ThreadState& state = State();
    state.running.erase(std::remove(state.running.begin(), state.running.end(), &dialog_), state.running.end());
    if (state.running.empty()) state.hook.reset();
  }
  KeyPreview(const KeyPreview&) = delete;
  KeyPreview& operator=(const KeyPreview&) = delete;

 private:
  struct ThreadState {
    std::vector<ModalDialog*> running;
    platform::win32::UniqueHook hook;
  };
  static ThreadState& State() {
    thread_local ThreadState state;
    return state;
  }

  static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_DIALOGBOX &&
        GuardCallback<bool>(false, [&] { return Preview(*reinterpret_cast<const MSG*>(lParam)); })) {
      return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // True when the key was handled and must not reach the dialog manager.
  static bool Preview(const MSG& message) {
    const DialogKey key = KeyOf(message);
    if (key == DialogKey::Other) return false;
    // Message boxes and other programs' dialogs keep their own keys.
    const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
    const auto& running = State().running;
    const auto found = std::find_if(running.begin(), running.end(),
                                    [&](const ModalDialog* dialog) { return dialog->window_ == root; });
    if (root == nullptr || found == running.end()) return false;
    ModalDialog& dialog = **found;

    const HWND focus = message.hwnd;
    const HWND parent = ::GetParent(focus);
    DialogKeyContext context;
    context.inEditBox = KindOf(focus) == Kind::Edit;
    context.hasOkAction = dialog.HasOkAction();
    if (context.inEditBox) {
      DWORD start = 0;
      DWORD end = 0;
      ::SendMessageW(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      const DWORD length = TextLength(focus);
      context.allTextSelected = length > 0 && start == 0 && end == length;
      context.editTakesEnter = HasStyle(focus, ES_MULTILINE | ES_WANTRETURN);
      // An edit box that belongs to neither the dialog nor a combo box is a
      // control's own in-place editor (a grid cell being edited).
      const Kind owner = KindOf(parent);
      context.popupOpen = owner != Kind::Dialog && owner != Kind::ComboBox;
    }
    wchar_t focusClass[32] = {};
    ::GetClassNameW(focus, focusClass, 32);
    context.hotKeyField = ::lstrcmpiW(focusClass, HOTKEY_CLASSW) == 0;
    const HWND combo = KindOf(focus) == Kind::ComboBox ? focus : (KindOf(parent) == Kind::ComboBox ? parent : nullptr);
    if (combo != nullptr && ::SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0) context.popupOpen = true;

    const DialogKeyDecision decision = DecideDialogKey(key, context);
    switch (decision.action) {
      case DialogKeyAction::CloseDialog:
        // Sent, not posted: the command is handled before the next key, so a
        // held key never queues a second one behind a message box.
        ::SendMessageW(root, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(root, IDCANCEL)));
        break;
      case DialogKeyAction::PressOk:
        ::SendMessageW(root, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(root, IDOK)));
        break;
      case DialogKeyAction::SelectAll:
        ::SendMessageW(focus, EM_SETSEL, 0, -1);
        break;
      case DialogKeyAction::ClearSelection: {
        const DWORD length = TextLength(focus);
        ::SendMessageW(focus, EM_SETSEL, length, length);
        break;
      }
      case DialogKeyAction::None:
        break;
    }
    return decision.swallow;
  }

  ModalDialog& dialog_;
};

class ModalDialog::Updating {
 public:
  explicit Updating(ModalDialog& dialog) : dialog_(dialog) { ++dialog_.updating_; }
  ~Updating() { --dialog_.updating_; }
  Updating(const Updating&) = delete;
  Updating& operator=(const Updating&) = delete;

 private:
  ModalDialog& dialog_;
};

ModalDialog::ModalDialog(int templateId) : templateId_(templateId) {}

ModalDialog::ModalDialog(int templateId, OpenDialogs& openDialogs, DialogKind kind)
    : templateId_(templateId), openDialogs_(&openDialogs), kind_(kind) {}

ModalDialog::~ModalDialog() = default;

INT_PTR ModalDialog::Run(HWND owner) {
  // The grids and tabs of the templates are common controls.
  static const bool classesReady = [] {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    return ::InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)classesReady;
  // A dialog opened by a message another program sent (a command forwarded
  // by a second start) answers that message first: the sender must not wait
  // until the dialog is closed, and only then hands this program the foreground.
  if (::InSendMessage() != FALSE) ::ReplyMessage(0);
  KeyPreview preview(*this);
  // Open from before its window exists to after it is gone.
  std::optional<OpenDialogs::Showing> showing;
  if (openDialogs_ != nullptr) showing.emplace(*openDialogs_, kind_);
  showing_ = showing ? &*showing : nullptr;
  const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner,
                                           &Procedure, reinterpret_cast<LPARAM>(this));
  showing_ = nullptr;
  window_ = nullptr;
  return result == -1 ? kNotShown : result;
}

void ModalDialog::OnOk() { End(IDOK); }

void ModalDialog::OnCancel() { End(IDCANCEL); }

bool ModalDialog::HasOkAction() const {
  const HWND ok = window_ != nullptr ? ::GetDlgItem(window_, IDOK) : nullptr;
  // A disabled OK button cannot be pressed, by a click or by Enter.
  return ok != nullptr && ::IsWindowEnabled(ok) != FALSE;
}

void ModalDialog::End(INT_PTR result) {
  if (window_ != nullptr) ::EndDialog(window_, result);
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardCallback<INT_PTR>(FALSE, [&]() -> INT_PTR {
    ModalDialog* self = nullptr;
    if (message == WM_INITDIALOG) {
      self = reinterpret_cast<ModalDialog*>(lParam);
      ::SetWindowLongPtrW(window, DWLP_USER, lParam);
      self->window_ = window;
    } else {
      self = reinterpret_cast<ModalDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    }
    if (self == nullptr) return FALSE;
    if (message == WM_NCDESTROY) {
      ::SetWindowLongPtrW(window, DWLP_USER, 0);
      self->window_ = nullptr;
      return FALSE;
    }
    return self->HandleMessage(message, wParam, lParam);
  });
}

INT_PTR ModalDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (showing_ != nullptr) showing_->SetWindow(platform::win32::FromHwnd(window_));
    focusSet_ = false;
    try {
      const Updating updating(*this);
      OnInit();
    } catch (...) {
      // A dialog that could not show its model's state is not shown at all.
      ::EndDialog(window_, kNotShown);
      throw;
    }
    return focusSet_ ? FALSE : TRUE;
  }
  if (message == kRestoreRowSelection) {
    const int id = static_cast<int>(wParam);
    if (SelectedRow(id) < 0 && lParam < RowCount(id)) SelectRow(id, static_cast<int>(lParam));
    return TRUE;
  }
  INT_PTR result = 0;
  if (OnMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_COMMAND:
      Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_NOTIFY:
      Notify(*reinterpret_cast<const NMHDR*>(lParam));
      return FALSE;
    default:
      return FALSE;
  }
}

void ModalDialog::Command(int id, int code, HWND control) {
  if (id == IDOK && code == BN_CLICKED) {
    if (HasOkAction()) OnOk();
    return;
  }
  if (id == IDCANCEL && code == BN_CLICKED) {
    OnCancel();
    return;
  }
  if (control == nullptr) return;
  // The same number means different things to different kinds of control.
  switch (KindOf(control)) {
    case Kind::Button:
      if (code == BN_CLICKED) Event(id, ControlEvent::Clicked);
      break;
    case Kind::Edit:
      if (code == EN_CHANGE) Event(id, ControlEvent::TextChanged);
      break;
    case Kind::ListBox:
      if (code == LBN_SELCHANGE) Event(id, ControlEvent::SelectionChanged);
      if (code == LBN_DBLCLK) Event(id, ControlEvent::DoubleClicked);
      break;
    case Kind::ComboBox:
      if (code == CBN_SELCHANGE) Event(id, ControlEvent::SelectionChanged);
      if (code == CBN_EDITCHANGE) Event(id, ControlEvent::TextChanged);
      break;
    default:
      break;
  }
}

void ModalDialog::Notify(const NMHDR& header) {
  const int id = static_cast<int>(header.idFrom);
  switch (KindOf(header.hwndFrom)) {
    case Kind::ListView:
      if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if ((change.uChanged & LVIF_STATE) != 0 && ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0) {
          Event(id, ControlEvent::SelectionChanged);
        }
      } else if (header.code == NM_DBLCLK) {
        Event(id, ControlEvent::DoubleClicked);
      }
      break;
    case Kind::Tab:
      if (header.code == TCN_SELCHANGE) Event(id, ControlEvent::SelectionChanged);
      break;
    default:
      break;
  }
}

void ModalDialog::Event(int id, ControlEvent event) {
  if (updating_ > 0) return;
  OnControl(id, event);
}

HWND ModalDialog::Item(int id) const {
  HWND item = window_ != nullptr ? FindControl(window_, id) : nullptr;
  if (item == nullptr) {
    throw std::logic_error("dialog " + std::to_string(templateId_) + " has no control " + std::to_string(id));
  }
  return item;
}

std::u16string ModalDialog::Text(int id) const {
  const HWND item = Item(id);
  std::wstring buffer(TextLength(item) + 1, L'\0');
  const int copied = ::GetWindowTextW(item, buffer.data(), static_cast<int>(buffer.size()));
  std::u16string text = FromWide(std::wstring_view(buffer.data(), static_cast<std::size_t>(std::max(copied, 0))));
  // The text may be a secret (a password box); no copy of it stays behind.
  WipeSecret(buffer.data(), buffer.size() * sizeof(wchar_t));
  return text;
}

void ModalDialog::SetText(int id, std::u16string_view text) {
  const HWND item = Item(id);
  const Updating updating(*this);
  ::SetWindowTextW(item, ToWide(text).c_str());
}

void ModalDialog::LimitText(int id, std::size_t characters) {
  const HWND item = Item(id);
  ::SendMessageW(item, KindOf(item) == Kind::ComboBox ? CB_LIMITTEXT : EM_LIMITTEXT, characters, 0);
}

bool ModalDialog::Checked(int id) const { return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void ModalDialog::SetChecked(int id, bool checked) {
  const HWND item = Item(id);
  const Updating updating(*this);
  ::SendMessageW(item, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int ModalDialog::CheckedRadio(int firstId, int lastId) const {
  for (int id = firstId; id <= lastId; ++id) {
    if (Checked(id)) return id;
  }
  return 0;
}

void ModalDialog::CheckRadio(int firstId, int lastId, int id) {
  for (int each = firstId; each <= lastId; ++each) SetChecked(each, each == id);
}

bool ModalDialog::Enabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }

void ModalDialog::Enable(int id, bool enabled) {
  const HWND item = Item(id);
  // A control that goes away under the focus hands it on, or the keyboard
  // would reach nothing in the dialog.
  if (!enabled && ::GetFocus() == item) ::SendMessageW(window_, WM_NEXTDLGCTL, 0, FALSE);
  ::EnableWindow(item, enabled ? TRUE : FALSE);
}

void ModalDialog::Show(int id, bool visible) {
  const HWND item = Item(id);
  if (!visible && ::GetFocus() == item) ::SendMessageW(window_, WM_NEXTDLGCTL, 0, FALSE);
  ::ShowWindow(item, visible ? SW_SHOWNA : SW_HIDE);
}

void ModalDialog::Focus(int id) {
  const HWND item = Item(id);
  ::SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
  focusSet_ = true;
}

void ModalDialog::SetRows(int id, const std::vector<std::u16string>& rows) {
  const HWND item = Item(id);
  const Updating updating(*this);
  switch (KindOf(item)) {
    case Kind::ListBox:
      ::SendMessageW(item, LB_RESETCONTENT, 0, 0);
      for (const auto& row : rows) ::SendMessageW(item, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(row).c_str()));
      return;
    case Kind::ComboBox:
      ::SendMessageW(item, CB_RESETCONTENT, 0, 0);
      for (const auto& row : rows) ::SendMessageW(item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(row).c_str()));
      return;
    case Kind::ListView: {
      std::vector<std::vector<std::u16string>> cells;
      cells.reserve(rows.size());
      for (const auto& row : rows) cells.push_back({row});
      SetGridRows(id, cells);
      return;
    }
    case Kind::Tab: {
      ::SendMessageW(item, TCM_DELETEALLITEMS, 0, 0);
      int index = 0;
      for (const auto& row : rows) {
        std::wstring text = ToWide(row);
        TCITEMW tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = text.data();
        ::SendMessageW(item, TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&tab));
      }
      return;
    }
    default:
      throw std::logic_error("dialog control " + std::to_string(id) + " has no rows");
  }
}

void ModalDialog::SetGridColumns(int id, const std::vector<GridColumn>& columns) {
  const HWND item = Item(id);
  if (KindOf(item) != Kind::ListView) throw std::logic_error("dialog control " + std::to_string(id) + " is no grid");
  const Updating updating(*this);
  ::SendMessageW(item, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  while (::SendMessageW(item, LVM_DELETECOLUMN, 0, 0) != FALSE) {
  }
  int index = 0;
  for (const auto& column : columns) {
    // Dialog units, so the columns grow with the dialog font and the DPI.
    RECT width{0, 0, column.width, 0};
    ::MapDialogRect(window_, &width);
    std::wstring title = ToWide(column.title);
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    header.cx = width.right;
    header.pszText = title.data();
    header.iSubItem = index;
    ::SendMessageW(item, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&header));
  }
}

void ModalDialog::SetGridRows(int id, const std::vector<std::vector<std::u16string>>& rows) {
  const HWND item = Item(id);
  if (KindOf(item) != Kind::ListView) throw std::logic_error("dialog control " + std::to_string(id) + " is no grid");
  const Updating updating(*this);
  const HWND header = reinterpret_cast<HWND>(::SendMessageW(item, LVM_GETHEADER, 0, 0));
  if (header == nullptr || ::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) <= 0) {
    // A list of plain rows: one column over the whole width.
    RECT client{};
    ::GetClientRect(item, &client);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = client.right - ::GetSystemMetrics(SM_CXVSCROLL);
    ::SendMessageW(item, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  }
  ::SendMessageW(item, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(item, LVM_DELETEALLITEMS, 0, 0);
  int index = 0;
  for (const auto& row : rows) {
    for (std::size_t cell = 0; cell < std::max<std::size_t>(row.size(), 1); ++cell) {
      std::wstring text = cell < row.size() ? ToWide(row[cell]) : std::wstring();
      LVITEMW entry{};
      entry.mask = LVIF_TEXT;
      entry.iItem = index;
      entry.iSubItem = static_cast<int>(cell);
      entry.pszText = text.data();
      ::SendMessageW(item, cell == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, cell == 0 ? 0 : index,
                     reinterpret_cast<LPARAM>(&entry));
    }
    ++index;
  }
  ::SendMessageW(item, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(item, nullptr, TRUE);
}

void ModalDialog::KeepRowSelected(int id, int row) {
  // Posted: the grid is still in the middle of the click that deselected the row.
  if (window_ != nullptr) ::PostMessageW(window_, kRestoreRowSelection, static_cast<WPARAM>(id), row);
}

int ModalDialog::RowCount(int id) const {
  const HWND item = Item(id);
  switch (KindOf(item)) {
    case Kind::ListBox:
      return static_cast<int>(::SendMessageW(item, LB_GETCOUNT, 0, 0));
    case Kind::ComboBox:
      return static_cast<int>(::SendMessageW(item, CB_GETCOUNT, 0, 0));
    case Kind::ListView:
      return static_cast<int>(::SendMessageW(item, LVM_GETITEMCOUNT, 0, 0));
    case Kind::Tab:
      return static_cast<int>(::SendMessageW(item, TCM_GETITEMCOUNT, 0, 0));
    default:
      throw std::logic_error("dialog control " + std::to_string(id) + " has no rows");
  }
}

int ModalDialog::SelectedRow(int id) const {
  const std::vector<int> rows = SelectedRows(id);
  return rows.empty() ? -1 : rows.front();
}

std::vector<int> ModalDialog::SelectedRows(int id) const {
  const HWND item = Item(id);
  std::vector<int> rows;
  const auto single = [&](LRESULT row) {
    if (row >= 0) rows.push_back(static_cast<int>(row));
  };
  switch (KindOf(item)) {
    case Kind::ListBox:
      if (!MultipleSelection(item)) {
        single(::SendMessageW(item, LB_GETCURSEL, 0, 0));
        break;
      }
      for (int row = 0, count = RowCount(id); row < count; ++row) {
        if (::SendMessageW(item, LB_GETSEL, row, 0) > 0) rows.push_back(row);
      }
      break;
    case Kind::ComboBox:
      single(::SendMessageW(item, CB_GETCURSEL, 0, 0));
      break;
    case Kind::ListView:
      for (LRESULT row = ::SendMessageW(item, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); row >= 0;
           row = ::SendMessageW(item, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED)) {
        rows.push_back(static_cast<int>(row));
      }
      break;
    case Kind::Tab:
      single(::SendMessageW(item, TCM_GETCURSEL, 0, 0));
      break;
    default:
      throw std::logic_error("dialog control " + std::to_string(id) + " has no rows");
  }
  return rows;
}

void ModalDialog::SelectRow(int id, int row) {
  const HWND item = Item(id);
  const Updating updating(*this);
  switch (KindOf(item)) {
    case Kind::ListBox:
      if (!MultipleSelection(item)) {
        ::SendMessageW(item, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        return;
      }
      ::SendMessageW(item, LB_SETSEL, FALSE, -1);
      if (row >= 0) {
        ::SendMessageW(item, LB_SETSEL, TRUE, row);
        ::SendMessageW(item, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
      }
      return;
    case Kind::ComboBox:
      ::SendMessageW(item, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
      return;
    case Kind::ListView: {
      LVITEMW state{};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      state.state = 0;
      ::SendMessageW(item, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
      if (row >= 0) {
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(item, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
        ::SendMessageW(item, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
      }
      return;
    }
    case Kind::Tab:
      ::SendMessageW(item, TCM_SETCURSEL, static_cast<WPARAM>(row), 0);
      return;
    default:
      throw std::logic_error("dialog control " + std::to_string(id) + " has no rows");
  }
}

}  // namespace zelvar::ui::win32
