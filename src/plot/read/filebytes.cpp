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

#include <memory>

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

bool startsAsGzip(int fd) {
  unsigned char magic[2] = {0, 0};
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  ssize_t n;
  do {
    n = ::pread(fd, magic, 2, at < 0 ? 0 : at);
  } while (n < 0 && errno == EINTR);
  return n == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

// The archive's state: zlib's stream over raw bytes read a buffer at a time.
struct FileBytes::Archive {
  static constexpr std::size_t kIn = 256 * 1024;
  z_stream z{};
  std::vector<unsigned char> in = std::vector<unsigned char>(kIn);
  bool rawEnded = false;   // the file itself has been read to its end
  bool memberEnded = false;  // the last member's end and check were read
  ~Archive() { ::inflateEnd(&z); }
};

FileBytes::FileBytes(int fd) : fd_(fd) {
  // Gzip is known by its first bytes, whatever the name: a name ending in
  // .gz over plain text is read as it stands.
  if (!startsAsGzip(fd)) return;
  gz_ = std::make_unique<Archive>();
  // 15 + 16: a gzip wrapper only.
  if (::inflateInit2(&gz_->z, 15 + 16) != Z_OK) failed_ = true;
}

FileBytes::~FileBytes() = default;

bool FileBytes::fillArchive() {
  Archive& a = *gz_;
  for (;;) {
    const ssize_t n = ::read(fd_, a.in.data(), a.in.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    read_ += static_cast<std::uint64_t>(n);
    a.rawEnded = n == 0;
    a.z.next_in = a.in.data();
    a.z.avail_in = static_cast<uInt>(n);
    return true;
  }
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
  Archive& a = *gz_;
  const uInt want = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
  for (;;) {
    if (a.z.avail_in == 0 && !a.rawEnded && !fillArchive()) return failed_ = true, -1;
    if (a.memberEnded) {
      // After a member: the end of the file, another member, or bytes that
      // are neither, which make the archive a damaged one.
      if (a.z.avail_in == 0 && a.rawEnded) return 0;
      if (a.z.avail_in == 0) continue;
      if (a.z.next_in[0] != 0x1f || ::inflateReset(&a.z) != Z_OK) return failed_ = true, -1;
      a.memberEnded = false;
    }
    a.z.next_out = reinterpret_cast<Bytef*>(buf);
    a.z.avail_out = want;
    const int ret = ::inflate(&a.z, Z_NO_FLUSH);
    const long produced = static_cast<long>(want - a.z.avail_out);
    if (ret == Z_STREAM_END) {
      a.memberEnded = true;
    } else if (ret == Z_BUF_ERROR || ret == Z_OK) {
      // A cut-off archive: no more input, and the member not ended.
      if (produced == 0 && a.z.avail_in == 0 && a.rawEnded) return failed_ = true, -1;
    } else {
      return failed_ = true, -1;
    }
    if (produced > 0) return produced;
  }
}

std::uint64_t FileBytes::fileBytesRead() const { return read_; }

}  // namespace datafile
