// A device node of the test's own, made in a scratch folder, so that a
// fault that writes through or replaces it can never touch the machine's
// own devices (/dev/zero, /dev/null, /dev/full).
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

namespace testnode {

// The Linux numbers of the memory devices.
inline constexpr unsigned kNull = 3, kZero = 5, kFull = 7;

// Makes the character device 1:minor at path; false where the test may not
// make nodes (not root), and the caller skips.
inline bool make(const std::string& path, unsigned minor, mode_t mode = 0666) {
  if (::mknod(path.c_str(), S_IFCHR | mode, makedev(1, minor)) != 0) return false;
  return ::chmod(path.c_str(), mode) == 0;  // past the umask
}

// A node of its own in the test's scratch folder, gone with the object;
// false where none could be made.
class Node {
 public:
  Node(const std::string& dir, unsigned minor)
      : path_(dir + "/corvala-node-" + std::to_string(::getpid()) + "-" + std::to_string(minor)) {
    ::unlink(path_.c_str());
    made_ = make(path_, minor);
  }
  ~Node() {
    if (made_) ::unlink(path_.c_str());
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  explicit operator bool() const { return made_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
};

}  // namespace testnode
