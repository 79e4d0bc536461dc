// Following a growing file through the reader Import uses.
#include "app/follow.h"

#include "plot/detect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#include <cerrno>

#include <string>
#include <utility>

#include "plot/detect.h"
#include "plot/readnote.h"

using namespace datafile;

AFollower::AFollower(APlotStore& store, Redraw redraw, Stopped stopped, Wake wake, Redraw extend)
    : store_(store),
      redraw_(std::move(redraw)),
      stopped_(std::move(stopped)),
      extend_(std::move(extend)),
      wake_(std::move(wake)),
      watch_([this] { changed(); }, kInterval) {}

bool AFollower::isPipe(const IString& name) {
  struct stat st {};
  return !isStandardInput(name) && ::stat(name.str().c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool AFollower::canFollow(const IString& name, const InputFile& file) {
  // A compressed stream cannot be read on from where the last read ended.
  if (name.str().ends_with(".gz")) return false;
  unsigned char magic[2] = {0, 0};
  return !(file.isOpen() && ::pread(file.fd(), magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b);
}

bool AFollower::startSet(const IString& name, bool newSet) {
  if (newSet) {
    if (!store_.newBuffer()) return false;
  } else {
    store_.emptyLastSet();
  }
  name_ = name;
  set_ = store_.NumBuf - 1;
  // The legend and the column dialog tell sets apart by their files' names.
  const std::string& path = name.str();
  store_.setSetFile(set_, isStandardInput(name) ? std::string(kStandardInput) : path.substr(path.find_last_of('/') + 1));
  heading_.clear();
  head_.clear();
  tail_.clear();
  inputEnded_ = false;
  rolling_.restart(store_, set_);
  // Read as the window read it: comma for .csv, or the separator chosen.
  rules_ = FieldRules(formatFor(path, fileSeparator).separator);
  return true;
}

ReadOutcome AFollower::begin(InputFile file, const IString& name, bool newSet) {
  stop();
  if (!file.isOpen()) return ReadOutcome::cannotOpen;
  if (!startSet(name, newSet)) return ReadOutcome::tooManySets;
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) return ReadOutcome::readError;
  // A file's first lines show its separator (unless one was chosen) and which of its columns hold times.
  const std::string& path = name.str();
  Detection d;
  const Format format = detectedFormat(file.fd(), path, fileSeparator, fileTimeFormat, &d);
  rules_ = FieldRules(format);
  noteHowRead(store_, set_, d, format.shape);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  // A large file comes in a step at a time too, the window live meanwhile.
  FollowRead at;
  at.limit = kStep;
  const ReadOutcome outcome = readStep(file.fd(), at);
  offset_ = at.offset;
  heading_ = at.heading;
  limit_ = at.more && offset_ == 0 ? UINT64_MAX : kStep;
  keepEnds(file.fd());
  if (outcome != ReadOutcome::done && outcome != ReadOutcome::noRows) return outcome;
  on_ = watch_.watch(name_);
  // The rest of a large file, and lines added before the watch began.
  if (on_) watch_.remind();
  return on_ ? outcome : ReadOutcome::cannotOpen;
}

ReadOutcome AFollower::beginStream(const IString& name, bool newSet) {
  stop();
  Wake wake = wake_;
  std::unique_ptr<AStreamSpool> spool = isStandardInput(name) ? AStreamSpool::ofDescriptor(STDIN_FILENO, wake)
                                                              : AStreamSpool::ofPipe(name.str(), wake);
  if (!spool) return ReadOutcome::cannotOpen;
  if (!startSet(name, newSet)) return ReadOutcome::tooManySets;
  offset_ = 0;
  limit_ = kStep;
  spool_ = std::move(spool);
  on_ = true;
  // Lines that came before the spool was handed over.
  if (wake_) wake_();
  return ReadOutcome::noRows;
}

void AFollower::setRolling(const ARollingChoice& choice) {
  rolling_.choose(choice);
  if (!on_ || busy_ || !rolling_.isOn() || set_ != store_.NumBuf - 1) return;
  rolling_.hold(store_, set_);
  ++redraws_;
  if (redraw_) redraw_();
}

void AFollower::setPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (!paused_ && on_) more();  // what came meanwhile
}

void AFollower::streamNotice() {
  if (!on_ || !spool_ || busy_ || paused_) return;
  if (set_ != store_.NumBuf - 1) {
    stop();
    return;
  }
  busy_ = true;
  // Asked first: once ended, the size read next is the stream's last.
  const bool ended = spool_->ended();
  spool_->arm(offset_);
  const std::int32_t held = heldRows();
  const std::int64_t dropped = rolling_.dropped();
  const int rows = spool_->size() > offset_ ? readOn(spool_->fd()) : 0;
  if (rows > 0) shown(held, dropped);
  if (rows >= 0 && spool_ && ended && offset_ >= spool_->size()) {
    // What was read stays; following ends with the input.
    stop();
    inputEnded_ = true;
    ++redraws_;
    if (redraw_) redraw_();
    if (stopped_) stopped_(nullptr, nullptr);
  }
  busy_ = false;
}

void AFollower::stop() {
  on_ = false;
  watch_.stop();
  spool_.reset();
}

void AFollower::more() {
  if (spool_) {
    if (wake_) wake_();
  } else {
    watch_.remind();
  }
}

void AFollower::stopWith(ReadOutcome outcome) {
  stop();
  const ReadMessage m = messageFor(outcome);
  ++redraws_;
  if (redraw_) redraw_();  // what was read before stays, and is shown
  if (stopped_) stopped_(m.title, m.text);
}

void AFollower::changed() {
  if (!on_ || busy_ || paused_) return;
  busy_ = true;
  again();
  busy_ = false;
}

void AFollower::again() {
  if (set_ != store_.NumBuf - 1) {  // the set is gone (New) or no longer the last
    stop();
    return;
  }
  InputFile file = openInput(name_.str());
  if (!file.isOpen()) return;  // gone for now: the folder's notices tell when it is back
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) return;
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  // Another file under the name, this one made shorter, or written over
  // in place (cp onto it): read it again.
  const bool fromStart = st.st_dev != dev_ || st.st_ino != ino_ || size < offset_ || !endsKept(file.fd());
  if (!fromStart && size == offset_) return;
  if (fromStart) {
    if (!canFollow(name_, file)) {
      stop();
      if (stopped_) stopped_(kFollowTitle, kFollowCompressed);
      return;
    }
    store_.emptyLastSet();
    rolling_.restart(store_, set_);
    heading_.clear();
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    offset_ = 0;
    head_.clear();
    tail_.clear();
  }
  const std::int32_t held = fromStart ? 0 : heldRows();
  const std::int64_t dropped = rolling_.dropped();
  const int rows = readOn(file.fd());
  if (rows < 0) return;
  if (rows > 0 || fromStart) shown(held, dropped);
}

void AFollower::shown(std::int32_t rowsBefore, std::int64_t droppedBefore) {
  ++redraws_;
  // A set's first rows may name its columns; a ring that dropped rows has moved them.
  const bool appended = rowsBefore > 0 && rolling_.dropped() == droppedBefore;
  if (appended && extend_)
    extend_();
  else if (redraw_)
    redraw_();
}

int AFollower::readOn(int fd) {
  FollowRead at;
  at.offset = offset_;
  at.limit = limit_;
  at.heading = heading_;
  // Until the first row has come, the first lines there are say again
  // which columns hold times (a log followed from empty).
  if (set_ >= 0 && set_ < APlotStore::kMaxSets && store_.Buf[set_].maxRow == 0) {
    rules_.times = timeColumnsOf(fd, Format(rules_.separator, false), name_.str(), fileTimeFormat);
    rules_.shape.x = abscissaFor(rules_.times, fileAbscissa);
  }
  const ReadOutcome outcome = readStep(fd, at);
  heading_ = at.heading;
  ++reads_;
  const bool moved = at.offset > offset_;
  offset_ = at.offset;
  if (moved && !spool_) keepEnds(fd);
  if (outcome != ReadOutcome::done && outcome != ReadOutcome::noRows) {
    stopWith(outcome);
    return -1;
  }
  // A line longer than a step is taken whole by the next read.
  limit_ = at.more && !moved ? UINT64_MAX : kStep;
  if (at.more) more();
  return at.rowsAdded;
}

namespace {

// The bytes of fd from offset on, up to size of them (fewer at its end).
std::string bytesAt(int fd, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

void AFollower::keepEnds(int fd) {
  const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(offset_, kKept));
  if (head_.size() < head) head_ = bytesAt(fd, 0, head);
  const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(offset_, kKept));
  tail_ = bytesAt(fd, offset_ - tail, tail);
}

bool AFollower::endsKept(int fd) const {
  // A writer that put other bytes before the offset has rewritten the file:
  // what is read on from there would join two files' rows.
  return bytesAt(fd, 0, head_.size()) == head_ && bytesAt(fd, offset_ - tail_.size(), tail_.size()) == tail_;
}

ReadOutcome AFollower::readStep(int fd, FollowRead& at) {
  if (!rolling_.isOn()) return readWholeLines(store_, fd, at, rules_);
  // The lines are read into a small store of their own first, then each row
  // goes into the ring, which drops the oldest to make room.
  if (!scratch_) scratch_ = std::make_unique<APlotStore>(kScratchValues);
  scratch_->initialize();
  scratch_->newBuffer();
  FollowRead part = at;
  if (part.limit == kStep) part.limit = kRollingStep;
  ReadOutcome outcome = readWholeLines(*scratch_, fd, part, rules_);
  const bool first = store_.Buf[set_].maxRow == 0;
  if (first && !part.heading.empty()) at.heading = part.heading;
  const APlotStore::BufInfo& s = scratch_->Buf[0];
  std::vector<double> row(static_cast<std::size_t>(std::max<std::int32_t>(s.maxCol, 0)));
  int added = 0;
  for (int r = 0; r < s.maxRow && outcome != ReadOutcome::poolFull; ++r) {
    for (std::size_t c = 0; c < row.size(); ++c) row[c] = scratch_->valueAt(0, r, static_cast<int>(c));
    if (!rolling_.append(store_, set_, row.data(), row.size())) {
      outcome = ReadOutcome::poolFull;
      break;
    }
    ++added;
  }
  store_.endSet();
  rolling_.settle(store_, set_);
  const bool named = added > 0 && !at.heading.empty();
  if (named) nameColumns(store_, set_, at.heading, rules_);
  if (named || (first && added > 0)) markTimeColumns(store_, set_, rules_);
  if (outcome == ReadOutcome::noRows && added == 0 && store_.Buf[set_].maxRow > 0) outcome = ReadOutcome::done;
  at.rowsAdded = added;
  at.more = part.more;
  if (outcome != ReadOutcome::poolFull) at.offset = part.offset;
  return outcome;
}
