// A data file read on a thread of its own while the window goes on: that
// thread reads and scans the file into rows of numbers; the first thread
// stores them in slices (storeRows), so the store keeps its one writer.
// Cancel ends the file where the reading thread has got to.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "plot/datafiles.h"

class ABackgroundRead {
 public:
  // Starts reading file. ready is called on the reading thread whenever rows
  // are waiting for storeRows, or the read has ended, and none were before.
  // The file is read in the format (its separator; through zlib when compressed).
  ABackgroundRead(datafile::InputFile file, std::function<void()> ready, datafile::Format format = {});
  ~ABackgroundRead();  // cancels the read and waits for its thread
  ABackgroundRead(const ABackgroundRead&) = delete;
  ABackgroundRead& operator=(const ABackgroundRead&) = delete;

  // On the first thread: appends the rows scanned so far into the set being
  // filled, for about budget at most. Once every row is stored and the file
  // has ended (or a row did not fit), ends the set and gives the outcome.
  std::optional<datafile::ReadOutcome> storeRows(APlotStore& store, std::chrono::nanoseconds budget);
  // Whether rows are waiting (storeRows would not stop at once).
  bool rowsWaiting();

  // The file ends here: rows already scanned are still stored. Any thread.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }
  // How far the reading thread has got, of how many bytes the file had at the start.
  std::uint64_t bytesRead() const { return bytes_.load(); }
  std::uint64_t size() const { return size_; }

 private:
  struct Batch {
    std::vector<double> values;
    std::vector<std::uint32_t> counts;  // values per row
  };
  static constexpr std::size_t kBatchValues = 64 * 1024;
  static constexpr std::size_t kBatchesAhead = 8;

  static constexpr std::chrono::milliseconds kHandOver{20};

  void run();
  datafile::ReadOutcome scan();
  void flush(bool full);
  // Hands a batch to storeRows, waiting for room; false once cancelled. The
  // last batch is handed over in any case.
  bool push(Batch& batch, bool last);
  bool nextBatch(std::optional<datafile::ReadOutcome>& ended);
  bool storeRow(APlotStore& store);
  void endSet(APlotStore& store);  // and names its columns
  void wake();

  datafile::InputFile file_;
  std::function<void()> ready_;
  datafile::Format format_;
  Batch pending_;  // the reading thread's rows not yet handed over
  std::chrono::steady_clock::time_point lastPush_;
  std::uint64_t size_ = 0;
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> woken_{false};

  std::mutex lock_;
  std::condition_variable room_;  // the reading thread waits for storeRows to catch up
  std::deque<Batch> batches_;     // guarded by lock_
  std::optional<datafile::ReadOutcome> scanned_;  // the scan's end; guarded by lock_
  std::string heading_;  // the line naming the columns, once the first row is seen; guarded by lock_

  // The first thread's place in the batch it is storing.
  Batch current_;
  std::size_t row_ = 0, value_ = 0;
  int storedRows_ = 0;

  std::thread thread_;
};
