// Reading whole chunks of lines at once, on one thread or several, gives
// exactly what reading one line at a time gives: the same store cell by
// cell, the same extents and the same outcome, whatever the chunk size.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;
namespace df = datafile;
using df::Separator;

// Hands out text in pieces of at most the size asked (and at most most
// bytes, as a pipe or an archive may); fails from failAt bytes on.
df::LineReader::Source from(const std::string& text, std::size_t failAt = SIZE_MAX, std::size_t most = SIZE_MAX) {
  auto at = std::make_shared<std::size_t>(0);
  return [text, at, failAt, most](char* buf, std::size_t size) -> long {
    if (*at >= failAt) return -1;
    const std::size_t n = std::min({size, most, text.size() - *at, failAt - *at});
    std::copy_n(text.data() + *at, n, buf);
    *at += n;
    return static_cast<long>(n);
  };
}

// One line at a time, one value at a time: the reading every other way must match.
df::ReadOutcome lineByLine(APlotStore& store, df::LineReader& lines, Separator sep) {
  int row = 0;
  const auto all = [&] {
    std::string_view text;
    for (;;) {
      const df::LineReader::Result got = lines.next(text);
      if (got == df::LineReader::end) return row > 0 ? df::ReadOutcome::done : df::ReadOutcome::noRows;
      if (got == df::LineReader::error) return df::ReadOutcome::readError;
      df::RowScanner fields(text, sep);
      double v = 0.0;
      int col = 0;
      while (fields.next(v)) {
        if (!store.appendPoint(row, col++, v)) return df::ReadOutcome::poolFull;
      }
      if (col > 0) ++row;
    }
  };
  const df::ReadOutcome outcome = all();
  store.endSet();
  return outcome;
}

struct Snapshot {
  df::ReadOutcome outcome;
  std::vector<double> pool;
  std::vector<std::int32_t> sets;  // NumBuf, then every set's record
  std::vector<double> extents;
  bool haveX, haveY;
};

// Fills the store with sets before (each a table of rows x width) and reads text as the next set.
template <class Read>
Snapshot readInto(const std::vector<Table>& before, Read&& read) {
  APlotStore store;
  store.initialize();
  fill(store, before);
  EXPECT_TRUE(store.newBuffer());
  Snapshot s;
  s.outcome = read(store);
  s.pool = pool(store);
  s.sets.push_back(store.NumBuf);
  for (const APlotStore::BufInfo& b : store.Buf) s.sets.insert(s.sets.end(), {b.maxRow, b.maxCol, b.StartBuf, b.StartCol});
  s.extents = {store.MinX, store.MaxX, store.MinY, store.MaxY};
  s.haveX = store.hasAbscissa();
  s.haveY = store.hasOrdinate();
  return s;
}

void expectSame(const Snapshot& want, const Snapshot& got, const std::string& what) {
  EXPECT_EQ(got.outcome, want.outcome) << what;
  EXPECT_EQ(got.sets, want.sets) << what;
  EXPECT_PRED2(sameBits, Table{got.extents}, Table{want.extents}) << what;
  EXPECT_EQ(got.haveX, want.haveX) << what;
  EXPECT_EQ(got.haveY, want.haveY) << what;
  EXPECT_PRED2(sameBits, Table{got.pool}, Table{want.pool}) << what;
}

std::string rows(int count, int width, const std::string& sep) {
  std::string text;
  for (int r = 0; r < count; ++r) {
    for (int c = 0; c < width; ++c) text += (c ? sep : "") + std::to_string(r * width + c - 7) + ".25";
    text += '\n';
  }
  return text;
}

// Numbers at the edges of what is read the quick way (at most 19 digits, up
// to 2^53, no exponent) and just past them, each alone and in a row.
std::string plainNumberLimits() {
  const std::vector<std::string> numbers = {
      "9007199254740992", "9007199254740993", "9007199254740991.5", "1234567890123456789", "12345678901234567890",
      "0.1234567890123456789", "0.12345678901234567891", "1.7976931348623157", "0000000000000000000000001",
      "-0", "-0.0", "+5", "5.", ".5", "-.5", "007.50", "12345678", "123456789", "0.00000001", "99999999.99999999",
      "1e5", "1E-3", "3.25e", "0x1F", "12abc", "7 ", " 7", "1.2.3", "--1", "+-1", "4\t", "1234567\xC3\xA9"};
  std::string text;
  for (const std::string& n : numbers) text += n + "\n" + "1|" + n + "|2\n" + n + "|" + n + "\n";
  return text;
}

// A digit, then every byte there is (line ends aside), then more digits: the
// quick reader of digits eight at a time must stop exactly where one by one does.
std::string everyByteAfterDigits() {
  std::string text;
  for (int b = 0; b < 256; ++b) {
    if (b == '\n' || b == '\r') continue;
    for (const std::string lead : {"1", "1234567", "12345678", "-0.1234567"}) {
      text += lead + static_cast<char>(b) + "89|5\n";
      text += "3|" + lead + static_cast<char>(b) + "\n";
    }
  }
  return text;
}

// Runs of lines of short numbers (read field by field where their tabs and
// line ends lie) broken by a line that is not one at every place: fields of
// seven and eight digits, signs and points alone, empty fields, line ends
// of every kind, rows of up to 64 fields and more.
std::string shortRowsBroken() {
  const std::vector<std::string> odd = {
      "1234567", "12345678", "1234567.1234567", "1.12345678", "12345678.5", "-0", "+0.5", "-1234567.7654321", "5.",
      ".5", "-.5", "-", "+", "1e5", "1.2.3", "00000001", "0.0000000", "", "7\r", "8\r\n9", "1|", "|1", "1||2"};
  std::string text;
  const auto run = [&](int lines) {
    for (int r = 0; r < lines; ++r) text += std::to_string(r * 37 % 1000) + "." + std::to_string(r % 7) + "|-" +
                                            std::to_string(r % 5) + ".25\n";
  };
  for (const std::string& t : odd) {
    run(7);
    text += t + "\n";
    run(3);
    text += "1|" + t + "|2\n";
    run(5);
    text += t + "|" + t + "\n";
  }
  for (const int width : {63, 64, 65, 70}) {
    run(9);
    for (int c = 0; c < width; ++c) text += (c ? "|" : "") + std::to_string(c % 10);
    text += "\n";
  }
  run(12);
  return text;
}

// Each line amid runs of short rows of at most 7 bytes.
std::string shortRowsAround(const std::vector<std::string>& lines) {
  std::string run;
  for (int r = 0; r < 20; ++r) run += std::to_string(r % 10) + ".5|-2.5\n";
  std::string text = run;
  for (const std::string& line : lines) text += line + "\n" + run;
  return text;
}

struct TrickyCase {
  std::string name;
  std::string text;  // "|" stands for the separator
  std::size_t cap = df::kLineCap;
  std::vector<Table> before = {};
  std::size_t failAt = SIZE_MAX;
};
// A case in test lists by its name.
void PrintTo(const TrickyCase& c, std::ostream* os) { *os << c.name; }

std::string withSeparator(std::string text, Separator sep) {
  const char s = sep == Separator::comma ? ',' : sep == Separator::semicolon ? ';' : sep == Separator::space ? ' ' : '\t';
  for (char& c : text)
    if (c == '|') c = s;
  return text;
}

class Chunked : public ::testing::TestWithParam<TrickyCase> {};

TEST_P(Chunked, GivesWhatOneLineAtATimeGives) {
  const TrickyCase& c = GetParam();
  for (const Separator sep : {Separator::tab, Separator::comma, Separator::semicolon, Separator::space}) {
    const std::string text = withSeparator(c.text, sep);
    const Snapshot want = readInto(c.before, [&](APlotStore& store) {
      df::LineReader lines(from(text, c.failAt), 64 * 1024, c.cap);
      lines.cutFieldsOf(sep);
      return lineByLine(store, lines, sep);
    });
    for (const std::size_t chunk : {std::size_t{3}, std::size_t{4}, std::size_t{5}, std::size_t{7}, std::size_t{16},
                                    std::size_t{61}, std::size_t{4096}, std::size_t{1} << 20}) {
      for (const unsigned threads : {1u, 2u, 3u, 8u}) {
        // Each chunk read while the one before is parsed, or as it is needed
        // (ahead in chunks of some size: a hand-over per few bytes takes long).
        for (const bool ahead : {false, true}) {
          if (ahead && chunk < 4096) continue;
          const Snapshot got = readInto(c.before, [&](APlotStore& store) {
            // Ahead, a chunk is fetched in many pieces.
            df::LineReader lines(from(text, c.failAt, ahead ? 97 : SIZE_MAX), chunk, c.cap);
            lines.cutFieldsOf(sep);
            if (ahead) lines.readAhead();
            return df::readRows(store, lines, sep, threads);
          });
          expectSame(want, got, "separator " + std::string(df::separatorWord(sep)) + ", chunk " +
                                    std::to_string(chunk) + ", threads " + std::to_string(threads) +
                                    (ahead ? ", read ahead" : ""));
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// Scanning on several threads hands over the same rows one by one, in the
// same order, with the same heading, and stops where a refused row is.
TEST_P(Chunked, ScanOnSeveralThreadsGivesTheSameRows) {
  const TrickyCase& c = GetParam();
  struct Scan {
    df::ReadOutcome outcome;
    std::vector<std::vector<double>> rows;
    std::string heading;
  };
  const auto scan = [&](const std::string& text, Separator sep, std::size_t chunk, unsigned threads,
                        std::size_t refuseAt) {
    Scan got;
    df::LineReader lines(from(text, c.failAt), chunk, c.cap);
    lines.cutFieldsOf(sep);
    got.outcome = df::scanRows(
        lines,
        [&](const double* v, std::size_t count) {
          if (got.rows.size() == refuseAt) return false;
          got.rows.emplace_back(v, v + count);
          return true;
        },
        &got.heading, sep, threads);
    return got;
  };
  for (const Separator sep : {Separator::tab, Separator::comma}) {
    const std::string text = withSeparator(c.text, sep);
    for (const std::size_t refuseAt : {std::size_t{5}, SIZE_MAX}) {
      const Scan want = scan(text, sep, 64 * 1024, 1, refuseAt);
      for (const std::size_t chunk : {std::size_t{3}, std::size_t{7}, std::size_t{61}, std::size_t{4096}}) {
        for (const unsigned threads : {2u, 5u}) {
          const Scan got = scan(text, sep, chunk, threads, refuseAt);
          const std::string what = "separator " + std::string(df::separatorWord(sep)) + ", chunk " +
                                   std::to_string(chunk) + ", threads " + std::to_string(threads);
          EXPECT_EQ(got.outcome, want.outcome) << what;
          EXPECT_EQ(got.heading, want.heading) << what;
          ASSERT_EQ(got.rows.size(), want.rows.size()) << what;
          for (std::size_t r = 0; r < want.rows.size(); ++r)
            ASSERT_PRED2(sameBits, Table{got.rows[r]}, Table{want.rows[r]}) << what << ", row " << r;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, Chunked,
    ::testing::Values(
        TrickyCase{"Ragged", "1|2\n3|4|5|6\n7\n8|9|10\n\n11|12|13|14|15\n"},
        TrickyCase{"HeadingsMidFile", "time|value\n1|2\n# run 2\n3|4\nx|y|z\n\n5|6|7\n"},
        TrickyCase{"CrLfCrAndLf", "1|2\r\n3|4\r5|6\n\r\n\r7|8\r\n9\r"},
        TrickyCase{"ByteOrderMark", "\xEF\xBB\xBF" "1|2\n3|4\n"},
        TrickyCase{"ByteOrderMarkThenCrLf", "\xEF\xBB\xBF\r\n1|2\r\n"},
        TrickyCase{"NoLineEndAtTheEnd", "1|2\n3|4|5"},
        TrickyCase{"QuotedFields", "\"a|b\"|1\n2|\"3\"|\"\"\"4\"\n5||6\n"},
        TrickyCase{"CapLengthLines", "1|22|333|4444|55555\n1|22|333|4444\n1|22|333|444\n1|2|3|4|5|6|7|8|9\n123456789012|5\n1|2.5e+5|3\n", 12},
        TrickyCase{"CapAtZero", "1|2\n", 0},
        TrickyCase{"PlainLinesAtTheCap", "1.5|2.25|3\n1.5|2.25|31\n1.5|2.25|3|\n12345678901\n123456789012\n", 12},
        TrickyCase{"PlainNumbersAtTheirLimits", plainNumberLimits()},
        TrickyCase{"EveryByteAfterDigits", everyByteAfterDigits()},
        TrickyCase{"ShortRowsBroken", shortRowsBroken()},
        TrickyCase{"ShortRowsAtTheCap", shortRowsAround({"1.5|2.25|3", "1.5|2.25|31", "1234567|12", "-1234567|1"}), 10},
        TrickyCase{"RowsOfOneWidthAfterOthers", "1|2|3\n" + rows(40, 2, "|") + rows(40, 4, "|")},
        TrickyCase{"PoolFullMidRow", rows(1400, 3, "|")},
        TrickyCase{"PoolFullAfterEarlierSets", rows(500, 4, "|"), df::kLineCap, {Table(700, Row{1, 2, 3})}},
        TrickyCase{"PoolFullWideningLastRow", rows(999, 4, "|") + "1|2|3|4|5|6|7|8|9\n"},
        TrickyCase{"PoolFullAtTheFirstRow", "1|2|3\n", df::kLineCap, {Table(1333, Row{1, 2, 3})}},
        TrickyCase{"ReadErrorMidFile", rows(300, 2, "|"), df::kLineCap, {}, 1001},
        TrickyCase{"ReadErrorAfterALineEnd", "1|2\n3|4\n5|6\n", df::kLineCap, {}, 8},
        TrickyCase{"OnlyHeadings", "a|b\n\nc\n"},
        TrickyCase{"Empty", ""},
        TrickyCase{"NinthSetAfterEight", "1|2\n3|4\n", df::kLineCap,
                   {Table{{1}}, Table{{2}}, Table{{3}}, Table{{4}}, Table{{5}}, Table{{6}}, Table{{7}}, Table{{8}}}}),
    CaseName());

// Through Reader: a large file (read on every core where the pool has room
// for it) reads as one line at a time reads it.
TEST(Chunked, LargeFileThroughReaderGivesTheSameSet) {
  // Rows of varying width, headings and CR LF here and there; more than the
  // pool holds, so the read ends full.
  std::string text;
  for (int r = 0; text.size() < (std::size_t{9} << 20); ++r) {
    if (r % 1000 == 17) text += "heading\r\n";
    text += std::to_string(r) + (r % 3 ? "\t1.5" : "") + (r % 7 ? "\t-2e3\n" : "\n");
  }
  TempDir dir;
  writeFile(dir / "big.dat", text);
  MessageLog log;
  Files files;
  FileName name(dir / "big.dat");
  EXPECT_FALSE(files.Reader());
  EXPECT_EQ(log.shown, (std::vector<Message>{{"Reading Data", "Out of Buffer Space"}}));
  const Snapshot want = readInto({}, [&](APlotStore& store) {
    df::LineReader lines(from(text));
    return lineByLine(store, lines, Separator::tab);
  });
  EXPECT_PRED2(sameBits, Table{pool(files.store)}, Table{want.pool});
  EXPECT_EQ(files.store.Buf[0].maxRow, want.sets[1]);
}

// A plain file read by several threads, which fetch its chunks slice by
// slice themselves: the same set as one line at a time, also where the file
// ends part way through a slice, without a line end, or in the middle of a
// line that goes on past a chunk.
TEST(Chunked, FileFetchedInSlicesGivesTheSameSet) {
  std::string text;
  for (int r = 0; text.size() < (std::size_t{9} << 20) + 12345; ++r) {
    if (r % 5000 == 17) text += "time\tvalue\r\n";
    if (r % 70000 == 3) text += std::string(300000, '7') + "\t1\n";  // a long line across a slice
    text += std::to_string(r) + "\t" + std::to_string(r % 97) + "." + std::to_string(r % 13) + (r % 11 ? "\n" : "\t4\n");
  }
  text += "42\t43";  // no line end
  constexpr std::int64_t kCells = std::int64_t{8} << 20;
  const auto snapshot = [](const APlotStore& store) {
    std::vector<double> v{store.MinX, store.MaxX, store.MinY, store.MaxY, double(store.Buf[0].maxRow),
                          double(store.Buf[0].maxCol), double(store.usedCells())};
    for (std::int64_t i = 0; i < store.usedCells(); ++i) v.push_back(store.buffer[i]);
    return v;
  };
  APlotStore one(kCells);
  one.initialize();
  ASSERT_TRUE(one.newBuffer());
  df::LineReader lines(from(text));
  ASSERT_EQ(lineByLine(one, lines, Separator::tab), df::ReadOutcome::done);
  const std::vector<double> want = snapshot(one);
  TempDir dir;
  writeFile(dir / "rows.dat", text);
  for (const unsigned threads : {1u, 2u, 3u, 5u}) {
    APlotStore store(kCells);
    store.initialize();
    ASSERT_TRUE(store.newBuffer());
    df::InputFile file = df::openInput(dir / "rows.dat");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(df::readRows(store, file.fd(), df::Format{}, threads), df::ReadOutcome::done);
    EXPECT_PRED2(sameBits, Table{snapshot(store)}, Table{want}) << threads << " threads";
  }
}

}  // namespace

namespace {

// Taking the pool's memory ahead on several threads changes no value: the
// store is the same as one that never did.
TEST(Chunked, MemoryTakenAheadChangesNothing) {
  APlotStore ahead(3000000), plain(3000000);
  for (APlotStore* s : {&ahead, &plain}) {
    s->initialize();
    s->newBuffer();
    for (int r = 0; r < 1000; ++r) ASSERT_TRUE(s->appendRow(r, std::vector<double>{double(r), 2.0 * r}.data(), 2));
  }
  ahead.prepare(2500000, 4);
  ahead.prepare(5000000, 3);  // past the pool's end
  for (APlotStore* s : {&ahead, &plain}) {
    for (int r = 1000; r < 1200000; ++r) ASSERT_TRUE(s->appendRow(r, std::vector<double>{double(r), -1.0 * r}.data(), 2));
    s->endSet();
  }
  EXPECT_EQ(ahead.Buf[0].maxRow, 1200000);
  for (std::int64_t i = 0; i < ahead.poolSize(); i += 97) ASSERT_EQ(ahead.buffer[i], plain.buffer[i]) << i;
  EXPECT_EQ(ahead.MinY, plain.MinY);
  EXPECT_EQ(ahead.MaxY, plain.MaxY);
}

}  // namespace
