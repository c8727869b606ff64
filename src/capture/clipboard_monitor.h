#pragma once
// The clipboard listener as the update pipeline owns it: from construction to
// destruction every clipboard change posts the clip-changed message to the
// main window, whose handler runs the pipeline.

#include <memory>

#include "base/error.h"
#include "platform/platform.h"

namespace zelvar {

// The listener could not be started or stopped; the text is the system's.
class EClipBoardExError : public ZelvarError {
 public:
  using ZelvarError::ZelvarError;
};

class TClipBoardMonitor {
 public:
  // Starts listening; EClipBoardExError when the system refuses.
  explicit TClipBoardMonitor(platform::IClipboardListenerFactory& listeners);
  // Stops listening; at this point a refusal can only be ignored.
  ~TClipBoardMonitor();
  TClipBoardMonitor(const TClipBoardMonitor&) = delete;
  TClipBoardMonitor& operator=(const TClipBoardMonitor&) = delete;

  // Stops listening now; EClipBoardExError when the system refuses.
  void Stop();

 private:
  std::unique_ptr<platform::IClipboardListener> listener_;
};

}  // namespace zelvar
