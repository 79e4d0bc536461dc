// Writing every set back into one data file: the text Saver writes (each
// value so that it reads back the same), whether it fits the pool when read
// back, and Saver itself. Calls the store and AReplaceFile, nothing of the reader.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "plot/datafiles.h"
#include "platform/replacefile.h"

namespace datafile {
namespace {

void appendValue(std::string& out, double value) {
  char text[512];  // the longest fixed form of a double: 1.8e308 or 5e-324
  char* const last = text + sizeof text;
  if (std::isnan(value)) {  // a gap, read back as one
    out += "nan";
    return;
  }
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
    const std::int64_t room = store.poolSize() - (std::int64_t{s.StartBuf} + std::int64_t{r} * s.stride);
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
  // A column of times is written as ISO 8601 text in UTC, as precise as
  // reading it back needs; by global column.
  std::vector<timefield::ColumnKind> kinds(static_cast<std::size_t>(std::max(store.globalColumns(), 0)),
                                           timefield::ColumnKind::number);
  for (std::size_t g = 0; g < kinds.size(); ++g) {
    int set = 0, col = 0;
    if (store.columnAt(static_cast<int>(g), set, col)) kinds[g] = store.columnInfo(set, col).kind;
  }
  const bool whole = forEachLine(store, [&](const double* vals, std::size_t count) {
    out += '\n';
    for (std::size_t i = 0; i < count; ++i) {
      out += '\t';
      const std::string time = i < kinds.size() && kinds[i] != timefield::ColumnKind::number
                                   ? timefield::formatIso(vals[i], kinds[i])
                                   : std::string();
      if (time.empty()) {
        appendValue(out, vals[i]);
      } else {
        out += time;
      }
      if (out.size() >= chunk) {
        if (!sink(out)) return false;
        out.clear();
      }
    }
    return true;
  });
  return whole && (out.empty() || sink(out));
}

bool readsBack(const APlotStore& store, const std::function<bool()>& goOn) {
  // The reader stores line r at r times the widest line so far; every value
  // must land inside the pool.
  std::int64_t row = 0, widest = 0;
  return forEachLine(store, [&](const double*, std::size_t count) {
    if (goOn && row % 4096 == 0 && !goOn()) return false;
    widest = std::max(widest, static_cast<std::int64_t>(count));
    return row++ * widest + static_cast<std::int64_t>(count) <= store.poolSize();
  });
}

namespace {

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

}  // namespace datafile

using namespace datafile;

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
