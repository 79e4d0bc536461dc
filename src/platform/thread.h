// Threads: a thread function object started on its own std::thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

class IThreadFn {
 public:
  virtual ~IThreadFn() = default;
  virtual void run() = 0;
};

template <class T>
class IThreadMemberFn : public IThreadFn {
 public:
  IThreadMemberFn(T& object, void (T::*fn)()) : object_(object), fn_(fn) {}
  void run() override { (object_.*fn_)(); }

 private:
  T& object_;
  void (T::*fn_)();
};

// A counted reference to a thread function.
template <class T>
using IReference = std::shared_ptr<T>;

using TID = unsigned long;

// Thrown by DosExit to unwind the calling thread; the thread started by IThread
// catches it. Not an std::exception, so handlers for those let it pass.
struct IThreadExit {
  unsigned long result = 0;
};

class IThread {
 public:
  IThread() = default;
  ~IThread();  // joins a thread still running
  IThread(const IThread&) = delete;
  IThread& operator=(const IThread&) = delete;

  // Runs fn on a new thread; initPM is accepted for the default setting and ignored.
  // A thread this object started before is joined first.
  void start(const IReference<IThreadFn>& fn, bool initPM = true);
  // The thread's identifier (1, 2, ... in the order threads were started; 0 before start).
  TID id() const { return id_; }
  bool isStarted() const { return id_ != 0; }

  struct Control;  // the std::thread and its join state, shared with DosWaitThread

 private:
  TID id_ = 0;
  std::shared_ptr<Control> control_;
};
