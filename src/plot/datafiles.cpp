#include "plot/datafiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <optional>
#include <utility>

#include <fast_float/fast_float.h>
#include <zlib.h>

#include "plot/replacefile.h"
#include "plot/workteam.h"

IString filename = "DORERE.DAT";
datafile::Separator fileSeparator = datafile::Separator::automatic;

namespace datafile {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool endsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  text.remove_prefix(text.size() - end.size());
  return std::equal(text.begin(), text.end(), end.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}


bool allBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return isBlank(c); });
}

void appendValue(std::string& out, double value) {
  char text[512];  // the longest fixed form of a double: 1.8e308 or 5e-324
  char* const last = text + sizeof text;
  auto r = std::to_chars(text, last, value, std::chars_format::fixed, 6);
  double back = 0.0;
  const auto p = std::from_chars(text, r.ptr, back);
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

bool scanNumber(std::string_view text, std::size_t& pos, double& value) {
  std::size_t i = pos;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  const bool digitNext = i + 1 < text.size() && isDigit(text[i + 1]);
  if (!isDigit(text[i]) && !(text[i] == '.' && digitNext)) return false;  // also inf, nan
  if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return false;
  const char* const first = text.data() + i;
  double v = 0.0;
  // fast_float rounds a value too small to the nearest subnormal or zero and
  // one too large to infinity, which is no number here.
  const auto r = fast_float::from_chars(first, text.data() + text.size(), v, fast_float::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  value = negative ? -v : v;
  pos = static_cast<std::size_t>(r.ptr - text.data());
  return true;
}

bool separates(char c, Separator sep) {
  switch (sep) {
    case Separator::comma:
      return c == ',';
    case Separator::semicolon:
      return c == ';';
    case Separator::space:
      return isBlank(c);
    case Separator::automatic:
    case Separator::tab:
      break;
  }
  return c == '\t';
}

bool isCompressed(std::string_view name) { return endsWithNoCase(name, ".gz"); }

Format formatFor(std::string_view name, Separator choice) {
  Format f;
  f.compressed = isCompressed(name);
  if (f.compressed) name.remove_suffix(3);
  f.separator = choice != Separator::automatic ? choice
                : endsWithNoCase(name, ".csv")  ? Separator::comma
                                                : Separator::tab;
  return f;
}

namespace {
struct SeparatorName {
  Separator choice;
  const char* word;
};
constexpr SeparatorName kSeparatorNames[] = {{Separator::tab, "tab"},
                                             {Separator::comma, "comma"},
                                             {Separator::semicolon, "semicolon"},
                                             {Separator::space, "space"}};
}  // namespace

const char* separatorWord(Separator choice) {
  for (const SeparatorName& n : kSeparatorNames)
    if (n.choice == choice) return n.word;
  return "";
}

bool separatorFromWord(std::string_view word, Separator& choice) {
  for (const SeparatorName& n : kSeparatorNames) {
    if (word == n.word) {
      choice = n.choice;
      return true;
    }
  }
  return false;
}

bool RowScanner::next(double& value) {
  if (done_) return false;
  const bool got = sep_ == Separator::tab || sep_ == Separator::automatic ? nextTab(value) : nextField(value);
  first_ = false;
  if (!got) done_ = true;
  return got;
}

bool RowScanner::nextTab(double& value) {
  if (!first_) {
    const std::size_t tab = line_.find('\t', pos_);
    if (tab == std::string_view::npos) return false;
    pos_ = tab + 1;
  }
  return scanNumber(line_, pos_, value);
}

std::size_t FieldSplit::endOf(std::size_t from) const {
  if (sep_ == Separator::space) {
    while (from < line_.size() && !isBlank(line_[from])) ++from;
    return from;
  }
  return std::min(line_.find(sep_ == Separator::semicolon ? ';' : ',', from), line_.size());
}

bool FieldSplit::next(std::string_view& text, std::string& buf) {
  if (ended_) return false;
  const std::size_t n = line_.size();
  std::size_t i = pos_;
  while (i < n && isBlank(line_[i])) ++i;
  if (sep_ == Separator::space && i == n) {  // blanks at the end are no field
    ended_ = true;
    return false;
  }
  std::size_t end = 0;
  if (i < n && line_[i] == '"') {
    buf.clear();
    std::size_t j = i + 1;
    for (;;) {
      const std::size_t q = line_.find('"', j);
      if (q == std::string_view::npos) {  // unclosed: the rest of the line
        buf.append(line_.substr(j));
        j = n;
        break;
      }
      buf.append(line_.substr(j, q - j));
      j = q + 1;
      if (j < n && line_[j] == '"') {
        buf += '"';
        ++j;
        continue;
      }
      break;
    }
    end = endOf(j);  // text after the closing quote is ignored
    text = buf;
  } else {
    end = endOf(i);
    text = line_.substr(i, end - i);
  }
  if (end >= n) {
    ended_ = true;
  } else {
    pos_ = end + 1;
  }
  return true;
}

bool FieldSplit::plainNumber(double& value, bool& number) {
  if (ended_ || sep_ == Separator::semicolon) return false;
  const std::size_t n = line_.size();
  std::size_t i = pos_;
  while (i < n && isBlank(line_[i])) ++i;
  // A quoted field, the end of the line or white space that is no separator
  // takes the general way.
  if (i == n || line_[i] == '"' || (isSpace(line_[i]) && !isBlank(line_[i])) || separates(line_[i], sep_)) return false;
  std::size_t end = i;
  number = scanNumber(line_, end, value);
  while (end < n && !separates(line_[end], sep_)) ++end;  // text after the number is ignored
  if (end >= n) {
    ended_ = true;
  } else {
    pos_ = end + 1;
  }
  return true;
}

bool RowScanner::nextField(double& value) {
  // Most fields are a number as it stands: read in the line itself.
  bool number = false;
  if (split_.plainNumber(value, number)) return number;
  std::string_view text;
  if (!split_.next(text, field_)) return false;
  if (allBlank(text)) {
    value = 0.0;
    return !first_;  // a line whose first field is empty is no row
  }
  if (sep_ == Separator::semicolon && text.find(',') != std::string_view::npos) {
    if (text.data() != field_.data()) field_.assign(text);
    std::replace(field_.begin(), field_.end(), ',', '.');
    text = field_;
  }
  std::size_t at = 0;
  return scanNumber(text, at, value);
}

std::vector<std::string> fieldsOf(std::string_view line, Separator separator) {
  std::vector<std::string> names;
  const auto add = [&](std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    names.emplace_back(text);
  };
  if (separator == Separator::tab || separator == Separator::automatic) {
    // Several tabs count as one, as between numbers.
    std::size_t at = 0;
    while (at <= line.size()) {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      if (!allBlank(line.substr(at, tab - at))) add(line.substr(at, tab - at));
      at = tab + 1;
    }
    return names;
  }
  if (separator == Separator::space) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at < line.size() && line[at] == '#') line.remove_prefix(at + 1);
  }
  FieldSplit split(line, separator);
  std::string buf;
  std::string_view text;
  while (split.next(text, buf)) add(text);
  return names;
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

bool LineReader::fill() {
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
  if (!any || (wholeLines_ && !ended)) return end;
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

namespace {

// Calls row(values, count) for every row of the whole lines in block, as
// LineReader and RowScanner give them one at a time; false as soon as row is.
// The last text line before the first row: the heading that names the columns.
struct HeadingWatch {
  std::string* heading = nullptr;  // null: not asked for
  bool rows = false;               // a row has come
  bool seen = false;               // heading holds a line seen here
  void text(std::string_view line, bool cut) {
    if (!heading || rows || line.find_first_not_of(" \t\r\v\f") == std::string_view::npos) return;
    heading->assign(line.size() > kHeadingCap || cut ? std::string_view() : line);
    seen = true;
  }
};

// The next line on its own (one that goes on past its chunk): a row for row,
// or text the watch may keep. An outcome when the read ends there.
template <class Row>
std::optional<ReadOutcome> singleLine(LineReader& lines, Separator separator, std::vector<double>& values,
                                      HeadingWatch& watch, Row&& row, bool hadRows) {
  std::string_view text;
  const LineReader::Result got = lines.next(text);
  if (got == LineReader::end) return hadRows ? ReadOutcome::done : ReadOutcome::noRows;
  if (got == LineReader::error) return ReadOutcome::readError;
  values.clear();
  RowScanner fields(text, separator);
  for (double v = 0.0; fields.next(v);) values.push_back(v);
  if (values.empty()) {
    watch.text(text, lines.wasCut());
    return std::nullopt;
  }
  watch.rows = true;
  if (!row(values.data(), values.size())) return ReadOutcome::poolFull;
  return std::nullopt;
}

constexpr double kTenTo[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kTimesTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Eight bytes at p, the first in the lowest byte.
std::uint64_t eightBytes(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// Appends the digits at p to m (m * 10^n + their value), eight at a time
// where eight bytes can be looked at; p moves past them. Returns how many
// there were. m is only meaningful for at most 19 of them.
std::size_t digitRun(const char*& p, const char* e, std::uint64_t& m) {
  constexpr std::uint64_t kHigh = 0x8080808080808080, kZeros = 0x3030303030303030;
  std::size_t count = 0;
  while (e - p >= 8) {
    const std::uint64_t x = eightBytes(p);
    if (x & kHigh) break;  // not ASCII: one byte at a time below
    // Bit 7 of each byte that is no digit: at or above '9' + 1, or below '0'.
    const std::uint64_t other = (((x + 0x4646464646464646) & kHigh) | (~((x | kHigh) - kZeros) & kHigh));
    const std::size_t n = other ? static_cast<std::size_t>(std::countr_zero(other)) / 8 : 8;
    if (n == 0) return count;
    // The n digits as the last of eight, led by zeros.
    std::uint64_t v = (n == 8 ? x : (x << (8 * (8 - n))) | (kZeros >> (8 * n))) - kZeros;
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    m = m * kTimesTen[n] + v;
    p += n;
    count += n;
    if (n < 8) return count;
  }
  for (; p < e && isDigit(*p); ++p, ++count) m = m * 10 + static_cast<unsigned>(*p - '0');
  return count;
}

// Reads the line at p when it is the usual kind under tab: numbers of at most
// 19 digits, with a sign and a fraction but no exponent, one tab between
// them, ended by a line end within cap bytes. Such a number is an integer of
// at most 2^53 over a power of ten of at most 19, both exact as doubles, so
// one division rounds it as the general scanner does. On success the values
// are in values and next is where the next line starts; any other line is
// left to the general scanner.
bool plainTabLine(const char* p, const char* e, std::size_t cap, std::vector<double>& values, const char*& next) {
  const char* const start = p;
  values.clear();
  for (;;) {
    bool negative = false;
    if (p < e && (*p == '-' || *p == '+')) negative = *p++ == '-';
    std::uint64_t m = 0;
    std::size_t digits = digitRun(p, e, m);
    if (digits == 0) return false;
    std::size_t fraction = 0;
    if (p < e && *p == '.') {
      ++p;
      fraction = digitRun(p, e, m);
      if (fraction == 0) return false;
      digits += fraction;
    }
    if (digits > 19 || m > (std::uint64_t{1} << 53)) return false;
    const double v = static_cast<double>(m) / kTenTo[fraction];
    values.push_back(negative ? -v : v);
    if (p == e) return false;
    if (*p == '\t') {
      ++p;
      if (p < e && !isDigit(*p) && *p != '-' && *p != '+') return false;  // more tabs, blanks: the general rules
      continue;
    }
    if (*p != '\n' && *p != '\r') return false;
    if (static_cast<std::size_t>(p - start) > cap) return false;
    next = p + 1;
    if (*p == '\r' && next < e && *next == '\n') ++next;
    return true;
  }
}

template <class Row>
bool rowsOf(std::string_view block, Separator sep, std::size_t cap, std::vector<double>& values, Row&& row,
            HeadingWatch& watch) {
  const char* p = block.data();
  const char* const e = p + block.size();
  const bool tabs = sep == Separator::tab || sep == Separator::automatic;
  const char* lf = nullptr;  // the next LF and CR at or after p, once searched (e: none)
  const char* cr = nullptr;
  const auto nextOf = [&](char c, const char*& found) {
    if (!found || found < p) {
      const void* q = std::memchr(p, c, static_cast<std::size_t>(e - p));
      found = q ? static_cast<const char*>(q) : e;
    }
    return found;
  };
  while (p < e) {
    if (const char* next = nullptr; tabs && plainTabLine(p, e, cap, values, next)) {
      watch.rows = true;
      if (!row(values.data(), values.size())) return false;
      p = next;
      continue;
    }
    const char* const q = std::min(nextOf('\n', lf), nextOf('\r', cr));
    std::string_view line(p, static_cast<std::size_t>(q - p));
    const bool cut = line.size() > cap;
    if (cut) line = cutAtCap(line.substr(0, cap + LineReader::kPeek), cap, sep);
    values.clear();
    RowScanner fields(line, sep);
    for (double v = 0.0; fields.next(v);) values.push_back(v);
    if (values.empty()) {
      watch.text(line, cut);
    } else {
      watch.rows = true;
      if (!row(values.data(), values.size())) return false;
    }
    p = q + 1;
    if (q < e && *q == '\r' && p < e && *p == '\n') ++p;
  }
  return true;
}

// The rows of a stretch of whole lines: their values one after another, and
// how many each row has. On small pages: in huge ones the last, partly used
// 2 MiB of every thread's lists would all be taken, on every core.
struct RowList {
  std::vector<double> values;
  std::vector<std::uint32_t> counts;
  bool uniform = true;  // every row as long as the first
  APlotStore::Span x, y;  // of the abscissae and of the ordinates, in file order
  std::string heading;    // the last text line before its first row
  bool headingSeen = false;
};

// Gives a list as much room as a piece of that many bytes can need (a value
// takes two bytes at least), with some to spare: the pages are taken only as
// they are used, and the lists are not moved while the pieces are read, so
// that no thread waits for another's change to the memory map.
void makeRoom(RowList& list, std::size_t bytes) {
  // In steps of 2 MiB: a little more room costs nothing until it is used.
  const auto room = [](auto& v, std::size_t need) {
    constexpr std::size_t kStep = std::size_t{2} << 20;
    const std::size_t size = sizeof(v[0]);
    if (v.capacity() < need) v.reserve(((need + need / 4) * size + kStep - 1) / kStep * kStep / size);
  };
  room(list.values, bytes / 2 + 1);
  room(list.counts, bytes / 2 + 1);
}

// Splits block at line ends into up to parts.size() stretches and fills each
// list from its stretch, the team's threads sharing the work.
void parseInParts(std::string_view block, Separator sep, std::size_t cap, std::vector<RowList>& parts,
                  AWorkTeam& team) {
  const std::size_t n = parts.size();
  std::vector<std::string_view> pieces;
  std::size_t at = 0;
  for (std::size_t k = 1; k <= n; ++k) {
    std::size_t end = block.size();
    if (k < n) {
      // After the first LF from the even share on: never between CR and LF.
      const std::size_t want = std::max(at, block.size() * k / n);
      const std::size_t lf = block.find('\n', want);
      end = lf == std::string_view::npos ? block.size() : lf + 1;
    }
    pieces.push_back(block.substr(at, end - at));
    at = end;
  }
  const auto parse = [&](std::size_t k) {
    // Filled on this thread's own stack: the lists lie side by side, and
    // writing them in place would have the threads contend for their lines.
    RowList list = std::move(parts[k]);
    list.values.clear();  // the room of the chunk before is kept
    list.counts.clear();
    makeRoom(list, pieces[k].size());
    list.uniform = true;
    list.x = list.y = {};
    HeadingWatch watch{&list.heading};
    std::vector<double> values;
    const auto add = [&list](const double* v, std::size_t count) {
      for (std::size_t c = 0; c < count; ++c) list.values.push_back(v[c]);  // rows are short: no call per row
      list.uniform = list.uniform && (list.counts.empty() || list.counts.front() == count);
      list.counts.push_back(static_cast<std::uint32_t>(count));
      list.x.add(v[0]);
      for (std::size_t c = 1; c < count; ++c) list.y.add(v[c]);
      return true;
    };
    rowsOf(pieces[k], sep, cap, values, add, watch);
    list.headingSeen = watch.seen;
    parts[k] = std::move(list);
  };
  team.run(n, parse);
}

}  // namespace

std::vector<std::string> headingNames(std::string_view line, int columns, Separator separator) {
  if (columns <= 0 || line.size() > kHeadingCap) return {};
  const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\v' || c == '\f'; };
  const auto trim = [&](std::string_view f) {
    while (!f.empty() && blank(f.front())) f.remove_prefix(1);
    while (!f.empty() && blank(f.back())) f.remove_suffix(1);
    return f;
  };
  line = trim(line);
  while (line.starts_with('#')) line.remove_prefix(1);
  std::vector<std::string> fields;
  if (separator == Separator::tab || separator == Separator::automatic) {
    for (std::size_t at = 0; at <= line.size();) {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      const std::string_view field = trim(line.substr(at, tab - at));
      if (!field.empty()) fields.emplace_back(field);
      at = tab + 1;
    }
  } else {
    fields = fieldsOf(line, separator);
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
  }
  // A name is shown on one line: control characters become blanks.
  for (std::string& name : fields) {
    for (char& c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
  }
  const auto wanted = static_cast<std::size_t>(columns);
  if (fields.empty() || (fields.size() != wanted && fields.size() + 1 != wanted)) return {};
  if (fields.size() + 1 == wanted) fields.insert(fields.begin(), std::string());
  return fields;
}

void nameColumns(APlotStore& store, int set, std::string_view heading, Separator separator) {
  if (set < 0 || set >= APlotStore::kMaxSets || store.Buf[set].maxRow <= 0) return;
  store.setColumnNames(set, headingNames(heading, store.Buf[set].maxCol, separator));
}

namespace {

constexpr unsigned kPartsPerThread = 2;

// Lists for the parts of a chunk of that many bytes read on that many threads.
std::vector<RowList> partsFor(unsigned threads, std::size_t chunk) {
  // A few parts a thread: one that starts late leaves its share to the others.
  std::vector<RowList> parts(threads * kPartsPerThread);
  for (RowList& part : parts) makeRoom(part, chunk / parts.size());
  return parts;
}

// scanRows with every chunk's whole lines parsed in parts on the team and
// handed to use(parts) in file order (false: the pool is full); the lines
// that go on past a chunk go to row one at a time.
template <class UseParts>
ReadOutcome scanInParts(LineReader& lines, Separator separator, AWorkTeam& team, std::vector<RowList>& parts,
                        HeadingWatch& watch, const RowSink& row, UseParts&& use) {
  std::vector<double> values;
  for (;;) {
    std::string_view block;
    if (lines.nextLines(block)) {
      parseInParts(block, separator, lines.cap(), parts, team);
      for (const RowList& part : parts) {
        if (watch.rows) break;
        if (part.headingSeen && watch.heading) *watch.heading = part.heading;
        watch.rows = !part.counts.empty();
      }
      if (!use(parts)) return ReadOutcome::poolFull;
      continue;
    }
    if (const auto end = singleLine(lines, separator, values, watch, row, watch.rows)) return *end;
  }
}

}  // namespace

ReadOutcome scanRows(LineReader& lines, const RowSink& row, std::string* heading, Separator separator,
                     unsigned threads) {
  HeadingWatch watch{heading};
  if (heading) heading->clear();
  if (threads > 1) {
    AWorkTeam team(threads);
    std::vector<RowList> parts = partsFor(threads, lines.chunkSize());
    return scanInParts(lines, separator, team, parts, watch, row, [&](const std::vector<RowList>& ready) {
      for (const RowList& part : ready) {
        const double* v = part.values.data();
        for (const std::uint32_t count : part.counts) {
          if (!row(v, count)) return false;
          v += count;
        }
      }
      return true;
    });
  }
  std::vector<double> values;
  std::string_view text;
  for (;;) {
    // The whole lines in the chunk at once; a line that goes on past it alone.
    std::string_view block;
    if (lines.nextLines(block)) {
      if (!rowsOf(block, separator, lines.cap(), values, row, watch)) return ReadOutcome::poolFull;
      continue;
    }
    if (const auto end = singleLine(lines, separator, values, watch, row, watch.rows)) return *end;
  }
}

namespace {

// Appends every row of the lines into the set being filled from row
// firstRow on, then ends the set; the heading (when asked for) as scanRows finds it.
ReadOutcome appendRows(APlotStore& store, LineReader& lines, int firstRow, std::string* heading,
                       Separator separator) {
  int row = firstRow;
  const ReadOutcome outcome = scanRows(lines, [&](const double* values, std::size_t count) {
    for (std::size_t col = 0; col < count; ++col) {
      if (!store.appendPoint(row, static_cast<int>(col), values[col])) return false;
    }
    ++row;
    return true;
  }, heading, separator);
  store.endSet();
  return outcome;
}

}  // namespace

ReadOutcome readWholeLines(APlotStore& store, int fd, FollowRead& at, Separator separator) {
  const int b = store.NumBuf - 1;
  if (b < 0 || b >= APlotStore::kMaxSets) return ReadOutcome::tooManySets;
  std::uint64_t read = 0;
  at.more = false;
  LineReader lines([&](char* buf, std::size_t size) -> long {
    const std::uint64_t left = at.limit - std::min(at.limit, read);
    if (left == 0) {
      at.more = true;
      return 0;
    }
    for (;;) {
      const ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(std::min<std::uint64_t>(size, left)),
                                static_cast<off_t>(at.offset + read));
      if (n >= 0) {
        read += static_cast<std::uint64_t>(n);
        return static_cast<long>(n);
      }
      if (errno != EINTR) return -1;
    }
  });
  lines.setWholeLines(true);
  lines.cutFieldsOf(separator);
  if (at.offset > 0) lines.startMidFile();
  const int before = store.Buf[b].maxRow;
  std::string heading;
  const ReadOutcome outcome = appendRows(store, lines, before, before == 0 ? &heading : nullptr, separator);
  at.rowsAdded = store.Buf[b].maxRow - before;
  if (!heading.empty()) at.heading = heading;
  // Names as wide as the rows are now.
  if (at.rowsAdded > 0 && !at.heading.empty()) nameColumns(store, b, at.heading, separator);
  // A full pool ends in the middle of a line: the rest of the file is not taken.
  if (outcome != ReadOutcome::poolFull) at.offset += lines.consumed();
  return outcome;
}

namespace {

using Append = std::function<bool(const double* values, std::size_t count)>;

// Stores the rows of one part as append would, one after another; rows all
// of one width go in at once as soon as the set has one like them.
bool storePart(APlotStore& store, const RowList& part, int& row, const Append& append) {
  const double* v = part.values.data();
  for (std::size_t r = 0; r < part.counts.size(); ++r) {
    if (part.uniform && store.appendRows(row, v, part.counts.size() - r, part.counts[r], part.x, part.y)) {
      row += static_cast<int>(part.counts.size() - r);
      return true;
    }
    if (!append(v, part.counts[r])) return false;
    v += part.counts[r];
  }
  return true;
}

// Stores the rows of a chunk's parts in file order, as append would one by
// one (false where it would be). The parts at the end whose rows are all of
// one width are copied into the pool by the whole team at once.
bool storeParts(APlotStore& store, const std::vector<RowList>& parts, int& row, AWorkTeam& team,
                const Append& append) {
  std::size_t bulk = parts.size();
  std::size_t width = 0;
  for (std::size_t k = parts.size(); k-- > 0;) {
    const RowList& part = parts[k];
    if (!part.counts.empty()) {
      if (!part.uniform || (width != 0 && part.counts.front() != width)) break;
      width = part.counts.front();
    }
    bulk = k;
  }
  std::int64_t cells = 0;
  for (std::size_t k = 0; k < bulk; ++k) cells += static_cast<std::int64_t>(parts[k].values.size());
  store.prepare(cells, team.size());
  for (std::size_t k = 0; k < bulk; ++k) {
    if (!storePart(store, parts[k], row, append)) return false;
  }
  if (width == 0) return true;  // no rows left

  std::size_t first = bulk;  // the first part with rows, and how many of them are stored already
  while (parts[first].counts.empty()) ++first;
  std::size_t done = 0;
  std::size_t rows = 0;
  for (std::size_t k = first; k < parts.size(); ++k) rows += parts[k].counts.size();
  if (store.placeRows(row, rows, width) < 0) {
    // The set's first row, or one after rows of another width, sets the width.
    if (!append(parts[first].values.data(), width)) return false;
    done = 1;
    if (--rows == 0) return true;
  }
  const std::int64_t at = store.placeRows(row, rows, width);
  if (at < 0) {  // the pool is full before the end: row by row up to where it is
    for (std::size_t k = first; k < parts.size(); ++k) {
      for (std::size_t r = k == first ? done : 0; r < parts[k].counts.size(); ++r) {
        if (!append(parts[k].values.data() + r * width, width)) return false;
      }
    }
    return true;
  }
  std::vector<std::int64_t> to(parts.size(), at);
  APlotStore::Span x, y;
  for (std::size_t k = first; k < parts.size(); ++k) {
    if (k + 1 < parts.size())
      to[k + 1] = to[k] + static_cast<std::int64_t>((parts[k].counts.size() - (k == first ? done : 0)) * width);
    x.add(parts[k].x);
    y.add(parts[k].y);
  }
  team.run(parts.size() - first, [&](std::size_t i) {
    const std::size_t k = first + i;
    const std::size_t skip = k == first ? done * width : 0;
    store.putCells(to[k], parts[k].values.data() + skip, parts[k].values.size() - skip);
  });
  store.rowsPlaced(row, rows, x, y);
  row += static_cast<int>(rows);
  return true;
}

ReadOutcome readRowsOn(APlotStore& store, LineReader& lines, Separator separator, AWorkTeam& team,
                       unsigned threads) {
  int row = 0;
  const int set = store.NumBuf - 1;
  std::string heading;
  const Append append = [&](const double* v, std::size_t count) {
    if (!store.appendRow(row, v, count)) return false;
    ++row;
    return true;
  };
  const auto all = [&] {
    if (threads <= 1) return scanRows(lines, append, &heading, separator);
    std::vector<RowList> parts = partsFor(threads, lines.chunkSize());
    HeadingWatch watch{&heading};
    return scanInParts(lines, separator, team, parts, watch, append,
                       [&](const std::vector<RowList>& ready) { return storeParts(store, ready, row, team, append); });
  };
  const ReadOutcome outcome = all();
  store.endSet();
  nameColumns(store, set, heading, separator);
  return outcome;
}

// Fills buf with up to size bytes of the file from offset on, the team
// reading a slice each; offset moves past what was read. As read() would:
// the bytes up to the first slice the file ends in, -1 on an error before any.
long readInSlices(AWorkTeam& team, int fd, std::uint64_t& offset, char* buf, std::size_t size) {
  constexpr std::size_t kSlice = std::size_t{1} << 20;
  const std::size_t n = std::clamp<std::size_t>(size / kSlice, 1, team.size());
  std::vector<long> got(n, 0);
  team.run(n, [&](std::size_t k) {
    const std::size_t lo = size * k / n, hi = size * (k + 1) / n;
    std::size_t have = 0;
    while (lo + have < hi) {
      const ssize_t r = ::pread(fd, buf + lo + have, hi - lo - have, static_cast<off_t>(offset + lo + have));
      if (r > 0) {
        have += static_cast<std::size_t>(r);
      } else if (r == 0 || errno != EINTR) {
        if (r < 0 && have == 0) {
          got[k] = -1;
          return;
        }
        break;
      }
    }
    got[k] = static_cast<long>(have);
  });
  long total = 0;
  bool failed = false;
  for (std::size_t k = 0; k < n && !failed; ++k) {
    failed = got[k] < 0;
    if (failed) break;
    total += got[k];
    if (static_cast<std::size_t>(got[k]) < size * (k + 1) / n - size * k / n) break;
  }
  if (failed && total == 0) return -1;
  offset += static_cast<std::uint64_t>(total);
  return total;
}

}  // namespace

ReadOutcome readRows(APlotStore& store, LineReader& lines, Separator separator, unsigned threads) {
  AWorkTeam team(threads);
  return readRowsOn(store, lines, separator, team, threads);
}

namespace {

// Files from this size on are read by every core: each takes a share of a
// chunk of kShare bytes per core.
constexpr std::int64_t kParallelFrom = std::int64_t{8} << 20;
constexpr std::int64_t kParallelFromCompressed = std::int64_t{2} << 20;
constexpr std::size_t kShare = std::size_t{2} << 20;
constexpr std::size_t kSimpleChunk = 256 * 1024;

// Below this many free values in the pool a large file fills it within its
// first chunk, and parsing a whole chunk ahead on every core is wasted.
constexpr std::int64_t kParallelRoom = std::int64_t{1} << 20;

}  // namespace

ReadTuning tuningFor(std::int64_t size, bool compressed) {
  const unsigned cores = AWorkTeam::cores();
  if (cores == 1 || size < (compressed ? kParallelFromCompressed : kParallelFrom)) return {1u, kSimpleChunk};
  return {cores, cores * kShare};
}

ReadTuning tuningFor(const APlotStore& store, std::int64_t size, bool compressed) {
  const int set = std::max(store.NumBuf.load() - 1, 0);
  const std::int64_t room = store.poolSize() - store.Buf[set].StartBuf;
  return room < kParallelRoom ? ReadTuning{1u, kSimpleChunk} : tuningFor(size, compressed);
}

FileBytes::FileBytes(int fd, bool compressed) : fd_(fd) {
  if (!compressed) return;
  // The archive gets a descriptor of its own to close; the caller's stays open.
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  gzFile gz = own < 0 ? nullptr : ::gzdopen(own, "rb");
  if (!gz) {
    if (own >= 0) ::close(own);
    failed_ = true;
    return;
  }
  ::gzbuffer(gz, 256 * 1024);
  gz_ = gz;
}

FileBytes::~FileBytes() {
  if (gz_) ::gzclose(static_cast<gzFile>(gz_));
}

long FileBytes::read(char* buf, std::size_t size) {
  if (failed_) return -1;
  if (!gz_) {
    for (;;) {
      const ssize_t n = ::read(fd_, buf, size);
      if (n >= 0) {
        read_ += static_cast<std::uint64_t>(n);
        return static_cast<long>(n);
      }
      if (errno != EINTR) return -1;
    }
  }
  gzFile gz = static_cast<gzFile>(gz_);
  const int n = ::gzread(gz, buf, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
  const z_off_t at = ::gzoffset(gz);
  if (at > 0) read_ = static_cast<std::uint64_t>(at);
  if (n < 0) return -1;
  // A cut-off archive ends early with an error of its own.
  int err = Z_OK;
  if (n == 0) ::gzerror(gz, &err);
  return err == Z_OK ? n : -1;
}

std::uint64_t FileBytes::fileBytesRead() const { return read_; }

ReadOutcome readRows(APlotStore& store, int fd, Format format, unsigned chosen) {
  struct stat st {};
  auto [threads, chunk] = tuningFor(store, ::fstat(fd, &st) == 0 ? std::int64_t{st.st_size} : 0, format.compressed);
  if (chosen > 0) {
    threads = chosen;
    chunk = chosen > 1 ? chosen * kShare : kSimpleChunk;
  }
  AWorkTeam team(threads);
  FileBytes bytes(fd, format.compressed);
  // A large plain file is read by the whole team, each a slice of a chunk.
  const off_t start = threads > 1 && !format.compressed ? ::lseek(fd, 0, SEEK_CUR) : off_t{-1};
  std::uint64_t offset = start < 0 ? 0 : static_cast<std::uint64_t>(start);
  LineReader::Source source = [&bytes](char* buf, std::size_t size) { return bytes.read(buf, size); };
  if (start >= 0)
    source = [&](char* buf, std::size_t size) { return readInSlices(team, fd, offset, buf, size); };
  LineReader lines(std::move(source), chunk);
  lines.cutFieldsOf(format.separator);
  return readRowsOn(store, lines, format.separator, team, threads);
}

ReadMessage messageFor(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::done:
      break;
    case ReadOutcome::noRows:
      return {kReadTitle, kNoRows};
    case ReadOutcome::poolFull:
      return {kDataTitle, kPoolFull};
    case ReadOutcome::readError:
      return {kReadTitle, kReadFailed};
    case ReadOutcome::cannotOpen:
      return {kReadTitle, kCannotOpen};
    case ReadOutcome::tooManySets:
      return {kDataTitle, kTooManySets};
  }
  return {nullptr, nullptr};
}

std::string formatValue(double value) {
  std::string s;
  appendValue(s, value);
  return s;
}

namespace {

// Where row r's cells end for good: the first global column of a set whose
// row r reaches past the pool (a short last row at the pool's end), or none.
std::size_t poolEdge(const APlotStore& store, int r) {
  const int sets = std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets);
  for (int k = 0; k < sets; ++k) {
    const APlotStore::BufInfo& s = store.Buf[k];
    if (r >= s.maxRow) continue;
    const std::int64_t room = store.poolSize() - (std::int64_t{s.StartBuf} + std::int64_t{r} * s.maxCol);
    if (room < s.maxCol) return static_cast<std::size_t>(s.StartCol + std::max<std::int64_t>(room, 0));
  }
  return SIZE_MAX;
}

// Hands each line Saver writes to line(values, count), row r of every set side
// by side, as wide as the widest line so far; stops as soon as line returns
// false. Cells past the pool were never stored and are left out.
template <class Line>
bool forEachLine(const APlotStore& store, Line&& line) {
  std::vector<double> vals(static_cast<std::size_t>(std::max(store.globalColumns(), 0)), 0.0);
  std::size_t maxcol = 0;
  int buf = 0, row = 0, col = 0;
  int lineRow = 0;
  bool gathered = false;
  double v = 0.0;
  for (;;) {
    const bool valid = store.getPoint(buf, row, col, v);
    // A new row index (or the end of the walk) completes the line gathered so far.
    if (gathered && (!valid || row != lineRow)) {
      if (!line(vals.data(), std::min(maxcol, poolEdge(store, lineRow)))) return false;
      std::fill_n(vals.begin(), maxcol, 0.0);
      gathered = false;
    }
    if (!valid) return true;
    if (col >= 0 && static_cast<std::size_t>(col) < vals.size()) {
      vals[static_cast<std::size_t>(col)] = v;
      maxcol = std::max(maxcol, static_cast<std::size_t>(col) + 1);
    }
    lineRow = row;
    gathered = true;
    col += 1;
  }
}

}  // namespace

bool writeText(const APlotStore& store, const std::function<bool(std::string_view)>& sink,
               std::size_t chunk) {
  std::string out;
  out.reserve(chunk + 1024);
  const bool whole = forEachLine(store, [&](const double* vals, std::size_t count) {
    out += '\n';
    for (std::size_t i = 0; i < count; ++i) {
      out += '\t';
      appendValue(out, vals[i]);
      if (out.size() >= chunk) {
        if (!sink(out)) return false;
        out.clear();
      }
    }
    return true;
  });
  return whole && (out.empty() || sink(out));
}

bool readsBack(const APlotStore& store) {
  // The reader stores line r at r times the widest line so far; every value
  // must land inside the pool.
  std::int64_t row = 0, widest = 0;
  return forEachLine(store, [&](const double*, std::size_t count) {
    widest = std::max(widest, static_cast<std::int64_t>(count));
    return row++ * widest + static_cast<std::int64_t>(count) <= store.poolSize();
  });
}

}  // namespace datafile

// ---------------------------------------------------------------------------

namespace {

using namespace datafile;

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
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

InputFile openInput(const std::string& name) {
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  InputFile file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (file.isOpen() && ::fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode)) return file;
  file.close();
  return file;
}

}  // namespace datafile

InputFile ADataFiles::openReadable(const std::string& name) {
  InputFile file = openInput(name);
  if (!file.isOpen()) {
    const ReadMessage m = messageFor(ReadOutcome::cannotOpen);
    diagnostic(m.title, m.text);
  }
  return file;
}

ReadOutcome ADataFiles::readFile() {
  InputFile file = openInput(filename.str());
  if (!file.isOpen()) return ReadOutcome::cannotOpen;
  return readFile(std::move(file));
}

ReadOutcome ADataFiles::readFile(InputFile file) {
  return readFile(std::move(file), formatFor(filename.str(), fileSeparator));
}

ReadOutcome ADataFiles::readFile(InputFile file, Format format) {
  APlotStore* store = dataStore();
  if (!store || !file.isOpen()) return ReadOutcome::cannotOpen;
  if (!store->newBuffer()) return ReadOutcome::tooManySets;
  // The legend and the column dialog tell sets apart by their files' names.
  const std::string& name = filename.str();
  store->setSetFile(store->NumBuf - 1, name.substr(name.find_last_of('/') + 1));
  return readRows(*store, file.fd(), format);
}

bool ADataFiles::Reader() {
  if (!dataStore()) return false;
  InputFile file = openReadable(filename.str());
  return file.isOpen() && Reader(std::move(file));
}

bool ADataFiles::Reader(InputFile file) {
  // The file is closed before any message is shown.
  return report(readFile(std::move(file)));
}

bool ADataFiles::report(ReadOutcome outcome) {
  if (outcome == ReadOutcome::done) return true;
  const ReadMessage m = messageFor(outcome);
  diagnostic(m.title, m.text);
  // A file with no rows still has its set, and the plot is drawn as usual.
  return outcome == ReadOutcome::noRows;
}

bool ADataFiles::Saver() { return Saver(filename.str()); }

bool ADataFiles::Saver(const std::string& name) {
  const APlotStore* store = dataStore();
  if (!store) return false;
  if (!readsBack(*store)) {
    diagnostic(kSaveTitle, kWouldNotReadBack);
    return false;
  }
  AReplaceFile file;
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
