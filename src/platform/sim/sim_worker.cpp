#include "platform/sim/sim_worker.h"

namespace zelvar::platform::sim {

namespace {

// Runs the completions waiting in `finished`, oldest first; each runs once.
void RunAll(std::deque<std::function<void()>>& finished) {
  while (!finished.empty()) {
    auto done = std::move(finished.front());
    finished.pop_front();
    if (done) done();
  }
}

}  // namespace

void SimWorker::Post(std::function<void()> job, std::function<void()> done) {
  queued_.push_back(Job{std::move(job), std::move(done)});
}

bool SimWorker::RunNext() {
  if (queued_.empty()) return false;
  Job next = std::move(queued_.front());
  queued_.pop_front();
  try {
    if (next.job) next.job();
  } catch (...) {
    // As the real worker: a job that throws has still ended.
  }
  finished_->push_back(std::move(next.done));
  // A weak reference: a message still queued when the worker is gone does nothing.
  std::weak_ptr<std::deque<std::function<void()>>> finished = finished_;
  messages_.Post([finished] {
    if (auto alive = finished.lock()) RunAll(*alive);
  });
  return true;
}

void SimWorker::Drain() {
  ++drains_;
  // A completion may post the next job; that one is waited for too.
  do {
    while (RunNext()) {
    }
    RunFinished();
  } while (!queued_.empty());
}

void SimWorker::RunFinished() { RunAll(*finished_); }

}  // namespace zelvar::platform::sim
