#pragma once
// Where the main screen goes on the desktop: beside the point it opens at,
// turned to the left or upwards where it would leave the monitor, and pulled
// back into the monitor where it must stay whole. Pure arithmetic on
// rectangles in desktop coordinates.

namespace zelvar {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A monitor: its full rectangle (not only the work area) and its DPI. All
// zero when there is none.
struct MonitorInfo {
  ScreenRect bounds;
  int dpi = 0;            // effective DPI, the value pixel sizes are scaled with
  int pixelsPerInch = 0;  // the value font sizes are scaled with
  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

// Left edge of a window of `width` opening at p on monitor m: at p, or ending
// at p when it would reach the monitor's right edge.
int LeftBesidePoint(ScreenPoint p, const ScreenRect& monitor, int width);

// Top edge of a window of `height` opening at p: at p; else ending at p when
// it fits above; else at the top of the monitor the point is on (`pointTop`).
// `heightNow` is the height of the monitor the window is on after its move.
int TopBesidePoint(ScreenPoint p, int pointTop, int heightNow, int height);

// The window moved up so that it does not reach below the monitor.
ScreenRect KeepAboveMonitorBottom(const ScreenRect& window, const ScreenRect& monitor);

// The window moved into the monitor on every side it leaves it (bottom
// first, then top; right first, then left).
ScreenRect ClampIntoMonitor(const ScreenRect& window, const ScreenRect& monitor);

}  // namespace zelvar
