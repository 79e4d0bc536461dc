// A data file read on a thread of its own while the window goes on: that
// thread reads, parses and stores the rows into the set being filled as the
// exporter does (in bulk, a large file on every core), grows the pool and
// ends and names the set. The window's thread does nothing in proportion to
// the file: it draws the rows as far as they reach and asks finish once told
// the read has ended. Meanwhile the reading thread is the store's one
// writer: nothing else may change the store until finish has given the
// outcome. Cancel ends the file where the reading has got to.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "plot/datafiles.h"
#include "plot/detect.h"

class ABackgroundRead {
 public:
  // Starts reading file into store's set being filled (the last, begun by
  // newBuffer) in the format; detection gives its units, as Open's read
  // takes them. ready is called on the reading thread once the read has
  // ended. store must outlive the read.
  ABackgroundRead(APlotStore& store, datafile::InputFile file, std::function<void()> ready,
                  datafile::Format format = {}, datafile::Detection detection = {});
  ~ABackgroundRead();  // cancels the read and waits for its thread
  ABackgroundRead(const ABackgroundRead&) = delete;
  ABackgroundRead& operator=(const ABackgroundRead&) = delete;

  // Once the read has ended: the outcome, with the set complete and named
  // and the store the caller's again. Until then nothing, at once.
  std::optional<datafile::ReadOutcome> finish();

  // The file ends here: rows already parsed are still stored. Any thread.
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_.load(); }
  // How far the reading thread has got, of how many bytes the file had at the start.
  std::uint64_t bytesRead() const { return bytes_.load(); }
  std::uint64_t size() const { return size_; }

 private:
  void run();
  datafile::ReadOutcome read();

  APlotStore& store_;
  datafile::InputFile file_;
  std::function<void()> ready_;
  datafile::Format format_;
  datafile::Detection detection_;
  std::uint64_t size_ = 0;
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<bool> cancelled_{false};

  std::mutex lock_;
  std::optional<datafile::ReadOutcome> outcome_;  // guarded by lock_

  std::thread thread_;
};
