#include "plot/streamspool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::uint64_t kPage = 4096;

}  // namespace

AStreamSpool::AStreamSpool(int source, bool ownsSource, std::string pipe, Ready ready)
    : source_(source), ownsSource_(ownsSource), pipe_(std::move(pipe)), ready_(std::move(ready)) {}

std::unique_ptr<AStreamSpool> AStreamSpool::ofDescriptor(int fd, Ready ready) {
  std::unique_ptr<AStreamSpool> s(new AStreamSpool(fd, false, {}, std::move(ready)));
  if (!s->start()) return nullptr;
  return s;
}

std::unique_ptr<AStreamSpool> AStreamSpool::ofPipe(const std::string& path, Ready ready) {
  // Non-blocking: with no writer yet the open returns at once, and the
  // thread waits for one in poll, where a stop can reach it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<AStreamSpool> s(new AStreamSpool(fd, true, path, std::move(ready)));
  if (!s->start()) return nullptr;
  return s;
}

bool AStreamSpool::start() {
  spool_ = ::memfd_create("corvala-stream", MFD_CLOEXEC);
  stop_ = ::eventfd(0, EFD_CLOEXEC);
  if (spool_ < 0 || stop_ < 0) return false;
  thread_ = std::thread([this] { run(); });
  return true;
}

AStreamSpool::~AStreamSpool() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    while (::write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  if (ownsSource_ && source_ >= 0) ::close(source_);
  if (spool_ >= 0) ::close(spool_);
  if (stop_ >= 0) ::close(stop_);
}

void AStreamSpool::tell() {
  if (told_.load()) return;
  if (std::chrono::steady_clock::now() - toldAt_ < kGather) {
    owed_ = true;  // run's poll wakes when the time is up
    return;
  }
  owed_ = false;
  toldAt_ = std::chrono::steady_clock::now();
  if (!told_.exchange(true) && ready_) ready_();
}

int AStreamSpool::gatherWait() {
  if (!owed_) return -1;
  const auto left = toldAt_ + kGather - std::chrono::steady_clock::now();
  return static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

void AStreamSpool::arm(std::uint64_t upTo) {
  told_.store(false);
  // Bytes already read are not needed again: their pages go back.
  std::lock_guard<std::mutex> hold(release_);
  const std::uint64_t end = upTo / kPage * kPage;
  if (end <= released_) return;
  if (::fallocate(spool_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(released_),
                  static_cast<off_t>(end - released_)) == 0)
    released_ = end;
}

bool AStreamSpool::append(const char* bytes, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = ::pwrite(spool_, bytes + done, n - done, static_cast<off_t>(size() + done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  if (n > 0) last_ = bytes[n - 1];
  // The bytes are in the spool before the reader may see the new size.
  size_.store(size() + n, std::memory_order_release);
  tell();
  return true;
}

// A writer that stopped in mid-line has finished that line.
void AStreamSpool::endLine() {
  if (last_ != '\n' && last_ != '\r') append("\n", 1);
}

bool AStreamSpool::reopen() {
  // Opened again before the old end is closed: a writer that comes in
  // between always has a reader, and never writes into a pipe with none.
  const int next = ::open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  ::close(source_);
  source_ = next;
  struct stat st {};
  return source_ >= 0 && ::fstat(source_, &st) == 0 && S_ISFIFO(st.st_mode);
}

void AStreamSpool::run() {
  char buf[kChunk];
  for (;;) {
    pollfd fds[2] = {{stop_, POLLIN, 0}, {source_, POLLIN, 0}};
    const int r = ::poll(fds, 2, gatherWait());
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) return;  // stopped: nothing more is told
    if (owed_) tell();
    if (fds[1].revents == 0) continue;
    const ssize_t n = ::read(source_, buf, sizeof buf);
    if (n > 0) {
      if (!append(buf, static_cast<std::size_t>(n))) break;
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0 && pipe_.empty()) break;
    // The end of the stream; a pipe waits for its next writer.
    endLine();
    if (pipe_.empty()) break;
    closed_.fetch_add(1);
    if (!reopen()) break;
  }
  ended_.store(true, std::memory_order_release);
  told_.store(false);
  toldAt_ = {};  // the end is told at once
  tell();
}
