// Threads: a thread function object started on its own std::thread.
#pragma once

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

class IThread {
 public:
  IThread() = default;
  ~IThread();  // joins a thread still running
  IThread(const IThread&) = delete;
  IThread& operator=(const IThread&) = delete;

  // Runs fn on a new thread; initPM is accepted for the default setting and ignored.
  void start(const IReference<IThreadFn>& fn, bool initPM = true);
  TID id() const { return id_; }
  bool isStarted() const { return id_ != 0; }

 private:
  TID id_ = 0;
};
