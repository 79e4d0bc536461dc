// Continuing a data set from where the last read of its file ended: only
// whole lines, only the bytes after the offset, the same rows and extents as
// one read of the whole file, a byte limit, a full pool.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "datafiles_support.h"
#include "plot/datafiles.h"

namespace {

using namespace testing_support;
namespace df = datafile;

class FileFd {
 public:
  explicit FileFd(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileFd(const FileFd&) = delete;
  FileFd& operator=(const FileFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

void appendFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

df::ReadOutcome readOn(APlotStore& store, const std::string& path, df::FollowRead& at) {
  FileFd fd(path);
  return df::readWholeLines(store, fd.get(), at);
}

struct Extents {
  double minX, maxX, minY, maxY;
  bool operator==(const Extents&) const = default;
};
Extents extentsOf(const APlotStore& s) { return {s.MinX, s.MaxX, s.MinY, s.MaxY}; }

// ------------------------------------------------ pieces read as one read

struct SplitCase {
  std::string name;
  std::string content;  // every line ends: one read of it takes it whole
};
// A case in test lists by its name.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class Pieces : public ::testing::TestWithParam<SplitCase> {};

// Wherever the writer stopped, reading up to there and then the rest gives
// the rows, extents and column names one read of the whole file gives.
TEST_P(Pieces, ReadAsOneRead) {
  const std::string& content = GetParam().content;
  TempDir dir;
  const std::string path = dir / "grow.dat";
  writeFile(path, content);
  APlotStore whole;
  whole.initialize();
  ASSERT_TRUE(whole.newBuffer());
  {
    FileFd fd(path);
    df::LineReader lines(fd.get());
    df::readRows(whole, lines);
  }
  if (GetParam().name == "NamesWiderLater") {
    ASSERT_EQ(whole.columnName(0, 2), "b");
  }

  for (std::size_t cut = 0; cut <= content.size(); ++cut) {
    writeFile(path, content.substr(0, cut));
    APlotStore store;
    store.initialize();
    ASSERT_TRUE(store.newBuffer());
    df::FollowRead at;
    readOn(store, path, at);
    ASSERT_LE(at.offset, cut);
    // Never a row made from a line cut in two.
    const std::size_t lastEnd = content.find_last_of("\r\n", cut == 0 ? 0 : cut - 1);
    EXPECT_EQ(at.offset, lastEnd == std::string::npos || cut == 0 ? 0 : lastEnd + 1) << "cut at " << cut;
    appendFile(path, content.substr(cut));
    readOn(store, path, at);
    EXPECT_EQ(at.offset, content.size()) << "cut at " << cut;
    EXPECT_PRED2(sameBits, tableOf(store, 0), tableOf(whole, 0))
        << "cut at " << cut << ": " << show(tableOf(store, 0)) << "\nwanted " << show(tableOf(whole, 0));
    EXPECT_EQ(extentsOf(store), extentsOf(whole)) << "cut at " << cut;
    for (int c = 0; c < whole.Buf[0].maxCol; ++c)
      EXPECT_EQ(store.columnName(0, c), whole.columnName(0, c)) << "cut at " << cut << ", column " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Continue, Pieces,
    ::testing::Values(SplitCase{"Plain", "1\t2\n2\t4\n3\t-6\n"},
                      SplitCase{"WiderLater", "1\t2\n2\t4\t8\n3\t5\t7\t9\n4\n"},
                      SplitCase{"HeadingsAndBlankLines", "time\tvalue\n\n1\t2.5e1\n# note\n2\t-3\n"},
                      SplitCase{"NamesWiderLater", "# t\ta\tb\n1\t2\n2\t3\t4\n"},
                      SplitCase{"CrLf", "1\t2\r\n2\t4\r\n3\t6\r\n"},
                      SplitCase{"CrAlone", "1\t2\r2\t4\r3\t6\r"},
                      SplitCase{"ByteOrderMark", "\xEF\xBB\xBF" "1\t2\n2\t3\n"}),
    CaseName());

// ------------------------------------------------ what is read, and how far

// A file the test writes, followed into the one set of a store.
class Continue : public ::testing::Test {
 protected:
  void SetUp() override {
    store.initialize();
    ASSERT_TRUE(store.newBuffer());
  }
  df::ReadOutcome read() { return readOn(store, path, at); }

  TempDir dir;
  const std::string path = dir / "grow.dat";
  APlotStore store;
  df::FollowRead at;
};

TEST_F(Continue, OnlyTheBytesAfterTheOffsetAreRead) {
  writeFile(path, "1\t2\n2\t4\n");
  EXPECT_EQ(read(), df::ReadOutcome::done);
  EXPECT_EQ(at.rowsAdded, 2);
  // The lines already read change on disk (same length): a second read
  // that went over them again would take 7 and 9.
  writeFile(path, "7\t8\n9\t9\n3\t6\n");
  EXPECT_EQ(read(), df::ReadOutcome::done);
  EXPECT_EQ(at.rowsAdded, 1);
  EXPECT_EQ(at.offset, 12u);
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 2}, {2, 4}, {3, 6}}));
  EXPECT_EQ(extentsOf(store), (Extents{1, 3, 2, 6}));
  // Nothing new: no rows, the offset stays.
  EXPECT_EQ(read(), df::ReadOutcome::noRows);
  EXPECT_EQ(at.rowsAdded, 0);
  EXPECT_EQ(at.offset, 12u);
}

TEST_F(Continue, ALastLineWithoutItsEndWaitsForIt) {
  writeFile(path, "1\t2\n2\t4.");
  read();
  EXPECT_EQ(store.Buf[0].maxRow, 1);
  EXPECT_EQ(at.offset, 4u);
  appendFile(path, "75");
  read();
  EXPECT_EQ(store.Buf[0].maxRow, 1) << "a number was read cut in two";
  appendFile(path, "\n");
  read();
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 2}, {2, 4.75}}));
  EXPECT_EQ(store.MaxY, 4.75);
}

TEST_F(Continue, TheLimitEndsTheReadAtALineAndTheNextReadGoesOn) {
  std::string content;
  for (int i = 0; i < 100; ++i) content += std::to_string(i) + "\t" + std::to_string(i * i) + "\n";
  writeFile(path, content);
  at.limit = 64;
  int reads = 0;
  do {
    ASSERT_LT(++reads, 100) << "no progress";
    read();
    EXPECT_LE(at.rowsAdded, 64 / 4);
  } while (at.more);
  EXPECT_GT(reads, 5);
  EXPECT_EQ(at.offset, content.size());
  ASSERT_EQ(store.Buf[0].maxRow, 100);
  EXPECT_EQ(store.valueAt(0, 99, 1), 99.0 * 99.0);
}

TEST_F(Continue, AFullPoolKeepsWhatFitAndSaysSo) {
  writeFile(path, "1\t2\n");
  read();
  std::string more;
  for (std::int64_t i = 0; i < APlotStore::kPool; ++i) more += std::to_string(i + 2) + "\t1\n";
  appendFile(path, more);
  EXPECT_EQ(read(), df::ReadOutcome::poolFull);
  EXPECT_EQ(store.Buf[0].maxRow, APlotStore::kPool / 2);
  EXPECT_EQ(store.valueAt(0, 0, 1), 2.0);
}

TEST(ContinueSets, TheLastIsContinuedAfterTheOthers) {
  TempDir dir;
  const std::string path = dir / "grow.dat";
  APlotStore store;
  store.initialize();
  fill(store, {{{0, -5}, {1, 5}}});
  ASSERT_TRUE(store.newBuffer());
  writeFile(path, "10\t1\n");
  df::FollowRead at;
  readOn(store, path, at);
  appendFile(path, "11\t2\t3\n");
  readOn(store, path, at);
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{0, -5}, {1, 5}}));
  EXPECT_PRED2(sameBits, tableOf(store, 1), (Table{{10, 1, kGap}, {11, 2, 3}}));
  EXPECT_EQ(store.Buf[1].StartCol, 2);
  EXPECT_EQ(extentsOf(store), (Extents{0, 11, -5, 5}));
}

// ------------------------------------------------ a set read again

TEST(EmptyLastSet, LeavesTheExtentsOfTheSetsBeforeIt) {
  APlotStore store;
  store.initialize();
  fill(store, {{{1, 2, 3}, {2, 4}}, {{-100, 50}, {100, -50}}});
  store.emptyLastSet();
  EXPECT_EQ(store.NumBuf, 2);
  EXPECT_EQ(store.Buf[1].maxRow, 0);
  // The short row's missing cell is a gap and counts in no extent.
  EXPECT_EQ(extentsOf(store), (Extents{1, 2, 2, 4}));
  ASSERT_TRUE(store.appendPoint(0, 0, 7.0));
  ASSERT_TRUE(store.appendPoint(0, 1, 8.0));
  store.endSet();
  EXPECT_PRED2(sameBits, tableOf(store, 1), (Table{{7, 8}}));
  EXPECT_EQ(extentsOf(store), (Extents{1, 7, 2, 8}));
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 2, 3}, {2, 4, kGap}}));
}

TEST(EmptyLastSet, OfTheOnlySetIsAnEmptyStore) {
  APlotStore store;
  store.initialize();
  fill(store, {{{1, 2}, {3, 4}}});
  store.emptyLastSet();
  EXPECT_FALSE(store.hasAbscissa());
  EXPECT_FALSE(store.hasOrdinate());
  ASSERT_TRUE(store.appendPoint(0, 0, 9.0));
  ASSERT_TRUE(store.appendPoint(0, 1, 10.0));
  EXPECT_EQ(extentsOf(store), (Extents{9, 9, 10, 10}));
}

}  // namespace
