#include "plot/backgroundread.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>
#include <utility>

#include "plot/detect.h"

using datafile::ReadOutcome;

ABackgroundRead::ABackgroundRead(datafile::InputFile file, std::function<void()> ready, datafile::Format format)
    : file_(std::move(file)), ready_(std::move(ready)), format_(format) {
  struct stat st {};
  if (file_.isOpen() && ::fstat(file_.fd(), &st) == 0 && st.st_size > 0) size_ = static_cast<std::uint64_t>(st.st_size);
  // Whatever the name says, the bytes tell gzip.
  format_.compressed = file_.isOpen() && datafile::startsAsGzip(file_.fd());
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
  lastPush_ = std::chrono::steady_clock::now();
  ReadOutcome outcome = ReadOutcome::done;
  try {
    outcome = scan();
  } catch (const std::bad_alloc&) {
    outcome = ReadOutcome::poolFull;  // no memory for more rows: as a pool that is full
  } catch (const std::exception&) {
    outcome = ReadOutcome::readError;
  }
  if (!pending_.counts.empty()) push(pending_, true);
  {
    std::lock_guard<std::mutex> g(lock_);
    scanned_ = outcome;
  }
  file_.close();
  wake();
}

ReadOutcome ABackgroundRead::scan() {
  // A cancelled read sees the end of its file at the next chunk.
  datafile::FileBytes file(file_.fd());
  // A large file is parsed on every core, a chunk at a time.
  const datafile::ReadTuning tuning = datafile::tuningFor(static_cast<std::int64_t>(size_), format_.compressed);
  datafile::LineReader* reader = nullptr;
  bool cutShort = false;
  datafile::LineReader lines(datafile::skipFirst(
                                 [this, &file, &reader, &cutShort](char* buf, std::size_t size) -> long {
                                   flush(false);
                                   // A cancel, or a file made shorter meanwhile, ends the read in the
                                   // middle of a line: what is left of that line is no row.
                                   if (cancelled_) {
                                     reader->setWholeLines(true);
                                     return 0;
                                   }
                                   const long n = file.read(buf, size);
                                   bytes_ = file.fileBytesRead();
                                   if (n == 0 && !format_.compressed && file.fileBytesRead() < size_) {
                                     cutShort = true;
                                     reader->setWholeLines(true);
                                   }
                                   return n;
                                 },
                                 format_.dataFrom),
                             tuning.chunk);
  reader = &lines;
  if (format_.dataFrom > 0) lines.startMidFile();
  lines.cutFieldsOf(format_.separator);
  pending_.values.reserve(kBatchValues);
  std::string heading;
  bool first = true;
  ReadOutcome outcome = datafile::scanRows(
      lines,
      [&](const double* values, std::size_t count) {
        if (first) {  // the heading line, if any, has been seen by now
          first = false;
          std::lock_guard<std::mutex> g(lock_);
          heading_ = heading;
        }
        pending_.values.insert(pending_.values.end(), values, values + count);
        pending_.counts.push_back(static_cast<std::uint32_t>(count));
        if (pending_.values.size() >= kBatchValues) flush(true);
        return !cancelled_;
      },
      &heading, datafile::FieldRules(format_), tuning.threads);
  // A scan ends short of the file only when cancelled: the rows up to there are the file's rows.
  if (outcome == ReadOutcome::poolFull) outcome = ReadOutcome::done;
  // The rows before the file's new end stay, and the user is told.
  if (cutShort && !cancelled_ && (outcome == ReadOutcome::done || outcome == ReadOutcome::noRows))
    outcome = ReadOutcome::readError;
  return outcome;
}

bool ABackgroundRead::rowsWaiting() {
  if (row_ < current_.counts.size()) return true;
  std::lock_guard<std::mutex> g(lock_);
  return !batches_.empty() || scanned_.has_value();
}

bool ABackgroundRead::storeRow(APlotStore& store) {
  const std::uint32_t count = current_.counts[row_];
  // Rows numbered as they are stored, in file order.
  if (format_.shape.x == datafile::RowShape::kRowNumber && count > 0) current_.values[value_] = storedRows_ + 1.0;
  if (!store.appendRow(storedRows_, current_.values.data() + value_, count)) return false;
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

void ABackgroundRead::endSet(APlotStore& store) {
  store.endSet();
  std::string heading;
  {
    std::lock_guard<std::mutex> g(lock_);
    heading = heading_;
  }
  datafile::nameColumns(store, store.NumBuf - 1, heading, datafile::FieldRules(format_));
  datafile::markTimeColumns(store, store.NumBuf - 1, datafile::FieldRules(format_));
}

std::optional<ReadOutcome> ABackgroundRead::storeRows(APlotStore& store, std::chrono::nanoseconds budget) {
  woken_ = false;
  const auto until = std::chrono::steady_clock::now() + budget;
  for (int n = 1;; ++n) {
    if (row_ >= current_.counts.size()) {
      std::optional<ReadOutcome> ended;
      if (!nextBatch(ended)) {
        // Nothing waiting: more is on its way (ready says when), or every row is stored.
        if (ended) endSet(store);
        return ended;
      }
    }
    const std::int32_t width = store.Buf[store.NumBuf - 1].maxCol;
    if (!storeRow(store)) {
      cancel();
      endSet(store);
      return ReadOutcome::poolFull;
    }
    // A row that widened the set may have moved it: the clock is looked at after each.
    const bool widened = store.Buf[store.NumBuf - 1].maxCol != width;
    if ((widened || (n & 255) == 0) && std::chrono::steady_clock::now() >= until) return std::nullopt;
  }
}
