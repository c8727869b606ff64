#include "ui/main_screen_placement.h"

namespace zelvar {

int LeftBesidePoint(ScreenPoint p, const ScreenRect& monitor, int width) {
  const int rx = p.x - monitor.left;
  return rx + width < monitor.width ? p.x : p.x - width;
}

int TopBesidePoint(ScreenPoint p, int pointTop, int heightNow, int height) {
  const int ry = p.y - pointTop;
  if (ry + height < heightNow) return p.y;
  if (ry - height <= 0) return pointTop;
  return p.y - height;
}

ScreenRect KeepAboveMonitorBottom(const ScreenRect& window, const ScreenRect& monitor) {
  ScreenRect out = window;
  if (out.Bottom() > monitor.Bottom()) out.top = monitor.Bottom() - out.height;
  return out;
}

ScreenRect ClampIntoMonitor(const ScreenRect& window, const ScreenRect& monitor) {
  ScreenRect out = KeepAboveMonitorBottom(window, monitor);
  if (out.top < monitor.top) out.top = monitor.top;
  if (out.Right() > monitor.Right()) out.left = monitor.left + monitor.width - out.width;
  if (out.left < monitor.left) out.left = monitor.left;
  return out;
}

}  // namespace zelvar
