// Control-program services used by the drawing thread and the Quit command.
#pragma once

#include "platform/pmtypes.h"
#include "platform/thread.h"

constexpr unsigned long PRTYS_PROCESS = 0;
constexpr unsigned long PRTYS_THREAD = 2;
constexpr unsigned long PRTYC_NOCHANGE = 0;
constexpr unsigned long PRTYC_IDLETIME = 1;
constexpr unsigned long PRTYC_REGULAR = 2;
constexpr unsigned long EXIT_THREAD = 0;
constexpr unsigned long EXIT_PROCESS = 1;
constexpr unsigned long DCWW_WAIT = 0;
constexpr unsigned long DCWW_NOWAIT = 1;

constexpr unsigned long NO_ERROR = 0;
constexpr unsigned long ERROR_INVALID_PARAMETER = 87;
constexpr unsigned long ERROR_THREAD_NOT_TERMINATED = 294;
constexpr unsigned long ERROR_INVALID_THREADID = 309;

unsigned long DosSleep(unsigned long milliseconds);
// PRTYS_THREAD with PRTYC_IDLETIME puts the thread into SCHED_IDLE, PRTYC_REGULAR
// back into SCHED_OTHER; id 0 is the calling thread, else a thread IThread started.
// The level change is not used on Linux.
unsigned long DosSetPriority(unsigned long scope, unsigned long priorityClass, long delta, unsigned long id);
// Off: the idle-time class leaves threads at normal priority. Test programs
// turn it off, since beside other busy tests an idle-class thread barely runs.
void DosEnableIdleClass(bool enabled);
// Ends the calling thread started by IThread, unwinding its stack. On any other
// thread, and with EXIT_PROCESS, ends the process with result as its status.
[[noreturn]] void DosExit(unsigned long action, unsigned long result);
// Waits until the thread has ended (joins it). Waiting for a thread already
// waited for, or never started, returns at once. A thread cannot wait for itself
// (ERROR_INVALID_THREADID). With DCWW_NOWAIT a thread still running gives
// ERROR_THREAD_NOT_TERMINATED.
unsigned long DosWaitThread(TID* tid, unsigned long option);

// Anchor blocks need no setup here; each call hands out a new non-zero one.
HAB WinInitialize(unsigned long options);
bool WinTerminate(HAB hab);
