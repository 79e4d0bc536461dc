// Replacing a file in one step, for the data file Save, the exporter's
// pictures and the settings alike: the new contents go into a hidden file
// beside the target, which takes the target's place only once it is complete
// and on disk. So a failed or interrupted write never damages the file that
// was there. The hidden file has no name until then where the file system
// allows (O_TMPFILE); where it has one, the signals that end a program by
// default (interrupt, terminate, hang-up) remove it first.
//
// One policy for every caller: symbolic links are followed (40 at most) and
// the file they lead to is replaced, the link stays; the new file keeps the
// old one's mode and owner. Where a new file cannot take the old one's place
// as the same file (it has further names, hard links a rename would split
// off, or the new file cannot get its owner or group) the complete new
// contents are written over the old ones in place instead, with a copy of
// the old contents kept beside it (".NAME~") until the new ones are on disk:
// a crash at any moment leaves the old contents or the new ones. A target
// the user may not write, or that is not a regular file, is refused before
// anything is written. Errors come back as values, never through errno.
#pragma once

#include <sys/stat.h>

#include <string>
#include <system_error>

// Why a target was refused, beyond what the system itself says.
enum class ReplaceRefusal {
  notRegular = 1,  // a device, a pipe, a socket
};
const std::error_category& replaceCategory();
std::error_code make_error_code(ReplaceRefusal r);
namespace std {
template <>
struct is_error_code_enum<ReplaceRefusal> : true_type {};
}  // namespace std

class AReplaceFile {
 public:
  AReplaceFile() = default;
  ~AReplaceFile();  // removes the hidden file unless it was put in place
  AReplaceFile(const AReplaceFile&) = delete;
  AReplaceFile& operator=(const AReplaceFile&) = delete;

  // Finds the file name really leads to, checks that it may be replaced, and
  // creates the hidden file beside it.
  std::error_code begin(const std::string& name);
  bool isOpen() const { return fd_ >= 0; }
  // The hidden file, open for writing.
  int fd() const { return fd_; }
  // Its name, for writers that open the file themselves (under /proc while
  // it has no name of its own).
  const std::string& path() const { return tempPath_; }
  // Whether the hidden file has a name in the target's folder meanwhile.
  bool named() const { return !tempName_.empty(); }

  // Flushes the hidden file to disk, gives it the old file's mode and puts it
  // in the target's place (or writes it over the old file's contents). On
  // failure the hidden file is gone and the old file as it was.
  std::error_code commit();
  // Whether commit will write over the old file in place.
  bool inPlace() const { return inPlace_; }

  // Called between the steps of a write in place ("old kept", "new begun",
  // "new written"), so that a test can end the process there and look at
  // what a crash would leave.
  static void (*onStep)(const char* step);
  // Whether hidden files are made without a name (O_TMPFILE) where the file
  // system can; off, they have one from the start (as where it cannot).
  static bool unnamedFiles;
  // Gives up: removes the hidden file.
  void discard();

 private:
  int fd_ = -1;
  int dirFd_ = -1;
  std::string tempName_;    // within the target's folder
  std::string tempPath_;
  std::string targetName_;  // within the same folder
  bool exists_ = false;
  bool inPlace_ = false;
  mode_t mode_ = 0;

  int slot_ = -1;  // where the signal handler finds the hidden file's name

  std::error_code overwrite();
  std::error_code giveName();
};
