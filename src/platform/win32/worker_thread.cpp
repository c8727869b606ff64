#include "platform/win32/worker_thread.h"

#include "platform/win32/callback_guard.h"
#include "platform/win32/system_error.h"

namespace zelvar::platform::win32 {

namespace {

constexpr wchar_t kWorkerClass[] = L"ZelvarWorker";
// Posted to the worker's window when a job has finished.
constexpr UINT kJobFinished = WM_APP + 0x57;

}  // namespace

WorkerThread::WorkerThread() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWorkerClass;
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) ThrowSystemError(ERROR_CANNOT_FIND_WND_CLASS);
  // A message-only window: never shown, never enumerated, and its messages
  // come to this (the user-interface) thread.
  window_.reset(::CreateWindowExW(0, kWorkerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr));
  if (!window_) ThrowLastError();
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  thread_ = std::thread([this] { Loop(); });
}

WorkerThread::~WorkerThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queued_.clear();
  }
  changed_.notify_all();
  thread_.join();
  // Completions still due would find their owners gone: they are dropped
  // with the window.
  ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

void WorkerThread::Post(std::function<void()> job, std::function<void()> done) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queued_.push_back(Job{std::move(job), std::move(done)});
  }
  changed_.notify_all();
}

void WorkerThread::Loop() {
  for (;;) {
    Job next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
      if (stopping_) return;
      next = std::move(queued_.front());
      queued_.pop_front();
      running_ = true;
    }
    try {
      if (next.job) next.job();
    } catch (...) {
      // A job reports its own failures through its result; nothing may
      // leave this thread's function.
    }
    next.job = nullptr;  // what it captured goes here, off the user-interface thread
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_.push_back(std::move(next.done));
      running_ = false;
    }
    changed_.notify_all();
    ::PostMessageW(window_.get(), kJobFinished, 0, 0);
  }
}

void WorkerThread::Drain() {
  // A completion may post the next job; that one is waited for too.
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return queued_.empty() && !running_; });
    }
    RunFinished();
    const std::lock_guard<std::mutex> lock(mutex_);
    if (queued_.empty() && !running_) return;
  }
}

void WorkerThread::RunFinished() {
  for (;;) {
    std::function<void()> done;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (finished_.empty()) return;
      done = std::move(finished_.front());
      finished_.pop_front();
    }
    if (done) done();
  }
}

LRESULT CALLBACK WorkerThread::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return GuardCallback<LRESULT>(0, [&]() -> LRESULT {
    if (message == kJobFinished) {
      auto* worker = reinterpret_cast<WorkerThread*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
      if (worker != nullptr) worker->RunFinished();
      return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
  });
}

}  // namespace zelvar::platform::win32
