#include "output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The hidden file of the run, for the signal handler (which may only use
// what is async-signal-safe: a fixed buffer and unlink).
char pendingPath[4096];

void removeAndDie(int sig) {
  if (pendingPath[0] != '\0') ::unlink(pendingPath);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void catchSignals() {
  struct sigaction sa {};
  sa.sa_handler = removeAndDie;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGABRT}) ::sigaction(sig, &sa, nullptr);
  // Past a file-size limit a write should fail (and be reported), not end the program.
  ::signal(SIGXFSZ, SIG_IGN);
}

void blockSignals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGABRT}) sigaddset(&set, sig);
  ::sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// Called with the signals blocked.
void setPending(const std::string& path) {
  if (path.size() < sizeof pendingPath) {
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  } else {
    pendingPath[0] = '\0';
  }
}

std::string reason(const std::string& target, const std::error_code& ec) {
  return "cannot write '" + target + "': " + ec.message();
}

}  // namespace

PendingOutput::PendingOutput(const std::string& target) : target_(target) {
  catchSignals();
  blockSignals(true);  // no interrupt between creating the file and noting it
  const std::error_code ec = file_.begin(target);
  if (!ec) setPending(file_.path());
  blockSignals(false);
  if (ec) error_ = reason(target, ec);
}

PendingOutput::~PendingOutput() {
  blockSignals(true);
  file_.discard();
  setPending("");
  blockSignals(false);
}

bool PendingOutput::commit() {
  blockSignals(true);
  const std::error_code ec = file_.commit();
  setPending("");
  blockSignals(false);
  if (ec) error_ = reason(target_, ec);
  return !ec;
}
