#include "platform/win32/hook_thread.h"

#include "platform/win32/system_error.h"

namespace zelvar::platform::win32 {
namespace {

constexpr wchar_t kHookThreadClass[] = L"ZelvarHookThread";
// Sent to the thread's window: lParam points at the call to run.
constexpr UINT kRunCall = WM_APP + 0x48;

}  // namespace

HookThread::HookThread() {
  const UniqueHandle started(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!started) ThrowLastError();
  std::exception_ptr startError;
  thread_ = std::thread([this, event = started.get(), &startError] { Loop(event, &startError); });
  ::WaitForSingleObject(started.get(), INFINITE);
  if (window_ == nullptr) {
    thread_.join();
    if (startError) std::rethrow_exception(startError);
    ThrowSystemError(ERROR_INVALID_WINDOW_HANDLE);
  }
}

HookThread::~HookThread() {
  // The thread leaves its loop, and its window goes on it.
  if (!::PostMessageW(window_, WM_CLOSE, 0, 0)) ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

void HookThread::Loop(HANDLE started, std::exception_ptr* startError) {
  threadId_ = ::GetCurrentThreadId();
  // Made, used and destroyed on this thread: when the loop ends, however it
  // ends, the window goes with this frame.
  OwnedWindow window;
  try {
    EnsureWindowClass(kHookThreadClass);
    window.Create({.className = kHookThreadClass, .parent = HWND_MESSAGE}, this);
    window_ = window.get();
  } catch (...) {
    *startError = std::current_exception();
  }
  const bool running = window_ != nullptr;
  ::SetEvent(started);  // `started` and `startError` belong to the constructor, which goes on from here
  if (!running) return;
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
}

void HookThread::Run(const std::function<void()>& call) {
  if (IsCurrentThread()) {
    call();
    return;
  }
  // Sent, not posted: the caller waits, and meanwhile still answers what is
  // sent to its own windows.
  Call request{&call, nullptr};
  ::SendMessageW(window_, kRunCall, 0, reinterpret_cast<LPARAM>(&request));
  if (request.error) std::rethrow_exception(request.error);
}

LRESULT HookThread::OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kRunCall: {
      auto* request = reinterpret_cast<Call*>(lParam);
      try {
        (*request->body)();
      } catch (...) {
        request->error = std::current_exception();
      }
      return 0;
    }
    case WM_CLOSE:
      // The loop ends; its window goes as Loop returns.
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace zelvar::platform::win32
