// What the first lines of a file say about reading it: the separator, the
// columns of words, heading and units lines, and lines above the names.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/detect.h"
#include "plot/plotstore.h"

namespace {

namespace df = datafile;
using df::Separator;

// The name goes to detect along with the text because its ending decides where the lines do not:
// "1\n2\n3\n" fits every separator, so it is expected to read as tab in a.dat and as comma in
// a.csv.
struct SeparatorCase {
  const char* what;
  const char* name;
  std::string text;
  Separator want;
};

TEST(Detect, SeparatorOfTheFirstLines) {
  // Some rows hold two candidates at once. In "0;1,5" the comma is a decimal sign, so semicolon
  // must win although the file is a .csv. In "\"1,234.5\",\"2\"" the first comma lies inside
  // quotes and groups thousands, so just the one between the quoted fields separates.
  const SeparatorCase cases[] = {
      {"tab numbers stay tab", "a.dat", "1\t2\t3\n4\t5\t6\n", Separator::tab},
      {"tabs in a .csv stay comma, as ever", "a.csv", "1\t2\n3\t4\n", Separator::comma},
      {"tab file with spaces after tabs", "a.txt", "1\t 2\n3\t 4\n", Separator::tab},
      {"space aligned with comments", "a.dat", "# t   volts\n  0   1.5\n  1   2.25\n  2   3\n", Separator::space},
      {"semicolons with decimal commas", "a.csv", "\"t\";\"U\"\n0;1,5\n1;2,25\n2;3,0\n", Separator::semicolon},
      {"semicolons in a .txt", "a.txt", "t;U\n0;1\n1;2\n", Separator::semicolon},
      {"plain CSV", "a.csv", "time,volts\n0,1.5\n1,2.25\n", Separator::comma},
      {"CSV with blanks after commas", "a.txt", "1, 2, 3\n4, 5, 6\n", Separator::comma},
      {"CSV that is not named so", "data", "a,b\n1,2\n3,4\n", Separator::comma},
      {"quoted CSV with thousands", "a.csv", "\"n\",\"v\"\n\"1,234.5\",\"2\"\n\"3\",\"4,000\"\n", Separator::comma},
      {"one number a line keeps the name's", "a.dat", "1\n2\n3\n", Separator::tab},
      {"one number a line in a .csv", "a.csv", "1\n2\n", Separator::comma},
      {"only text keeps the name's", "a.dat", "hello world\nmore words here\n", Separator::tab},
      {"empty file", "a.dat", "", Separator::tab},
      {"vmstat-like", "v.log",
       "procs -----------memory----------\n r  b   swpd   free\n 1  0      0 812345\n 0  0      0 812300\n",
       Separator::space},
  };
  for (const SeparatorCase& c : cases) {
    EXPECT_EQ(df::detect(c.text, true, c.name, Separator::automatic).separator, c.want) << c.what;
  }
}

// Semicolons in the text and the .csv name both speak against a space, and the caller's choice
// still has to stand. The flag separatorChosen tells such a choice from a guess, so it must stay
// false under automatic.
TEST(Detect, ChosenSeparatorWins) {
  const df::Detection d = df::detect("1;2\n3;4\n", true, "a.csv", Separator::space);
  EXPECT_EQ(d.separator, Separator::space);
  EXPECT_TRUE(d.separatorChosen);
  EXPECT_FALSE(df::detect("1;2\n3;4\n", true, "a.csv", Separator::automatic).separatorChosen);
}

TEST(Detect, LineCutAtTheSampleEndIsNotLookedAt) {
  // The last line is cut inside "1;2": under a whole sample it would count.
  const std::string head = "1,2\n3,4\n5;6;7;8;9;10;11";
  // The second argument says whether the text is the whole file. With false, a last line without
  // its newline may be incomplete and is left out, which gives 2 rows; with true the same line is
  // finished and counts as the third.
  EXPECT_EQ(df::detect(head, false, "a", Separator::automatic).rows, 2);
  EXPECT_EQ(df::detect(head, true, "a", Separator::automatic).rows, 3);
}

// text_columns is compared whole with the result: one flag for each column when some column holds
// words, as {true, false, false} for a host before two numbers, and an empty vector when none
// does.
struct TextCase {
  const char* what;
  std::string text;
  Separator sep;
  std::vector<bool> text_columns;
};

TEST(Detect, ColumnsOfWords) {
  // A few odd cells must not cost a column its numbers: the x stands in one of ten rows, so the
  // second column stays numeric. NA counts as a missing number, not as a word. Where no column
  // holds numbers, as in "a,b\nc,d\n", nothing is marked, since skipping the words would leave no
  // column at all.
  const TextCase cases[] = {
      {"id first", "host,load,mem\nalpha,1,2\nbeta,3,4\ngamma,5,6\n", Separator::comma, {true, false, false}},
      {"class last", "1,2,setosa\n3,4,setosa\n5,6,virginica\n", Separator::comma, {false, false, true}},
      {"words in a tab file", "a\t1\t2\nb\t3\t4\n", Separator::tab, {true, false, false}},
      {"numbers only", "1,2\n3,4\n", Separator::comma, {}},
      {"one stray word is no text column", "1,2\n3,x\n5,6\n7,8\n9,10\n11,12\n13,14\n15,16\n17,18\n19,20\n",
       Separator::comma, {}},
      {"missing words are no text", "1,NA\n2,NA\n3,NA\n", Separator::comma, {}},
      {"only text", "a,b\nc,d\n", Separator::comma, {}},
  };
  for (const TextCase& c : cases) {
    // The separator is handed over as chosen, so a wrong guess of it cannot blur what this test
    // says about columns.
    const df::Detection d = df::detect(c.text, true, "x", c.sep);
    EXPECT_EQ(d.text, c.text_columns) << c.what;
  }
}

// A line of words is taken for units when it stands under the names with as many fields as they
// have: three names, three units. "Pump test" is a single field between tabs, so the names come
// from the line below it.
TEST(Detect, UnitsRowUnderTheNames) {
  const df::Detection d = df::detect("t\tflow\tp\ns\tl/min\tbar\n0\t1\t2\n1\t3\t4\n", true, "x", Separator::automatic);
  EXPECT_EQ(d.names, (std::vector<std::string>{"t", "flow", "p"}));
  EXPECT_EQ(d.units, (std::vector<std::string>{"s", "l/min", "bar"}));
  // A title above the names has another number of fields: no units.
  const df::Detection title = df::detect("Pump test\nt\tflow\tp\n0\t1\t2\n", true, "x", Separator::automatic);
  EXPECT_EQ(title.names, (std::vector<std::string>{"t", "flow", "p"}));
  EXPECT_TRUE(title.units.empty());
}

TEST(Detect, NumbersAboveTheNamesAreNoRows) {
  const std::string text = "120\nt,v\n0,1\n1,2\n2,3\n";
  const df::Detection d = df::detect(text, true, "a.csv", Separator::automatic);
  // dataFrom is an offset in bytes to the first row of data: 4 for "120\n" and 4 for "t,v\n" make
  // 8. The lone 120 is thereby left out of the rows, which number 3 and not 4.
  EXPECT_EQ(d.dataFrom, std::string("120\nt,v\n").size());
  EXPECT_EQ(d.names, (std::vector<std::string>{"t", "v"}));
  EXPECT_EQ(d.rows, 3);
  // A comment between rows of one width changes nothing: every row is data.
  const df::Detection tab = df::detect("1\t2\n# restart\n3\t4\n5\t6\n", true, "a", Separator::automatic);
  EXPECT_EQ(tab.dataFrom, 0u);
  EXPECT_EQ(tab.rows, 3);
}

TEST(Detect, CellKinds) {
  // The same characters change kind with their surroundings. "1,5" is a number between semicolons,
  // where the comma can be a decimal sign, but a word between spaces. "1,234.5" is a number only
  // when quoted, and "12,34" is a word even then, because its last group has two digits.
  struct Case {
    const char* field;
    Separator sep;
    bool quoted;
    df::CellKind want;
  } const cases[] = {
      {"1.5", Separator::comma, false, df::CellKind::number},
      {" -2e3 ", Separator::comma, false, df::CellKind::number},
      {"", Separator::comma, false, df::CellKind::empty},
      {"NA", Separator::comma, false, df::CellKind::missing},
      {"#N/A", Separator::comma, false, df::CellKind::missing},
      {"-", Separator::tab, false, df::CellKind::missing},
      {"?", Separator::tab, false, df::CellKind::missing},
      {"null", Separator::tab, false, df::CellKind::missing},
      {"1,5", Separator::semicolon, false, df::CellKind::number},
      {"1,5", Separator::space, false, df::CellKind::word},
      {"1,234.5", Separator::comma, true, df::CellKind::number},
      {"1,234.5", Separator::comma, false, df::CellKind::word},
      {"12,34", Separator::comma, true, df::CellKind::word},
      {"12kg", Separator::tab, false, df::CellKind::word},
      {"abc", Separator::tab, false, df::CellKind::word},
  };
  for (const Case& c : cases) EXPECT_EQ(df::cellKind(c.field, c.sep, c.quoted), c.want) << c.field;
  double v = 0.0;
  // The value comes back through v, while the result tells whether the grouping holds. "1,23"
  // fails for a last group shorter than three digits, "1234,567" for a first group longer than
  // three.
  ASSERT_TRUE(df::thousandsNumber("-1,234,567.25", v));
  EXPECT_EQ(v, -1234567.25);
  EXPECT_FALSE(df::thousandsNumber("1,23", v));
  EXPECT_FALSE(df::thousandsNumber("1234,567", v));
}

TEST(Detect, DescribesWhatItUnderstood) {
  // Columns are counted from 1 in the message, so the hosts in field 0 appear as column 1. The
  // commas in "2,5" and "3,5" are decimal signs and must not outvote the semicolons.
  const df::Detection d = df::detect("host;t;v\nunit;s;V\na;1;2,5\nb;2;3,5\n", true, "x", Separator::automatic);
  EXPECT_EQ(df::describe(d), "separator semicolon, text columns 1 skipped, names row, units row");
}

TEST(ColumnInfo, UnitsAndKindBesideTheName) {
  APlotStore store(100);
  store.newBuffer();
  store.setColumnInfo(0, {{"t", "s", APlotStore::ColumnKind::time}, {"flow", "l/min", APlotStore::ColumnKind::number}});
  EXPECT_EQ(store.columnLabel(0, 1), "flow [l/min]");
  EXPECT_EQ(store.columnInfo(0, 0).kind, APlotStore::ColumnKind::time);
  EXPECT_EQ(store.columnName(0, 1), "flow");
  // Asking for a column past the last one described is allowed and yields a default ColumnInfo, so
  // callers need no check of the count first.
  EXPECT_EQ(store.columnInfo(0, 5), APlotStore::ColumnInfo{});
  store.setColumnNames(0, {"a"});  // names alone: no units, numbers
  EXPECT_EQ(store.columnLabel(0, 0), "a");
  EXPECT_EQ(store.columnInfo(0, 0).kind, APlotStore::ColumnKind::number);
  store.setTextColumns(0, {"host"});
  EXPECT_EQ(store.textColumns(0), std::vector<std::string>{"host"});
  // Names of text columns belong to one data set: "host" was given to set 0, and the new set 1
  // must start without any.
  store.newBuffer();
  EXPECT_TRUE(store.textColumns(1).empty());
}

}  // namespace

namespace {

TEST(RowShape, MakesTheRowFromTheFields) {
  using S = df::RowShape;
  constexpr double N = APlotStore::kMissing;
  // The chosen abscissa is counted from 1 over the fields as they stand in the file, text columns
  // included. With {true, false, false} and 3, the fields {N, 2, 3} give {3, 2}: the third field
  // moves to the front, then the text field drops out. Counting after the drop would look for a
  // third value among two.
  struct Case {
    const char* what;
    S shape;
    std::vector<double> fields;
    std::vector<double> row;
  } const cases[] = {
      {"plain", {}, {1, 2, 3}, {1, 2, 3}},
      {"text first", {{true, false, false}, S::kFirst}, {N, 2, 3}, {2, 3}},
      {"text between", {{false, true, false}, S::kFirst}, {1, N, 3}, {1, 3}},
      {"x chosen", {{}, 3}, {1, 2, 3}, {3, 1, 2}},
      {"x chosen past a text column", {{true, false, false}, 3}, {N, 2, 3}, {3, 2}},
      {"row numbers", {{}, S::kRowNumber}, {5, 6}, {7, 5, 6}},
      {"row numbers, text skipped", {{true}, S::kRowNumber}, {N, 6}, {7, 6}},
      {"x past the row is a gap", {{}, 4}, {1, 2}, {N, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<double> v = c.fields;
    // shapeRow changes the vector in place, hence the copy of the case's fields. The 7 is the
    // number of the row and shows up just in the shapes with kRowNumber, where it is put before
    // the fields.
    df::shapeRow(c.shape, v, 7);
    ASSERT_EQ(v.size(), c.row.size()) << c.what;
    // The sizes are asserted equal first because i indexes both vectors. NaN is unequal even to
    // itself, so a gap needs the isnan test on both sides.
    for (std::size_t i = 0; i < v.size(); ++i)
      EXPECT_TRUE(v[i] == c.row[i] || (std::isnan(v[i]) && std::isnan(c.row[i]))) << c.what << " at " << i;
  }
  EXPECT_TRUE(S{}.plain());
  // Flags that are all false and an abscissa of 1 leave a row as it is, so this shape counts as
  // plain just like the default one.
  EXPECT_TRUE((S{{false, false}, 1}).plain());
  EXPECT_FALSE((S{{false, true}, S::kFirst}).plain());
  EXPECT_FALSE((S{{}, 2}).plain());
  // Names must go through the same moves as the values, or labels would sit on the wrong columns:
  // host drops out and v comes before t. Row numbers have no name in the file, so an empty one is
  // put in front to keep the others aligned.
  EXPECT_EQ(df::shapeNames(S{{true, false, false}, 3}, {"host", "t", "v"}), (std::vector<std::string>{"v", "t"}));
  EXPECT_EQ(df::shapeNames(S{{}, S::kRowNumber}, {"a", "b"}), (std::vector<std::string>{"", "a", "b"}));
}

}  // namespace
