// Threads and the control-program services the drawing thread and Quit use.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/dos.h"
#include "platform/thread.h"

namespace {

using namespace std::chrono_literals;

// The scheduling policy of the calling thread.
int policyOfThisThread() {
  // No policy has the value -1, so a failed query matches none of the expected ones.
  int policy = -1;
  sched_param param{};
  pthread_getschedparam(pthread_self(), &policy, &param);
  return policy;
}

// Lets a lambda serve as a thread's function. The lambdas here capture locals by reference, so
// each test has the thread finished before those go.
class FnThread : public IThreadFn {
 public:
  explicit FnThread(std::function<void()> fn) : fn_(std::move(fn)) {}
  void run() override { fn_(); }

 private:
  std::function<void()> fn_;
};

IReference<IThreadFn> fnOf(std::function<void()> fn) { return std::make_shared<FnThread>(std::move(fn)); }

struct Flag {
  std::atomic<bool> set{false};
};

// Put on a thread's stack, it shows whether leaving that thread destroyed its locals.
struct SetsOnDestruction {
  Flag& flag;
  ~SetsOnDestruction() { flag.set = true; }
};

TEST(IThread, RunsTheFunctionOnAThreadOfItsOwn) {
  std::atomic<bool> elsewhere{false};
  const auto caller = std::this_thread::get_id();
  IThread a;
  IThread b;
  EXPECT_FALSE(a.isStarted());
  a.start(fnOf([&] { elsewhere = std::this_thread::get_id() != caller; }));
  b.start(fnOf([] {}));
  EXPECT_NE(a.id(), 0u);
  EXPECT_NE(a.id(), b.id());
  TID id = a.id();
  // The wait makes the result final; elsewhere starts false and would fail if read too early.
  EXPECT_EQ(DosWaitThread(&id, DCWW_WAIT), NO_ERROR);
  EXPECT_TRUE(elsewhere);
}

struct Counter {
  std::atomic<int> calls{0};
  void bump() { ++calls; }
};

TEST(IThread, MemberFunctionObjectCallsTheMember) {
  Counter counter;
  {
    // The inner scope ends the thread object, whose destructor waits, so the count is final when
    // checked.
    IThread thread;
    thread.start(std::make_shared<IThreadMemberFn<Counter>>(counter, &Counter::bump));
  }
  EXPECT_EQ(counter.calls, 1);
}

TEST(IThread, DestructorWaitsForARunningThread) {
  Flag done;
  {
    IThread thread;
    thread.start(fnOf([&] {
      // Long enough for the destructor to start while the function still sleeps; one that did not
      // wait would find done unset.
      std::this_thread::sleep_for(30ms);
      done.set = true;
    }));
  }
  EXPECT_TRUE(done.set);
}

TEST(DosExit, UnwindsTheThreadAndEndsIt) {
  Flag unwound;
  Flag after;
  IThread thread;
  thread.start(fnOf([&] {
    // DosExit must leave the function by way of this guard's destructor, and the statement after
    // it must not run.
    SetsOnDestruction guard{unwound};
    DosExit(EXIT_THREAD, 0);
    after.set = true;  // never reached
  }));
  TID id = thread.id();
  EXPECT_EQ(DosWaitThread(&id, DCWW_WAIT), NO_ERROR);
  EXPECT_TRUE(unwound.set);
  EXPECT_FALSE(after.set);
}

TEST(DosWaitThread, WaitsOnceAndThenReturnsAtOnce) {
  // Holds the thread in its loop, so the wait without blocking is sure to find it running.
  std::atomic<bool> release{false};
  IThread thread;
  thread.start(fnOf([&] {
    while (!release) std::this_thread::sleep_for(1ms);
  }));
  TID id = thread.id();
  EXPECT_EQ(DosWaitThread(&id, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
  release = true;
  EXPECT_EQ(DosWaitThread(&id, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(DosWaitThread(&id, DCWW_WAIT), NO_ERROR);  // already waited for
  TID never = 999999;
  // An id that belongs to no thread counts as ended, just like one already waited for; only a
  // missing id is an error.
  EXPECT_EQ(DosWaitThread(&never, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(DosWaitThread(nullptr, DCWW_WAIT), ERROR_INVALID_THREADID);
}

TEST(DosWaitThread, AThreadCannotWaitForItself) {
  std::atomic<unsigned long> rc{NO_ERROR};
  std::atomic<TID> own{0};
  std::atomic<bool> go{false};
  IThread thread;
  thread.start(fnOf([&] {
    while (!go) std::this_thread::sleep_for(1ms);
    TID id = own;
    rc = DosWaitThread(&id, DCWW_WAIT);
  }));
  // The id is known only after start(), so the thread spins until go, which is set after own.
  // Otherwise it could wait for id 0.
  own = thread.id();
  go = true;
  TID id = thread.id();
  EXPECT_EQ(DosWaitThread(&id, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(rc, ERROR_INVALID_THREADID);
}

TEST(DosSetPriority, IdleTimeClassIsSchedIdleForTheCaller) {
  DosEnableIdleClass(true);  // test programs run with it off
  // Turns the class off again however the test ends. It is declared before the thread, so it is
  // destroyed after the thread has ended.
  struct Restore {
    ~Restore() { DosEnableIdleClass(false); }
  } restore;
  std::atomic<unsigned long> rc{1};
  std::atomic<int> policy{-1};
  std::atomic<int> callerPolicy{-1};
  IThread thread;
  thread.start(fnOf([&] {
    rc = DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0);
    // Read on the thread itself, because the policy belongs to the thread that asked; the caller's
    // is read separately below.
    policy = policyOfThisThread();
  }));
  TID id = thread.id();
  DosWaitThread(&id, DCWW_WAIT);
  callerPolicy = policyOfThisThread();
  EXPECT_EQ(rc, NO_ERROR);
  EXPECT_EQ(policy, SCHED_IDLE);
  EXPECT_NE(callerPolicy, SCHED_IDLE);  // only the calling thread changed
}

TEST(DosSetPriority, DisabledIdleClassKeepsTheThreadAtNormalPriority) {
  DosEnableIdleClass(false);
  std::atomic<int> policy{-1};
  IThread thread;
  thread.start(fnOf([&] {
    // The call still reports success when the class is off, so callers need not care; only the
    // policy shows that nothing changed.
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0), NO_ERROR);
    policy = policyOfThisThread();
  }));
  TID id = thread.id();
  DosWaitThread(&id, DCWW_WAIT);
  EXPECT_EQ(policy, SCHED_OTHER);
}

TEST(DosSetPriority, UnknownScopeOrClassIsRefused) {
  EXPECT_EQ(DosSetPriority(PRTYS_PROCESS, PRTYC_IDLETIME, 0, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, 77, 0, 0), ERROR_INVALID_PARAMETER);
  // Scope and class are valid here, so the refusal comes from the thread id alone.
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 999999), ERROR_INVALID_THREADID);
}

TEST(AnchorBlock, EachThreadGetsOneAndGivesItBack) {
  // Both calls come from the same thread and still give different handles. Zero is no handle, and
  // giving it back is refused.
  const HAB a = WinInitialize(0);
  const HAB b = WinInitialize(0);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(WinTerminate(a));
  EXPECT_FALSE(WinTerminate(0));
}

}  // namespace
