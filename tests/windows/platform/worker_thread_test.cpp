// The worker runs jobs on a thread of its own, one after the other, and their
// completions on the thread that made it, from its message loop; a drain
// waits for a running job and runs its completion at once.

#include "platform/win32/worker_thread.h"

#include <atomic>
#include <vector>

#include "platform/win32_test_support.h"

namespace zelvar::platform::win32 {
namespace {

using testing::PumpUntil;

TEST(WorkerThreadWin32, JobsRunOffThisThreadInOrderAndTheirCompletionsRunHere) {
  WorkerThread worker;
  const DWORD ui = ::GetCurrentThreadId();
  std::vector<int> jobs;  // written by the worker only, read here after the completions
  std::vector<int> done;
  std::atomic<DWORD> jobThread{0};
  for (int i = 0; i < 3; ++i) {
    worker.Post(
        [&, i] {
          jobThread = ::GetCurrentThreadId();
          jobs.push_back(i);
        },
        [&, i] {
          EXPECT_EQ(::GetCurrentThreadId(), ui);
          done.push_back(i);
        });
  }
  // Nothing completes here until this thread processes its messages.
  ASSERT_TRUE(PumpUntil([&] { return done.size() == 3; }));
  EXPECT_EQ(done, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(jobs, (std::vector<int>{0, 1, 2}));
  EXPECT_NE(jobThread.load(), ui);
}

TEST(WorkerThreadWin32, DrainWaitsForTheRunningJobAndRunsItsCompletion) {
  WorkerThread worker;
  const UniqueHandle started(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::atomic<bool> finished{false};
  bool completed = false;
  worker.Post(
      [&] {
        ::SetEvent(started.get());
        ::Sleep(200);  // a long write
        finished = true;
      },
      [&] {
        EXPECT_TRUE(finished.load());
        completed = true;
      });
  ASSERT_EQ(::WaitForSingleObject(started.get(), 10000), WAIT_OBJECT_0);
  EXPECT_FALSE(finished.load());
  worker.Drain();
  EXPECT_TRUE(finished.load());
  EXPECT_TRUE(completed);  // without any message processed
}

}  // namespace
}  // namespace zelvar::platform::win32
