#include "ui/win32/hotkey_edit_control.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/win32/callback_guard.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::FromWideBuffer;
using platform::win32::ToWide;

constexpr UINT_PTR kSubclassId = 1;
constexpr int kTextMargin = 2;  // pixels left of the text, as the field itself leaves
constexpr COLORREF kEnabledText = RGB(0, 0, 0);
constexpr COLORREF kDisabledText = RGB(128, 128, 128);

// The process's one Win-key hook and the control it serves. A hook procedure
// gets no context of its own, so they live here; only the hook thread touches
// them (the hook runs there, and the controls change them through Run).
struct WinKeyHook {
  platform::win32::UniqueHook hook;
  HWND target = nullptr;
};

WinKeyHook& TheWinKeyHook() {
  static WinKeyHook instance;
  return instance;
}

bool IsWinKey(DWORD virtualKey) { return virtualKey == VK_LWIN || virtualKey == VK_RWIN; }

LRESULT CALLBACK WinKeyHookProcedure(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const bool swallowed = platform::win32::GuardCallback(false, [&] {
      const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
      const HWND target = TheWinKeyHook().target;
      if (target == nullptr || !IsWinKey(key->vkCode)) return false;
      ::PostMessageW(target, kWinKeyMessage, wParam, 0);
      return true;
    });
    if (swallowed) return 1;  // neither the start menu nor the field gets it
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void StartWinKeyHook(platform::win32::HookThread& hooks, HWND target) {
  hooks.Run([target] {
    WinKeyHook& state = TheWinKeyHook();
    if (!state.hook) {
      state.hook.reset(::SetWindowsHookExW(WH_KEYBOARD_LL, &WinKeyHookProcedure, ::GetModuleHandleW(nullptr), 0));
    }
    // Without the hook the control still works for every other key; Win then
    // arrives as an ordinary key message, which the control also understands.
    state.target = state.hook ? target : nullptr;
  });
}

void StopWinKeyHook(platform::win32::HookThread& hooks, HWND target) noexcept {
  try {
    hooks.Run([target] {
      WinKeyHook& state = TheWinKeyHook();
      if (state.target != target) return;
      state.target = nullptr;
      state.hook.reset();
    });
  } catch (...) {
    // Nothing in the call throws; the callers are a destructor and a focus change.
  }
}

// Keys whose scan code needs the extended mark for the layout to name the right key.
bool IsExtendedKey(std::uint8_t vk) {
  return vk == VK_DIVIDE || vk == VK_NUMLOCK || vk == VK_SNAPSHOT || vk == VK_APPS || vk == VK_RCONTROL ||
         vk == VK_RMENU || (vk >= VK_BROWSER_BACK && vk <= VK_LAUNCH_APP2);
}

// The keyboard layout's name of a key the fixed names do not cover.
std::u16string LayoutKeyName(std::uint8_t vk) {
  const UINT scanCode = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  if (scanCode == 0) return {};
  LONG keyData = static_cast<LONG>(scanCode << 16);
  if (IsExtendedKey(vk)) keyData |= 1L << 24;
  wchar_t name[64] = {};
  const int length = ::GetKeyNameTextW(keyData, name, static_cast<int>(std::size(name)));
  return length > 0 ? FromWideBuffer(name, static_cast<std::size_t>(length)) : std::u16string();
}

// Shift, Ctrl and Alt as they were when the key message being handled was made.
std::uint16_t HeldModifiers() {
  std::uint16_t held = 0;
  if (::GetKeyState(VK_SHIFT) < 0) held |= kHotKeyShift;
  if (::GetKeyState(VK_CONTROL) < 0) held |= kHotKeyCtrl;
  if (::GetKeyState(VK_MENU) < 0) held |= kHotKeyAlt;
  return held;
}

}  // namespace

HotKeyEditControl::HotKeyEditControl(platform::win32::HookThread& hooks, HWND parent, int id, int x, int y, int width,
                                     int height)
    : hooks_(hooks) {
  INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_HOTKEY_CLASS};
  ::InitCommonControlsEx(&classes);
  created_.CreateControl({.className = HOTKEY_CLASSW,
                          .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                          .exStyle = WS_EX_CLIENTEDGE,
                          .x = x,
                          .y = y,
                          .width = width,
                          .height = height,
                          .parent = parent,
                          .childId = id});
  window_ = created_.get();
  // Should this throw, the field goes with created_.
  Subclass();
}

HotKeyEditControl::HotKeyEditControl(platform::win32::HookThread& hooks, HWND existingField)
    : hooks_(hooks), window_(existingField) {
  Subclass();
}

// The hook and the subclass end first; a field created here then goes with created_.
HotKeyEditControl::~HotKeyEditControl() { Detach(); }

void HotKeyEditControl::Subclass() {
  if (!::SetWindowSubclass(window_, &HotKeyEditControl::SubclassProcedure, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(this))) {
    const DWORD error = ::GetLastError();
    window_ = nullptr;
    platform::win32::ThrowSystemError(error);
  }
  // The field starts empty; the model too, so both agree from here on.
  ::SendMessageW(window_, HKM_SETHOTKEY, model_.FieldValue(), 0);
}

void HotKeyEditControl::Detach() {
  if (window_ == nullptr) return;
  StopWinKeyHook(hooks_, window_);
  ::RemoveWindowSubclass(window_, &HotKeyEditControl::SubclassProcedure, kSubclassId);
  window_ = nullptr;
}

void HotKeyEditControl::SetHotKey(std::uint16_t hotKey) {
  model_.SetHotKey(hotKey);
  if (window_ == nullptr) return;
  ::SendMessageW(window_, HKM_SETHOTKEY, model_.FieldValue(), 0);
  Repaint();
}

void HotKeyEditControl::SetRules(WORD invalidCombinations, WORD replacementModifiers) {
  if (window_ != nullptr)
    ::SendMessageW(window_, HKM_SETRULES, invalidCombinations, MAKELPARAM(replacementModifiers, 0));
}

LRESULT CALLBACK HotKeyEditControl::SubclassProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                      UINT_PTR /*subclassId*/, DWORD_PTR self) {
  return platform::win32::GuardCallback<LRESULT>(0, [&]() -> LRESULT {
    auto* control = reinterpret_cast<HotKeyEditControl*>(self);
    if (control == nullptr || control->window_ != window) return ::DefSubclassProc(window, message, wParam, lParam);
    return control->HandleMessage(message, wParam, lParam);
  });
}

LRESULT HotKeyEditControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = window_;
  switch (message) {
    case kWinKeyMessage:
      Apply(model_.WinKeyMessage(static_cast<unsigned>(wParam)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return KeyMessage(message, wParam, lParam);
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      // The field is fed by the key messages alone. Some implementations take
      // a character message as one more key, guessed from its scan code, and
      // would then hold another hotkey than the one the key message gave.
      return 0;
    case WM_GETDLGCODE: {
      // A dialog would take Esc for its cancel button; in here it means "no hotkey".
      LRESULT code = ::DefSubclassProc(window, message, wParam, lParam);
      const auto* pending = reinterpret_cast<const MSG*>(lParam);
      if (pending != nullptr && (pending->message == WM_KEYDOWN || pending->message == WM_KEYUP) &&
          !HotKeyEditModel::FieldTakesKey(static_cast<std::uint8_t>(pending->wParam))) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_SETFOCUS: {
      const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
      StartWinKeyHook(hooks_, window);
      // The caret is ours: it stands after the text this control paints.
      ::CreateCaret(window, nullptr, 1, LineHeight());
      // Painted at once, so that the caret is at its place before it shows.
      Repaint();
      ::UpdateWindow(window);
      ::ShowCaret(window);
      return result;
    }
    case WM_KILLFOCUS: {
      StopWinKeyHook(hooks_, window);
      Apply(model_.FocusLost());
      const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
      ::DestroyCaret();
      return result;
    }
    case WM_ENABLE:
    case WM_SETFONT: {
      const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
      Repaint();
      return result;
    }
    case WM_GETTEXTLENGTH:
      // What is painted is the control's text, also for anyone reading it from outside.
      return static_cast<LRESULT>(model_.DisplayText(&LayoutKeyName).size());
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      const std::u16string text = model_.DisplayText(&LayoutKeyName);
      const std::size_t length = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
      auto* buffer = reinterpret_cast<wchar_t*>(lParam);
      std::copy_n(text.begin(), length, buffer);
      buffer[length] = L'\0';
      return static_cast<LRESULT>(length);
    }
    case WM_ERASEBKGND:
      return 1;  // the paint fills every pixel
    case WM_PAINT:
      Paint();
      return 0;
    case WM_NCDESTROY:
      Detach();
      return ::DefSubclassProc(window, message, wParam, lParam);
    default:
      return ::DefSubclassProc(window, message, wParam, lParam);
  }
}

LRESULT HotKeyEditControl::KeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  if (IsWinKey(static_cast<DWORD>(wParam))) {
    // Only without the hook (it could not be installed) does Win come this way.
    Apply(model_.WinKeyMessage(message));
    return 0;
  }
  const auto virtualKey = static_cast<std::uint8_t>(wParam);
  LRESULT result = 0;
  if (HotKeyEditModel::FieldTakesKey(virtualKey)) result = ::DefSubclassProc(window_, message, wParam, lParam);
  if (window_ == nullptr) return result;
  const std::uint16_t held = HeldModifiers();
  const std::uint16_t field = FieldValueNow();
  Apply(down ? model_.KeyDown(virtualKey, held, field) : model_.KeyUp(virtualKey, held, field));
  return result;
}

void HotKeyEditControl::Apply(const HotKeyEditReaction& reaction) {
  // The change handler may have closed the dialog and destroyed the window.
  if (window_ == nullptr) return;
  if (reaction.resetField) ::SendMessageW(window_, HKM_SETHOTKEY, model_.FieldValue(), 0);
  Repaint();
}

std::uint16_t HotKeyEditControl::FieldValueNow() const {
  return static_cast<std::uint16_t>(::SendMessageW(window_, HKM_GETHOTKEY, 0, 0) & 0xFFFF);
}

HFONT HotKeyEditControl::Font() const {
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(window_, WM_GETFONT, 0, 0));
  return font != nullptr ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int HotKeyEditControl::LineHeight() const {
  const platform::win32::WindowDc dc(window_);
  if (!dc) return 1;
  const platform::win32::SelectGuard font(dc.get(), Font());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.get(), &metrics);
  return std::max(1, static_cast<int>(metrics.tmHeight));
}

void HotKeyEditControl::Repaint() const { ::InvalidateRect(window_, nullptr, FALSE); }

void HotKeyEditControl::Paint() {
  // BeginPaint hid the caret and EndPaint shows it again, at the place set before.
  const platform::win32::PaintGuard paint(window_);
  const HDC dc = paint.dc();
  if (dc == nullptr) return;
  RECT client{};
  ::GetClientRect(window_, &client);
  const bool enabled = ::IsWindowEnabled(window_) != FALSE;
  ::FillRect(dc, &client, ::GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));

  const std::wstring text = ToWide(model_.DisplayText(&LayoutKeyName));
  const int length = static_cast<int>(text.size());
  SIZE extent{};
  int top = 0;
  {
    const platform::win32::SelectGuard font(dc, Font());
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
    top = std::max(0, static_cast<int>((client.bottom - client.top - metrics.tmHeight) / 2));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, enabled ? kEnabledText : kDisabledText);
    ::ExtTextOutW(dc, kTextMargin, top, ETO_CLIPPED, &client, text.c_str(), static_cast<UINT>(length), nullptr);
  }
  if (::GetFocus() == window_) ::SetCaretPos(kTextMargin + extent.cx, top);
}

}  // namespace zelvar::ui::win32
