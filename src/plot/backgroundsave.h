// Every data set saved into one data file on a thread of its own while the
// window goes on, as Saver writes it: the store is only read meanwhile (the
// window refuses what would change it), and the file takes the old one's
// place only once it is complete. Cancel gives the save up, the old file as
// it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "plot/plotstore.h"

class ABackgroundSave {
 public:
  enum class Outcome { saved, cancelled, cannotCreate, writeFailed, wouldNotReadBack };

  // Starts writing store into name; ended is called on the saving thread once
  // the save has ended.
  ABackgroundSave(const APlotStore& store, std::string name, std::function<void()> ended);
  ~ABackgroundSave();  // cancels the save and waits for its thread
  ABackgroundSave(const ABackgroundSave&) = delete;
  ABackgroundSave& operator=(const ABackgroundSave&) = delete;

  // Any thread; the file is given up at the next piece written.
  void cancel() { cancelled_.store(true); }
  // The part of the lines written (0 to 1).
  double progress() const;
  // How the save ended; nothing while it runs.
  std::optional<Outcome> outcome() const;
  const std::string& name() const { return name_; }

  // The message for an outcome that is a failure (nullptr for the others).
  static const char* messageFor(Outcome outcome);

 private:
  void run();

  const APlotStore& store_;
  std::string name_;
  std::function<void()> ended_;
  std::int64_t lines_ = 0;
  std::atomic<std::int64_t> written_{0};
  std::atomic<bool> cancelled_{false};
  std::atomic<int> outcome_{-1};
  std::thread thread_;
};
