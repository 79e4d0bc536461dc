// How a file was read, said to the user: the abscissa each shape takes, and
// the rows, columns and gaps of a set read through the real reader.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles_support.h"
#include "plot/detect.h"
#include "plot/readnote.h"

namespace {

namespace df = datafile;
using namespace testing_support;

struct HowCase {
  const char* what;
  const char* name;
  std::string text;
  int x;  // the abscissa chosen (RowShape::x)
  std::string said;
};

TEST(ReadNote, SaysTheSeparatorAndTheAbscissaTaken) {
  const HowCase cases[] = {
      {"plain tab file", "a.dat", "1\t2\n3\t4\n", df::RowShape::kFirst, "separator tab, abscissa column 1"},
      {"a column of words first", "a.csv", "host;t;v\nab;1;2\ncd;3;4\n", df::RowShape::kFirst,
       "separator semicolon, text columns 1 skipped, names row, abscissa column 2"},
      {"a field chosen", "a.dat", "1\t2\t3\n4\t5\t6\n", 3, "separator tab, abscissa column 3"},
      {"the row number", "a.dat", "1\t2\n3\t4\n", df::RowShape::kRowNumber, "separator tab, abscissa the row number"},
  };
  for (const HowCase& c : cases) {
    const df::Detection d = df::detect(c.text, true, c.name, df::Separator::automatic);
    EXPECT_EQ(df::howRead(d, df::rowShapeOf(d, c.x)), c.said) << c.what;
  }
}

// Read as Read reads it: the note kept with the set, then its rows, columns
// and gaps (an empty field, a word for none, the cells a short row lacks).
TEST(ReadNote, SummaryCountsRowsColumnsAndGaps) {
  TempDir dir;
  writeFile(dir / "gaps.csv", "t,a,b\n1,,3\n2,NA,4\n3\n4,5,6\n");
  FileName name(dir / "gaps.csv");
  const df::Separator old = fileSeparator;
  fileSeparator = df::Separator::automatic;
  MessageLog log;
  Files files;
  files.Reader();
  fileSeparator = old;
  ASSERT_EQ(files.store.NumBuf, 1);
  EXPECT_EQ(df::gapsIn(files.store, 0), 4);
  EXPECT_EQ(df::readSummary(files.store, 0), "separator comma, names row, abscissa column 1; 4 rows of 3 columns, 4 missing values");
  EXPECT_EQ(df::readSummary(files.store, 1), "") << "a set that is not there";
  files.store.setReadNote(0, "");
  EXPECT_EQ(df::readSummary(files.store, 0), "4 rows of 3 columns, 4 missing values");
}

}  // namespace
