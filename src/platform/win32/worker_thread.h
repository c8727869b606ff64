#pragma once
// The worker of Zelvar.exe: one thread that runs the posted jobs in order.
// A finished job's completion is handed to a message-only window of the
// user-interface thread, so it runs there from the message loop (also from
// the loops that run inside waits and message boxes).
//
// Made and destroyed on the user-interface thread. Destroying it waits for
// the job that is running and drops the ones not started.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "platform/win32/handles.h"
#include "platform/win32/windows_api.h"

namespace zelvar::platform::win32 {

class WorkerThread final : public IWorker {
 public:
  // Throws PlatformError when the window or the thread cannot be made.
  WorkerThread();
  ~WorkerThread() override;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> job, std::function<void()> done) override;
  void Drain() override;

  bool IsWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Job {
    std::function<void()> job;
    std::function<void()> done;
  };
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Loop();
  // Runs the completions of the finished jobs, oldest first (user-interface thread).
  void RunFinished();

  UniqueWindow window_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queued_;                      // guarded by mutex_
  std::deque<std::function<void()>> finished_;  // guarded by mutex_
  bool running_ = false;                        // a job is running; guarded by mutex_
  bool stopping_ = false;                       // guarded by mutex_
  std::thread thread_;
};

}  // namespace zelvar::platform::win32
