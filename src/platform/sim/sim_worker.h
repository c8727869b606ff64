#pragma once
// The worker of the simulated platform: nothing runs by itself. A test
// decides when the oldest job runs (RunNext); its completion then waits in
// the message queue, as on Windows, until messages are processed. So a test
// can do anything between posting a write and its end, including a shut-down
// that drains the worker in the middle of it.

#include <deque>
#include <functional>
#include <memory>

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"

namespace zelvar::platform::sim {

class SimWorker final : public IWorker {
 public:
  explicit SimWorker(SimMessagePump& messages) : messages_(messages) {}
  void Post(std::function<void()> job, std::function<void()> done) override;
  // Runs every queued job, then the completions not run yet, until none is left.
  void Drain() override;

  // Runs the oldest queued job and posts its completion; false when none waits.
  bool RunNext();
  std::size_t Queued() const { return queued_.size(); }
  // Completions whose job has run but which have not run themselves.
  std::size_t Finished() const { return finished_->size(); }
  int Drains() const { return drains_; }

 private:
  struct Job {
    std::function<void()> job;
    std::function<void()> done;
  };
  void RunFinished();

  SimMessagePump& messages_;
  std::deque<Job> queued_;
  // Shared with the posted messages, which may outlive nothing but each other.
  std::shared_ptr<std::deque<std::function<void()>>> finished_ = std::make_shared<std::deque<std::function<void()>>>();
  int drains_ = 0;
};

}  // namespace zelvar::platform::sim
