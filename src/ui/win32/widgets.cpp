#include "ui/win32/widgets.h"

#include <algorithm>

#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace zelvar::ui::win32 {

using platform::win32::PaintGuard;
using platform::win32::SelectGuard;
using platform::win32::ToWide;
using platform::win32::UniqueBitmap;
using platform::win32::UniqueBrush;
using platform::win32::UniqueDc;
using platform::win32::UniqueFont;

// ---- FontCache ---------------------------------------------------------------

HFONT FontCache::Get(const ScreenFont& font) {
  const Key key{font.font.name, font.font.size, font.font.style, font.font.charset, font.pixelsPerInch};
  if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second.get();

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

  UniqueFont created(::CreateFontIndirectW(&description));
  if (!created) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  return fonts_.emplace(key, std::move(created)).first->second.get();
}

// ---- TextMeasuringSurface ------------------------------------------------------

TextMeasuringSurface::TextMeasuringSurface(FontCache& fonts) : fonts_(fonts), dc_(::CreateCompatibleDC(nullptr)) {
  if (!dc_) platform::win32::ThrowLastError();
}

int TextMeasuringSurface::TextWidth(const ScreenFont& font, std::u16string_view text) {
  if (text.empty()) return 0;
  const SelectGuard selected(dc_.get(), fonts_.Get(font));
  SIZE size{};
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  if (!::GetTextExtentPoint32W(dc_.get(), units, static_cast<int>(text.size()), &size)) return 0;
  return size.cx;
}

// ---- LabelWindow -----------------------------------------------------------------

LabelWindow::LabelWindow(HINSTANCE instance, HWND parent, int id, FontCache& fonts, ILabelEvents& events)
    : id_(id), fonts_(fonts), events_(events) {
  platform::win32::EnsureWindowClass(kLabelWindowClass, CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW), instance);
  window_.Create({.className = kLabelWindowClass,
                  .style = WS_CHILD | WS_CLIPSIBLINGS,
                  .parent = parent,
                  .childId = id,
                  .instance = instance},
                 this);
}

void LabelWindow::Update(const StaticTextLabel& model) {
  const bool captionChanged = model.caption != model_.caption;
  model_ = model;
  const HWND window = window_.get();
  if (window == nullptr) return;  // gone with the screen's window
  if (captionChanged) ::SetWindowTextW(window, ToWide(model_.caption).c_str());
  const bool visible = ::IsWindowVisible(window) != FALSE;
  if (visible != model_.visible) ::ShowWindow(window, model_.visible ? SW_SHOWNA : SW_HIDE);
  ::InvalidateRect(window, nullptr, FALSE);
}

LRESULT LabelWindow::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Ends after the label has finished with the message, which it may not outlive.
  const HandlerDepthScope handler(events_.HandlerDepth());
  return HandleMessage(window, message, wParam, lParam);
}

LRESULT LabelWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_MOUSEMOVE:
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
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
      ::SetCapture(window);
      captured_ = true;
      events_.OnLabelMouseDown(id_, ButtonOfMessage(message));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const bool wasCaptured = captured_;
      captured_ = false;
      if (::GetCapture() == window) ::ReleaseCapture();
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
  return ::DefWindowProcW(window, message, wParam, lParam);
}

void LabelWindow::Paint(HWND window) {
  const PaintGuard paint(window);
  RECT client{};
  ::GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (paint.dc() == nullptr || width <= 0 || height <= 0) return;

  // Drawn off screen first: a label repainted on every selection change must not flicker.
  const UniqueDc dc(::CreateCompatibleDC(paint.dc()));
  const UniqueBitmap bitmap(::CreateCompatibleBitmap(paint.dc(), width, height));
  if (!dc || !bitmap) return;
  const SelectGuard bitmapSelected(dc.get(), bitmap.get());

  const LabelColors& colors = model_.Colors();
  {
    const UniqueBrush back(::CreateSolidBrush(ToColorRef(colors.back)));
    ::FillRect(dc.get(), &client, back.get());
  }
  {
    const SelectGuard fontSelected(dc.get(), fonts_.Get(model_.font));
    ::SetBkMode(dc.get(), TRANSPARENT);
    ::SetTextColor(dc.get(), ToColorRef(colors.text));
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
    ::DrawTextW(dc.get(), reinterpret_cast<const wchar_t*>(model_.caption.c_str()),
                static_cast<int>(model_.caption.size()), &text, format);
  }
  if (model_.FBorderFlg) {
    const UniqueBrush frame(::CreateSolidBrush(ToColorRef(model_.FBorderColor)));
    ::FrameRect(dc.get(), &client, frame.get());
  }
  ::BitBlt(paint.dc(), 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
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
