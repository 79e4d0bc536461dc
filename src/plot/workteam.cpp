/*
 * Splits a job into numbered tasks that the calling thread and a set of waiting helpers claim from
 * one atomic counter. run publishes a step under lock_ and raises step_, serve wakes on that
 * change, and both draw indices through takeTasks. A shared step ends only once busy_ has fallen
 * to zero, so the caller's task outlives its use.
 */
#include "plot/workteam.h"

#include <sched.h>

#include <algorithm>
#include <system_error>
#include <utility>

unsigned AWorkTeam::cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  // hardware_concurrency may return 0 when it cannot tell.
  return std::max(1u, std::thread::hardware_concurrency());
}

AWorkTeam::AWorkTeam(unsigned threads) {
  for (unsigned k = 1; k < threads; ++k) {
    try {
      helpers_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      break;  // the ones there are do the work
    }
  }
}

AWorkTeam::~AWorkTeam() {
  {
    std::lock_guard<std::mutex> g(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : helpers_) t.join();
}

void AWorkTeam::takeTasks() {
  while (!failed_.load(std::memory_order_relaxed)) {
    const std::size_t k = next_.fetch_add(1);
    if (k >= tasks_) return;
    try {
      (*task_)(k);
    } catch (...) {
      std::lock_guard<std::mutex> g(lock_);
      if (!failure_) failure_ = std::current_exception();
      failed_ = true;
    }
  }
}

void AWorkTeam::run(std::size_t tasks, const std::function<void(std::size_t)>& task) {
  if (tasks == 0) return;
  if (helpers_.empty() || tasks == 1) {
    for (std::size_t k = 0; k < tasks; ++k) task(k);
    return;
  }
  {
    std::lock_guard<std::mutex> g(lock_);
    task_ = &task;
    tasks_ = tasks;
    next_ = 0;
    failed_ = false;
    failure_ = nullptr;
    // Every helper counts, even one that wakes too late to get a task, so none is still in
    // takeTasks when the next step is set up.
    busy_ = static_cast<unsigned>(helpers_.size());
    ++step_;
  }
  wake_.notify_all();
  takeTasks();
  std::unique_lock<std::mutex> g(lock_);
  done_.wait(g, [this] { return busy_ == 0; });
  task_ = nullptr;
  // Every helper is done with the caller's task: it may go now.
  if (std::exception_ptr e = std::exchange(failure_, nullptr)) {
    g.unlock();
    std::rethrow_exception(e);
  }
}

void AWorkTeam::serve() {
  std::size_t seen = 0;
  std::unique_lock<std::mutex> g(lock_);
  for (;;) {
    // Comparing step_ with seen lets a helper that was not yet waiting at the notify still find
    // the new step.
    wake_.wait(g, [&] { return stop_ || step_ != seen; });
    if (stop_) return;
    seen = step_;
    g.unlock();
    takeTasks();
    g.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}
