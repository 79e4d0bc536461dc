// The drawing thread's request: one mutex and one condition for every wait.
#include "plot/drawrequest.h"

// Checks and writes under the lock, so a redraw racing with TM_STOP cannot overwrite it.
void ADrawRequest::set(long msg) {
  std::lock_guard<std::mutex> g(lock_);
  if (word_.load(std::memory_order_relaxed) == TM_STOP) return;
  word_.store(static_cast<std::int32_t>(msg), std::memory_order_release);
  // take() and waitFor() sleep on this one condition; waking a single waiter might pick one that
  // takes nothing.
  changed_.notify_all();
}

long ADrawRequest::take() {
  std::unique_lock<std::mutex> g(lock_);
  changed_.wait(g, [this] { return isRequest(word_.load(std::memory_order_relaxed)); });
  const long msg = word_.load(std::memory_order_relaxed);
  // Cleared under the lock that read it, so a later redraw stays queued.
  if (msg == TM_REDRAW) word_.store(static_cast<std::int32_t>(TM_IDLE), std::memory_order_release);
  return msg;
}

bool ADrawRequest::waitFor(std::chrono::nanoseconds limit) const {
  std::unique_lock<std::mutex> g(lock_);
  return changed_.wait_for(g, limit, [this] { return isRequest(word_.load(std::memory_order_relaxed)); });
}
