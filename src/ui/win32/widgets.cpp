#include "ui/win32/widgets.h"

#include <algorithm>

#include "platform/win32/callback_guard.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace zelvar::ui::win32 {

using platform::win32::ToWide;

// ---- FontCache ---------------------------------------------------------------

FontCache::~FontCache() {
  for (auto& [key, font] : fonts_) ::DeleteObject(font);
}

HFONT FontCache::Get(const ScreenFont& font) {
  const Key key{font.font.name, font.font.size, font.font.style, font.font.charset, font.pixelsPerInch};
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;

  LOGFONTW description{};
  description.lfHeight = -std::max(1, font.PixelHeight());
  description.lfWeight = (font.font.style & kFontStyleBold) != 0 ? FW_BOLD : FW_NORMAL;
  description.lfItalic = (font.font.style & kFontStyleItalic) != 0 ? TRUE : FALSE;
  description.lfUnderline = (font.font.style & kFontStyleUnderline) != 0 ? TRUE : FALSE;
  description.lfStrikeOut = (font.font.style & kFontStyleStrikeOut) != 0 ? TRUE : FALSE;
  description.lfCharSet = static_cast<BYTE>(std::clamp(font.font.charset, 0, 255));
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = CLEARTYPE_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring face = ToWide(font.font.name);
  const std::size_t length = std::min(face.size(), static_cast<std::size_t>(LF_FACESIZE - 1));
  std::copy_n(face.begin(), length, description.lfFaceName);

  HFONT created = ::CreateFontIndirectW(&description);
  if (created == nullptr) created = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  else fonts_.emplace(key, created);
  return created;
}

// ---- TextMeasuringSurface ------------------------------------------------------

TextMeasuringSurface::TextMeasuringSurface(FontCache& fonts) : fonts_(fonts), dc_(::CreateCompatibleDC(nullptr)) {
  if (dc_ == nullptr) platform::win32::ThrowLastError();
}

TextMeasuringSurface::~TextMeasuringSurface() { ::DeleteDC(dc_); }

int TextMeasuringSurface::TextWidth(const ScreenFont& font, std::u16string_view text) {
  if (text.empty()) return 0;
  ::SelectObject(dc_, fonts_.Get(font));
  SIZE size{};
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  if (!::GetTextExtentPoint32W(dc_, units, static_cast<int>(text.size()), &size)) return 0;
  return size.cx;
}

// ---- LabelWindow -----------------------------------------------------------------

void RegisterLabelClass(HINSTANCE instance) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (::GetClassInfoExW(instance, kLabelWindowClass, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kLabelWindowClass;
  if (::RegisterClassExW(&windowClass) == 0) platform::win32::ThrowLastError();
}

LabelWindow::LabelWindow(HINSTANCE instance, HWND parent, int id, FontCache& fonts, ILabelEvents& events)
    : id_(id), fonts_(fonts), events_(events) {
  RegisterLabelClass(instance);
  window_ = ::CreateWindowExW(0, kLabelWindowClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (window_ == nullptr) platform::win32::ThrowLastError();
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelWindow::Procedure));
}

LabelWindow::~LabelWindow() {
  if (window_ != nullptr) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

void LabelWindow::Update(const StaticTextLabel& model) {
  const bool captionChanged = model.caption != model_.caption;
  model_ = model;
  if (captionChanged) ::SetWindowTextW(window_, ToWide(model_.caption).c_str());
  const bool visible = ::IsWindowVisible(window_) != FALSE;
  if (visible != model_.visible) ::ShowWindow(window_, model_.visible ? SW_SHOWNA : SW_HIDE);
  ::InvalidateRect(window_, nullptr, FALSE);
}

LRESULT CALLBACK LabelWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::win32::GuardCallback<LRESULT>(0, [&]() -> LRESULT {
    auto* self = reinterpret_cast<LabelWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    // Ends after the label has finished with the message, which it may not outlive.
    const HandlerDepthScope handler(self->events_.HandlerDepth());
    return self->HandleMessage(message, wParam, lParam);
  });
}

LRESULT LabelWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEMOVE:
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window_, 0};
        tracking_ = ::TrackMouseEvent(&track) != FALSE;
        events_.OnLabelMouseEnter(id_);
      }
      events_.OnLabelMouseMove(id_, (wParam & MK_LBUTTON) != 0);
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // The release belongs to the label the button went down on.
      ::SetCapture(window_);
      captured_ = true;
      events_.OnLabelMouseDown(id_, ButtonOfMessage(message));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const bool wasCaptured = captured_;
      captured_ = false;
      if (::GetCapture() == window_) ::ReleaseCapture();
      // A release without a press here (the press started a drag or a menu elsewhere) is not a click.
      if (wasCaptured) events_.OnLabelMouseUp(id_, ButtonOfMessage(message), CurrentShiftState());
      return 0;
    }
    case WM_CAPTURECHANGED:
      captured_ = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      events_.OnLabelDoubleClick(id_);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

void LabelWindow::Paint() {
  PAINTSTRUCT paint{};
  const HDC target = ::BeginPaint(window_, &paint);
  RECT client{};
  ::GetClientRect(window_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width > 0 && height > 0) {
    // Drawn off screen first: a label repainted on every selection change must not flicker.
    const HDC dc = ::CreateCompatibleDC(target);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
    const HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);

    const LabelColors& colors = model_.Colors();
    const HBRUSH back = ::CreateSolidBrush(ToColorRef(colors.back));
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);

    const HGDIOBJ oldFont = ::SelectObject(dc, fonts_.Get(model_.font));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(colors.text));
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
    switch (model_.align) {
      case StaticTextLabel::Align::Center:
        format |= DT_CENTER;
        break;
      case StaticTextLabel::Align::Right:
        format |= DT_RIGHT;
        break;
      case StaticTextLabel::Align::Left:
        format |= DT_LEFT;
        break;
    }
    // Captions come in display form, with "&" doubled: drawn as one "&".
    RECT text = client;
    ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(model_.caption.c_str()), static_cast<int>(model_.caption.size()),
                &text, format);
    ::SelectObject(dc, oldFont);

    if (model_.FBorderFlg) {
      const HBRUSH frame = ::CreateSolidBrush(ToColorRef(model_.FBorderColor));
      ::FrameRect(dc, &client, frame);
      ::DeleteObject(frame);
    }
    ::BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  ::EndPaint(window_, &paint);
}

MouseButton ButtonOfMessage(UINT message) {
  switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return MouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return MouseButton::Middle;
    default:
      return MouseButton::Left;
  }
}

ShiftState CurrentShiftState() {
  ShiftState shift = 0;
  if (::GetKeyState(VK_SHIFT) < 0) shift |= kShiftKey;
  if (::GetKeyState(VK_CONTROL) < 0) shift |= kCtrlKey;
  if (::GetKeyState(VK_MENU) < 0) shift |= kAltKey;
  return shift;
}

}  // namespace zelvar::ui::win32
