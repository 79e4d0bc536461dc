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

#include "datafiles.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;

// Saves the sets, reads the file into an emptied store and returns set 0.
Table saveAndRead(const std::vector<Table>& sets, std::string* text = nullptr) {
  // The file name object is not passed to anything; it works by being alive, so it has to stay in
  // scope for both the saving and the reading.
  TempDir dir;
  FileName name(dir / "DORERE.DAT");
  MessageLog log;
  Files files;
  fill(files.store, sets);
  EXPECT_TRUE(files.Saver());
  if (text) *text = readFile(dir / "DORERE.DAT");
  // Without this the values just filled in could pass for values read from the file.
  files.store.initialize();
  EXPECT_TRUE(files.Reader());
  // The message after the check is evaluated only when it fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.shown.empty()) << log.shown.front();
  // However many sets were saved, reading gives a single one, which is why only set 0 is returned.
  EXPECT_EQ(files.store.NumBuf, 1);
  return tableOf(files.store, 0);
}

// Values that a fixed number of decimals would spoil: both zeros, the largest and smallest
// doubles, subnormals, fractions without an exact binary form, and times in seconds next to small
// numbers.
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
  // Widths 2, 1 and 3 make six columns. The second set has one row, so column 3 holds 7 and then
  // zeros; the third has two, so its columns are zero in the last row.
  const Table back = saveAndRead({{{1, 2}, {3, 4}, {5, 6}}, {{7}}, {{8, 9, 10}, {11, 12, 13}}});
  EXPECT_PRED2(sameBits, back, (Table{{1, 2, 7, 8, 9, 10}, {3, 4, 0, 11, 12, 13}, {5, 6, 0, 0, 0, 0}}))
      << show(back);
}

TEST(RoundTrip, RandomStoresComeBackWhole) {
  // A fixed seed makes a failing trial come back on the next run.
  std::mt19937_64 rng(20240611);
  for (int trial = 0; trial < 50; ++trial) {
    const int rows = std::uniform_int_distribution<int>(1, 300)(rng);
    const int cols = std::uniform_int_distribution<int>(1, std::min(12, 4000 / rows))(rng);
    Table t(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(cols)));
    for (Row& r : t) {
      for (double& v : r) {
        do {
          // Any 64 random bits make a double, so tiny and huge values come up as often as ordinary
          // ones. About one pattern in 2048 is an infinity or a NaN and is drawn again.
          v = std::bit_cast<double>(static_cast<std::uint64_t>(rng()));
        } while (!std::isfinite(v));
      }
    }
    const Table back = saveAndRead({t});
    ASSERT_PRED2(sameBits, back, t) << "trial " << trial;
  }
}

// Switches the whole C library locale for one test, and back.
class Locale {
 public:
  // With a null name setlocale only asks. Its answer may be overwritten by the next call, so it is
  // copied before the locale is switched.
  explicit Locale(const char* name) {
    const char* was = std::setlocale(LC_ALL, nullptr);
    old_ = was ? was : "C";
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~Locale() { std::setlocale(LC_ALL, old_.c_str()); }
  // A copy would set the old locale back a second time, at a moment of its own.
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};

TEST(RoundTrip, AGermanLocaleChangesNothing) {
  // Lives to the end of the test, so both the round trip and the fixture's reading run under it.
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
  // No comma anywhere in the file: neither a decimal comma nor grouped digits came from the
  // locale.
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
