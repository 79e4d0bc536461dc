// A few threads kept for the whole of one long job (reading a large file):
// each step hands them tasks 0..n-1 and waits until every one is done, so a
// step costs a wake-up rather than starting threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class AWorkTeam {
 public:
  // threads in all, the calling one included; fewer when the system has none to give.
  explicit AWorkTeam(unsigned threads);
  ~AWorkTeam();
  AWorkTeam(const AWorkTeam&) = delete;
  AWorkTeam& operator=(const AWorkTeam&) = delete;

  // Runs task(0) .. task(tasks - 1), each once, on the team and the calling
  // thread, and returns when all are done. A task that throws ends the step:
  // no task is begun after it, and once the others have returned, the first
  // exception is thrown here, on the calling thread.
  void run(std::size_t tasks, const std::function<void(std::size_t)>& task);
  // Threads that take part in a step, the calling one included.
  unsigned size() const { return static_cast<unsigned>(helpers_.size()) + 1; }
  // The cores this process may run on (at least 1): a team larger than that
  // only takes turns.
  static unsigned cores();

 private:
  void serve();
  void takeTasks();

  std::mutex lock_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> helpers_;
  const std::function<void(std::size_t)>* task_ = nullptr;  // guarded by lock_ when set
  std::size_t tasks_ = 0;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::exception_ptr failure_;  // the step's first; guarded by lock_
  std::size_t step_ = 0;  // counts the steps handed out
  unsigned busy_ = 0;     // helpers still in the current step
  bool stop_ = false;
};
