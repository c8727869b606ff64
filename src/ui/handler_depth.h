#pragma once
// The main window's count of running event handlers, as the main screen
// takes part in it.
//
// A handler of the screen may process window messages (enabling the search
// box does, and so does a right click before its item menu), and one of them
// may end the program: a close, the end of the session, a forwarded exit or
// restart. The end then writes the data at once but takes the screen and the
// services it shows down only when the outermost handler has returned. So
// every way into the screen's handlers is counted, and a handler that finds
// the program ending after processing messages does nothing more.

namespace zelvar {

class IHandlerDepth {
 public:
  virtual ~IHandlerDepth() = default;
  virtual void EnterHandler() = 0;
  // The outermost handler leaving may take the screen down: whoever called
  // it must not touch the screen afterwards.
  virtual void LeaveHandler() = 0;
  // The program has begun to end (or a close is on its way).
  virtual bool ProgramEnding() = 0;
};

// Counts one handler for its lifetime; null counts nothing. It keeps nothing
// of the screen, so the screen may be gone when it ends.
class HandlerDepthScope {
 public:
  explicit HandlerDepthScope(IHandlerDepth* depth) : depth_(depth) {
    if (depth_ != nullptr) depth_->EnterHandler();
  }
  ~HandlerDepthScope() {
    if (depth_ != nullptr) depth_->LeaveHandler();
  }
  HandlerDepthScope(const HandlerDepthScope&) = delete;
  HandlerDepthScope& operator=(const HandlerDepthScope&) = delete;

 private:
  IHandlerDepth* depth_;
};

}  // namespace zelvar
