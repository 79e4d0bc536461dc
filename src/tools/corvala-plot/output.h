// The picture file appears only when it is complete: everything is written to
// a hidden file beside it (without a name where the file system allows),
// which then replaces it in one step (AReplaceFile: a link is written
// through, mode and owner are kept, a file with further names written over
// in place). A failure, or an interrupt, removes the hidden file and leaves
// any earlier picture as it was.
#pragma once

#include <string>

#include "platform/replacefile.h"

class PendingOutput {
 public:
  explicit PendingOutput(const std::string& target);
  ~PendingOutput();  // removes the hidden file unless it was put in place
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;

  bool ok() const { return file_.isOpen(); }
  // Where to write the picture.
  const std::string& path() const { return file_.path(); }
  // Why the last step failed.
  const std::string& error() const { return error_; }

  // Flushes the hidden file to disk and puts it in the target's place.
  bool commit();

 private:
  std::string target_;
  AReplaceFile file_;
  std::string error_;
};
