#include "ui/win32/main_screen_view.h"

#include <shellscalingapi.h>
#include <windowsx.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace zelvar::ui::win32 {

namespace {

using platform::win32::PaintGuard;
using platform::win32::SavedDcState;
using platform::win32::ToWide;
using platform::win32::UniqueBrush;
using platform::win32::WindowDc;

constexpr int kSearchBoxId = 2000;
constexpr int kSearchBoxMaxLength = 100;

}  // namespace

MainScreenView::MainScreenView(HINSTANCE instance, HWND window, int rowCount)
    : instance_(instance), window_(window), measurer_(fonts_) {
  ILabelEvents& events = *this;
  clipBoardTab_ = std::make_unique<LabelWindow>(instance, window, kClipBoardTabId, fonts_, events);
  snippetTab_ = std::make_unique<LabelWindow>(instance, window, kSnippetTabId, fonts_, events);
  appDisp_ = std::make_unique<LabelWindow>(instance, window, kAppDispId, fonts_, events);
  info_ = std::make_unique<LabelWindow>(instance, window, kInfoId, fonts_, events);
  rows_.reserve(static_cast<std::size_t>(rowCount));
  for (int i = 0; i < rowCount; ++i) rows_.push_back(std::make_unique<LabelWindow>(instance, window, i, fonts_, events));

  try {
    searchBox_.CreateControl({.className = L"EDIT",
                              .style = WS_CHILD | ES_AUTOHSCROLL | ES_LEFT,
                              .parent = window,
                              .childId = kSearchBoxId,
                              .instance = instance});
    ::SendMessageW(searchBox_.get(), EM_LIMITTEXT, kSearchBoxMaxLength, 0);
    ::EnableWindow(searchBox_.get(), FALSE);
  } catch (const platform::PlatformError&) {
    // Without the box the screen still lists and pastes.
  }
  // The labels and the box paint themselves; the frame painting leaves them alone.
  const LONG_PTR style = ::GetWindowLongPtrW(window_, GWL_STYLE);
  ::SetWindowLongPtrW(window_, GWL_STYLE, style | WS_CLIPCHILDREN);
}

// The search box and the labels go with their owners; the main window stays.
MainScreenView::~MainScreenView() { presenter_ = nullptr; }

// ---- Geometry ----------------------------------------------------------------------

MonitorInfo MainScreenView::DescribeMonitor(HMONITOR monitor) {
  MonitorInfo info;
  if (monitor == nullptr) return info;
  MONITORINFO data{};
  data.cbSize = sizeof(data);
  if (!::GetMonitorInfoW(monitor, &data)) return info;
  info.bounds = {data.rcMonitor.left, data.rcMonitor.top, data.rcMonitor.right - data.rcMonitor.left,
                 data.rcMonitor.bottom - data.rcMonitor.top};
  UINT dpiX = 0;
  UINT dpiY = 0;
  if (::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK || dpiX == 0) dpiX = 96;
  info.dpi = static_cast<int>(dpiX);
  info.pixelsPerInch = static_cast<int>(dpiX);
  return info;
}

ScreenPoint MainScreenView::CursorPos() {
  POINT p{};
  ::GetCursorPos(&p);
  return {p.x, p.y};
}

MonitorInfo MainScreenView::MonitorNearestPoint(ScreenPoint point) {
  return DescribeMonitor(::MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST));
}

MonitorInfo MainScreenView::MonitorNearestWindow() {
  return DescribeMonitor(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
}

int MainScreenView::SystemPixelsPerInch() {
  const WindowDc screen(nullptr);
  const int ppi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
  return ppi > 0 ? ppi : 96;
}

ScreenRect MainScreenView::WindowBounds() {
  RECT r{};
  ::GetWindowRect(window_, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void MainScreenView::SetWindowBounds(const ScreenRect& bounds) {
  // A move onto a monitor of another DPI sends the DPI notification from in here.
  ::SetWindowPos(window_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE);
}

bool MainScreenView::IsShowing() { return ::IsWindowVisible(window_) != FALSE; }

void MainScreenView::ShowWindow(bool makeForeground) {
  if (!IsShowing()) ::ShowWindow(window_, SW_SHOWNOACTIVATE);
  ::SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (makeForeground) BringToForeground();
  ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void MainScreenView::HideWindow() { ::ShowWindow(window_, SW_HIDE); }

void MainScreenView::BringToForeground() {
  if (!::SetForegroundWindow(window_)) {
    // The system lets the program that has the user's input move the
    // foreground; joining its input for a moment lets the screen take it.
    const HWND foreground = ::GetForegroundWindow();
    const DWORD foregroundThread = foreground != nullptr ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
    const DWORD ownThread = ::GetCurrentThreadId();
    if (foregroundThread != 0 && foregroundThread != ownThread &&
        ::AttachThreadInput(ownThread, foregroundThread, TRUE)) {
      ::SetForegroundWindow(window_);
      ::AttachThreadInput(ownThread, foregroundThread, FALSE);
    }
  }
  ::SetFocus(searchBoxEnabled_ && searchBox_ ? searchBox_.get() : window_);
}

void MainScreenView::SetOpacity(int alpha) {
  opacity_ = std::clamp(alpha, 0, 255);
  const LONG_PTR exStyle = ::GetWindowLongPtrW(window_, GWL_EXSTYLE);
  if (opacity_ >= 255) {
    // Fully opaque: no layered window, which draws faster and never blends.
    if ((exStyle & WS_EX_LAYERED) != 0) ::SetWindowLongPtrW(window_, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
    return;
  }
  if ((exStyle & WS_EX_LAYERED) == 0) ::SetWindowLongPtrW(window_, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(window_, 0, static_cast<BYTE>(opacity_), LWA_ALPHA);
}

// ---- Parts ---------------------------------------------------------------------------

void MainScreenView::ApplyLayout(const MainScreenLayout& layout) {
  layout_ = layout;
  laidOut_ = true;
  const int b = layout.border;
  const auto place = [b](HWND part, const PartRect& r, HDWP batch) {
    return ::DeferWindowPos(batch, part, nullptr, b + r.left, b + r.top, std::max(0, r.width), std::max(0, r.height),
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  };
  HDWP batch = ::BeginDeferWindowPos(static_cast<int>(rows_.size()) + 5);
  if (batch != nullptr) batch = place(clipBoardTab_->Handle(), layout.clipboardTab, batch);
  if (batch != nullptr) batch = place(snippetTab_->Handle(), layout.snippetTab, batch);
  if (batch != nullptr) batch = place(appDisp_->Handle(), layout.appDisp, batch);
  if (batch != nullptr) batch = place(info_->Handle(), layout.info, batch);
  for (std::size_t i = 0; i < rows_.size() && batch != nullptr; ++i) {
    const PartRect r = i < layout.rows.size() ? layout.rows[i] : PartRect{};
    batch = place(rows_[i]->Handle(), r, batch);
  }
  if (searchBox_ && batch != nullptr) batch = place(searchBox_.get(), layout.searchBox, batch);
  if (batch != nullptr) ::EndDeferWindowPos(batch);

  if (searchBox_) {
    ::SendMessageW(searchBox_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(layout.searchFont)), FALSE);
    ::ShowWindow(searchBox_.get(), layout.searchBoxVisible ? SW_SHOWNA : SW_HIDE);
  }
  ::InvalidateRect(window_, nullptr, FALSE);
}

void MainScreenView::Repaint(const MainScreenState& state) {
  clipBoardTab_->Update(state.FLblClipBoardTab);
  snippetTab_->Update(state.FLblSnippetTab);
  appDisp_->Update(state.FLblAppDisp);
  info_->Update(state.FLblInfo);
  for (std::size_t i = 0; i < rows_.size() && i < state.FLblList.size(); ++i) rows_[i]->Update(state.FLblList[i]);
  frameColor_ = state.frameColor;
  panelColor_ = state.colors.panel;
  linesColor_ = state.colors.lines;
  panelHeight_ = state.panelHeight;
  ::InvalidateRect(window_, nullptr, FALSE);
  if (searchBox_) ::InvalidateRect(searchBox_.get(), nullptr, TRUE);
}

void MainScreenView::SetSearchBoxText(std::u16string_view text) {
  if (!searchBox_) return;
  settingSearchText_ = true;
  ::SetWindowTextW(searchBox_.get(), ToWide(text).c_str());
  settingSearchText_ = false;
}

void MainScreenView::SetSearchBoxEnabled(bool enabled) {
  searchBoxEnabled_ = enabled;
  if (!searchBox_) return;
  // A disabled box passes its clicks to the screen, which decides what they do.
  ::EnableWindow(searchBox_.get(), enabled ? TRUE : FALSE);
  if (::GetForegroundWindow() == window_) ::SetFocus(enabled ? searchBox_.get() : window_);
  ::InvalidateRect(searchBox_.get(), nullptr, TRUE);
}

bool MainScreenView::SearchBoxHasFocus() { return searchBox_ && ::GetFocus() == searchBox_.get(); }

void MainScreenView::ReleaseMouseCapture() { ::ReleaseCapture(); }

void MainScreenView::BeginDragMove() {
  ::ReleaseCapture();
  // The system's own move loop, as a drag of a caption would start.
  ::SendMessageW(window_, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

void MainScreenView::PaintFrame() {
  const PaintGuard paint(window_);
  const HDC dc = paint.dc();
  if (dc == nullptr) return;
  RECT client{};
  ::GetClientRect(window_, &client);
  {
    const UniqueBrush frame(::CreateSolidBrush(ToColorRef(frameColor_)));
    ::FillRect(dc, &client, frame.get());
  }
  if (!laidOut_) return;
  const int b = layout_.border;
  const RECT panel{b, b, b + layout_.panel.width, b + panelHeight_};
  {
    const UniqueBrush back(::CreateSolidBrush(ToColorRef(panelColor_)));
    ::FillRect(dc, &panel, back.get());
  }
  // The rules overhang the panel and are cut at its edges.
  const SavedDcState unclipped(dc);
  ::IntersectClipRect(dc, panel.left, panel.top, panel.right, panel.bottom);
  const UniqueBrush lines(::CreateSolidBrush(ToColorRef(linesColor_)));
  for (const PartRect* rule : {&layout_.line1, &layout_.line2, &layout_.line3}) {
    if (rule == &layout_.line3 && !layout_.line3Visible) continue;
    if (rule->height <= 0) continue;
    const RECT r{b + rule->left, b + rule->top, b + rule->Right(), b + rule->Bottom()};
    ::FillRect(dc, &r, lines.get());
  }
}

// ---- Events ----------------------------------------------------------------------------

IHandlerDepth* MainScreenView::HandlerDepth() { return presenter_ != nullptr ? presenter_->HandlerDepth() : nullptr; }

std::optional<LRESULT> MainScreenView::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Until this view is done with the message: an event may end the program,
  // and the end takes the view down.
  const HandlerDepthScope handler(HandlerDepth());
  MainScreenPresenter* presenter = presenter_;
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      PaintFrame();
      return 0;
    case WM_MOUSEACTIVATE:
      // A click never takes the activation from the program the user works in.
      return MA_NOACTIVATE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (searchBox_ && reinterpret_cast<HWND>(lParam) == searchBox_.get()) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const int colour = searchBoxEnabled_ ? COLOR_WINDOW : COLOR_BTNFACE;
        ::SetTextColor(dc, ::GetSysColor(searchBoxEnabled_ ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        ::SetBkColor(dc, ::GetSysColor(colour));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(colour));
      }
      return std::nullopt;
    default:
      break;
  }
  if (presenter == nullptr) return std::nullopt;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const int key = static_cast<int>(wParam);
      if (key == vk::kTab && presenter->OnDialogKey(key)) return 0;
      if (presenter->OnKeyDown(key, CurrentShiftState())) return 0;
      // Alt with an unhandled key keeps its system meaning.
      return message == WM_KEYDOWN ? std::optional<LRESULT>(0) : std::nullopt;
    }
    case WM_CHAR:
      // The keys were acted on as they went down; their characters mean nothing here.
      return 0;
    case WM_MOUSEWHEEL:
      presenter->OnMouseWheel(CurrentShiftState(), GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_MOUSEMOVE:
      presenter->OnMouseMove((wParam & MK_LBUTTON) != 0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const int b = laidOut_ ? layout_.border : 0;
      const ScreenPoint panelPoint{GET_X_LPARAM(lParam) - b, GET_Y_LPARAM(lParam) - b};
      presenter->OnPanelMouseDown(ButtonOfMessage(message), panelPoint);
      return 0;
    }
    case WM_ACTIVATEAPP:
      if (wParam == FALSE) presenter->OnDeactivate();
      return std::nullopt;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      presenter->OnDpiChanged(HIWORD(wParam), {suggested->left, suggested->top, suggested->right - suggested->left,
                                               suggested->bottom - suggested->top});
      return 0;
    }
    default:
      return std::nullopt;
  }
}

std::optional<TypeMainScreenTabType> MainScreenView::TabOf(int id) {
  if (id == kClipBoardTabId) return TypeMainScreenTabType::ClipBoardTab;
  if (id == kSnippetTabId) return TypeMainScreenTabType::SnippetTab;
  return std::nullopt;
}

void MainScreenView::OnLabelMouseEnter(int id) {
  if (presenter_ == nullptr) return;
  if (const auto tab = TabOf(id)) {
    presenter_->OnTabMouseEnter(*tab);
  } else if (id >= 0 && id < static_cast<int>(rows_.size())) {
    presenter_->OnRowMouseEnter(id);
  }
}

void MainScreenView::OnLabelMouseMove(int id, bool leftButtonHeld) {
  if (presenter_ == nullptr) return;
  // Rows do not move the window; tabs and the info line do, as the bare panel does.
  if (id >= 0 && id < static_cast<int>(rows_.size())) return;
  presenter_->OnMouseMove(leftButtonHeld);
}

void MainScreenView::OnLabelMouseDown(int id, MouseButton button) {
  if (presenter_ == nullptr) return;
  if (const auto tab = TabOf(id)) {
    presenter_->OnTabMouseDown(*tab, button);
  } else if (id == kAppDispId || id == kInfoId) {
    presenter_->OnInfoMouseDown();
  } else if (id >= 0 && id < static_cast<int>(rows_.size())) {
    presenter_->OnRowMouseDown(id);
  }
}

void MainScreenView::OnLabelMouseUp(int id, MouseButton button, ShiftState shift) {
  if (presenter_ == nullptr) return;
  if (const auto tab = TabOf(id)) {
    presenter_->OnTabMouseUp(*tab, button);
  } else if (id == kAppDispId || id == kInfoId) {
    presenter_->OnInfoMouseUp(button);
  } else if (id >= 0 && id < static_cast<int>(rows_.size())) {
    presenter_->OnRowMouseUp(id, button, shift);
  }
}

void MainScreenView::OnLabelDoubleClick(int id) {
  if (presenter_ != nullptr && TabOf(id)) presenter_->OnTabDoubleClick();
}

}  // namespace zelvar::ui::win32
