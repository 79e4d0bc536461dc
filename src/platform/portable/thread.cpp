#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>

#include "platform/dos.h"

struct IThread::Control {
  std::mutex joinLock;  // held while joining, so two waiters never join at once
  std::thread thread;
  TID id = 0;
  std::atomic<bool> ended{false};
};

namespace {

// The thread's own control, so it never waits on its own join lock.
thread_local const IThread::Control* ownControl = nullptr;

std::mutex registryLock;
std::map<TID, std::shared_ptr<IThread::Control>>& registry() {
  static std::map<TID, std::shared_ptr<IThread::Control>> threads;
  return threads;
}
std::atomic<TID> nextId{1};

std::shared_ptr<IThread::Control> find(TID id) {
  std::lock_guard<std::mutex> g(registryLock);
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second;
}

void forget(TID id) {
  std::lock_guard<std::mutex> g(registryLock);
  registry().erase(id);
}

// Joins the thread unless it is the caller itself; false in that case.
bool join(IThread::Control& c) {
  if (&c == ownControl) return false;
  std::lock_guard<std::mutex> g(c.joinLock);
  if (c.thread.joinable()) c.thread.join();
  return true;
}

void body(const std::shared_ptr<IThread::Control>& control, const IReference<IThreadFn>& fn) {
  ownControl = control.get();
  try {
    fn->run();
  } catch (const IThreadExit&) {
    // DosExit: the stack has unwound, the thread ends here.
  } catch (const std::exception& e) {
    // Nothing may end the program from a thread: this one ends, said once.
    std::fprintf(stderr, "corvala: a thread ended: %s\n", e.what());
  }
  control->ended = true;
}

}  // namespace

IThread::~IThread() {
  if (!control_) return;
  if (control_.get() == ownControl) {
    // A thread destroying its own IThread cannot wait for itself: let it run out.
    std::lock_guard<std::mutex> g(control_->joinLock);
    if (control_->thread.joinable()) control_->thread.detach();
  } else {
    join(*control_);
  }
  forget(control_->id);
}

void IThread::start(const IReference<IThreadFn>& fn, bool /*initPM*/) {
  if (!fn) return;
  if (control_) {
    join(*control_);
    forget(control_->id);
  }
  auto control = std::make_shared<Control>();
  control->id = nextId.fetch_add(1);
  {
    std::lock_guard<std::mutex> g(control->joinLock);
    control->thread = std::thread(body, control, fn);
  }
  {
    std::lock_guard<std::mutex> g(registryLock);
    registry()[control->id] = control;
  }
  control_ = std::move(control);
  id_ = control_->id;
}

unsigned long DosWaitThread(TID* tid, unsigned long option) {
  if (!tid || *tid == 0) return ERROR_INVALID_THREADID;
  const std::shared_ptr<IThread::Control> c = find(*tid);
  if (!c) return NO_ERROR;  // never started, or already waited for
  if (option == DCWW_NOWAIT && !c->ended) return ERROR_THREAD_NOT_TERMINATED;
  if (!join(*c)) return ERROR_INVALID_THREADID;
  forget(*tid);
  return NO_ERROR;
}

namespace {
std::atomic<bool> idleClassEnabled{true};
}  // namespace

void DosEnableIdleClass(bool enabled) { idleClassEnabled = enabled; }

unsigned long DosSetPriority(unsigned long scope, unsigned long priorityClass, long /*delta*/, unsigned long id) {
  if (scope != PRTYS_THREAD) return ERROR_INVALID_PARAMETER;
  if (priorityClass == PRTYC_NOCHANGE) return NO_ERROR;
  int policy = 0;
  if (priorityClass == PRTYC_IDLETIME) {
    policy = SCHED_IDLE;
  } else if (priorityClass == PRTYC_REGULAR) {
    policy = SCHED_OTHER;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  if (policy == SCHED_IDLE && !idleClassEnabled) policy = SCHED_OTHER;
  sched_param param{};
  param.sched_priority = 0;
  if (id == 0) return pthread_setschedparam(pthread_self(), policy, &param) == 0 ? NO_ERROR : ERROR_INVALID_PARAMETER;

  const std::shared_ptr<IThread::Control> c = find(id);
  if (!c) return ERROR_INVALID_THREADID;
  if (c.get() == ownControl) return pthread_setschedparam(pthread_self(), policy, &param) == 0 ? NO_ERROR : ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> g(c->joinLock);  // keeps the thread from being joined meanwhile
  if (!c->thread.joinable()) return ERROR_INVALID_THREADID;
  return pthread_setschedparam(c->thread.native_handle(), policy, &param) == 0 ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

[[noreturn]] void DosExit(unsigned long action, unsigned long result) {
  if (action == EXIT_THREAD && ownControl) throw IThreadExit{result};
  std::exit(static_cast<int>(result));
}
