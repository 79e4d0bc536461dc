// A file read on a thread of its own and stored in slices: the same store as
// a read at once, Cancel keeping the rows before it, a pool chosen at run
// time filled to its edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <zlib.h>

#include "datafiles_support.h"
#include "plot/backgroundread.h"

namespace {

using namespace std::chrono_literals;
using datafile::ReadOutcome;
using namespace testing_support;

// Rows "i<tab>i*0.5<tab>-i", with a heading and a comment in between.
std::string rows(int n, int from = 0) {
  std::string text = "time\tvalue\tother\n";
  for (int i = from; i < from + n; ++i) {
    text += std::to_string(i) + "\t" + std::to_string(i * 0.5) + "\t" + std::to_string(-i) + "\n";
    if (i % 1000 == 0) text += "# a comment\n";
  }
  return text;
}

// What a read at once stores.
ReadOutcome readAtOnce(APlotStore& store, const std::string& path) {
  store.initialize();
  EXPECT_TRUE(store.newBuffer());
  datafile::InputFile file = datafile::openInput(path);
  datafile::LineReader lines(file.fd());
  return datafile::readRows(store, lines);
}

// Drives the background read as the window does: a slice whenever it says
// rows are there, with a short budget, until the outcome. The hang guard
// bounds the whole read.
struct Driven {
  ReadOutcome outcome = ReadOutcome::readError;
  bool ended = false;
  int slices = 0;
};
Driven readInSlices(APlotStore& store, const std::string& path, std::chrono::nanoseconds budget = 1ms,
                    const std::function<void(ABackgroundRead&)>& during = {}) {
  store.initialize();
  EXPECT_TRUE(store.newBuffer());
  std::atomic<int> ready{0};
  ABackgroundRead read(datafile::openInput(path), [&] { ready.fetch_add(1); });
  Driven d;
  const auto guard = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < guard) {
    if (during) during(read);
    const std::optional<ReadOutcome> o = read.storeRows(store, budget);
    ++d.slices;
    if (o) {
      d.outcome = *o;
      d.ended = true;
      break;
    }
    if (!read.rowsWaiting()) std::this_thread::sleep_for(100us);
  }
  return d;
}

TEST(BackgroundRead, StoresWhatAReadAtOnceStoresInManySlices) {
  TempDir dir;
  writeFile(dir / "rows.dat", rows(60000));  // many batches of rows
  APlotStore atOnce(400000), sliced(400000);
  ASSERT_EQ(readAtOnce(atOnce, dir / "rows.dat"), ReadOutcome::done);
  const Driven d = readInSlices(sliced, dir / "rows.dat", 200us);
  ASSERT_TRUE(d.ended);
  EXPECT_EQ(d.outcome, ReadOutcome::done);
  EXPECT_GT(d.slices, 2) << "a short budget stops a slice before the file is stored";
  EXPECT_EQ(sliced.Buf[0].maxRow, 60000);
  EXPECT_TRUE(sameBits(tableOf(sliced, 0), tableOf(atOnce, 0)));
  EXPECT_EQ(sliced.MinX, atOnce.MinX);
  EXPECT_EQ(sliced.MaxX, atOnce.MaxX);
  EXPECT_EQ(sliced.MinY, atOnce.MinY);
  EXPECT_EQ(sliced.MaxY, atOnce.MaxY);
  // The heading names the columns, as it does for a read at once.
  const std::vector<std::string> names{"time", "value", "other"};
  for (int c = 0; c < 3; ++c) EXPECT_EQ(sliced.columnName(0, c), names[static_cast<std::size_t>(c)]);
}

// A CSV file and its gzip archive read in the background store what the tab
// file stores; a cut-off archive ends as a read error with its rows kept.
// A file large enough to be parsed on every core: still the rows in file
// order, the heading's names, the same store.
TEST(BackgroundRead, ALargeFileParsedOnEveryCoreStoresTheSame) {
  TempDir dir;
  const std::string text = rows(450000);
  ASSERT_GE(text.size(), std::size_t{8} << 20);
  writeFile(dir / "large.dat", text);
  APlotStore atOnce(1400000), sliced(1400000);
  ASSERT_EQ(readAtOnce(atOnce, dir / "large.dat"), ReadOutcome::done);
  const Driven d = readInSlices(sliced, dir / "large.dat", 2ms);
  ASSERT_TRUE(d.ended);
  EXPECT_EQ(d.outcome, ReadOutcome::done);
  EXPECT_EQ(sliced.Buf[0].maxRow, 450000);
  EXPECT_TRUE(sameBits(tableOf(sliced, 0), tableOf(atOnce, 0)));
  EXPECT_EQ(sliced.columnName(0, 2), "other");
}

TEST(BackgroundRead, ReadsInTheFilesFormat) {
  TempDir dir;
  const std::string tab = rows(20000);
  std::string csv = tab;
  for (char& c : csv)
    if (c == '\t') c = ',';
  writeFile(dir / "rows.dat", tab);
  writeFile(dir / "rows.csv", csv);
  const std::string gz = dir / "rows.csv.gz";
  {
    gzFile f = gzopen(gz.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, csv.data(), static_cast<unsigned>(csv.size())), static_cast<int>(csv.size()));
    gzclose(f);
  }
  const std::string whole = readFile(gz);
  writeFile(dir / "cut.csv.gz", whole.substr(0, whole.size() / 2));
  // Gzip known by its bytes under a name without .gz; bytes after its end damage it.
  writeFile(dir / "packed.csv", whole);
  writeFile(dir / "trailing.csv.gz", whole + "garbage\n");
  APlotStore atOnce(100000);
  ASSERT_EQ(readAtOnce(atOnce, dir / "rows.dat"), ReadOutcome::done);
  struct Case {
    const char* file;
    ReadOutcome outcome;
  };
  for (const Case& c : {Case{"rows.csv", ReadOutcome::done}, Case{"rows.csv.gz", ReadOutcome::done},
                        Case{"packed.csv", ReadOutcome::done}, Case{"cut.csv.gz", ReadOutcome::readError},
                        Case{"trailing.csv.gz", ReadOutcome::readError}}) {
    APlotStore sliced(100000);
    sliced.initialize();
    ASSERT_TRUE(sliced.newBuffer());
    ABackgroundRead read(datafile::openInput(dir / c.file), nullptr,
                         datafile::formatFor(c.file, datafile::Separator::automatic));
    std::optional<ReadOutcome> o;
    for (const auto guard = std::chrono::steady_clock::now() + 30s; !o && std::chrono::steady_clock::now() < guard;) {
      o = read.storeRows(sliced, 1ms);
      if (!o) std::this_thread::sleep_for(100us);
    }
    ASSERT_TRUE(o) << c.file;
    EXPECT_EQ(*o, c.outcome) << c.file;
    const Table got = tableOf(sliced, 0), want = tableOf(atOnce, 0);
    if (c.outcome == ReadOutcome::done) {
      EXPECT_TRUE(sameBits(got, want)) << c.file;
      EXPECT_EQ(read.bytesRead(), read.size()) << c.file << ": progress reaches the end of the file";
    } else {
      ASSERT_GT(got.size(), 0u) << c.file;
      EXPECT_LE(got.size(), want.size()) << c.file;
      EXPECT_TRUE(sameBits(got, Table(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(got.size()))));
    }
  }
}

TEST(BackgroundRead, GivesTheOutcomesOfAReadAtOnce) {
  TempDir dir;
  writeFile(dir / "text.dat", "only\ttext\nand more\n");
  writeFile(dir / "ragged.dat", "1\t2\t3\n4\n5\t6\n");
  writeFile(dir / "big.dat", rows(3000));
  struct Case {
    const char* file;
    std::int64_t pool;
  };
  for (const Case& c : {Case{"text.dat", 100}, Case{"ragged.dat", 100}, Case{"big.dat", 5000}}) {
    APlotStore atOnce(c.pool), sliced(c.pool);
    const ReadOutcome expected = readAtOnce(atOnce, dir / c.file);
    const Driven d = readInSlices(sliced, dir / c.file);
    ASSERT_TRUE(d.ended) << c.file;
    EXPECT_EQ(d.outcome, expected) << c.file;
    EXPECT_TRUE(sameBits(tableOf(sliced, 0), tableOf(atOnce, 0))) << c.file;
    for (int col = 0; col < 3; ++col) EXPECT_EQ(sliced.columnName(0, col), atOnce.columnName(0, col)) << c.file;
  }
  // Even a file cut short by the pool keeps the names its heading gave.
  APlotStore small(5000);
  readInSlices(small, dir / "big.dat");
  EXPECT_EQ(small.columnName(0, 2), "other");
}

// Rows each one wider than the last: a slice ends as soon as its time is up
// after a row that widened the set, with the other rows still waiting, and
// the slices store what a read at once stores.
TEST(BackgroundRead, ASliceEndsOnTimeAfterARowThatWidened) {
  TempDir dir;
  std::string text;
  for (int r = 0; r < 600; ++r) {
    for (int c = 0; c <= r; ++c) text += (c ? "\t" : "") + std::to_string(r * 1000 + c);
    text += '\n';
  }
  writeFile(dir / "widening.dat", text);
  APlotStore atOnce(400000), sliced(400000);
  ASSERT_EQ(readAtOnce(atOnce, dir / "widening.dat"), ReadOutcome::done);
  sliced.initialize();
  ASSERT_TRUE(sliced.newBuffer());
  ABackgroundRead read(datafile::openInput(dir / "widening.dat"), nullptr);
  const auto guard = std::chrono::steady_clock::now() + 30s;
  while (read.bytesRead() < read.size() && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(read.rowsWaiting());
  EXPECT_EQ(read.storeRows(sliced, 0ns), std::nullopt);
  EXPECT_GE(sliced.Buf[0].maxRow, 1);
  EXPECT_LT(sliced.Buf[0].maxRow, 8) << "rows stored after the budget was spent";
  EXPECT_TRUE(read.rowsWaiting());
  std::optional<ReadOutcome> outcome;
  while (!outcome && std::chrono::steady_clock::now() < guard) outcome = read.storeRows(sliced, 1ms);
  ASSERT_EQ(outcome, ReadOutcome::done);
  EXPECT_TRUE(sameBits(tableOf(sliced, 0), tableOf(atOnce, 0)));
  EXPECT_EQ(sliced.Buf[0].maxCol, 600);
}

TEST(BackgroundRead, APoolChosenAtRunTimeIsFilledToItsEdge) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
  writeFile(dir / "two.dat", text);
  for (const bool sliced : {false, true}) {
    APlotStore exact(2000), under(1999);
    const auto read = [&](APlotStore& s) {
      return sliced ? readInSlices(s, dir / "two.dat").outcome : readAtOnce(s, dir / "two.dat");
    };
    EXPECT_EQ(read(exact), ReadOutcome::done) << sliced;
    EXPECT_EQ(exact.Buf[0].maxRow, 1000);
    EXPECT_EQ(exact.valueAt(0, 999, 0), 999.0);
    EXPECT_EQ(exact.valueAt(0, 999, 1), 999.0 - 7 * 142);
    EXPECT_EQ(read(under), ReadOutcome::poolFull) << sliced;
    EXPECT_EQ(under.valueAt(0, 998, 1), 998.0 - 7 * 142);
  }
}

// A slice keeps to its time: with none at all it stores a few rows and
// leaves the rest waiting, however many the reading thread has handed over
// (a whole batch is thousands of rows), yet never stores none, so the read
// still ends.
TEST(BackgroundRead, ASliceWithNoTimeStoresAFewRowsAndLeavesTheRest) {
  TempDir dir;
  writeFile(dir / "rows.dat", rows(60000));
  APlotStore store(400000);
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  ABackgroundRead read(datafile::openInput(dir / "rows.dat"), nullptr);
  const auto guard = std::chrono::steady_clock::now() + 30s;
  std::optional<ReadOutcome> outcome;
  int slices = 0, mostInASlice = 0;
  while (!outcome && std::chrono::steady_clock::now() < guard) {
    if (!read.rowsWaiting()) {
      std::this_thread::sleep_for(100us);
      continue;
    }
    const int before = store.Buf[0].maxRow;
    outcome = read.storeRows(store, 0ns);
    const int stored = store.Buf[0].maxRow - before;
    if (!outcome) {
      EXPECT_GT(stored, 0) << "a slice with rows waiting stored none";
    }
    mostInASlice = std::max(mostInASlice, stored);
    ++slices;
  }
  ASSERT_EQ(outcome, ReadOutcome::done) << "hang guard";
  EXPECT_EQ(store.Buf[0].maxRow, 60000);
  EXPECT_LT(mostInASlice, 2000) << "a slice with no time went on storing";
  EXPECT_GT(slices, 60000 / 2000);
}

TEST(BackgroundRead, CancelKeepsTheRowsBeforeItAsIfTheFileEndedThere) {
  TempDir dir;
  // 300 rows, then a hole far too large to read in the test's time.
  const std::string path = dir / "sparse.dat";
  writeFile(path, rows(300));
  ASSERT_EQ(::truncate(path.c_str(), 64LL << 30), 0);
  APlotStore store(10000);
  std::chrono::steady_clock::time_point cancelledAt{};
  const Driven d = readInSlices(store, path, 1ms, [&](ABackgroundRead& read) {
    if (store.Buf[0].maxRow == 300 && !read.cancelled()) {
      EXPECT_GT(read.size(), read.bytesRead()) << "the hole was read through before the test could cancel";
      cancelledAt = std::chrono::steady_clock::now();
      read.cancel();
    }
  });
  ASSERT_TRUE(d.ended);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 5s) << "hang guard: cancel must end the read";
  EXPECT_EQ(d.outcome, ReadOutcome::done);
  EXPECT_EQ(store.Buf[0].maxRow, 300);
  EXPECT_EQ(store.valueAt(0, 299, 2), -299.0);
  EXPECT_EQ(store.MaxX, 299.0);
}

// A read that ends in the middle of a line, because the file was made
// shorter after its size was taken or because it was cancelled, stores no
// row that the file never held: every row is one of the file's, whole.
enum class EndedBy { truncation, cancel };

class EndedEarly : public ::testing::TestWithParam<EndedBy> {};

TEST_P(EndedEarly, StoresOnlyWholeRowsOfTheFile) {
  TempDir dir;
  const std::string path = dir / "long.dat";
  constexpr int kRows = 200000;
  // The rows, a line cut inside its last number ("200000\t100000.000000\t-200"),
  // and a hole far too large to read in the test's time: the thread is
  // still reading when the test ends the read.
  std::string text = rows(kRows + 1);
  const std::size_t cut = text.find("\t-200000\n") + 5;
  text.resize(cut);
  writeFile(path, text);
  ASSERT_EQ(::truncate(path.c_str(), 64LL << 30), 0);
  APlotStore store(4'000'000);
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  ABackgroundRead read(datafile::openInput(path), nullptr);
  std::optional<ReadOutcome> outcome;
  bool ended = false;
  const auto guard = std::chrono::steady_clock::now() + 60s;
  while (!outcome && std::chrono::steady_clock::now() < guard) {
    outcome = read.storeRows(store, 1ms);
    // Every whole row stored: the thread is in the cut line, reading the hole.
    if (!ended && store.Buf[0].maxRow == kRows) {
      ended = true;
      if (GetParam() == EndedBy::truncation)
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
      else
        read.cancel();
    }
    if (!outcome && !read.rowsWaiting()) std::this_thread::sleep_for(100us);
  }
  ASSERT_TRUE(outcome.has_value()) << "hang guard";
  const int held = store.Buf[0].maxRow;
  EXPECT_EQ(held, kRows) << "the rows before the cut are the file's, and no more";
  for (int r = 0; r < held; ++r) {
    ASSERT_EQ(store.valueAt(0, r, 0), r) << "row " << r << " of " << held;
    ASSERT_EQ(store.valueAt(0, r, 1), r * 0.5) << "row " << r << " of " << held;
    ASSERT_EQ(store.valueAt(0, r, 2), -r) << "row " << r << " of " << held << ": a number cut in two";
  }
  if (GetParam() == EndedBy::truncation) {
    EXPECT_EQ(*outcome, ReadOutcome::readError) << "the user is not told the file was cut short";
    EXPECT_STREQ(datafile::messageFor(*outcome).text, "The file could not be read to the end");
  } else {
    EXPECT_EQ(*outcome, ReadOutcome::done);
  }
}

INSTANTIATE_TEST_SUITE_P(BackgroundRead, EndedEarly, ::testing::Values(EndedBy::truncation, EndedBy::cancel),
                         [](const ::testing::TestParamInfo<EndedBy>& p) {
                           return std::string(p.param == EndedBy::truncation ? "Truncated" : "Cancelled");
                         });

TEST(BackgroundRead, GoingAwayMidReadEndsItsThread) {
  TempDir dir;
  const std::string path = dir / "sparse.dat";
  writeFile(path, rows(10));
  ASSERT_EQ(::truncate(path.c_str(), 64LL << 30), 0);
  const auto start = std::chrono::steady_clock::now();
  {
    ABackgroundRead read(datafile::openInput(path), nullptr);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(PoolAtRunTime, StoresMadeAfterAChangeHaveTheNewSizeAndNewEmptiesWhatWasUsed) {
  const std::int64_t before = APlotStore::defaultPoolSize();
  EXPECT_EQ(before, APlotStore::kPool);
  APlotStore::setDefaultPoolSize(12345);
  APlotStore chosen;
  APlotStore::setDefaultPoolSize(before);
  APlotStore usual;
  EXPECT_EQ(chosen.poolSize(), 12345);
  EXPECT_EQ(usual.poolSize(), APlotStore::kPool);
  EXPECT_GE(APlotStore::maxPoolSize(), APlotStore::kPool);

  // Written cells read as zeros again after initialize, the pool as new.
  ASSERT_TRUE(chosen.newBuffer());
  for (int r = 0; r < 4000; ++r) ASSERT_TRUE(chosen.appendPoint(r, 1, 7.0));
  EXPECT_EQ(chosen.usedCells(), 8000);
  chosen.initialize();
  EXPECT_EQ(chosen.usedCells(), 0);
  for (std::int64_t i = 0; i < 8000; ++i) ASSERT_EQ(chosen.buffer[i], 0.0) << i;
  ASSERT_TRUE(chosen.newBuffer());
  ASSERT_TRUE(chosen.appendPoint(0, 0, 1.0));
  ASSERT_TRUE(chosen.appendPoint(1, 0, 2.0));
  EXPECT_EQ(chosen.valueAt(0, 1, 0), 2.0);
}

}  // namespace
