// Whole lines of a source in chunks (LineReader), and where a line longer
// than the cap is cut (cutAtCap). Calls scanNumber and the large buffers.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "plot/datafiles.h"

namespace datafile {

LineReader::LineReader(int fd, std::size_t chunk, std::size_t cap)
    : LineReader(
          [fd](char* buf, std::size_t size) -> long {
            for (;;) {
              const ssize_t n = ::read(fd, buf, size);
              if (n >= 0) return static_cast<long>(n);
              if (errno != EINTR) return -1;
            }
          },
          chunk, cap) {}

namespace {
char* takeChunk(std::size_t bytes) {
  void* p = takeLarge(bytes);
  if (!p) throw std::bad_alloc();
  return static_cast<char*>(p);
}
}  // namespace

LineReader::LineReader(Source source, std::size_t chunk, std::size_t cap)
    : source_(std::move(source)),
      chunk_(takeChunk(std::max(chunk, kBom.size())), Release{std::max(chunk, kBom.size())}),
      chunkSize_(std::max(chunk, kBom.size())),
      cap_(cap) {}

// The chunk being fetched while the lines of the other are taken, and the
// thread that fetches it.
struct LineReader::Ahead {
  explicit Ahead(std::size_t bytes) : chunk(takeChunk(bytes), Release{bytes}) {}
  std::unique_ptr<char[], Release> chunk;
  std::mutex lock;
  std::condition_variable wake;  // a fetch asked for, done, or the end
  bool asked = false, ready = false, stop = false;
  std::size_t got = 0;  // of the fetch done
  bool ended = false, failed = false;
  bool over = false;  // the source has ended or failed: nothing is fetched any more
  std::thread thread;
};

LineReader::~LineReader() {
  if (!ahead_) return;
  {
    const std::lock_guard<std::mutex> hold(ahead_->lock);
    ahead_->stop = true;
  }
  ahead_->wake.notify_all();
  ahead_->thread.join();
}

void LineReader::readAhead() {
  if (ahead_ || failed_) return;
  auto ahead = std::make_unique<Ahead>(chunkSize_);
  Ahead& a = *ahead;
  const auto fetch = [this, &a] {
    std::unique_lock<std::mutex> hold(a.lock);
    for (;;) {
      a.wake.wait(hold, [&] { return a.asked || a.stop; });
      if (a.stop) return;
      a.asked = false;
      hold.unlock();
      std::size_t got = 0;
      bool ended = false, failed = false;
      while (got < chunkSize_ && !ended && !failed) {
        const long n = source_(a.chunk.get() + got, chunkSize_ - got);
        if (n < 0 || static_cast<std::size_t>(n) > chunkSize_ - got) {
          failed = true;
        } else if (n == 0) {
          ended = true;
        } else {
          got += static_cast<std::size_t>(n);
        }
      }
      hold.lock();
      a.got = got;
      a.ended = ended;
      a.failed = failed;
      a.ready = true;
      a.wake.notify_all();
    }
  };
  a.asked = true;  // the first chunk at once
  try {
    a.thread = std::thread(fetch);
  } catch (const std::system_error&) {
    return;  // no thread to give: fetched as it is needed
  }
  ahead_ = std::move(ahead);
}

// fill() from the chunk fetched ahead: the chunks change places, and the
// next fetch starts at once.
bool LineReader::fillAhead() {
  Ahead& a = *ahead_;
  for (;;) {
    if (failed_) return false;
    base_ += have_;
    have_ = at_ = 0;
    lf_ = cr_ = SIZE_MAX;
    if (a.over) return false;
    {
      std::unique_lock<std::mutex> hold(a.lock);
      a.wake.wait(hold, [&] { return a.ready; });
      a.ready = false;
      std::swap(chunk_, a.chunk);
      have_ = a.got;
      failed_ = a.failed;  // after the bytes fetched before it
      a.over = a.ended || a.failed;
      a.asked = !a.over;
    }
    a.wake.notify_all();
    if (!started_) {
      started_ = true;
      if (std::string_view(chunk_.get(), have_).starts_with(kBom)) at_ = kBom.size();
    }
    if (have_ > at_) return true;
  }
}

bool LineReader::fill() {
  if (ahead_) return fillAhead();
  for (;;) {
    if (failed_) return false;
    base_ += have_;
    have_ = at_ = 0;
    lf_ = cr_ = SIZE_MAX;
    // The first read gathers enough bytes to see a byte-order mark.
    const std::size_t want = started_ ? 1 : kBom.size();
    bool ended = false;
    while (have_ < want && !failed_ && !ended) {
      const std::size_t room = chunkSize_ - have_;
      const long n = source_(chunk_.get() + have_, room);
      if (n < 0 || static_cast<std::size_t>(n) > room) {
        failed_ = true;
      } else if (n == 0) {
        ended = true;
      } else {
        have_ += static_cast<std::size_t>(n);
      }
    }
    if (!started_) {
      started_ = true;
      if (std::string_view(chunk_.get(), have_).starts_with(kBom)) at_ = kBom.size();
    }
    if (have_ > at_) return true;
    if (ended) return false;
  }
}

// Where the next c is at or after at_ (have_ if nowhere in the chunk); each
// stretch of the chunk is searched once, however short its lines.
std::size_t LineReader::nextOf(char c, std::size_t& found) const {
  if (found < at_ || found > have_) {
    const void* p = std::memchr(chunk_.get() + at_, c, have_ - at_);
    found = p ? static_cast<std::size_t>(static_cast<const char*>(p) - chunk_.get()) : have_;
  }
  return found;
}

// Of a line longer than cap, given by its first cap + kPeek bytes (or all of
// it), the whole fields within the cap.
std::string_view cutAtCap(std::string_view line, std::size_t cap, Separator sep) {
  if (sep != Separator::tab && sep != Separator::automatic) {
    // Up to the last separator within the cap (all of the cap when a separator follows it).
    if (cap < line.size() && separates(line[cap], sep)) return line.substr(0, cap);
    for (std::size_t p = std::min(cap, line.size()); p-- > 0;) {
      if (separates(line[p], sep)) return line.substr(0, p);
    }
    return line.substr(0, 0);
  }
  // The last field within the cap stays if its number ends by the cap.
  const std::size_t tab = cap == 0 ? std::string_view::npos : line.rfind('\t', cap - 1);
  std::size_t pos = tab == std::string_view::npos ? 0 : tab + 1;
  double value = 0.0;
  const bool whole = cap > 0 && scanNumber(line, pos, value) && pos <= cap;
  return line.substr(0, whole ? cap : tab == std::string_view::npos ? 0 : tab);
}

LineReader::Result LineReader::next(std::string_view& text) {
  line_.clear();
  cut_ = false;
  std::size_t length = 0;  // of the whole line, also past what is kept
  bool any = false;
  bool ended = false;  // by a line end rather than the end of the source
  const char* inPlace = nullptr;  // the line, when it lies wholly in the chunk
  for (;;) {
    if (at_ == have_ && !fill()) {
      if (failed_) return error;
      break;
    }
    if (afterCr_) {
      afterCr_ = false;
      if (chunk_[at_] == '\n') {  // CR LF is one line end
        ++at_;
        consumed_ = base_ + at_;
        continue;
      }
    }
    const std::size_t stop = std::min(nextOf('\n', lf_), nextOf('\r', cr_));
    const std::size_t take = stop - at_;
    if (!any && stop < have_) {
      inPlace = chunk_.get() + at_;
    } else {
      // Only a line that goes on past the chunk is copied. A few bytes past
      // the cap tell whether a number ends at it.
      const std::size_t keep = cap_ + kPeek;
      if (line_.size() < keep) line_.append(chunk_.get() + at_, std::min(take, keep - line_.size()));
    }
    any = true;
    length += take;
    at_ = stop;
    if (stop < have_) {
      afterCr_ = chunk_[stop] == '\r';
      at_ += 1;
      ended = true;
      break;
    }
  }
  if (!any || (wholeLines_.load(std::memory_order_relaxed) && !ended)) return end;
  consumed_ = base_ + at_;
  text = inPlace ? std::string_view(inPlace, length) : std::string_view(line_);
  cut_ = length > cap_;
  if (cut_) text = cutAtCap(text.substr(0, cap_ + kPeek), cap_, sep_);
  return line;
}

bool LineReader::nextLines(std::string_view& block) {
  for (;;) {
    if (at_ == have_ && !fill()) return false;  // next() tells the end or the error
    if (!afterCr_) break;
    afterCr_ = false;
    if (chunk_[at_] == '\n') ++at_;  // the LF of a CR LF the last lines ended in
    consumed_ = base_ + at_;
  }
  const char* const from = chunk_.get() + at_;
  const std::size_t size = have_ - at_;
  // The last line end: a CR can only be later than the last LF.
  const auto* lf = static_cast<const char*>(::memrchr(from, '\n', size));
  const std::size_t after = lf ? static_cast<std::size_t>(lf - from) + 1 : 0;
  const auto* cr = static_cast<const char*>(::memrchr(from + after, '\r', size - after));
  const char* last = cr ? cr : lf;
  if (!last) return false;
  block = std::string_view(from, static_cast<std::size_t>(last - from) + 1);
  afterCr_ = *last == '\r';
  at_ += block.size();
  consumed_ = base_ + at_;
  lf_ = cr_ = SIZE_MAX;
  cut_ = false;
  return true;
}

}  // namespace datafile
