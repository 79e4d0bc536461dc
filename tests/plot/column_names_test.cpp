// Column names from a file's heading line: which lines name columns, which
// do not, and that every data set keeps its own.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;
using Names = std::vector<std::string>;

struct NameCase {
  std::string name;
  std::string content;
  Names names;  // per column of the set; empty: none
};
// A case in test lists by its name.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

// The parameterised cases run under the prefix Reader, as Reader/HeadingNames, so the plain tests
// below can share the suite name without clashing.
class HeadingNames : public ::testing::TestWithParam<NameCase> {};

// The names of set 0, one per column the set has.
Names namesOf(const APlotStore& store, int set) {
  Names out;
  for (int c = 0; c < store.Buf[set].maxCol; ++c) out.push_back(store.columnName(set, c));
  // A set whose columns are all unnamed gives an empty list rather than a list of blanks, so a
  // case can expect {} whatever the width. One name is enough to keep the blanks: two names over
  // three columns give {"", "pressure", "temperature"}.
  bool any = false;
  for (const std::string& n : out) any = any || !n.empty();
  return any ? out : Names{};
}

TEST_P(HeadingNames, NameTheSetsColumns) {
  const NameCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "named.dat";
  writeFile(path, c.content);
  FileName name(path);
  MessageLog log;
  Files files;
  ASSERT_TRUE(files.Reader());
  ASSERT_EQ(files.store.NumBuf, 1);
  EXPECT_EQ(namesOf(files.store, 0), c.names);
  EXPECT_EQ(files.store.setFile(0), "named.dat");
}

// The heading's fields are counted against the set's final width. With three columns, three fields
// name them all, two leave the first column blank, and four or one name nothing. Only the nearest
// text line above the first row is tried: "remark" just before the numbers hides a fitting "x, y,
// z" above it, while empty lines in between do not count.
INSTANTIATE_TEST_SUITE_P(
    Reader, HeadingNames,
    ::testing::Values(
        NameCase{"every_column", "time\tpressure\ttemperature\n1\t2\t3\n2\t3\t4\n", {"time", "pressure", "temperature"}},
        NameCase{"without_the_abscissa", "pressure\ttemperature\n1\t2\t3\n", {"", "pressure", "temperature"}},
        NameCase{"one_field_too_many", "a\tb\tc\td\n1\t2\t3\n", {}},
        NameCase{"two_fields_too_few", "a\n1\t2\t3\n", {}},
        NameCase{"no_heading", "1\t2\t3\n", {}},
        NameCase{"heading_after_the_first_row", "1\t2\t3\nx\ty\tz\n2\t3\t4\n", {}},
        NameCase{"only_the_last_text_line_counts", "x\ty\tz\nremark\n1\t2\t3\n", {}},
        NameCase{"the_last_of_several", "remark\nx\ty\tz\n1\t2\t3\n", {"x", "y", "z"}},
        NameCase{"empty_lines_between", "x\ty\tz\n\n\t \n1\t2\t3\n", {"x", "y", "z"}},
        NameCase{"runs_of_tabs_blanks_and_crlf", "# x \t\t y\tz \r\n1\t2\t3\r\n", {"x", "y", "z"}},
        NameCase{"counted_against_the_widest_row", "x\ty\tz\n1\t2\n1\t2\t3\n", {"x", "y", "z"}},
        NameCase{"spaces_do_not_split", "x y z\n1\t2\n", {"", "x y z"}},
        NameCase{"saved_form_has_none", "\n\t1.000000\t2.000000\n", {}}),
    [](const ::testing::TestParamInfo<NameCase>& p) { return p.param.name; });

TEST(HeadingNames, LinesTooLongNameNothing) {
  // Two fields for two columns would fit, so only the length, two bytes past the cap, can refuse
  // this line.
  const std::string wide(datafile::kHeadingCap, 'n');
  EXPECT_EQ(datafile::headingNames(wide + "\ty", 2), Names{});
  EXPECT_EQ(datafile::headingNames("a\tb", 0), Names{});
  EXPECT_EQ(datafile::headingNames("", 1), Names{});
  // The control byte comes back as a blank. The literal is split after \x01 because b is a hex
  // digit and would otherwise join the escape.
  EXPECT_EQ(datafile::headingNames("a\x01" "b\tc", 2), (Names{"a b", "c"}));
}

TEST(HeadingNames, ImportsKeepTheirOwnAndNewForgetsThem) {
  TempDir dir;
  writeFile(dir / "first.dat", "time\tpressure\n1\t5\n2\t6\n");
  writeFile(dir / "second.dat", "1\t7\t8\n");
  writeFile(dir / "third.dat", "temperature\thumidity\n1\t9\t10\n");
  MessageLog log;
  Files files;
  for (const char* f : {"first.dat", "second.dat", "third.dat"}) {
    FileName name(dir / f);
    ASSERT_TRUE(files.Reader()) << f;
  }
  EXPECT_EQ(namesOf(files.store, 0), (Names{"time", "pressure"}));
  EXPECT_EQ(namesOf(files.store, 1), Names{});
  EXPECT_EQ(namesOf(files.store, 2), (Names{"", "temperature", "humidity"}));
  EXPECT_EQ(files.store.setFile(2), "third.dat");
  int set = -1, col = -1;
  // Columns are numbered from 0 through all sets. The sets are 2, 3 and 3 wide, so the third
  // starts at 5, column 6 is its column 1, and 8 is one past the last.
  ASSERT_TRUE(files.store.columnAt(6, set, col));
  EXPECT_EQ(set, 2);
  EXPECT_EQ(col, 1);
  EXPECT_FALSE(files.store.columnAt(8, set, col));

  files.store.initialize();
  EXPECT_EQ(files.store.columnName(0, 1), "");
  EXPECT_EQ(files.store.setFile(0), "");
  // A set read again in the same place starts with no names of its own.
  FileName name(dir / "second.dat");
  // This file has no heading, so names left over from the first file's time and pressure in set 0
  // would show here.
  ASSERT_TRUE(files.Reader());
  EXPECT_EQ(namesOf(files.store, 0), Names{});
}

}  // namespace
