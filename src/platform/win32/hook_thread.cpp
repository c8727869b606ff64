#include "platform/win32/hook_thread.h"

#include "platform/win32/callback_guard.h"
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
  DWORD startError = ERROR_SUCCESS;
  thread_ = std::thread([this, event = started.get(), &startError] { Loop(event, &startError); });
  ::WaitForSingleObject(started.get(), INFINITE);
  if (window_ == nullptr) {
    thread_.join();
    ThrowSystemError(startError);
  }
}

HookThread::~HookThread() {
  // The window goes on its own thread, which then leaves its loop.
  if (!::PostMessageW(window_, WM_CLOSE, 0, 0)) ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  thread_.join();
}

void HookThread::Loop(HANDLE started, DWORD* startError) {
  threadId_ = ::GetCurrentThreadId();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kHookThreadClass;
  if (::RegisterClassExW(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    *startError = ::GetLastError();
  } else {
    window_ = ::CreateWindowExW(0, kHookThreadClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) *startError = ::GetLastError();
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

LRESULT CALLBACK HookThread::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardCallback<LRESULT>(0, [&]() -> LRESULT {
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
        ::DestroyWindow(window);
        return 0;
      case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
      default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
  });
}

}  // namespace zelvar::platform::win32
