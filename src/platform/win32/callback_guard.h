#pragma once
// The outer edge of every callback the system makes into the program: window,
// dialog and subclass procedures, hook procedures, enumeration callbacks.
//
// An exception must never unwind through the system's frames that lie between
// the message loop (or the keyboard input) and a procedure of ours: they are
// not C++, and nothing says what they do with one. The handlers further in
// catch the program's own errors where they know what to do; whatever else
// gets this far (memory running out, a length error, a fault of ours) is
// stopped here, shown as the program's other errors are shown, and the system
// gets a harmless answer. The program keeps running.

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/handles.h"
#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

// Hands the exception being handled to the error reporter. Only inside a catch block.
void ReportCallbackError() noexcept;

// Runs `body` and returns its result; when anything is thrown, reports it and
// returns `onError`, the answer that does nothing.
template <typename Result, typename Body>
Result GuardCallback(Result onError, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    ReportCallbackError();
    return onError;
  }
}

// What the user reads for an exception stopped at a callback's edge: the
// program's own error in its own words; memory running out and anything
// unforeseen in the message table's words.
std::u16string CallbackErrorText(const std::exception_ptr& error);

// Shows the errors stopped at callbacks' edges. One lives for the program's
// run, made on the user-interface thread.
//  - An error on that thread is shown at once, one box at a time: an error
//    while the box is open (a paint behind it failing again, say) is dropped
//    rather than stacked.
//  - An error on any other thread (the hook thread must answer the system at
//    once, never wait for a person) is posted here and shown from this
//    thread's message loop.
// With no reporter alive, errors are dropped.
class CallbackErrorReporter final : private IWindowMessages {
 public:
  using Show = std::function<void(std::u16string_view text)>;
  explicit CallbackErrorReporter(Show show);
  ~CallbackErrorReporter() override;
  CallbackErrorReporter(const CallbackErrorReporter&) = delete;
  CallbackErrorReporter& operator=(const CallbackErrorReporter&) = delete;

  void Report(std::u16string text) noexcept;

 private:
  LRESULT OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void ShowHere(const std::u16string& text) noexcept;

  Show show_;
  DWORD threadId_;
  bool showing_ = false;
  CallbackErrorReporter* previous_ = nullptr;
  OwnedWindow window_;
};

}  // namespace zelvar::platform::win32
