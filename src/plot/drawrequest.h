// What the drawing thread is asked to do next: draw again, stop, or nothing.
// Any thread may ask; the drawing thread waits for a request and, while a
// pass runs, looks between points whether a newer one has come.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

constexpr long TM_STOP = 4097, TM_REDRAW = 4098, TM_IDLE = 4099;

class ADrawRequest {
 public:
  // Stores msg and wakes every waiter once. From TM_STOP on nothing changes
  // it: a thread that is shutting down is not revived.
  void set(long msg);
  // The request as it stands: one atomic read, cheap enough between points.
  long get() const { return word_.load(std::memory_order_acquire); }
  // A redraw or a stop has been asked for and not yet taken.
  bool pending() const { return isRequest(get()); }
  // Blocks (no CPU) until a redraw or a stop is asked for. A redraw is taken
  // (the request goes back to TM_IDLE); a stop stays. Returns which it was.
  long take();
  // Waits until a redraw or a stop is asked for, or limit has passed; true
  // for a request. Takes nothing.
  bool waitFor(std::chrono::nanoseconds limit) const;

 private:
  static bool isRequest(long msg) { return msg == TM_REDRAW || msg == TM_STOP; }

  // Written only under lock_, so a waiter cannot miss a change between its
  // look and its wait; read without it by the pass.
  std::atomic<std::int32_t> word_{static_cast<std::int32_t>(TM_IDLE)};
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
};
