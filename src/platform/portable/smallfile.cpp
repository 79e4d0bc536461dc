/*
 * Reads a whole regular file of at most limit bytes; the caller's text changes only on success.
 */
#include "platform/smallfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

bool readSmallFile(const std::string& path, std::string& text, std::size_t limit) {
  // Non-blocking: a FIFO with no writer must not hold up the program's start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  // Asked of the open descriptor, not the path, so the file checked is the file read.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= limit;
  std::string got;
  if (ok) got.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[1 << 16];
  while (ok) {
    // One byte past the limit shows a file that grew after fstat: with limit 10, an eleventh byte
    // fails.
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit + 1 - got.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    got.append(chunk, static_cast<std::size_t>(n));
    ok = got.size() <= limit;
  }
  ::close(fd);
  if (ok) text = std::move(got);
  return ok;
}
