#include "platform/replacefile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kLinkHops = 40;
constexpr int kTempTries = 100;
// ".cv" and eight letters or digits: fits wherever the target's name fits.
constexpr int kTempLetters = 8;

std::error_code lastError() { return {errno, std::generic_category()}; }

class ReplaceCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "replace"; }
  std::string message(int r) const override {
    switch (static_cast<ReplaceRefusal>(r)) {
      case ReplaceRefusal::notRegular:
        return "Not a regular file";
    }
    return "Cannot be replaced";
  }
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Where name leads through its symbolic links, also to a file that does not
// exist yet; st is filled when it exists.
std::error_code resolve(const std::string& name, std::string& target, bool& exists, struct stat& st) {
  std::string path = name;
  for (int hops = 0; hops <= kLinkHops; ++hops) {
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return lastError();
      exists = false;
      target = path;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      target = path;
      return {};
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return lastError();
    if (n == 0 || static_cast<std::size_t>(n) >= link.size()) return std::make_error_code(std::errc::filename_too_long);
    link.resize(static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : folderOf(path) + "/" + link;
  }
  return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

std::string randomLetters() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned long long> counter{0};
  unsigned char bytes[kTempLetters] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    unsigned long long mix = static_cast<unsigned long long>(
                                 std::chrono::steady_clock::now().time_since_epoch().count()) ^
                             (static_cast<unsigned long long>(::getpid()) << 40) ^ (counter++ * 0x9e3779b97f4a7c15ull);
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = (mix >> 8) | (mix << 56);
    }
  }
  std::string s;
  for (unsigned char b : bytes) s += kLetters[b % (sizeof kLetters - 1)];
  return s;
}

// Hidden files that have a name, for the handler of the signals that end the
// program (which may only use what is async-signal-safe: these slots and
// unlinkat). A slot is taken by setting its folder last.
struct PendingName {
  std::atomic<int> dirFd{-1};
  char name[NAME_MAX + 1] = {};
};
constexpr int kPendingSlots = 16;
PendingName pending[kPendingSlots];

void removePendingAndEnd(int sig) {
  for (PendingName& p : pending) {
    const int dir = p.dirFd.load(std::memory_order_acquire);
    if (dir >= 0) ::unlinkat(dir, p.name, 0);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Once: the signals that end a program by default remove the hidden files
// first, then end it as they would have. A handler of the program's own
// is left in place.
void catchEndingSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction old {};
      if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) continue;
      struct sigaction sa {};
      sa.sa_handler = removePendingAndEnd;
      sigemptyset(&sa.sa_mask);
      ::sigaction(sig, &sa, nullptr);
    }
  });
}

int notePending(int dirFd, const std::string& name) {
  if (name.size() > NAME_MAX) return -1;
  catchEndingSignals();
  for (int i = 0; i < kPendingSlots; ++i) {
    int expected = -1;
    // -2 holds the slot while its name is filled in.
    if (!pending[i].dirFd.compare_exchange_strong(expected, -2, std::memory_order_acq_rel)) continue;
    std::memcpy(pending[i].name, name.c_str(), name.size() + 1);
    pending[i].dirFd.store(dirFd, std::memory_order_release);
    return i;
  }
  return -1;
}

void forgetPending(int& slot) {
  if (slot >= 0) pending[slot].dirFd.store(-1, std::memory_order_release);
  slot = -1;
}

}  // namespace

bool AReplaceFile::unnamedFiles = true;

const std::error_category& replaceCategory() {
  static const ReplaceCategory category;
  return category;
}

std::error_code make_error_code(ReplaceRefusal r) { return {static_cast<int>(r), replaceCategory()}; }

AReplaceFile::~AReplaceFile() { discard(); }

std::error_code AReplaceFile::begin(const std::string& name) {
  discard();
  inPlace_ = false;
  if (name.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  if (name.back() == '/') return std::make_error_code(std::errc::is_a_directory);
  std::string target;
  struct stat st {};
  if (const std::error_code ec = resolve(name, target, exists_, st)) return ec;
  if (exists_) {
    if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (!S_ISREG(st.st_mode)) return ReplaceRefusal::notRegular;
    // The folder's rights would let a rename go round the file's own.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return lastError();
    mode_ = st.st_mode & 07777;
    // A rename would split the file from its further names.
    inPlace_ = st.st_nlink > 1;
  }
  const std::size_t slash = target.rfind('/');
  targetName_ = target.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string prefix = target.substr(0, slash == std::string::npos ? 0 : slash + 1);
  dirFd_ = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) return lastError();
  // Private until complete; a new target gets the usual mode (the umask's).
  const mode_t mode = exists_ ? 0600 : 0666;
  // A file with no name until it is complete: whatever ends the program,
  // nothing is left to remove. Where the file system cannot, a hidden name.
  if (unnamedFiles) fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd_ >= 0) {
    tempPath_ = "/proc/self/fd/" + std::to_string(fd_);
    if (::access(tempPath_.c_str(), F_OK) != 0) {  // no /proc: no way to name it later
      ::close(fd_);
      fd_ = -1;
    }
  }
  for (int attempt = 0; attempt < kTempTries && fd_ < 0; ++attempt) {
    tempName_ = ".cv" + randomLetters();
    fd_ = ::openat(dirFd_, tempName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd_ < 0 && errno != EEXIST) break;
    if (fd_ >= 0) {
      tempPath_ = prefix + tempName_;
      slot_ = notePending(dirFd_, tempName_);
    }
  }
  if (fd_ < 0) {
    const std::error_code ec = lastError();
    tempName_.clear();
    discard();
    return ec;
  }
  if (exists_ && !inPlace_) {
    // A file of the user's own in a group they are not in, another user's
    // file they may write: a new file cannot be the old one, so it is
    // written over the old one instead.
    struct stat mine {};
    if (::fstat(fd_, &mine) != 0 ||
        ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) && ::fchown(fd_, st.st_uid, st.st_gid) != 0))
      inPlace_ = true;
  }
  return {};
}

std::error_code AReplaceFile::commit() {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  std::error_code ec;
  if (inPlace_) {
    ec = ::fsync(fd_) != 0 ? lastError() : overwrite();
    discard();
    return ec;
  }
  // The mode goes on last: writing clears set-id bits.
  if (::fsync(fd_) != 0 || (exists_ && ::fchmod(fd_, mode_) != 0)) ec = lastError();
  if (!ec && tempName_.empty()) ec = giveName();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && !ec) ec = lastError();
  if (!ec && ::renameat(dirFd_, tempName_.c_str(), dirFd_, targetName_.c_str()) != 0) ec = lastError();
  if (ec) {
    discard();
    return ec;
  }
  forgetPending(slot_);
  tempName_.clear();
  // The rename itself on disk; a folder that cannot be synced still holds the file.
  (void)::fsync(dirFd_);
  discard();
  return {};
}

namespace {

constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

// Copies the whole of from over the start of to, and cuts to to that length.
std::error_code copyOver(int from, int to, const char* begun = nullptr) {
  std::string buffer(kCopyChunk, '\0');
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return lastError();
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return w < 0 ? lastError() : std::make_error_code(std::errc::io_error);
      done += w;
    }
    at += n;
    if (begun && AReplaceFile::onStep) AReplaceFile::onStep(begun);
    begun = nullptr;
  }
  if (::ftruncate(to, at) != 0 || ::fsync(to) != 0) return lastError();
  return {};
}

}  // namespace

void (*AReplaceFile::onStep)(const char* step) = nullptr;

// The old contents go into a copy beside the file first, on disk before the
// file is touched; then the new contents over the old, on disk; then the copy
// goes. Should writing the new contents fail, the old ones are put back.
std::error_code AReplaceFile::overwrite() {
  const int target = ::openat(dirFd_, targetName_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (target < 0) return lastError();
  struct stat st {};
  if (::fstat(target, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(target);
    return ReplaceRefusal::notRegular;
  }
  // ".NAME~" where it fits and no earlier copy lies there, else a name of its own.
  std::string backupName = "." + targetName_ + "~";
  int backup = -1;
  for (int attempt = 0; attempt < kTempTries && backup < 0; ++attempt) {
    if (attempt > 0 || backupName.size() > NAME_MAX) backupName = ".cv" + randomLetters() + "~";
    backup = ::openat(dirFd_, backupName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (backup < 0 && errno != EEXIST) break;
  }
  std::error_code ec = backup < 0 ? lastError() : copyOver(target, backup);
  if (backup >= 0 && !ec) {
    (void)::fsync(dirFd_);
    if (onStep) onStep("old kept");
    ec = copyOver(fd_, target, "new begun");
    if (ec) {
      // Put the old contents back; if even that fails the copy stays.
      if (copyOver(backup, target)) backupName.clear();
    } else if (onStep) {
      onStep("new written");
    }
  }
  if (backup >= 0) {
    ::close(backup);
    if (!backupName.empty()) ::unlinkat(dirFd_, backupName.c_str(), 0);
  }
  if (::close(target) != 0 && !ec) ec = lastError();
  return ec;
}

// The complete unnamed file gets a hidden name beside the target, which the
// rename then moves onto the target's (a link cannot replace a name).
std::error_code AReplaceFile::giveName() {
  for (int attempt = 0; attempt < kTempTries; ++attempt) {
    tempName_ = ".cv" + randomLetters();
    slot_ = notePending(dirFd_, tempName_);
    if (::linkat(fd_, "", dirFd_, tempName_.c_str(), AT_EMPTY_PATH) == 0 ||
        ::linkat(AT_FDCWD, tempPath_.c_str(), dirFd_, tempName_.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return {};
    const int err = errno;
    forgetPending(slot_);
    tempName_.clear();
    if (err != EEXIST) return {err, std::generic_category()};
  }
  return std::make_error_code(std::errc::file_exists);
}

void AReplaceFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (dirFd_ >= 0) {
    if (!tempName_.empty()) ::unlinkat(dirFd_, tempName_.c_str(), 0);
    forgetPending(slot_);
    ::close(dirFd_);
  }
  dirFd_ = -1;
  tempName_.clear();
  tempPath_.clear();
}
