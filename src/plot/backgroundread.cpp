/*
 * Runs one file read on a thread of its own and passes the outcome back under a lock. The
 * constructor starts run, which calls read, turns exceptions into outcomes, closes the file,
 * publishes the outcome and then calls ready_. The owner collects it with finish, which joins the
 * thread.
 */
#include "plot/backgroundread.h"

#include <sys/stat.h>

#include <exception>
#include <new>
#include <utility>

using datafile::ReadOutcome;

ABackgroundRead::ABackgroundRead(APlotStore& store, datafile::InputFile file, std::function<void()> ready,
                                 datafile::Format format, datafile::Detection detection)
    : store_(store),
      file_(std::move(file)),
      ready_(std::move(ready)),
      format_(format),
      detection_(std::move(detection)) {
  struct stat st {};
  if (file_.isOpen() && ::fstat(file_.fd(), &st) == 0 && st.st_size > 0) size_ = static_cast<std::uint64_t>(st.st_size);
  // Started last, since run uses the members set above, size_ among them, without a lock.
  thread_ = std::thread([this] { run(); });
}

ABackgroundRead::~ABackgroundRead() {
  cancel();
  if (thread_.joinable()) thread_.join();
}

void ABackgroundRead::run() {
  ReadOutcome outcome = ReadOutcome::done;
  try {
    outcome = read();
  } catch (const std::bad_alloc&) {
    store_.endSet();
    outcome = ReadOutcome::poolFull;  // no memory for more rows: as a pool that is full
  } catch (const std::exception&) {
    store_.endSet();
    outcome = ReadOutcome::readError;
  }
  file_.close();
  {
    std::lock_guard<std::mutex> g(lock_);
    outcome_ = outcome;
  }
  // Called after lock_ is released, so another thread can call finish at once; ready_ itself must
  // not, as this thread would join itself.
  if (ready_) ready_();
}

ReadOutcome ABackgroundRead::read() {
  if (!file_.isOpen()) {
    store_.endSet();
    return ReadOutcome::cannotOpen;
  }
  datafile::ReadControl control;
  control.cancelled = &cancelled_;
  control.bytesRead = &bytes_;
  control.expected = size_;
  ReadOutcome outcome = datafile::readRows(store_, file_.fd(), format_, control);
  datafile::giveUnits(store_, store_.NumBuf - 1, detection_, format_.shape);
  // The rows before the file's new end stay, and the user is told.
  if (control.cutShort && !cancelled_ && (outcome == ReadOutcome::done || outcome == ReadOutcome::noRows))
    outcome = ReadOutcome::readError;
  return outcome;
}

std::optional<ReadOutcome> ABackgroundRead::finish() {
  std::optional<ReadOutcome> outcome;
  {
    std::lock_guard<std::mutex> g(lock_);
    outcome = outcome_;
  }
  // The outcome stays stored, so later calls return it without joining again.
  if (outcome && thread_.joinable()) thread_.join();
  return outcome;
}
