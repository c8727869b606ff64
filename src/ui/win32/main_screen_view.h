#pragma once
// The main screen on Windows: the main window itself, shown as the borderless
// topmost pop-up list. This view creates the labels, the rules and the search
// box inside it, measures text, places and shows the window, and forwards the
// keyboard, the wheel, the pointer and the DPI notifications to the presenter.
// Every decision is the presenter's.

#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/windows_api.h"
#include "ui/main_screen_presenter.h"
#include "ui/win32/widgets.h"

namespace zelvar::ui::win32 {

// Messages of a window that a part of the program handles before the window does.
class IWindowMessageHandler {
 public:
  virtual ~IWindowMessageHandler() = default;
  // A result when the message was handled.
  virtual std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class MainScreenView final : public IMainScreenView, public IWindowMessageHandler, private ILabelEvents {
 public:
  // `window` is the main window; rowCount labels are created for the run.
  MainScreenView(HINSTANCE instance, HWND window, int rowCount);
  ~MainScreenView() override;
  MainScreenView(const MainScreenView&) = delete;
  MainScreenView& operator=(const MainScreenView&) = delete;

  // Events reach the presenter from now on.
  void Attach(MainScreenPresenter& presenter) { presenter_ = &presenter; }
  void Detach() { presenter_ = nullptr; }
  ITextMeasurer& Measurer() { return measurer_; }

  // ---- IMainScreenView ----
  ScreenPoint CursorPos() override;
  MonitorInfo MonitorNearestPoint(ScreenPoint point) override;
  MonitorInfo MonitorNearestWindow() override;
  int SystemPixelsPerInch() override;
  ScreenRect WindowBounds() override;
  void SetWindowBounds(const ScreenRect& bounds) override;
  bool IsShowing() override;
  void ShowWindow(bool makeForeground) override;
  void HideWindow() override;
  void BringToForeground() override;
  void SetOpacity(int alpha) override;
  void ApplyLayout(const MainScreenLayout& layout) override;
  void Repaint(const MainScreenState& state) override;
  void SetSearchBoxText(std::u16string_view text) override;
  void SetSearchBoxEnabled(bool enabled) override;
  bool SearchBoxHasFocus() override;
  void ReleaseMouseCapture() override;
  void BeginDragMove() override;

  // ---- IWindowMessageHandler ----
  std::optional<LRESULT> HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Label ids: the rows are 0 to rowCount - 1, the others follow.
  enum LabelId { kClipBoardTabId = 1000, kSnippetTabId, kAppDispId, kInfoId };

  // ---- ILabelEvents ----
  void OnLabelMouseEnter(int id) override;
  void OnLabelMouseMove(int id, bool leftButtonHeld) override;
  void OnLabelMouseDown(int id, MouseButton button) override;
  void OnLabelMouseUp(int id, MouseButton button, ShiftState shift) override;
  void OnLabelDoubleClick(int id) override;
  IHandlerDepth* HandlerDepth() override;

  void PaintFrame();
  static std::optional<TypeMainScreenTabType> TabOf(int id);
  static MonitorInfo DescribeMonitor(HMONITOR monitor);

  HINSTANCE instance_;
  HWND window_;
  FontCache fonts_;
  TextMeasuringSurface measurer_;
  MainScreenPresenter* presenter_ = nullptr;

  std::unique_ptr<LabelWindow> clipBoardTab_, snippetTab_, appDisp_, info_;
  std::vector<std::unique_ptr<LabelWindow>> rows_;
  // Null when the system could not make it: the screen works without it.
  platform::win32::OwnedWindow searchBox_;
  bool settingSearchText_ = false;
  bool searchBoxEnabled_ = false;

  MainScreenLayout layout_;
  bool laidOut_ = false;
  int panelHeight_ = 0;
  std::uint32_t frameColor_ = 0;
  std::uint32_t panelColor_ = 0x00FFFFFF;
  std::uint32_t linesColor_ = 0;
  int opacity_ = 255;
};

}  // namespace zelvar::ui::win32
