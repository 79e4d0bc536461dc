// libFuzzer target for the data-file reader: number and row scanning, whole
// lines from chunks, Reader on real files (one set per part of the input, the
// parts split at 0x1E bytes) under every separator, plain, gzip-compressed or
// as a damaged archive, and Saver's text read back.
// Every check below is an invariant; a breach aborts with a message.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "plot/datafiles.h"
#include "plot/detect.h"
#include "plot/plotstore.h"
#include "plot/timefield.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}
void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

using Table = std::vector<std::vector<double>>;

bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

class Files : public ADataFiles {
 public:
  APlotStore store;
  std::vector<std::string> titles, texts;
  Files() { store.initialize(); }

 protected:
  APlotStore* dataStore() override { return &store; }
};

std::string workDir;

using datafile::Separator;
constexpr Separator kSeparators[] = {Separator::tab, Separator::comma, Separator::semicolon, Separator::space};

// How each part of an input reaches the reader.
enum class Packing { plain, gzip, asArchive };  // asArchive: the bytes as they are, named .gz

Separator separator = Separator::tab;
Packing packing = Packing::plain;

std::string gzipped(std::string_view bytes) {
  z_stream z{};
  check(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK, "deflateInit2");
  std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  check(deflate(&z, Z_FINISH) == Z_STREAM_END, "deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}


// Lines as a plain split at LF, CR and CR LF after a UTF-8 byte-order mark:
// what LineReader must give with no cap.
std::vector<std::string_view> split(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

// A line over the cap keeps the fields whose number, scanned in the whole
// line, ends within the cap.
std::string_view capped(std::string_view line, std::size_t cap, Separator sep = Separator::tab) {
  if (line.size() <= cap) return line;
  if (sep != Separator::tab) {
    // Other separators: up to the last one within the cap, all of it when one follows.
    if (datafile::separates(line[cap], sep)) return line.substr(0, cap);
    for (std::size_t p = cap; p-- > 0;)
      if (datafile::separates(line[p], sep)) return line.substr(0, p);
    return {};
  }
  const std::size_t tab = line.substr(0, cap).rfind('\t');
  std::size_t pos = tab == std::string_view::npos ? 0 : tab + 1;
  double v = 0;
  if (datafile::scanNumber(line, pos, v) && pos <= cap) return line.substr(0, cap);
  return tab == std::string_view::npos ? std::string_view() : line.substr(0, tab);
}

// How Reader reads a file of this text: its separator, the columns of
// times and of words its first lines show, and the abscissa they make.
datafile::FieldRules rulesFor(const datafile::Detection& d) {
  datafile::FieldRules rules(d.separator, datafile::timesByValue(d));
  rules.shape = datafile::rowShapeOf(d, datafile::RowShape::kFirst);
  return rules;
}

// The rows a correct reader makes of a file of this text read with sep:
// the lines below any numbers above the names, shaped as detection says.
Table expectedRows(std::string_view text, Separator sep) {
  const datafile::Detection d = datafile::detect(text, true, "part.txt", sep);
  const datafile::FieldRules rules = rulesFor(d);
  Table rows;
  for (std::string_view line : split(text.substr(std::min(d.dataFrom, text.size())))) {
    datafile::RowScanner fields(capped(line, datafile::kLineCap, rules.separator), rules);
    std::vector<double> row;
    double v = 0;
    while (fields.next(v)) row.push_back(v);
    if (datafile::shapeValues(rules, fields.anyValue(), row)) rows.push_back(row);
  }
  return rows;
}

void checkScanning(const std::vector<std::string_view>& lines, Separator sep) {
  for (std::string_view line : lines) {
    datafile::RowScanner fields(line, sep);
    std::size_t values = 0;
    double v = 0;
    while (fields.next(v)) {
      check(!std::isinf(v), "a scanned value is finite or a gap");
      ++values;
      if (std::isnan(v)) continue;
      // What the writer makes of a value scans back as the same value.
      const std::string text = datafile::formatValue(v);
      std::size_t pos = 0;
      double back = 0;
      check(datafile::scanNumber(text, pos, back), "a written value is a number");
      check(pos == text.size() && same(back, v), "a written value reads back the same");
    }
    std::size_t separators = 0;
    for (char c : line) separators += datafile::separates(c, sep);
    check(values <= separators + 1, "every number is taken once");
    // Heading names: one per field at most.
    check(datafile::fieldsOf(line, sep).size() <= separators + 1, "a heading has a name per field at most");
  }
}

void checkLineReader(std::string_view text, std::size_t chunk, std::size_t cap, Separator sep) {
  std::size_t at = 0;
  datafile::LineReader reader(
      [&](char* buf, std::size_t size) -> long {
        const std::size_t n = std::min(size, text.size() - at);
        std::memcpy(buf, text.data() + at, n);
        at += n;
        return static_cast<long>(n);
      },
      chunk, cap);
  reader.cutFieldsOf(sep);
  const std::vector<std::string_view> want = split(text);
  std::string_view got;
  for (std::string_view line : want) {
    check(reader.next(got) == datafile::LineReader::line, "every line arrives");
    check(got == capped(line, cap, sep), "a line arrives whole or cut at a separator");
    check(reader.wasCut() == (line.size() > cap), "a cut line says so");
  }
  check(reader.next(got) == datafile::LineReader::end, "no line after the last");
}

// One line at a time, one value at a time: what reading whole chunks on
// several threads must give.
datafile::ReadOutcome lineByLine(APlotStore& store, datafile::LineReader& lines, Separator sep) {
  int row = 0;
  datafile::ReadOutcome outcome = datafile::ReadOutcome::done;
  std::string_view text;
  for (bool going = true; going;) {
    const datafile::LineReader::Result got = lines.next(text);
    if (got != datafile::LineReader::line) {
      outcome = got == datafile::LineReader::error ? datafile::ReadOutcome::readError
                : row > 0                          ? datafile::ReadOutcome::done
                                                   : datafile::ReadOutcome::noRows;
      break;
    }
    datafile::RowScanner fields(text, sep);
    double v = 0.0;
    int col = 0;
    while (going && fields.next(v)) {
      if (!store.appendPoint(row, col++, v)) {
        outcome = datafile::ReadOutcome::poolFull;
        going = false;
      }
    }
    if (col > 0) ++row;
  }
  store.endSet();
  return outcome;
}

datafile::LineReader::Source source(std::string_view text, std::size_t& at, std::size_t failAt) {
  return [text, &at, failAt](char* buf, std::size_t size) -> long {
    if (at >= failAt) return -1;
    const std::size_t n = std::min({size, text.size() - at, failAt - at});
    std::memcpy(buf, text.data() + at, n);
    at += n;
    return static_cast<long>(n);
  };
}

// Whole chunks on several threads against one line at a time, after a set
// that takes some of the pool: the same pool, records, extents and outcome.
void checkChunked(std::string_view text, std::size_t chunk, std::size_t cap, unsigned threads, std::size_t failAt,
                  int taken) {
  APlotStore a, b;
  for (APlotStore* s : {&a, &b}) {
    s->initialize();
    s->newBuffer();
    for (int r = 0; r < taken; ++r) s->appendPoint(r, 0, r);
    s->newBuffer();
  }
  std::size_t atA = 0, atB = 0;
  datafile::LineReader simple(source(text, atA, failAt), 64 * 1024, cap);
  simple.cutFieldsOf(separator);
  const datafile::ReadOutcome want = lineByLine(a, simple, separator);
  datafile::LineReader chunked(source(text, atB, failAt), chunk, cap);
  chunked.cutFieldsOf(separator);
  const datafile::ReadOutcome got = datafile::readRows(b, chunked, separator, threads);
  check(got == want, "chunked reading ends as one line at a time does");
  for (std::int64_t i = 0; i < APlotStore::kPool; ++i) check(same(a.buffer[i], b.buffer[i]), "chunked reading fills the same pool");
  for (int k = 0; k < APlotStore::kMaxSets; ++k) {
    check(a.Buf[k].maxRow == b.Buf[k].maxRow && a.Buf[k].maxCol == b.Buf[k].maxCol &&
              a.Buf[k].StartBuf == b.Buf[k].StartBuf && a.Buf[k].StartCol == b.Buf[k].StartCol,
          "chunked reading keeps the same records");
  }
  check(same(a.MinX, b.MinX) && same(a.MaxX, b.MaxX) && same(a.MinY, b.MinY) && same(a.MaxY, b.MaxY),
        "chunked reading gives the same extents");
}

// Scanning on several threads against one: the same rows one by one, the
// same heading and outcome, also when a row is refused part way.
void checkScanInParts(std::string_view text, std::size_t chunk, std::size_t cap, unsigned threads, std::size_t refuseAt) {
  struct Scan {
    datafile::ReadOutcome outcome;
    std::vector<double> values;
    std::vector<std::size_t> counts;
    std::string heading;
  };
  // With the columns of times detection finds in the text, if any.
  const datafile::FieldRules rules(separator,
                                   datafile::timesByValue(datafile::detect(text, true, "fuzz", separator)));
  const auto scan = [&](std::size_t size, unsigned n) {
    Scan got;
    std::size_t at = 0;
    datafile::LineReader lines(source(text, at, SIZE_MAX), size, cap);
    lines.cutFieldsOf(separator);
    got.outcome = datafile::scanRows(
        lines,
        [&](const double* v, std::size_t count) {
          if (got.counts.size() == refuseAt) return false;
          got.values.insert(got.values.end(), v, v + count);
          got.counts.push_back(count);
          return true;
        },
        &got.heading, rules, n);
    return got;
  };
  const Scan want = scan(64 * 1024, 1), got = scan(chunk, threads);
  check(got.outcome == want.outcome && got.heading == want.heading && got.counts == want.counts,
        "scanning on several threads gives the same rows");
  for (std::size_t i = 0; i < want.values.size(); ++i)
    check(same(got.values[i], want.values[i]), "scanning on several threads gives the same values");
}

void checkStore(const APlotStore& s, int sets) {
  check(s.NumBuf == sets, "one set per read begun");
  for (std::int64_t i = 0; i < APlotStore::kPool; ++i) check(!std::isinf(s.buffer[i]), "the pool holds finite values or gaps");
  for (int k = 0; k < sets; ++k) {
    const APlotStore::BufInfo& b = s.Buf[k];
    check(b.maxRow >= 0 && b.maxCol >= 0 && (b.maxRow == 0) == (b.maxCol == 0), "rows and columns come together");
    if (b.maxRow > 0)
      check(std::int64_t{b.StartBuf} + std::int64_t{b.maxRow - 1} * b.maxCol < APlotStore::kPool,
            "every stored row starts inside the pool");
    if (k == 0) {
      check(b.StartBuf == 0 && b.StartCol == 0, "the first set starts at the start");
    } else {
      const APlotStore::BufInfo& p = s.Buf[k - 1];
      const std::int64_t end = std::int64_t{p.StartBuf} + std::int64_t{p.maxRow} * p.maxCol;
      check(b.StartBuf == std::min<std::int64_t>(end, APlotStore::kPool), "a set starts after the whole table before it");
      check(b.StartCol == p.StartCol + p.maxCol, "a set's columns follow the ones before");
    }
  }
}

Table tableOf(const APlotStore& s, int k) {
  Table t;
  for (int r = 0; r < s.Buf[k].maxRow; ++r) {
    std::vector<double> row;
    for (int c = 0; c < s.Buf[k].maxCol; ++c) row.push_back(s.valueAt(k, r, c));
    t.push_back(row);
  }
  return t;
}

// The range of some values; empty reads as 0..0 like the store's extents.
struct Range {
  bool any = false;
  double lo = 0, hi = 0;
  void add(double v) {
    if (std::isnan(v)) return;  // a gap counts in no extent
    lo = any ? std::min(lo, v) : v;
    hi = any ? std::max(hi, v) : v;
    any = true;
  }
};

struct Ranges {
  Range sureX, sureY, mayX, mayY;  // values surely stored, and those that may have been
};

// The stored table is what the lines say, complete or cut short by the pool.
void checkAgainst(const Table& stored, const Table& want, bool complete, Ranges& ranges) {
  if (complete) check(stored.size() == want.size(), "every row is stored");
  check(stored.size() <= want.size(), "no row is made up");
  Range& sureX = ranges.sureX;
  Range& sureY = ranges.sureY;
  Range& mayX = ranges.mayX;
  Range& mayY = ranges.mayY;
  for (std::size_t r = 0; r < stored.size(); ++r) {
    const std::vector<double>& w = want[r];
    const bool cutRow = !complete && r + 1 == stored.size();
    check(cutRow || stored[r].size() >= w.size(), "a row is stored whole");
    check(same(stored[r][0], w[0]), "the first value of a stored row is stored");
    // In the row the pool cut short, a prefix is stored and the rest is a gap
    // (or, past the pool, reads as zero).
    std::size_t stop = w.size();
    for (std::size_t c = 0; c < std::min(w.size(), stored[r].size()); ++c) {
      if (!same(stored[r][c], w[c])) {
        check(cutRow, "a stored value is the one in the file");
        stop = c;
        break;
      }
    }
    for (std::size_t c = 0; c < stored[r].size(); ++c) {
      const double v = stored[r][c];
      if (c >= stop) check(std::isnan(v) || same(v, 0.0), "cells no value filled are gaps");
      if (c >= std::min(stop, w.size())) {
        check(cutRow || std::isnan(v), "cells a row lacks are gaps");
        continue;  // in no extent
      }
      const bool sure = !cutRow || c == 0 || !same(v, 0.0);
      (c == 0 ? mayX : mayY).add(v);
      if (sure) (c == 0 ? sureX : sureY).add(v);
    }
  }
}

// The extents cover exactly the values stored.
void checkExtents(const APlotStore& s, const Ranges& ranges) {
  const Range& sureX = ranges.sureX;
  const Range& sureY = ranges.sureY;
  const Range& mayX = ranges.mayX;
  const Range& mayY = ranges.mayY;
  if (!mayX.any) check(s.MinX == 0 && s.MaxX == 0, "no abscissa: x extent 0..0");
  if (!mayY.any) check(s.MinY == 0 && s.MaxY == 0, "no ordinate: y extent 0..0");
  check(!sureX.any || (s.MinX <= sureX.lo && s.MaxX >= sureX.hi), "x extent covers the abscissae");
  check(!sureY.any || (s.MinY <= sureY.lo && s.MaxY >= sureY.hi), "y extent covers the ordinates");
  check(!mayX.any || (s.MinX >= mayX.lo && s.MaxX <= mayX.hi), "x extent is no wider than the abscissae");
  check(!mayY.any || (s.MinY >= mayY.lo && s.MaxY <= mayY.hi), "y extent is no wider than the ordinates");
}

void install(Files& f) {
  IMessageBox::setBackend([&f](IWindow*, const std::string& title, const std::string& text, IMessageBox::Severity) {
    f.titles.push_back(title);
    f.texts.push_back(text);
    return IMessageBox::enter;
  });
}

// Bytes named .gz, and plain bytes that start as gzip data does (known by
// their first bytes whatever the name), are read as an archive.
bool readsAsArchive(std::string_view text) {
  return packing == Packing::asArchive ||
         (packing == Packing::plain && text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1f &&
          static_cast<unsigned char>(text[1]) == 0x8b);
}

// Reads one file from memory as the next set; returns whether the read succeeded.
bool readAsNextSet(Files& files, std::string_view text) {
  const int fd = ::memfd_create("corvala-fuzz", MFD_CLOEXEC);
  check(fd >= 0, "memfd");
  const std::string bytes = packing == Packing::gzip ? gzipped(text) : std::string(text);
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    check(n > 0, "memfd write");
    at += static_cast<std::size_t>(n);
  }
  check(::lseek(fd, 0, SEEK_SET) == 0, "memfd rewind");
  // The name says how to read it; the file is the one opened.
  filename = packing == Packing::plain ? "part.txt" : "part.txt.gz";
  fileSeparator = separator;
  files.titles.clear();
  files.texts.clear();
  const bool read = files.Reader(datafile::InputFile(fd));
  if (readsAsArchive(text)) {
    // Any bytes at all: read as they stand, as an archive, or refused as damaged.
    const bool said = files.titles.empty() || files.titles.size() == 1;
    check(said, "a damaged archive says one thing at most");
    if (!read)
      check(files.texts[0] == std::string("Out of Buffer Space") ||
                files.texts[0] == std::string("The file could not be read to the end"),
            "a damaged archive is a read error or fills the pool");
    return read;
  }
  if (read) {
    const bool noRows = expectedRows(text, separator).empty();
    // Rows where no column to draw holds a point are said once, as no rows are.
    const bool nothing = !noRows && !datafile::anythingToDraw(files.store);
    check(noRows ? files.titles.size() == 1 && files.titles[0] == "File Read" &&
                       files.texts[0] == "The file holds no rows of numbers"
          : nothing ? files.titles.size() == 1 && files.titles[0] == "File Read" &&
                          files.texts[0] == datafile::kNothingToDraw
                    : files.titles.empty(),
          "a successful read says nothing, that the file has no rows, or that it has nothing to draw");
  } else {
    check(files.titles.size() == 1 && files.titles[0] == "Reading Data" && files.texts[0] == "Out of Buffer Space",
          "only the pool can stop a read from memory");
  }
  return read;
}

std::string slurp(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  check(f != nullptr, "the saved file exists");
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  return text;
}

// Each part of the input is one file, imported as the next set; then all sets
// are saved and the file read back into an emptied store.
void checkReaderAndSaver(const std::vector<std::string_view>& parts) {
  Files files;
  install(files);
  Ranges ranges;
  int sets = 0;
  for (std::string_view part : parts) {
    const bool read = readAsNextSet(files, part);
    ++sets;
    checkStore(files.store, sets);
    if (readsAsArchive(part)) {
      if (!read) break;
      continue;
    }
    checkAgainst(tableOf(files.store, sets - 1), expectedRows(part, separator), read, ranges);
    checkExtents(files.store, ranges);
    if (!read) break;
  }

  // The sets side by side: line r holds row r of every set, zero where a set has none.
  const APlotStore& s = files.store;
  int rows = 0, cols = 0;
  for (int k = 0; k < sets; ++k) {
    rows = std::max<int>(rows, s.Buf[k].maxRow);
    cols = s.Buf[k].StartCol + s.Buf[k].maxCol;
  }
  Table joined(static_cast<std::size_t>(rows), std::vector<double>(static_cast<std::size_t>(cols), 0.0));
  for (int k = 0; k < sets; ++k)
    for (int r = 0; r < s.Buf[k].maxRow; ++r)
      for (int c = 0; c < s.Buf[k].maxCol; ++c)
        joined[static_cast<std::size_t>(r)][static_cast<std::size_t>(s.Buf[k].StartCol + c)] = s.valueAt(k, r, c);

  // Line r is as wide as the widest line so far, less any cells past the
  // pool; the text reads back into the pool when every line r, stored at r
  // times the widest line so far, does.
  bool fits = true;
  std::int64_t gathered = 0, widest = 0;
  for (int r = 0; r < rows; ++r) {
    std::int64_t edge = INT64_MAX;
    for (int k = 0; k < sets; ++k) {
      const APlotStore::BufInfo& b = s.Buf[k];
      if (r >= b.maxRow) continue;
      gathered = std::max<std::int64_t>(gathered, b.StartCol + b.maxCol);
      const std::int64_t room = APlotStore::kPool - (std::int64_t{b.StartBuf} + std::int64_t{r} * b.maxCol);
      if (room < b.maxCol) edge = std::min(edge, b.StartCol + room);
    }
    const std::int64_t len = std::min(gathered, edge);
    widest = std::max(widest, len);
    fits = fits && r * widest + len <= APlotStore::kPool;
  }

  filename = workDir + "/saved.dat";
  fileSeparator = Separator::automatic;  // the saved file is tab-separated whatever was read
  std::remove(filename.c_str());
  files.titles.clear();
  const bool saved = files.Saver();
  if (!fits) {
    check(!saved && files.titles.size() == 1 && files.titles[0] == "File Save",
          "a store that would not read back is not saved, and says so");
    IMessageBox::setBackend(nullptr);
    return;
  }
  check(saved && files.titles.empty(), "saving into a working directory succeeds");
  const std::string text = slurp(filename.str());
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  check(lines == joined.size(), "one line per row of the longest set, each after a newline");
  check(text.empty() || (text.size() > 1 && text[0] == '\n' && text[1] == '\t' && text.back() != '\n'),
        "leading newline and tab, no final newline");

  Files again;
  install(again);
  const bool readBack = again.Reader();
  check(readBack && (joined.empty() || again.titles.empty() || again.texts[0] == datafile::kNothingToDraw),
        "whatever is saved reads back");
  const Table back = tableOf(again.store, 0);
  check(back.size() == joined.size(), "same rows after a round trip");
  // Times come back as times where the saved first row shows them (a gap
  // there makes the column one of numbers); the tests cover that round trip.
  for (int k = 0; k < sets; ++k)
    for (int c = 0; c < s.Buf[k].maxCol; ++c)
      if (s.columnInfo(k, c).kind != timefield::ColumnKind::number) {
        IMessageBox::setBackend(nullptr);
        return;
      }
  for (std::size_t r = 0; r < back.size(); ++r) {
    check(back[r].size() == joined[r].size(), "same columns after a round trip");
    for (std::size_t c = 0; c < back[r].size(); ++c) check(same(back[r][c], joined[r][c]), "same values after a round trip");
  }
  IMessageBox::setBackend(nullptr);
}

}  // namespace

// Every field that reads as a time under the layout its text is detected
// in: a finite value whose ISO text reads back as the same bits.
void checkTimes(const std::vector<std::string_view>& lines) {
  for (const std::string_view line : lines) {
    for (const std::string_view field : {line, line.substr(0, line.find(' ')), line.substr(0, line.find('\t'))}) {
      timefield::Layout layout = timefield::detect(field, "date");
      timefield::refineOrder(layout, field);
      timefield::settleOrder(layout, field);
      double v = 0.0;
      const bool time = timefield::parse(field, layout, v);
      check(time == (layout.form != timefield::Form::none), "a field is a time of the layout it is detected in");
      if (!time) continue;
      check(std::isfinite(v), "a time is finite");
      const timefield::ColumnKind kind = timefield::kindOf(layout);
      const std::string text = timefield::formatIso(v, kind);
      if (text.empty()) continue;  // beyond the years written as text
      double back = 0.0;
      const timefield::Layout iso{kind == timefield::ColumnKind::clock ? timefield::Form::clock : timefield::Form::calendar,
                                  timefield::Order::unknown, 1, {}};
      check(timefield::parse(text, iso, back) && same(back, v), "a time's ISO text reads back the same");
    }
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* shm = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(shm) + "/corvala-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) fail("mkdtemp");
  workDir = pattern;
  std::atexit([] {
    std::remove((workDir + "/saved.dat").c_str());
    ::rmdir(workDir.c_str());
  });
  return 0;
}

// The set a file of this text makes when read under sep, as a table, with
// its names and its columns of words.
struct ReadBack {
  bool read = false;
  Table table;
  std::vector<std::string> names, words;
  std::vector<std::string> said;
};
ReadBack readWith(std::string_view text, Separator sep) {
  Files files;
  install(files);
  const Separator before = separator;
  const Packing packed = packing;
  separator = sep;
  packing = Packing::plain;
  ReadBack got;
  got.read = readAsNextSet(files, text);
  separator = before;
  packing = packed;
  got.table = tableOf(files.store, 0);
  for (int c = 0; c < files.store.Buf[0].maxCol; ++c) got.names.push_back(files.store.columnInfo(0, c).name);
  got.words = files.store.textColumns(0);
  got.said = files.texts;
  IMessageBox::setBackend(nullptr);
  return got;
}

bool sameTable(const Table& a, const Table& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t r = 0; r < a.size(); ++r) {
    if (a[r].size() != b[r].size()) return false;
    for (std::size_t c = 0; c < a[r].size(); ++c)
      if (!same(a[r][c], b[r][c])) return false;
  }
  return true;
}

// Detection is a function of the first lines alone: the same bytes give the
// same reading, a separator chosen is the one read with, and the rest of
// what it finds (words, names, units, times, where the rows begin) is what
// the separator found would give if it had been chosen; so reading with no
// separator chosen stores exactly what reading with the one detected does.
void checkDetection(std::string_view text) {
  const datafile::Detection d = datafile::detect(text, true, "f.dat", Separator::automatic);
  check(d == datafile::detect(text, true, "f.dat", Separator::automatic), "detection is the same twice");
  check(d.separator != Separator::automatic, "detection chooses a separator");
  for (const Separator s : kSeparators)
    check(datafile::detect(text, true, "f.dat", s).separator == s, "a chosen separator wins");
  datafile::Detection chosen = datafile::detect(text, true, "f.dat", d.separator);
  check(chosen.separatorChosen, "a separator given is said to be chosen");
  chosen.separatorChosen = d.separatorChosen;
  check(chosen == d, "the separator detected, given, is read the same way");
  // Bytes that read as an archive are read through zlib, whatever was detected.
  if (text.starts_with("\x1f\x8b")) return;
  const ReadBack automatic = readWith(text, Separator::automatic);
  const ReadBack given = readWith(text, d.separator);
  check(automatic.read == given.read && automatic.said == given.said, "detected or given, the read ends alike");
  check(sameTable(automatic.table, given.table), "detected or given, the same rows are stored");
  check(automatic.names == given.names && automatic.words == given.words, "detected or given, the same names");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = split(text);
  // The separator and how the parts are packed from the third byte.
  const std::uint8_t how = size > 2 ? data[2] : 0;
  separator = kSeparators[how % 4];
  packing = static_cast<Packing>((how / 4) % 3);
  checkScanning(lines, separator);
  checkTimes(lines);
  // Chunk and cap sizes from the first bytes, so cuts and chunk edges fall everywhere.
  const std::size_t chunk = size > 0 ? 1 + data[0] % 23 : 1;
  const std::size_t cap = size > 1 ? 1 + data[1] % 97 : 8;
  checkLineReader(text, chunk, cap, separator);
  // Threads, a read error's place and room taken before from further bytes.
  const std::uint8_t more = size > 3 ? data[3] : 0;
  const std::size_t failAt = more & 0x80 ? size / 2 : SIZE_MAX;
  checkChunked(text, chunk, cap, 1 + (more & 3), failAt, (more >> 2) & 0x1f);
  checkScanInParts(text, chunk, cap, 2 + (more & 3), more & 0x40 ? (more >> 2) & 0xf : SIZE_MAX);
  // A record separator byte starts the next file (up to ten, one per set).
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (parts.size() < 9) {
    const std::size_t sep = text.find('\x1e', at);
    if (sep == std::string_view::npos) break;
    parts.push_back(text.substr(at, sep - at));
    at = sep + 1;
  }
  parts.push_back(text.substr(at));
  checkReaderAndSaver(parts);
  checkDetection(text);
  return 0;
}
