// Notice that a file may have changed: written to, made shorter, replaced,
// moved away, deleted or made again. Told on the first thread from the
// system's change notification, never by looking again and again: a file
// that does not change costs nothing. Notices close together are gathered:
// the first after a quiet spell is told at once, the rest at most once per
// interval.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/pmtypes.h"

class IFileWatch {
 public:
  using Changed = std::function<void()>;

  explicit IFileWatch(Changed changed, std::chrono::milliseconds interval = std::chrono::milliseconds(16));
  ~IFileWatch();
  IFileWatch(const IFileWatch&) = delete;
  IFileWatch& operator=(const IFileWatch&) = delete;

  // Watches the file at path, and its folder, so that a file that goes and
  // comes back (or is replaced) is seen. False when neither can be watched
  // (a missing folder).
  bool watch(const IString& path);
  void stop();
  bool isWatching() const;
  // Tells changed again soon, as if the file had changed (gathered with
  // the rest): for work left over from the last notice.
  void remind();
  // Notices told so far.
  unsigned long notices() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};
