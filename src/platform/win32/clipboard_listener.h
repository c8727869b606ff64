#pragma once
// The clipboard listener: a hidden window registered with
// AddClipboardFormatListener. On every WM_CLIPBOARDUPDATE it finds the main
// window by its class name and posts it the clip-changed message, so the
// pipeline runs from the main window's own message handling.

#include <memory>

#include "platform/platform.h"

namespace zelvar::platform::win32 {

class Win32ClipboardListeners final : public IClipboardListenerFactory {
 public:
  // Must be called on the thread that runs the message loop: the hidden
  // window belongs to the thread that creates it.
  std::unique_ptr<IClipboardListener> Listen() override;
};

}  // namespace zelvar::platform::win32
