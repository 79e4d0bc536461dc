// Control-program services used by the drawing thread and the Quit command.
#pragma once

#include "platform/pmtypes.h"
#include "platform/thread.h"

constexpr unsigned long PRTYS_THREAD = 2;
constexpr unsigned long PRTYC_IDLETIME = 1;
constexpr unsigned long PRTYC_REGULAR = 2;
constexpr unsigned long EXIT_THREAD = 0;
constexpr unsigned long DCWW_WAIT = 0;

unsigned long DosSleep(unsigned long milliseconds);
// PRTYS_THREAD with PRTYC_IDLETIME puts the calling thread into SCHED_IDLE.
unsigned long DosSetPriority(unsigned long scope, unsigned long priorityClass, long delta, unsigned long id);
// Ends the calling thread started by IThread, unwinding its stack.
[[noreturn]] void DosExit(unsigned long action, unsigned long result);
// Waits until the thread has ended (joins it). Waiting for a thread already
// waited for, or never started, returns at once.
unsigned long DosWaitThread(TID* tid, unsigned long option);

HAB WinInitialize(unsigned long options);
bool WinTerminate(HAB hab);
