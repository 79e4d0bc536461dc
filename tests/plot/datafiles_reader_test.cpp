// Reading a data file into a new data set: the row rules, what is not a
// file, the limits of the store, and read errors.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;
namespace df = datafile;

// Kills the test with SIGALRM if a read blocks or loops.
class Watchdog {
 public:
  // SIGALRM's default action ends the whole process, so a hang stops the test program instead of
  // failing one expectation. A process has a single alarm: a second Watchdog inside the first
  // would replace its time.
  explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
  // Zero cancels the pending alarm; without this it would go off in whichever test runs next.
  ~Watchdog() { ::alarm(0); }
};

// ---------------------------------------------------------------- row rules

struct RowCase {
  std::string name;
  std::string content;  // bytes of the file, or
  std::string fixture;  // a file in tests/plot/data
  // The expected set is a full rectangle: a row shorter than the widest one is filled up with
  // kGap.
  Table rows;
};
// A case in test lists by its name.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class Rows : public ::testing::TestWithParam<RowCase> {};

TEST_P(Rows, BecomeTheNewSet) {
  const RowCase& c = GetParam();
  TempDir dir;
  // An empty fixture name selects content, even when that is empty too: EmptyFile then writes and
  // reads a file of zero bytes.
  std::string path = c.fixture.empty() ? dir / "rows.dat" : fixture(c.fixture);
  if (c.fixture.empty()) writeFile(path, c.content);
  MessageLog log;
  Files files;
  // A file without a single row of numbers still counts as read: the result is true and only the
  // message tells the difference.
  ASSERT_TRUE(files.read(path));
  // A file with no row of numbers says so; one with rows says nothing.
  const std::vector<Message> said =
      c.rows.empty() ? std::vector<Message>{{"File Read", "The file holds no rows of numbers"}} : std::vector<Message>{};
  EXPECT_EQ(log.shown, said);
  ASSERT_EQ(files.store.NumBuf, 1);
  const Table got = tableOf(files.store, 0);
  // Plain == would take -0.0 for 0.0, which TooSmallReadsAsZero must tell apart, and would never
  // find a NaN equal to itself.
  EXPECT_PRED2(sameBits, got, c.rows) << "read " << show(got) << "\nwanted " << show(c.rows);
}

// Some literals are split on purpose: a hex escape swallows every hex digit after it, so "\xBF"
// must be closed before the 3, and "\0" before the 2, which would otherwise make one octal escape.
// Contents with NUL bytes carry an explicit length, since a string built from a bare literal stops
// at the first NUL. Ends of rows differ too: a word or an overflowing value drops the rest of its
// line, so "1\t1e309\t2" gives only 1, while nan after a number leaves a gap and the 2 behind it
// is still read.
INSTANTIATE_TEST_SUITE_P(
    Reader, Rows,
    ::testing::Values(
        RowCase{"OneRow", "1.0\t2.0\t3.0\n", "", {{1, 2, 3}}},
        RowCase{"HeadingAndBlankLines", "", "heading_and_blank_lines.dat", {{0, 1.5}, {1, -2.5}}},
        RowCase{"LeadingTabIsSkipped", "\t1.0\t2.0\n", "", {{1, 2}}},
        RowCase{"SeveralLeadingTabs", "\t\t1\t2\n", "", {{1, 2}}},
        RowCase{"EmptyFieldsAreSkipped", "1\t\t2\t\t\t3\n", "", {{1, 2, 3}}},
        RowCase{"SpaceAfterTab", "1\t 2\t  \t3\n", "", {{1, 2, 3}}},
        RowCase{"SpacesDoNotSeparate", "1 2 3\n", "", {{1}}},
        RowCase{"WordEndsTheRow", "1\tword\t3\n", "", {{1}}},
        RowCase{"TextAfterANumberIsIgnored", "1kg\t2 volts\t3\n", "", {{1, 2, 3}}},
        RowCase{"TrailingTab", "1\t2\t\n", "", {{1, 2}}},
        RowCase{"CrLfLineEnds", "", "crlf_line_ends.dat", {{1, 2}, {3, 4}}},
        RowCase{"LastLineWithoutNewline", "", "last_line_without_newline.dat", {{1, 2, 3}, {4, 5, kGap}}},
        RowCase{"ShortLastLineTakesNothingFromTheLongOne", "", "short_last_line_after_long_one.dat",
                {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap}}},
        RowCase{"SavedFormReadsBackUndoubled", "", "saved_form.dat", {{1, 2}, {3, 4}}},
        RowCase{"DecimalCommaEndsTheValue", "", "decimal_comma_ends_value.dat", {{1.5, 2, 3}}},
        RowCase{"SignsAndForms", "+1.5\t-2\t.5\t5.\t1e3\t-1.5E-3\n", "", {{1.5, -2, 0.5, 5, 1000, -1.5e-3}}},
        RowCase{"HexIsNotANumber", "0x10\t1\n2\t0x1p3\t4\n", "", {{2}}},
        RowCase{"InfAndNanAreNotNumbers", "inf\t1\n1\tnan\t2\n3\t-infinity\n", "", {{1, kGap, 2}, {3, kGap, kGap}}},
        RowCase{"BeyondTheDoubleRange", "1\t1e309\t2\n-2e308\t1\n5\t-1.8e308\n", "", {{1}, {5}}},
        RowCase{"BeyondTheFloatRangeIsANumber", "1\t1e39\t-3.5e38\n", "", {{1, 1e39, -3.5e38}}},
        RowCase{"TooSmallReadsAsZero", "1\t1e-400\t-1e-500\t1e-320\n", "", {{1, 0.0, -0.0, 1e-320}}},
        RowCase{"UnixTimesStayApart", "1700000000\t1\n1700000001\t2\n", "", {{1700000000, 1}, {1700000001, 2}}},
        // A column of no numbers in every row is one of words: passed over.
        RowCase{"SignWithoutDigits", "-\t1\n- 5\t2\n+.\t3\n", "", {{1}, {2}, {3}}},
        RowCase{"SignWithoutDigitsInOneLine", "- 5\t2\n", "", {}},
        RowCase{"RaggedRows", "1\t2\n3\t4\t5\n6\n", "", {{1, 2, kGap}, {3, 4, 5}, {6, kGap, kGap}}},
        RowCase{"OtherWhiteSpaceBeforeANumber", "\v\f 7\t\v8\n", "", {{7, 8}}},
        RowCase{"ByteOrderMark", "", "byte_order_mark.dat", {{1, 2}, {3, 4}}},
        RowCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", "", {}},
        RowCase{"ByteOrderMarkLaterIsText", "1\t2\n\xEF\xBB\xBF" "3\t4\n", "", {{1, 2}}},
        RowCase{"CrLineEnds", "", "cr_line_ends.dat", {{1, 2}, {3, 4}, {5, 6}}},
        RowCase{"MixedLineEnds", "1\r\n\r2\n\n3\r\r4", "", {{1}, {2}, {3}, {4}}},
        RowCase{"Utf16IsNoRows", "", "utf16_no_rows.dat", {}},
        RowCase{"BinaryIsNoRows", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\x03\0>\0", 14), "", {}},
        RowCase{"NulByteAfterANumber", std::string("1\0junk\t2\n", 9), "", {{1, 2}}},
        RowCase{"NulByteInsteadOfANumber", std::string("1\t\0" "2\n", 5), "", {{1}}},
        RowCase{"EmptyFile", "", "", {}},
        RowCase{"OnlyHeadings", "a\tb\nc\n\n", "", {}},
        RowCase{"OnlyNewlines", "\n\n\n", "", {}}),
    CaseName());

// ---------------------------------------------------------------- sets

TEST(Reader, ImportAddsTheNextSetBesideTheFirst) {
  TempDir dir;
  writeFile(dir / "a.dat", "1\t2\t3\n4\t5\t6\n");
  writeFile(dir / "b.dat", "7\t8\n9\t10\n11\t12\n");
  MessageLog log;
  Files files;
  ASSERT_TRUE(files.read(dir / "a.dat"));
  ASSERT_TRUE(files.read(dir / "b.dat"));
  EXPECT_TRUE(log.shown.empty());
  ASSERT_EQ(files.store.NumBuf, 2);
  // Sets share one numbering of columns: the first set has columns 0 to 2, so the second begins at
  // 3.
  EXPECT_EQ(files.store.Buf[1].StartCol, 3);
  // Two rows of three values fill cells 0 to 5 of the shared pool, which leaves cell 6 as the
  // first free one.
  EXPECT_EQ(files.store.Buf[1].StartBuf, 6);
  EXPECT_PRED2(sameBits, tableOf(files.store, 0), (Table{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_PRED2(sameBits, tableOf(files.store, 1), (Table{{7, 8}, {9, 10}, {11, 12}}));
}

// A set without rows takes a place among the sets but neither cells nor columns, so the set after
// it begins at zero in both.
TEST(Reader, AFileWithNoRowsStillUsesASet) {
  TempDir dir;
  writeFile(dir / "headings.dat", "time\tvalue\n");
  writeFile(dir / "data.dat", "1\t2\n");
  MessageLog log;
  Files files;
  EXPECT_TRUE(files.read(dir / "headings.dat"));
  EXPECT_TRUE(files.read(dir / "data.dat"));
  EXPECT_EQ(log.shown, (std::vector<Message>{{"File Read", "The file holds no rows of numbers"}}));
  ASSERT_EQ(files.store.NumBuf, 2);
  // The empty set keeps index 0, which is why the numbers of the second file are looked for in set
  // 1.
  EXPECT_EQ(files.store.Buf[0].maxRow, 0);
  EXPECT_EQ(files.store.Buf[1].StartBuf, 0);
  EXPECT_EQ(files.store.Buf[1].StartCol, 0);
  EXPECT_PRED2(sameBits, tableOf(files.store, 1), (Table{{1, 2}}));
}

TEST(Reader, AnEleventhSetIsRefusedWithoutReading) {
  TempDir dir;
  writeFile(dir / "one.dat", "1\t2\n");
  // Reader() takes no path; it works on the file this object names, so the object has to live
  // through every call below.
  FileName name(dir / "one.dat");
  MessageLog log;
  Files files;
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(files.Reader()) << "set " << k;
  ASSERT_TRUE(log.shown.empty());
  // Copies of the pool and of the last set, taken before the refused call, show afterwards that it
  // wrote nothing.
  const std::vector<double> before = pool(files.store);
  const Table tenth = tableOf(files.store, 9);

  EXPECT_FALSE(files.Reader());
  EXPECT_EQ(log.shown, (std::vector<Message>{{"Reading Data", "Too many data sets"}}));
  EXPECT_EQ(files.store.NumBuf, 10);
  EXPECT_PRED2(sameBits, tableOf(files.store, 9), tenth);
  EXPECT_EQ(pool(files.store), before);
}

// ---------------------------------------------------------------- not files

struct NotAFileCase {
  std::string name;
  // A plain function pointer suffices because the lambdas below capture nothing. An empty result
  // means the file could not be made, and the test is then skipped.
  std::string (*make)(const TempDir&);  // the path to read
};
// A case in test lists by its name.
void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

class NotAFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotAFile, IsRefusedWithoutBlocking) {
  TempDir dir;
  const std::string path = GetParam().make(dir);
  if (path.empty()) GTEST_SKIP() << "cannot make this kind of file here";
  FileName name(path);
  MessageLog log;
  Files files;
  // One set is in the store beforehand, so a refusal that began a set or touched the pool would
  // show up in the count or in the cells.
  fill(files.store, {{{1, 2}}});
  const std::vector<double> before = pool(files.store);
  {
    // The inner scope limits the alarm to the read itself. A plain open of the fifo would wait for
    // a writer, and /dev/zero never comes to an end.
    Watchdog guard(10);
    EXPECT_FALSE(files.Reader());
  }
  EXPECT_EQ(log.shown, (std::vector<Message>{{"File Read", "File cannot be open for reading"}}));
  EXPECT_EQ(log.severities, std::vector<IMessageBox::Severity>{IMessageBox::information});
  EXPECT_EQ(files.store.NumBuf, 1) << "no set may be begun";
  EXPECT_EQ(pool(files.store), before);
}

// Being able to open the path is not enough to accept it: a directory opens for reading, and
// /dev/null would pass for an empty file. Both must get the same message as a missing file.
INSTANTIATE_TEST_SUITE_P(
    Reader, NotAFile,
    ::testing::Values(
        NotAFileCase{"Missing", [](const TempDir& d) { return d / "missing.dat"; }},
        NotAFileCase{"Directory", [](const TempDir& d) { return d.path(); }},
        NotAFileCase{"Fifo",
                     [](const TempDir& d) {
                       const std::string p = d / "fifo";
                       return ::mkfifo(p.c_str(), 0600) == 0 ? p : std::string();
                     }},
        NotAFileCase{"DevZero", [](const TempDir&) { return std::string("/dev/zero"); }},
        NotAFileCase{"DevNull", [](const TempDir&) { return std::string("/dev/null"); }},
        NotAFileCase{"ParentIsAFile",
                     [](const TempDir& d) {
                       writeFile(d / "plain", "1\n");
                       // A path that goes on below a regular file cannot be resolved, so the open
                       // itself fails here.
                       return d / "plain/DORERE.DAT";
                     }}),
    CaseName());

TEST(Reader, AnEmptyNameIsRefused) {
  MessageLog log;
  Files files;
  EXPECT_FALSE(files.read(""));
  EXPECT_EQ(log.shown, (std::vector<Message>{{"File Read", "File cannot be open for reading"}}));
  // The refusal comes before any set is begun, unlike a read error, which leaves one behind.
  EXPECT_EQ(files.store.NumBuf, 0);
}

TEST(Reader, AFifoWithAWriterIsRefusedToo) {
  TempDir dir;
  const std::string path = dir / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // The reading end must come first: a non-blocking open for writing fails on a fifo without a
  // reader. O_NONBLOCK keeps this open from waiting for the writer.
  const int rd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(rd, 0);
  const int wr = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(wr, 0);
  // The four bytes wait in the pipe, so a reader that accepted the fifo would get a good row and
  // then block for more, as the writing end stays open.
  ASSERT_EQ(::write(wr, "1\t2\n", 4), 4);  // a writer that never closes
  FileName name(path);
  MessageLog log;
  Files files;
  {
    Watchdog guard(10);
    EXPECT_FALSE(files.Reader());
  }
  ::close(wr);
  ::close(rd);
  EXPECT_EQ(log.shown, (std::vector<Message>{{"File Read", "File cannot be open for reading"}}));
  EXPECT_EQ(files.store.NumBuf, 0);
}

// ---------------------------------------------------------------- pool limit

constexpr int kP = static_cast<int>(APlotStore::kPool);

TEST(Reader, PoolOverflowInMidRowKeepsTheRowsSoFar) {
  // The test needs one cell left over after whole rows of three. A pool of 10, for instance, would
  // take three rows and leave cell 9 free.
  if (kP % 3 != 1) GTEST_SKIP() << "needs a pool of 3 * n + 1 values";
  constexpr int kRows = (kP - 1) / 3;  // rows of three that leave one cell free
  TempDir dir;
  std::string text = "heading\n";
  for (int r = 0; r < kRows; ++r)
    text += std::to_string(r) + "\t" + std::to_string(r + 1) + "\t" + std::to_string(r + 2) + "\n";
  text += "-1\t-2\t-3\n";  // its first value takes the last cell, the second has none
  // A row after the overflow: it must not turn up in the set, since reading stops at the first
  // value without a cell.
  text += "5\t6\t7\n";
  writeFile(dir / "big.dat", text);
  MessageLog log;
  Files files;
  EXPECT_FALSE(files.read(dir / "big.dat"));
  EXPECT_EQ(log.shown, (std::vector<Message>{{"Reading Data", "Out of Buffer Space"}}));
  const APlotStore& s = files.store;
  // The cut row counts as a row because its first value was stored.
  EXPECT_EQ(s.Buf[0].maxRow, kRows + 1);
  EXPECT_EQ(s.Buf[0].maxCol, 3);
  EXPECT_EQ(s.valueAt(0, kRows, 0), -1.0);
  // This cell would have index kRows * 3 + 1, which is kP, one past the pool. valueAt gives 0.0
  // for it.
  EXPECT_EQ(s.valueAt(0, kRows, 1), 0.0);
  EXPECT_EQ(s.buffer[kP - 1], -1.0);
  for (int r = 0; r < kRows; ++r) ASSERT_EQ(s.valueAt(0, r, 2), static_cast<double>(r + 2)) << r;
  // Column 0 feeds the X extents and the later columns the Y extents. The smallest stored Y is the
  // 1 in row 0; the refused -2 would have lowered it.
  EXPECT_EQ(s.MinY, 1.0);
  // The last full row has r = kRows - 1, and its third value, r + 2, is kRows + 1.
  EXPECT_EQ(s.MaxY, static_cast<double>(kRows + 1)) << "the refused value must not widen the extents";
  // The first value of the cut row did get a cell, so it does count in the extents.
  EXPECT_EQ(s.MinX, -1.0);
}

TEST(Reader, PoolOverflowInAnImportKeepsTheEarlierSet) {
  if (kP % 2 != 0) GTEST_SKIP() << "needs an even pool size";
  TempDir dir;
  std::string first;
  for (int r = 0; r < (kP - 10) / 2; ++r) first += std::to_string(r) + "\t1\n";  // all but 10 cells
  std::string second;
  // One row of 20 values for the 10 cells left: 0 to 9 are stored and 10 is the first refused.
  for (int c = 0; c < 20; ++c) second += std::to_string(c) + (c < 19 ? "\t" : "\n");
  writeFile(dir / "a.dat", first);
  writeFile(dir / "b.dat", second);
  MessageLog log;
  Files files;
  ASSERT_TRUE(files.read(dir / "a.dat"));
  const Table before = tableOf(files.store, 0);
  EXPECT_FALSE(files.read(dir / "b.dat"));
  EXPECT_EQ(log.shown, (std::vector<Message>{{"Reading Data", "Out of Buffer Space"}}));
  EXPECT_PRED2(sameBits, tableOf(files.store, 0), before);
  // The part of the row that fitted stays as a set of one row, ten columns wide.
  EXPECT_PRED2(sameBits, tableOf(files.store, 1), (Table{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));
}

// Rows widening in a small pool: when the pool fills, the rows move together
// to their own width, and a cell no value filled stays a gap wherever the
// row goes, also in the row the pool's end had cut short.
struct PoolCase {
  std::string name;
  // Size of the pool in values, small enough to work out by hand where each row lies.
  std::int64_t pool;
  std::string content;
  bool whole;  // read to the end, or stopped by the full pool
  Table rows;
};
void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }

class SmallPool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(SmallPool, CellsNoValueFilledStayGaps) {
  const PoolCase& c = GetParam();
  TempDir dir;
  writeFile(dir / "rows.dat", c.content);
  const std::int64_t pool = APlotStore::defaultPoolSize();
  // The store takes its pool size when Files is constructed, so the default is changed just before
  // that and put back right after. Restoring it at once also keeps a failed ASSERT below from
  // leaving the small size to later tests.
  APlotStore::setDefaultPoolSize(c.pool);
  MessageLog log;
  Files files;
  APlotStore::setDefaultPoolSize(pool);
  ASSERT_EQ(files.store.poolSize(), c.pool);
  EXPECT_EQ(files.read(dir / "rows.dat"), c.whole);
  const std::vector<Message> said =
      c.whole ? std::vector<Message>{} : std::vector<Message>{{"Reading Data", "Out of Buffer Space"}};
  EXPECT_EQ(log.shown, said);
  const Table got = tableOf(files.store, 0);
  EXPECT_PRED2(sameBits, got, c.rows) << "read " << show(got) << "\nwanted " << show(c.rows);
}

// Both pools are exactly full at the final width of 3. Twelve cells hold all four rows of the
// first case, so it is read to the end; eighteen hold six rows of the second, so its seventh has
// no room and the read stops.
INSTANTIATE_TEST_SUITE_P(
    Reader, SmallPool,
    ::testing::Values(
        // The wide row doubles the stride to 4; the last row of two then
        // starts in the pool and moves down when the rows close up.
        PoolCase{"RowsCloseUpAtTheEnd", 12, "0\t0\n1\t1\n2\t2\t2\n3\t3\n", true,
                 {{0, 0, kGap}, {1, 1, kGap}, {2, 2, 2}, {3, 3, kGap}}},
        // Row 4 at stride 4 has its third cell just past the pool's end.
        PoolCase{"ARowThePoolCutShortKeepsItsGap", 18, "0\t0\n1\t1\t1\n2\t2\n3\t3\n4\t4\n5\t5\n6\t6\n", false,
                 {{0, 0, kGap}, {1, 1, 1}, {2, 2, kGap}, {3, 3, kGap}, {4, 4, kGap}, {5, 5, kGap}}}),
    CaseName());

// ---------------------------------------------------------------- long lines

// A field of exactly 1000 bytes: a tab, spaces, then the number in nine digits.
std::string field(int n) {
  // Holds for numbers of up to nine digits; with more, the unsigned subtraction below would wrap
  // round. field(48) ends in "000000048", and the leading zeros do not change the value read.
  std::string digits = std::to_string(n);
  return "\t" + std::string(990, ' ') + std::string(9 - digits.size(), '0') + digits;
}

// Reads the long line, then "7 8" after it: the line gives the values 0 to
// columns - 1, and the next line is read whole.
void expectLongLineRead(const std::string& line, int columns) {
  TempDir dir;
  writeFile(dir / "long.dat", line + "\n7\t8\n");
  MessageLog log;
  Files files;
  ASSERT_TRUE(files.read(dir / "long.dat"));
  EXPECT_TRUE(log.shown.empty());
  // If the part of the line beyond the cap were taken for a line of its own, there would be more
  // than two rows.
  ASSERT_EQ(files.store.Buf[0].maxRow, 2);
  ASSERT_EQ(files.store.Buf[0].maxCol, columns);
  // The values equal their column numbers, so a lost, doubled or shifted field shows at the first
  // column it affects.
  for (int k = 0; k < columns; ++k) ASSERT_EQ(files.store.valueAt(0, 0, k), static_cast<double>(k)) << k;
  EXPECT_EQ(files.store.valueAt(0, 1, 0), 7.0);
  EXPECT_EQ(files.store.valueAt(0, 1, 1), 8.0);
}

TEST(Reader, ALongLineUnderTheCapIsReadWhole) {
  std::string text = "0";
  // One byte for "0" and 1047 fields of 1000 bytes each.
  for (int k = 1; k < 1048; ++k) text += field(k);  // 1,047,001 bytes
  ASSERT_LT(text.size(), df::kLineCap);
  expectLongLineRead(text, 1048);
}

TEST(Reader, ALineOverTheCapKeepsItsWholeFieldsAndTheNextLineIsRead) {
  // 577 spaces put the cap inside the digits of field 1048: "0000010|48".
  std::string text = std::string(577, ' ') + "0";
  for (int k = 1; k <= 1500; ++k) text += field(k);
  // The line goes on far beyond the cap, so the reader has a long remainder to pass over before it
  // finds the next line.
  ASSERT_GT(text.size(), df::kLineCap + 400000);
  // Seven of the nine digits lie before the cap. Parsed as they stand they would give 10 and a
  // false column 1048, so the cut field has to be dropped whole.
  ASSERT_EQ(text.substr(df::kLineCap - 7, 9), "000001048");
  // Fields 0 to 1047 lie wholly within the cap.
  expectLongLineRead(text, 1048);
}

TEST(Reader, ANumberEndingAtTheCapIsRead) {
  std::string text = "0";
  for (int k = 1; k < 1048; ++k) text += field(k);  // 1,047,001 bytes
  // Field 1048 ends exactly at the cap; the tab after it is the first byte past it.
  const std::size_t room = df::kLineCap - text.size();
  // The tab and the nine digits take 10 bytes of the room, and the spaces fill the rest, so the
  // last digit is the last byte within the cap.
  text += "\t" + std::string(room - 10, ' ') + "000001048";
  ASSERT_EQ(text.size(), df::kLineCap);
  // The added field starts with its tab, which proves number 1048 complete. Its own value 1049
  // lies beyond the cap and is dropped, leaving values 0 to 1048 in 1049 columns.
  expectLongLineRead(text + field(1049), 1049);
}

// ---------------------------------------------------------------- read errors

TEST(Reader, AReadErrorIsReported) {
  // The process's own memory reads as a regular file whose first page is not
  // mapped, so the very first read fails.
  struct stat st {};
  if (::stat("/proc/self/mem", &st) != 0 || !S_ISREG(st.st_mode))
    GTEST_SKIP() << "/proc/self/mem is not available as a regular file";
  MessageLog log;
  Files files;
  EXPECT_FALSE(files.read("/proc/self/mem"));
  EXPECT_EQ(log.shown, (std::vector<Message>{{"File Read", "The file could not be read to the end"}}));
  // The file opened, so its set had already been begun when the first read failed; the set stays.
  EXPECT_EQ(files.store.NumBuf, 1);
}

TEST(Reader, AReadErrorInMidFileKeepsTheRowsSoFar) {
  // Each line is four bytes long, so byte 8 is the boundary between the second and the third.
  const std::string text = "1\t2\n3\t4\n5\t6\n";
  std::size_t at = 0;
  df::LineReader lines(
      [&](char* buf, std::size_t size) -> long {
        // The source follows the convention of read(): a byte count, or -1 for an error. Returning
        // 0 instead would look like a normal end of file.
        if (at >= 8) return -1;  // fails after the second line
        // Capped at byte 8, so no part of the third line is handed over whatever size is asked
        // for.
        const std::size_t n = std::min<std::size_t>(size, 8 - at);
        std::memcpy(buf, text.data() + at, n);
        at += n;
        return static_cast<long>(n);
      },
      3);
  APlotStore store;
  // readRows is called without Files here, so the store has to be prepared and a set begun by hand
  // before rows can go in.
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  EXPECT_EQ(df::readRows(store, lines), df::ReadOutcome::readError);
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 2}, {3, 4}}));
}

TEST(Reader, TheMessageBoxIsMadeOnceAndReused) {
  TempDir dir;
  MessageLog log;
  Files files;
  FileName name(dir / "missing.dat");
  // No box exists until there is something to say; the first failed read makes it.
  EXPECT_EQ(files.box(), nullptr);
  EXPECT_FALSE(files.Reader());
  IMessageBox* first = files.box();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(files.Reader());
  // The same pointer after a second failure shows reuse, while the two entries in the log show
  // that both messages still appeared.
  EXPECT_EQ(files.box(), first);
  EXPECT_EQ(first->title(), "File Read");
  EXPECT_EQ(log.shown.size(), 2u);
}

}  // namespace

namespace {

TEST(Reader, TheSampleFileReadsWhole) {
  using namespace testing_support;
  // The sample is found from this source's own path, and lexically_normal folds the ".." parts
  // away without looking at the disk.
  const std::string sample =
      (std::filesystem::path(__FILE__).parent_path() / "../../examples/DORERE.DAT").lexically_normal().string();
  MessageLog log;
  Files files;
  ASSERT_TRUE(files.read(sample));
  EXPECT_TRUE(log.shown.empty());
  EXPECT_EQ(files.store.Buf[0].maxRow, 300);
  EXPECT_EQ(files.store.Buf[0].maxCol, 4);
  EXPECT_EQ(files.store.valueAt(0, 0, 1), 1.0);
  EXPECT_EQ(files.store.MinX, 0.0);
  // The exact comparison holds only if the text in the file gives the very double that the literal
  // here gives.
  EXPECT_EQ(files.store.MaxX, 29.9);
  // The Y extents span every column after the first, so these two bounds check all the curves of
  // the sample at once.
  EXPECT_LE(files.store.MaxY, 1.0);
  EXPECT_GE(files.store.MinY, -1.0);
}

}  // namespace
