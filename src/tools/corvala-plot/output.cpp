#include "output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(sig, &sa, nullptr);
  // Past a file-size limit a write should fail (and be reported), not end the program.
  ::signal(SIGXFSZ, SIG_IGN);
}

void blockSignals(bool block) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&set, sig);
  ::sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void setPending(const std::string& path) {
  blockSignals(true);
  if (path.size() < sizeof pendingPath) {
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
  } else {
    pendingPath[0] = '\0';
  }
  blockSignals(false);
}

std::string reason(const std::string& target, int err) {
  return "cannot write '" + target + "': " + std::strerror(err);
}

}  // namespace

PendingOutput::PendingOutput(const std::string& target) : target_(target) {
  const std::size_t slash = target.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  const std::string ext = dot == std::string::npos ? "" : base.substr(dot);
  if (base.empty()) {
    error_ = reason(target, EISDIR);
    return;
  }
  std::string name = dir + "." + base + ".XXXXXX" + ext;
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  catchSignals();
  blockSignals(true);  // no interrupt between creating the file and noting it
  const int fd = ::mkostemps(buf.data(), static_cast<int>(ext.size()), O_CLOEXEC);
  const int err = errno;
  if (fd >= 0) {
    path_ = buf.data();
    setPending(path_);
  }
  blockSignals(false);
  if (fd < 0) {
    error_ = reason(target, err);
    return;
  }
  // The picture gets the permissions a newly created file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
}

PendingOutput::~PendingOutput() {
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  setPending("");
}

bool PendingOutput::commit() {
  if (path_.empty()) return false;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    error_ = reason(target_, errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  if (::rename(path_.c_str(), target_.c_str()) != 0) {
    error_ = reason(target_, errno);
    return false;
  }
  path_.clear();
  setPending("");
  return true;
}
