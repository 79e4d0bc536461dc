// Following the current file while a writer adds to it: each change notice
// reads the whole lines added since the last read into the file's data set,
// which must be the last one, and asks for a redraw. A file replaced, made
// shorter or rewritten in place (its bytes before the offset changed) is
// read again from its start into that set; one deleted is waited for until
// it comes back. A stream (standard input, a named pipe) is followed
// through a spool that a thread of its own fills; the window reads the
// spool as it reads a growing file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/filewatch.h"
#include "platform/pmtypes.h"
#include "plot/datafiles.h"
#include "plot/rolling.h"
#include "plot/streamspool.h"

// Texts of the messages about following.
inline constexpr const char* kFollowTitle = "Follow";
inline constexpr const char* kFollowCompressed = "A compressed file cannot be followed";
inline constexpr const char* kFollowImported =
    "Following has stopped: an imported data set now comes after the followed one. Import first, then "
    "follow the file imported last";
// The name standard input goes by on the command line, and as it is shown.
inline constexpr const char* kStandardInputName = "-";
inline constexpr const char* kStandardInput = "standard input";

class AFollower {
 public:
  using Redraw = std::function<void()>;
  // Following has ended by itself; title and text of the message to show.
  using Stopped = std::function<void(const char* title, const char* text)>;
  // Asks, from any thread, for streamNotice on the first thread soon.
  using Wake = std::function<void()>;

  // Bytes one notice reads at most, so that the window stays live while a
  // writer adds much at once; the rest follows on the next turn.
  static constexpr std::uint64_t kStep = std::uint64_t{4} << 20;
  // Notices closer together than this are gathered into one read.
  static constexpr std::chrono::milliseconds kInterval{16};

  // extend is asked for instead of redraw when rows were only appended to
  // the set (none dropped, its names as they were).
  AFollower(APlotStore& store, Redraw redraw, Stopped stopped, Wake wake = {}, Redraw extend = {});

  // Whether name (open as file) can be followed: not a compressed one.
  static bool canFollow(const IString& name, const datafile::InputFile& file);

  // Reads file, named name, from its start into a new data set (newSet) or
  // the emptied last one, whole lines only (the first step of them: the
  // rest follows as appended lines do), and follows it on success:
  // done, or noRows (a file that holds no rows yet). Any other outcome has
  // its message, and nothing is followed.
  datafile::ReadOutcome begin(datafile::InputFile file, const IString& name, bool newSet);
  // Follows a stream as begin follows a file: standard input (name "-")
  // or the named pipe name, into a new data set or the emptied last one.
  // cannotOpen when it cannot be read.
  datafile::ReadOutcome beginStream(const IString& name, bool newSet);
  // Reads what the stream's thread has spooled since the last notice.
  void streamNotice();
  void stop();
  bool isOn() const { return on_; }
  bool isStream() const { return spool_ != nullptr; }
  // Paused, nothing more is read (a file goes on growing, a stream's bytes
  // are gathered meanwhile), so the picture holds; going on reads all that
  // came, up to the newest row.
  void setPaused(bool paused);
  bool isPaused() const { return paused_; }
  // Standard input has ended and all of it was read (following has stopped).
  bool inputEnded() const { return inputEnded_; }

  // Whether name names standard input, or a named pipe.
  static bool isStandardInput(const IString& name) { return name.str() == kStandardInputName; }
  static bool isPipe(const IString& name);

  // Only the newest rows of what is followed are held: everything, the last
  // N rows, or the last span; what is being followed keeps only those at once.
  void setRolling(const ARollingChoice& choice);
  const ARollingChoice& rolling() const { return rolling_.choice(); }
  // Rows the rolling window has dropped since the set was begun.
  std::int64_t rowsDropped() const { return rolling_.dropped(); }

  // Notices that read something, and redraws asked for.
  unsigned long reads() const { return reads_; }
  unsigned long redraws() const { return redraws_; }

 private:
  void changed();
  void again();
  // Asks for the picture to show the rows added since rowsBefore were held
  // and dropped rows had gone.
  void shown(std::int32_t rowsBefore, std::int64_t droppedBefore);
  // Names the set and takes its separator, as a file named name is read.
  bool startSet(const IString& name, bool newSet);
  void more();
  // One step of lines into the set: straight, or through the rolling window.
  datafile::ReadOutcome readStep(int fd, datafile::FollowRead& at);
  // Reads on from offset_: the rows added, or -1 when following had to stop.
  int readOn(int fd);
  void stopWith(datafile::ReadOutcome outcome);
  std::int32_t heldRows() const {
    return set_ >= 0 && set_ < APlotStore::kMaxSets && set_ < store_.NumBuf ? std::int32_t{store_.Buf[set_].maxRow} : 0;
  }
  // The bytes at the start of the file and before offset_, kept to tell
  // whether what was read is still there.
  void keepEnds(int fd);
  bool endsKept(int fd) const;

  APlotStore& store_;
  Redraw redraw_;
  Stopped stopped_;
  Redraw extend_;
  Wake wake_;
  IFileWatch watch_;
  std::unique_ptr<AStreamSpool> spool_;  // while a stream is followed
  bool inputEnded_ = false;
  bool paused_ = false;
  ARollingRows rolling_;
  std::unique_ptr<APlotStore> scratch_;  // a step's rows on their way into the ring
  // A rolling window's step is smaller: its rows pass through scratch_.
  static constexpr std::uint64_t kRollingStep = 256 * 1024;
  static constexpr std::int64_t kScratchValues = 1 << 20;
  IString name_;
  bool on_ = false;
  bool busy_ = false;  // a notice is being handled (a message box may let another in)
  int set_ = -1;       // the data set the file is read into
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  std::uint64_t offset_ = 0;  // where the last whole line read ended
  std::uint64_t limit_ = kStep;
  std::string head_;  // the file's first bytes, up to kKept
  std::string tail_;  // the bytes just before offset_, up to kKept
  static constexpr std::size_t kKept = 4096;
  std::string heading_;  // the heading line, found before the first row
  datafile::FieldRules rules_;  // the separator and the columns of times, as found at the start
  unsigned long reads_ = 0;
  unsigned long redraws_ = 0;
};
