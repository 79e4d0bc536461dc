// Saving and reading back gives the same values, whatever the locale.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;

// Saves the sets, reads the file into an emptied store and returns set 0.
Table saveAndRead(const std::vector<Table>& sets, std::string* text = nullptr) {
  TempDir dir;
  FileName name(dir / "DORERE.DAT");
  MessageLog log;
  Files files;
  fill(files.store, sets);
  EXPECT_TRUE(files.Saver());
  if (text) *text = readFile(dir / "DORERE.DAT");
  files.store.initialize();
  EXPECT_TRUE(files.Reader());
  EXPECT_TRUE(log.shown.empty()) << log.shown.front();
  EXPECT_EQ(files.store.NumBuf, 1);
  return tableOf(files.store, 0);
}

const Table kAwkward = {
    {0.0, -0.0, 1.5, -1.5},
    {1.0, 0.00000012, 1.0 / 3.0, -2.0 / 3.0},
    {2.0, DBL_MAX, -DBL_MAX, DBL_MIN},
    {3.0, std::numeric_limits<double>::denorm_min(), -1e-320, 123456.789},
    {1.7e9, 123456789, 0.84147096, 2.5e-6},
    {-1e-30, 1e30, 0.1, 9.999999e-7},
    {1700000000, 1700000060.5, 0.1 + 0.2, FLT_MAX},
};

TEST(RoundTrip, GivesBackTheSameValues) {
  const Table back = saveAndRead({kAwkward});
  EXPECT_PRED2(sameBits, back, kAwkward) << show(back);
}

TEST(RoundTrip, SetsComeBackSideBySideInOneSet) {
  const Table back = saveAndRead({{{1, 2}, {3, 4}, {5, 6}}, {{7}}, {{8, 9, 10}, {11, 12, 13}}});
  EXPECT_PRED2(sameBits, back, (Table{{1, 2, 7, 8, 9, 10}, {3, 4, 0, 11, 12, 13}, {5, 6, 0, 0, 0, 0}}))
      << show(back);
}

TEST(RoundTrip, RandomStoresComeBackWhole) {
  std::mt19937_64 rng(20240611);
  for (int trial = 0; trial < 50; ++trial) {
    const int rows = std::uniform_int_distribution<int>(1, 300)(rng);
    const int cols = std::uniform_int_distribution<int>(1, std::min(12, 4000 / rows))(rng);
    Table t(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(cols)));
    for (Row& r : t) {
      for (double& v : r) {
        do {
          v = std::bit_cast<double>(static_cast<std::uint64_t>(rng()));
        } while (!std::isfinite(v));
      }
    }
    const Table back = saveAndRead({t});
    ASSERT_PRED2(sameBits, back, t) << "trial " << trial;
  }
}

TEST(RoundTrip, TimesAndLargeIntegersComeBackExactly) {
  std::string text;
  const Table t = {{1700000000, 123456789}, {1700000001, 2}, {1700000060, 3}};
  const Table back = saveAndRead({t}, &text);
  EXPECT_PRED2(sameBits, back, t) << show(back);
  EXPECT_EQ(text, "\n\t1700000000.000000\t123456789.000000\n\t1700000001.000000\t2.000000"
                  "\n\t1700000060.000000\t3.000000");
}

// A file of exactly as many values as the pool holds, its last row shorter
// than the others: read, saved and read again, whatever the pool's size.
TEST(RoundTrip, AFullPoolWithAShortLastRowReadsBack) {
  const std::int64_t pool = APlotStore::kPool;
  std::int64_t width = 3;
  while (pool % width == 0) ++width;
  std::string file;
  for (std::int64_t i = 0; i < pool; ++i) file += std::to_string(i) + ((i + 1) % width == 0 ? "\n" : "\t");
  TempDir dir;
  writeFile(dir / "full.dat", file);
  MessageLog log;
  Files files;
  ASSERT_TRUE(files.read(dir / "full.dat"));
  ASSERT_TRUE(log.shown.empty()) << log.shown.front();
  const Table first = tableOf(files.store, 0);
  ASSERT_EQ(files.store.Buf[0].maxRow, pool / width + 1);
  FileName name(dir / "saved.dat");
  ASSERT_TRUE(files.Saver());
  const std::string saved = readFile(dir / "saved.dat");
  const std::string lastLine = saved.substr(saved.rfind('\n'));
  EXPECT_EQ(std::count(lastLine.begin(), lastLine.end(), '\t'), pool % width) << lastLine;
  files.store.initialize();
  ASSERT_TRUE(files.Reader());
  EXPECT_TRUE(log.shown.empty()) << log.shown.front();
  EXPECT_PRED2(sameBits, tableOf(files.store, 0), first);
}

// Side by side, a long narrow set and a short wide one need more room than
// apart: such a save is refused, and the file there stays.
TEST(RoundTrip, SetsThatWouldNotReadBackAreNotSaved) {
  const std::int64_t rows = APlotStore::kPool / 2 - 10;
  Table longSet(static_cast<std::size_t>(rows), Row{1, 2});
  TempDir dir;
  FileName name(dir / "DORERE.DAT");
  writeFile(dir / "DORERE.DAT", "old");
  MessageLog log;
  Files files;
  fill(files.store, {longSet, {{3, 4, 5}}});
  EXPECT_FALSE(files.Saver());
  EXPECT_EQ(log.shown,
            (std::vector<Message>{{"File Save", "Side by side the data sets hold too many values to read back"}}));
  EXPECT_EQ(readFile(dir / "DORERE.DAT"), "old");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"DORERE.DAT"});
}

// Switches the whole C library locale for one test, and back.
class Locale {
 public:
  explicit Locale(const char* name) {
    const char* was = std::setlocale(LC_ALL, nullptr);
    old_ = was ? was : "C";
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~Locale() { std::setlocale(LC_ALL, old_.c_str()); }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

TEST(RoundTrip, AGermanLocaleChangesNothing) {
  Locale german("de_DE.UTF-8");
  if (!german.ok())
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (make it with: localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
  // The locale really is in force: formatted output would write a comma.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8");

  std::string text;
  const Table back = saveAndRead({kAwkward}, &text);
  EXPECT_PRED2(sameBits, back, kAwkward) << show(back);
  EXPECT_EQ(text.find(','), std::string::npos) << text;
  EXPECT_NE(text.find("\t1.500000\t-1.500000"), std::string::npos) << text;

  // A file written elsewhere reads the same too.
  MessageLog log;
  Files files;
  FileName name(fixture("decimal_comma_ends_value.dat"));
  ASSERT_TRUE(files.Reader());
  EXPECT_PRED2(sameBits, tableOf(files.store, 0), (Table{{1.5, 2, 3}}));
}

}  // namespace
