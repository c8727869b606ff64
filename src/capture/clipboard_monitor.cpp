#include "capture/clipboard_monitor.h"

namespace zelvar {

TClipBoardMonitor::TClipBoardMonitor(platform::IClipboardListenerFactory& listeners) {
  try {
    listener_ = listeners.Listen();
  } catch (const std::exception& e) {
    throw EClipBoardExError(ErrorText(e));
  }
}

TClipBoardMonitor::~TClipBoardMonitor() = default;

void TClipBoardMonitor::Stop() {
  if (!listener_) return;
  // Released whatever the answer: a listener that refused to stop is not asked again.
  const auto listener = std::move(listener_);
  try {
    listener->Stop();
  } catch (const std::exception& e) {
    throw EClipBoardExError(ErrorText(e));
  }
}

}  // namespace zelvar
