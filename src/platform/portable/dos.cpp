/*
 * Sleeps the calling thread and hands out anchor blocks from an atomic counter starting at 1, so 0
 * means none.
 */
#include "platform/dos.h"

#include <atomic>
#include <chrono>
#include <thread>

unsigned long DosSleep(unsigned long milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return NO_ERROR;
}

HAB WinInitialize(unsigned long /*options*/) {
  static std::atomic<HAB> next{1};
  return next.fetch_add(1);
}

bool WinTerminate(HAB hab) { return hab != 0; }
