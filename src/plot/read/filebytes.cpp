// The bytes a read takes: FileBytes (the file's own, or what its gzip
// archive holds, through zlib) and the team's slices of a large plain file.
// Calls the system and zlib only.
#include "plot/read/filebytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <zlib.h>

#include "plot/datafiles.h"

namespace datafile {

namespace read {

long readInSlices(AWorkTeam& team, int fd, std::uint64_t& offset, char* buf, std::size_t size) {
  constexpr std::size_t kSlice = std::size_t{1} << 20;
  const std::size_t n = std::clamp<std::size_t>(size / kSlice, 1, team.size());
  std::vector<long> got(n, 0);
  team.run(n, [&](std::size_t k) {
    const std::size_t lo = size * k / n, hi = size * (k + 1) / n;
    std::size_t have = 0;
    while (lo + have < hi) {
      const ssize_t r = ::pread(fd, buf + lo + have, hi - lo - have, static_cast<off_t>(offset + lo + have));
      if (r > 0) {
        have += static_cast<std::size_t>(r);
      } else if (r == 0 || errno != EINTR) {
        if (r < 0 && have == 0) {
          got[k] = -1;
          return;
        }
        break;
      }
    }
    got[k] = static_cast<long>(have);
  });
  long total = 0;
  bool failed = false;
  for (std::size_t k = 0; k < n && !failed; ++k) {
    failed = got[k] < 0;
    if (failed) break;
    total += got[k];
    if (static_cast<std::size_t>(got[k]) < size * (k + 1) / n - size * k / n) break;
  }
  if (failed && total == 0) return -1;
  offset += static_cast<std::uint64_t>(total);
  return total;
}

}  // namespace read

FileBytes::FileBytes(int fd, bool compressed) : fd_(fd) {
  if (!compressed) return;
  // The archive gets a descriptor of its own to close; the caller's stays open.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  gzFile gz = own < 0 ? nullptr : ::gzdopen(own, "rb");
  if (!gz) {
    if (own >= 0) ::close(own);
    failed_ = true;
    return;
  }
  ::gzbuffer(gz, 256 * 1024);
  gz_ = gz;
}

FileBytes::~FileBytes() {
  if (gz_) ::gzclose(static_cast<gzFile>(gz_));
}

long FileBytes::read(char* buf, std::size_t size) {
  if (failed_) return -1;
  if (!gz_) {
    for (;;) {
      const ssize_t n = ::read(fd_, buf, size);
      if (n >= 0) {
        read_ += static_cast<std::uint64_t>(n);
        return static_cast<long>(n);
      }
      if (errno != EINTR) return -1;
    }
  }
  gzFile gz = static_cast<gzFile>(gz_);
  const int n = ::gzread(gz, buf, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
  const z_off_t at = ::gzoffset(gz);
  if (at > 0) read_ = static_cast<std::uint64_t>(at);
  if (n < 0) return -1;
  // A cut-off archive ends early with an error of its own.
  int err = Z_OK;
  if (n == 0) ::gzerror(gz, &err);
  return err == Z_OK ? n : -1;
}

std::uint64_t FileBytes::fileBytesRead() const { return read_; }

}  // namespace datafile
