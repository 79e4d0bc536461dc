/*
 * Reads rows of tab-separated numbers from a file into the plot store and writes the store back
 * out as text. On the way in, the store starts a new buffer, LineReader cuts the bytes into lines,
 * and RowScanner takes the numbers that readRows appends as points. On the way out, writeText
 * walks the store and hands pieces of text to a sink, which fills a replacement for the saved
 * file. The store comes from dataStore(), and failures to open, read or write are shown in one
 * message box.
 */
#include "datafiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

#include "replacefile.h"

// Shared by the Reader() and Saver() that take no name, so changing it redirects both.
IString filename = "DORERE.DAT";

namespace datafile {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a plain decimal that does not fit a float is too small rather than
// too large: the decimal exponent of its leading non-zero digit is negative.
bool belowOne(std::string_view num) {
  // For "0.00012e3" the first non-zero digit is the fourth decimal, so lead is -4, and -4 + 3 = -1
  // means too small. For "120e40" lead is 2, and 42 means too large.
  std::size_t i = 0;
  long lead = 0;
  bool found = false;
  long intDigits = 0;
  for (; i < num.size() && isDigit(num[i]); ++i, ++intDigits) {
    if (!found && num[i] != '0') {
      found = true;
      lead = -intDigits;  // finished below once the digit count is known
    }
  }
  if (found) lead += intDigits - 1;
  if (i < num.size() && num[i] == '.') {
    ++i;
    for (long j = 0; i < num.size() && isDigit(num[i]); ++i, ++j) {
      if (!found && num[i] != '0') {
        found = true;
        lead = -(j + 1);
      }
    }
  }
  if (!found) return true;
  long exp = 0;
  if (i < num.size() && (num[i] == 'e' || num[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < num.size() && (num[i] == '+' || num[i] == '-')) neg = num[i++] == '-';
    // The cap keeps a very long exponent from overflowing while leaving its sign decisive.
    for (; i < num.size() && isDigit(num[i]); ++i) exp = std::min(exp * 10 + (num[i] - '0'), 100000000L);
    if (neg) exp = -exp;
  }
  return lead + exp < 0;
}

void appendValue(std::string& out, float value) {
  char text[192];
  char* const last = text + sizeof text;
  auto r = std::to_chars(text, last, value, std::chars_format::fixed, 6);
  float back = 0.0f;
  const auto p = std::from_chars(text, r.ptr, back);
  // A NaN equals nothing, itself included, so without the finite test it would fall through and
  // have a point and zeros added.
  if (!std::isfinite(value) ||
      (p.ec == std::errc() && back == value && std::signbit(back) == std::signbit(value))) {
    out.append(text, r.ptr);
    return;
  }
  // Six decimals lose this value: write the shortest fixed form that reads back,
  // never with fewer than six decimals.
  r = std::to_chars(text, last, value, std::chars_format::fixed);
  out.append(text, r.ptr);
  const char* dot = std::find(text, r.ptr, '.');
  const long decimals = dot == r.ptr ? -1 : static_cast<long>(r.ptr - dot - 1);
  if (decimals < 0) out += '.';
  for (long d = std::max(decimals, 0L); d < 6; ++d) out += '0';
}

}  // namespace

// Reads one number at pos after any white space. On success pos stands just behind the number: "
// -1.5\t2" from 0 gives -1.5 and pos 5. On failure both pos and value keep what they held.
bool scanNumber(std::string_view text, std::size_t& pos, float& value) {
  std::size_t i = pos;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  // The sign is taken here because from_chars refuses a leading plus.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  const bool digitNext = i + 1 < text.size() && isDigit(text[i + 1]);
  if (!isDigit(text[i]) && !(text[i] == '.' && digitNext)) return false;  // also inf, nan
  // Otherwise "0x10" would be read as 0, stopping at the x.
  if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return false;
  const char* const first = text.data() + i;
  float v = 0.0f;
  const auto r = std::from_chars(first, text.data() + text.size(), v, std::chars_format::general);
  // from_chars leaves v alone here but still moves r.ptr past the number, so belowOne can judge
  // its text. Too small becomes zero, too large is refused.
  if (r.ec == std::errc::result_out_of_range) {
    if (!belowOne(std::string_view(first, static_cast<std::size_t>(r.ptr - first)))) return false;
    v = 0.0f;
  } else if (r.ec != std::errc() || !std::isfinite(v)) {
    return false;
  }
  value = negative ? -v : v;
  pos = static_cast<std::size_t>(r.ptr - text.data());
  return true;
}

bool RowScanner::next(float& value) {
  if (done_) return false;
  if (!first_) {
    // Text left behind a number is skipped up to the next tab. As scanNumber takes tabs for white
    // space, an empty field does not count: "1\t\t3" gives 1 and 3 as neighbours.
    const std::size_t tab = line_.find('\t', pos_);
    if (tab == std::string_view::npos) {
      done_ = true;
      return false;
    }
    pos_ = tab + 1;
  }
  first_ = false;
  if (!scanNumber(line_, pos_, value)) {
    done_ = true;
    return false;
  }
  return true;
}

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

// A chunk of at least one byte is needed, since a read into an empty buffer returns 0 and would
// look like the end of the file.
LineReader::LineReader(Source source, std::size_t chunk, std::size_t cap)
    : source_(std::move(source)), chunk_(std::max<std::size_t>(chunk, 1)), cap_(cap) {}

bool LineReader::fill() {
  const long n = source_(chunk_.data(), chunk_.size());
  // A source claiming more than the buffer holds counts as failed, or next would read past the end
  // of chunk_.
  if (n < 0 || static_cast<std::size_t>(n) > chunk_.size()) {
    failed_ = true;
    return false;
  }
  if (n == 0) {
    eof_ = true;
    return false;
  }
  have_ = static_cast<std::size_t>(n);
  at_ = 0;
  return true;
}

// Gathers one line across as many chunks as it takes. The view given in text points into line_, so
// it holds only until the next call. A last line without a newline still counts as a line, but a
// read error drops the part gathered so far.
LineReader::Result LineReader::next(std::string_view& text) {
  line_.clear();
  cut_ = false;
  bool any = false;
  for (;;) {
    if (at_ == have_ && !fill()) {
      if (failed_) return error;
      break;
    }
    const char* const from = chunk_.data() + at_;
    const std::size_t left = have_ - at_;
    const char* const nl = static_cast<const char*>(std::memchr(from, '\n', left));
    const std::size_t take = nl ? static_cast<std::size_t>(nl - from) : left;
    any = true;
    // Once the line is over the cap, the rest is still consumed up to its newline but no longer
    // stored, so the next call starts on a fresh line.
    if (!cut_) {
      const std::size_t room = cap_ - line_.size();
      line_.append(from, std::min(take, room));
      cut_ = take > room;
    }
    at_ += take;
    if (nl) {
      at_ += 1;
      break;
    }
  }
  if (!any) return end;
  // The cap may have split a number, so everything from the last tab on goes. With a cap of 6,
  // "1\t2\t345" is held as "1\t2\t34" and returned as "1\t2". Without a tab the line becomes
  // empty, and readRows passes over it.
  if (cut_) {
    const std::size_t tab = line_.rfind('\t');
    line_.resize(tab == std::string::npos ? 0 : tab);
  }
  text = line_;
  return line;
}

// Only lines that begin with a number advance row, so headings leave no gaps. Points appended
// before a full pool or a read error stay in the store.
ReadOutcome readRows(APlotStore& store, LineReader& lines) {
  int row = 0;
  std::string_view text;
  for (;;) {
    const LineReader::Result got = lines.next(text);
    if (got == LineReader::end) return ReadOutcome::done;
    if (got == LineReader::error) return ReadOutcome::readError;
    RowScanner fields(text);
    float value = 0.0f;
    if (!fields.next(value)) continue;  // heading, comment or empty line
    int col = 0;
    do {
      if (!store.appendPoint(row, col, value)) return ReadOutcome::poolFull;
      ++col;
    } while (fields.next(value));
    ++row;
  }
}

std::string formatValue(float value) {
  std::string s;
  appendValue(s, value);
  return s;
}

// Each line starts with its newline and each value with a tab, so the text opens with an empty
// line, which readRows skips. maxcol never shrinks: rows {1, 2} and {3} give
// "\n\t1.000000\t2.000000\n\t3.000000\t0.000000".
bool writeText(const APlotStore& store, const std::function<bool(std::string_view)>& sink,
               std::size_t chunk) {
  std::vector<float> vals(static_cast<std::size_t>(std::max(store.globalColumns(), 0)), 0.0f);
  std::string out;
  out.reserve(chunk + 256);
  std::size_t maxcol = 0;
  int buf = 0, row = 0, col = 0;
  int lineRow = 0;
  bool gathered = false;
  float v = 0.0f;
  for (;;) {
    const bool valid = store.getPoint(buf, row, col, v);
    // A new row index (or the end of the walk) completes the line gathered so far.
    if (gathered && (!valid || row != lineRow)) {
      out += '\n';
      for (std::size_t i = 0; i < maxcol; ++i) {
        out += '\t';
        appendValue(out, vals[i]);
        // Cleared so that a later row lacking this column writes 0, not this row's value.
        vals[i] = 0.0f;
        if (out.size() >= chunk) {
          if (!sink(out)) return false;
          out.clear();
        }
      }
      gathered = false;
    }
    if (!valid) break;
    if (col >= 0 && static_cast<std::size_t>(col) < vals.size()) {
      vals[static_cast<std::size_t>(col)] = v;
      maxcol = std::max(maxcol, static_cast<std::size_t>(col) + 1);
    }
    lineRow = row;
    gathered = true;
    col += 1;
  }
  return out.empty() || sink(out);
}

}  // namespace datafile

// ---------------------------------------------------------------------------

namespace {

using namespace datafile;

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes also counts as failure, as retrying it could loop forever.
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// While a save runs, a file-size limit makes the write fail (and the save report
// it) instead of ending the program.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Remembered so that the destructor puts old_ back only if it was really filled in.
    saved_ = ::sigaction(SIGXFSZ, &ignore, &old_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (saved_) ::sigaction(SIGXFSZ, &old_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction old_ {};
  bool saved_ = false;
};

}  // namespace

ADataFiles::~ADataFiles() { delete mbox; }

bool ADataFiles::setupMbox() {
  delete mbox;
  mbox = new IMessageBox(messageOwner());
  return true;
}

void ADataFiles::diagnostic(const char* title, const char* text) {
  if (!mbox) setupMbox();
  mbox->setTitle(title).show(text, IMessageBox::information, 0);
}

namespace datafile {

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  // Without this test, assigning a file to itself would close it.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace datafile

// Accepts regular files only. On failure the message has already been shown and the file returned
// is closed, so callers need only test isOpen().
InputFile ADataFiles::openReadable(const std::string& name) {
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  InputFile file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (file.isOpen() && ::fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode)) return file;
  file.close();
  diagnostic(kReadTitle, kCannotOpen);
  return file;
}

bool ADataFiles::Reader() {
  if (!dataStore()) return false;
  InputFile file = openReadable(filename.str());
  return file.isOpen() && Reader(std::move(file));
}

bool ADataFiles::Reader(InputFile file) {
  APlotStore* store = dataStore();
  if (!store || !file.isOpen()) return false;
  // Must come before readRows, so that the points go into a set of their own.
  if (!store->newBuffer()) {
    file.close();
    diagnostic(kDataTitle, kTooManySets);
    return false;
  }
  LineReader lines(file.fd());
  const ReadOutcome outcome = readRows(*store, lines);
  file.close();
  switch (outcome) {
    case ReadOutcome::done:
      return true;
    case ReadOutcome::poolFull:
      diagnostic(kDataTitle, kPoolFull);
      return false;
    case ReadOutcome::readError:
      diagnostic(kReadTitle, kReadFailed);
      return false;
  }
  return false;
}

bool ADataFiles::Saver() { return Saver(filename.str()); }

bool ADataFiles::Saver(const std::string& name) {
  const APlotStore* store = dataStore();
  if (!store) return false;
  AReplaceFile file;
  // begin and commit return a true value on failure.
  if (file.begin(name)) {
    diagnostic(kSaveTitle, kCannotCreate);
    return false;
  }
  bool ok = false;
  {
    FileSizeSignalIgnored quiet;
    ok = writeText(*store, [&file](std::string_view piece) { return writeAll(file.fd(), piece); });
  }
  // Only a complete file takes the old one's place.
  if (!ok || file.commit()) {
    file.discard();
    diagnostic(kSaveTitle, kWriteFailed);
    return false;
  }
  return true;
}
