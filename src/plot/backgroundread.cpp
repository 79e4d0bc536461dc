#include "plot/backgroundread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

using datafile::ReadOutcome;

ABackgroundRead::ABackgroundRead(datafile::InputFile file, std::function<void()> ready)
    : file_(std::move(file)), ready_(std::move(ready)) {
  struct stat st {};
  if (file_.isOpen() && ::fstat(file_.fd(), &st) == 0 && st.st_size > 0) size_ = static_cast<std::uint64_t>(st.st_size);
  thread_ = std::thread([this] { run(); });
}

ABackgroundRead::~ABackgroundRead() {
  cancel();
  if (thread_.joinable()) thread_.join();
}

void ABackgroundRead::cancel() {
  {
    std::lock_guard<std::mutex> g(lock_);
    cancelled_ = true;
  }
  room_.notify_all();
}

void ABackgroundRead::wake() {
  if (!woken_.exchange(true) && ready_) ready_();
}

bool ABackgroundRead::push(Batch& batch, bool last) {
  std::unique_lock<std::mutex> g(lock_);
  if (!last) {
    room_.wait(g, [&] { return cancelled_ || batches_.size() < kBatchesAhead; });
    if (cancelled_) return false;
  }
  batches_.push_back(std::move(batch));
  batch = Batch{};
  g.unlock();
  wake();
  return true;
}

// Rows are handed over when a batch is full, and at least every few
// milliseconds, so the first rows of a slow file show at once.
void ABackgroundRead::flush(bool full) {
  const auto now = std::chrono::steady_clock::now();
  if (pending_.counts.empty() || (!full && now - lastPush_ < kHandOver)) return;
  if (push(pending_, false)) {
    pending_.values.reserve(kBatchValues);
    lastPush_ = now;
  }
}

void ABackgroundRead::run() {
  const int fd = file_.fd();
  lastPush_ = std::chrono::steady_clock::now();
  // A cancelled read sees the end of its file at the next chunk.
  datafile::LineReader lines([this, fd](char* buf, std::size_t size) -> long {
    flush(false);
    for (;;) {
      if (cancelled_) return 0;
      const ssize_t n = ::read(fd, buf, size);
      if (n >= 0) {
        bytes_ += static_cast<std::uint64_t>(n);
        return static_cast<long>(n);
      }
      if (errno != EINTR) return -1;
    }
  });
  pending_.values.reserve(kBatchValues);
  ReadOutcome outcome = datafile::scanRows(lines, [&](const double* values, std::size_t count) {
    pending_.values.insert(pending_.values.end(), values, values + count);
    pending_.counts.push_back(static_cast<std::uint32_t>(count));
    if (pending_.values.size() >= kBatchValues) flush(true);
    return !cancelled_;
  });
  // Rows of a cancelled read up to where it stopped are the file's rows.
  if (outcome == ReadOutcome::poolFull) outcome = ReadOutcome::done;
  if (!pending_.counts.empty()) push(pending_, true);
  {
    std::lock_guard<std::mutex> g(lock_);
    scanned_ = outcome;
  }
  file_.close();
  wake();
}

bool ABackgroundRead::rowsWaiting() {
  if (row_ < current_.counts.size()) return true;
  std::lock_guard<std::mutex> g(lock_);
  return !batches_.empty() || scanned_.has_value();
}

bool ABackgroundRead::storeRow(APlotStore& store) {
  const std::uint32_t count = current_.counts[row_];
  for (std::uint32_t c = 0; c < count; ++c) {
    if (!store.appendPoint(storedRows_, static_cast<int>(c), current_.values[value_ + c])) return false;
  }
  value_ += count;
  ++row_;
  ++storedRows_;
  return true;
}

bool ABackgroundRead::nextBatch(std::optional<ReadOutcome>& ended) {
  std::unique_lock<std::mutex> g(lock_);
  if (batches_.empty()) {
    ended = scanned_;
    return false;
  }
  current_ = std::move(batches_.front());
  batches_.pop_front();
  row_ = value_ = 0;
  g.unlock();
  room_.notify_all();
  return true;
}

std::optional<ReadOutcome> ABackgroundRead::storeRows(APlotStore& store, std::chrono::nanoseconds budget) {
  woken_ = false;
  const auto until = std::chrono::steady_clock::now() + budget;
  for (int n = 1;; ++n) {
    if (row_ >= current_.counts.size()) {
      std::optional<ReadOutcome> ended;
      if (!nextBatch(ended)) {
        // Nothing waiting: more is on its way (ready says when), or every row is stored.
        if (ended) store.endSet();
        return ended;
      }
    }
    if (!storeRow(store)) {
      cancel();
      store.endSet();
      return ReadOutcome::poolFull;
    }
    if ((n & 255) == 0 && std::chrono::steady_clock::now() >= until) return std::nullopt;
  }
}
