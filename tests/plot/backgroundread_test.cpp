// A file read, parsed and stored on a thread of its own: the same store as
// Open's read at once and the exporter's, the rows arriving while the
// caller does nothing, Cancel keeping the rows before it, a pool chosen at
// run time filled to its edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <zlib.h>

#include "datafiles_support.h"
#include "plot/backgroundread.h"
#include "plot/detect.h"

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

// Waits for the background read as the window does, doing nothing with the
// store meanwhile (during may look at it, or cancel). The hang guard bounds
// the whole read.
struct Waited {
  ReadOutcome outcome = ReadOutcome::readError;
  bool ended = false;
  int readies = 0;  // how often the reading thread said it had ended
};
Waited waitFor(ABackgroundRead& read, const std::atomic<int>& ready,
               const std::function<void(ABackgroundRead&)>& during = {}) {
  Waited w;
  const auto guard = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < guard) {
    if (during) during(read);
    if (const std::optional<ReadOutcome> o = read.finish()) {
      w.outcome = *o;
      w.ended = true;
      break;
    }
    std::this_thread::sleep_for(100us);
  }
  w.readies = ready.load();
  return w;
}

Waited readInBackground(APlotStore& store, const std::string& path, datafile::Format format = {},
                        datafile::Detection detection = {},
                        const std::function<void(ABackgroundRead&)>& during = {}) {
  store.initialize();
  EXPECT_TRUE(store.newBuffer());
  std::atomic<int> ready{0};
  ABackgroundRead read(store, datafile::openInput(path), [&] { ready.fetch_add(1); }, format, std::move(detection));
  return waitFor(read, ready, during);
}

// The format and detection Open takes for the file.
datafile::Format formatOf(const std::string& path, datafile::Detection* d = nullptr) {
  datafile::InputFile file = datafile::openInput(path);
  return datafile::detectedFormat(file.fd(), path, datafile::Separator::automatic, {}, d);
}

void expectSameStore(const APlotStore& got, const APlotStore& want, const std::string& what) {
  EXPECT_EQ(got.NumBuf, want.NumBuf) << what;
  EXPECT_EQ(got.Buf[0].maxRow, want.Buf[0].maxRow) << what;
  EXPECT_EQ(got.Buf[0].maxCol, want.Buf[0].maxCol) << what;
  EXPECT_TRUE(sameBits(tableOf(got, 0), tableOf(want, 0))) << what << "\n" << show(tableOf(got, 0)).substr(0, 400);
  EXPECT_TRUE(sameBits({{got.MinX, got.MaxX, got.MinY, got.MaxY}}, {{want.MinX, want.MaxX, want.MinY, want.MaxY}}))
      << what;
  EXPECT_EQ(got.hasMissing(), want.hasMissing()) << what;
  for (const bool x : {true, false}) {
    double gl = 0, gh = 0, wl = 0, wh = 0;
    EXPECT_EQ(got.positiveExtent(x, gl, gh), want.positiveExtent(x, wl, wh)) << what;
    EXPECT_TRUE(sameBits({{gl, gh}}, {{wl, wh}})) << what;
  }
  for (int c = 0; c < want.Buf[0].maxCol; ++c) EXPECT_EQ(got.columnInfo(0, c), want.columnInfo(0, c)) << what << " column " << c;
  EXPECT_EQ(got.textColumns(0), want.textColumns(0)) << what;
}

// Files of the kinds people have, read in the background, store exactly
// what Open's read at once stores (names, units and kinds of columns too),
// and what the exporter's read on one thread and on every core stores.
TEST(BackgroundRead, StoresWhatOpenAndTheExporterStore) {
  TempDir dir;
  std::string widening, gaps, times, words, large;
  for (int r = 0; r < 300; ++r) {
    for (int c = 0; c <= r % 40; ++c) widening += (c ? "\t" : "") + std::to_string(r * 1000 + c);
    widening += '\n';
  }
  gaps = "x,a,b\n";
  for (int r = 0; r < 5000; ++r)
    gaps += std::to_string(r) + "," + (r % 7 ? std::to_string(r % 13 - 6) : "") + "," + (r % 11 ? "3" : "NA") + "\n";
  times = "when\tlevel\n";
  for (int r = 0; r < 3000; ++r)
    times += "2024-03-" + std::string(r < 1500 ? "01" : "02") + "T" + std::to_string(10 + r % 10) + ":" +
             std::to_string(10 + r % 50) + ":00\t" + std::to_string(r * 0.25) + "\n";
  words = "name,value,place,count\n";
  for (int r = 0; r < 4000; ++r)
    words += "pump" + std::to_string(r % 3) + "," + std::to_string(r) + ",north," + std::to_string(r % 9) + "\n";
  // Units under the names; large enough to be parsed on every core, its
  // chunks cut inside lines.
  large = "t\tflow\tlevel\n[s]\t[l/min]\t[m]\n";
  for (int r = 0; r < 560000; ++r)
    large += std::to_string(r) + "\t" + std::to_string((r * 37) % 1001 - 500) + "." + std::to_string(r % 10) + "\t" +
             (r % 1000 == 999 ? "" : std::to_string(r % 17)) + "\n";
  ASSERT_GE(large.size(), std::size_t{8} << 20);
  const std::vector<std::pair<std::string, std::string>> files{{"widening.dat", widening}, {"gaps.csv", gaps},
                                                               {"times.dat", times},       {"words.csv", words},
                                                               {"large.dat", large}};
  for (const auto& [name, text] : files) {
    const std::string path = dir / name;
    writeFile(path, text);
    const std::int64_t pool = APlotStore::defaultPoolSize();
    APlotStore::setDefaultPoolSize(2'000'000);
    Files open;  // the window's read at once
    APlotStore::setDefaultPoolSize(pool);
    open.read(path);
    datafile::Detection d;
    const datafile::Format format = formatOf(path, &d);
    APlotStore background(2'000'000);
    const Waited w = readInBackground(background, path, format, d);
    ASSERT_TRUE(w.ended) << name << ": hang guard";
    EXPECT_EQ(w.readies, 1) << name << ": the reading thread says once that it has ended";
    if (name != "words.csv") {  // words: as the reader takes them
      EXPECT_EQ(w.outcome, ReadOutcome::done) << name;
    }
    background.setSetFile(0, open.store.setFile(0));
    expectSameStore(background, open.store, name + " against Open");
    for (const unsigned threads : {1u, 4u}) {
      APlotStore exporter(2'000'000);
      exporter.initialize();
      ASSERT_TRUE(exporter.newBuffer());
      datafile::InputFile file = datafile::openInput(path);
      EXPECT_EQ(datafile::readRows(exporter, file.fd(), format, threads), w.outcome) << name;
      datafile::giveUnits(exporter, 0, d, format.shape);
      expectSameStore(background, exporter, name + " against the exporter on " + std::to_string(threads));
    }
  }
}

// The rows arrive in the store while its owner does nothing at all: the
// reading thread stores them, and the owner only sees how far they reach.
TEST(BackgroundRead, RowsArriveWhileTheOwnerDoesNothing) {
  TempDir dir;
  const std::string path = dir / "sparse.dat";
  writeFile(path, rows(3000));
  ASSERT_EQ(::truncate(path.c_str(), 64LL << 30), 0);  // then a hole: the read goes on
  APlotStore store(100000);
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  std::atomic<int> ready{0};
  ABackgroundRead read(store, datafile::openInput(path), [&] { ready.fetch_add(1); });
  const auto guard = std::chrono::steady_clock::now() + 30s;
  while (store.Buf[0].maxRow < 3000 && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(store.Buf[0].maxRow, 3000) << "hang guard: the rows never arrived";
  EXPECT_EQ(store.MaxX, 2999.0);
  EXPECT_EQ(read.finish(), std::nullopt) << "the read has not ended: the hole is still being read";
  EXPECT_EQ(ready.load(), 0);
  read.cancel();
  const Waited w = waitFor(read, ready);
  ASSERT_TRUE(w.ended);
  EXPECT_EQ(w.outcome, ReadOutcome::done);
  EXPECT_EQ(w.readies, 1);
  EXPECT_EQ(store.columnName(0, 1), "value");
}

// A CSV file and its gzip archive read in the background store what the tab
// file stores; a cut-off archive ends as a read error with its rows kept.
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
    APlotStore background(100000);
    background.initialize();
    ASSERT_TRUE(background.newBuffer());
    std::atomic<int> ready{0};
    ABackgroundRead read(background, datafile::openInput(dir / c.file), [&] { ready.fetch_add(1); },
                         datafile::formatFor(c.file, datafile::Separator::automatic));
    const Waited w = waitFor(read, ready);
    ASSERT_TRUE(w.ended) << c.file;
    EXPECT_EQ(w.outcome, c.outcome) << c.file;
    const Table got = tableOf(background, 0), want = tableOf(atOnce, 0);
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
    APlotStore atOnce(c.pool), background(c.pool);
    const ReadOutcome expected = readAtOnce(atOnce, dir / c.file);
    const Waited w = readInBackground(background, dir / c.file);
    ASSERT_TRUE(w.ended) << c.file;
    EXPECT_EQ(w.outcome, expected) << c.file;
    EXPECT_TRUE(sameBits(tableOf(background, 0), tableOf(atOnce, 0))) << c.file;
    for (int col = 0; col < 3; ++col) EXPECT_EQ(background.columnName(0, col), atOnce.columnName(0, col)) << c.file;
  }
  // Even a file cut short by the pool keeps the names its heading gave.
  APlotStore small(5000);
  readInBackground(small, dir / "big.dat");
  EXPECT_EQ(small.columnName(0, 2), "other");
}

TEST(BackgroundRead, APoolChosenAtRunTimeIsFilledToItsEdge) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
  writeFile(dir / "two.dat", text);
  for (const bool background : {false, true}) {
    APlotStore exact(2000), under(1999);
    const auto read = [&](APlotStore& s) {
      return background ? readInBackground(s, dir / "two.dat").outcome : readAtOnce(s, dir / "two.dat");
    };
    EXPECT_EQ(read(exact), ReadOutcome::done) << background;
    EXPECT_EQ(exact.Buf[0].maxRow, 1000);
    EXPECT_EQ(exact.valueAt(0, 999, 0), 999.0);
    EXPECT_EQ(exact.valueAt(0, 999, 1), 999.0 - 7 * 142);
    EXPECT_EQ(read(under), ReadOutcome::poolFull) << background;
    EXPECT_EQ(under.valueAt(0, 998, 1), 998.0 - 7 * 142);
  }
}

TEST(BackgroundRead, CancelKeepsTheRowsBeforeItAsIfTheFileEndedThere) {
  TempDir dir;
  // 300 rows, then a hole far too large to read in the test's time.
  const std::string path = dir / "sparse.dat";
  writeFile(path, rows(300));
  ASSERT_EQ(::truncate(path.c_str(), 64LL << 30), 0);
  APlotStore store(10000);
  std::chrono::steady_clock::time_point cancelledAt{};
  const Waited d = readInBackground(store, path, {}, {}, [&](ABackgroundRead& read) {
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
  ABackgroundRead read(store, datafile::openInput(path), nullptr);
  std::optional<ReadOutcome> outcome;
  bool ended = false;
  const auto guard = std::chrono::steady_clock::now() + 60s;
  while (!outcome && std::chrono::steady_clock::now() < guard) {
    outcome = read.finish();
    // Every whole row stored: the thread is in the cut line, reading the hole.
    if (!ended && store.Buf[0].maxRow == kRows) {
      ended = true;
      if (GetParam() == EndedBy::truncation)
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
      else
        read.cancel();
    }
    if (!outcome) std::this_thread::sleep_for(100us);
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
    APlotStore store(1000);
    store.initialize();
    ASSERT_TRUE(store.newBuffer());
    ABackgroundRead read(store, datafile::openInput(path), nullptr);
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
