/*
 * Saves a whole store as text on a thread that the constructor starts and the destructor joins.
 * That thread checks that the text would read back, writes it through the replace-file object,
 * then commits. Cancel, line count and outcome cross between threads as atomics, but the store is
 * read without a lock.
 */
#include "plot/backgroundsave.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string_view>

#include "platform/replacefile.h"
#include "plot/datafiles.h"

ABackgroundSave::ABackgroundSave(const APlotStore& store, std::string name, std::function<void()> ended)
    : store_(store), name_(std::move(name)), ended_(std::move(ended)), lines_(store.longestSet()) {
  // Past a file-size limit a write should fail (and be said), not end the program.
  static std::once_flag once;
  std::call_once(once, [] { ::signal(SIGXFSZ, SIG_IGN); });
  // Started last, once the members run() uses are set.
  thread_ = std::thread([this] { run(); });
}

ABackgroundSave::~ABackgroundSave() {
  cancel();
  if (thread_.joinable()) thread_.join();
}

double ABackgroundSave::progress() const {
  if (lines_ <= 0) return -1.0;
  // With 1000 lines in the longest set, 250 line ends written give 0.25.
  return std::min(1.0, static_cast<double>(written_.load()) / static_cast<double>(lines_));
}

std::optional<ABackgroundSave::Outcome> ABackgroundSave::outcome() const {
  const int o = outcome_.load();
  if (o < 0) return std::nullopt;
  return static_cast<Outcome>(o);
}

const char* ABackgroundSave::messageFor(Outcome outcome) {
  switch (outcome) {
    case Outcome::cannotCreate: return datafile::kCannotCreate;
    case Outcome::writeFailed: return datafile::kWriteFailed;
    case Outcome::wouldNotReadBack: return datafile::kWouldNotReadBack;
    case Outcome::saved:
    case Outcome::cancelled: break;
  }
  return nullptr;
}

void ABackgroundSave::run() {
  Outcome outcome = Outcome::saved;
  AReplaceFile file;
  // Millions of lines take a while to look through: a cancel is heard meanwhile.
  if (!datafile::readsBack(store_, [this] { return !cancelled_.load(); })) {
    outcome = cancelled_.load() ? Outcome::cancelled : Outcome::wouldNotReadBack;
  } else if (file.begin(name_)) {
    outcome = Outcome::cannotCreate;
  } else {
    // Each line of the text starts with its line end.
    const bool whole = datafile::writeText(store_, [this, &file](std::string_view piece) {
      while (!piece.empty() && !cancelled_.load()) {
        const ssize_t n = ::write(file.fd(), piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A write may accept only part of the piece: those bytes are counted and dropped, and the
        // loop offers the rest.
        written_.fetch_add(std::count(piece.data(), piece.data() + n, '\n'));
        piece.remove_prefix(static_cast<std::size_t>(n));
      }
      return piece.empty();
    });
    // Asked first, because a cancel also makes writeText return false and would pass for a write
    // failure.
    if (cancelled_.load()) {
      outcome = Outcome::cancelled;
    } else if (!whole || file.commit()) {
      // commit() answers true on failure and runs only after a whole text.
      outcome = Outcome::writeFailed;
    }
    file.discard();
  }
  // Stored before ended_ is called, so the callback already finds an outcome.
  outcome_.store(static_cast<int>(outcome));
  if (ended_) ended_();
}
