// The bytes a read takes: FileBytes (the file's own, or what its gzip
// archive holds, through zlib). Calls the system and zlib only.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <zlib.h>

#include <memory>

#include "plot/datafiles.h"

namespace datafile {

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
