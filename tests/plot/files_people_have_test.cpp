// Files in the shapes people have, read with no option as Read reads them:
// the separator taken from the first lines, missing values as gaps, and the
// same store on one thread and on several.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "plot/detect.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;
namespace df = datafile;
using df::Separator;
// Marks a gap in the expected tables. It is a NaN, which does not compare equal even to itself, so
// tables holding it are compared with sameBits.
constexpr double G = kGap;

// The extension in name is part of a case, as commas must be found in a .dat too. In rows the
// abscissa comes first, and a row shorter than the widest is filled up with G.
struct ShapeCase {
  const char* what;
  const char* name;
  std::string content;
  Table rows;
};

// Reads the file as Read does, with no separator chosen.
Table readAsRead(const std::string& path, std::vector<Message>* shown = nullptr) {
  // Reader takes no argument: the path reaches it through this object and the separator through a
  // global, so both must be in place before the call.
  FileName name(path);
  const Separator old = fileSeparator;
  fileSeparator = Separator::automatic;
  MessageLog log;
  Files files;
  // The result is not looked at here; a read that fails shows in the table and in the messages
  // copied below.
  files.Reader();
  fileSeparator = old;
  if (shown) *shown = log.shown;
  // With no set stored there is none to turn into a table, so the caller gets an empty one.
  return files.store.NumBuf > 0 ? tableOf(files.store, 0) : Table{};
}

TEST(FilesPeopleHave, ReadRightWithNoOption) {
  // A word is treated by its column. In "mixed.dat" the second column is words in every row, so it
  // is passed over and the row 1, ok, 3 becomes {1, 3}. In "a word ends a tab row as ever" that
  // column holds 2 and then abc, so it stays, and the second row is cut at the word: {4, G, G},
  // with the 6 lost.
  const ShapeCase cases[] = {
      {"aligned spaces with # comments", "a.dat", "# t   U\n  0   1.5\n  1   2.25\n  2   -3\n",
       {{0, 1.5}, {1, 2.25}, {2, -3}}},
      {"semicolons with decimal commas", "a.csv", "\"t\";\"U\"\n0;1,5\n1;2,25\n", {{0, 1.5}, {1, 2.25}}},
      {"commas in a .dat", "a.dat", "t,v\n1,2\n3,4\n", {{1, 2}, {3, 4}}},
      {"quoted CSV with empty fields and thousands", "a.csv",
       "\"t\",\"n\",\"m\"\n\"1\",\"1,234.5\",\"\"\n\"2\",,\"7\"\n\"3\",\"-12,000\",\"8\"\n",
       {{1, 1234.5, G}, {2, G, 7}, {3, -12000, 8}}},
      {"missing words in a tab file", "a.txt", "1\tNA\t3\n2\t5\t-\n3\t?\tnan\n4\tnull\t#N/A\n5\tN/A\tNaN\n",
       {{1, G, 3}, {2, 5, G}, {3, G, G}, {4, G, G}, {5, G, G}}},
      {"a ragged tab file", "a.dat", "1\t2\t3\n4\n5\t6\n", {{1, 2, 3}, {4, G, G}, {5, 6, G}}},
      {"empty CSV fields", "a.csv", "1,,3\n4,5,\n", {{1, G, 3}, {4, 5, G}}},
      {"a word ends a tab row as ever", "a.dat", "1\t2\t3\n4\tabc\t6\n", {{1, 2, 3}, {4, G, G}}},
      {"a space does not separate in a tab file", "a.dat", "1 2\t3\n4 5\t6\n", {{1, 3}, {4, 6}}},
      {"no abscissa: no row", "a.dat", "NA\t1\n2\t3\n", {{2, 3}}},
      {"an id column first", "hosts.csv", "host,load,mem\nalpha,1,2\nbeta,3,4\ngamma,5,6\n",
       {{1, 2}, {3, 4}, {5, 6}}},
      {"a class column last", "iris.csv", "a,b,class\n1,2,setosa\n3,4,setosa\n5,6,virginica\n",
       {{1, 2}, {3, 4}, {5, 6}}},
      {"words between numbers in a tab file", "mixed.dat", "1\tok\t3\n2\tok\t4\n3\tbad\t5\n",
       {{1, 3}, {2, 4}, {3, 5}}},
      {"numbers above the names", "count.csv", "3\nt,v\n0,1\n1,2\n2,3\n", {{0, 1}, {1, 2}, {2, 3}}},
      {"a 40-column file", "wide.dat", [] {
         // A tab goes before each field but the first, so the line has no empty field at its
         // front, where the abscissa stands.
         std::string line;
         for (int c = 0; c < 40; ++c) line += (c ? "\t" : "") + std::to_string(c);
         return line + "\n";
       }(),
       {[] {
         Row r;
         for (int c = 0; c < 40; ++c) r.push_back(c);
         return r;
       }()}},
  };
  // Cases share names such as a.dat in this one directory, so each file must be written just
  // before it is read.
  TempDir dir;
  for (const ShapeCase& c : cases) {
    writeFile(dir / c.name, c.content);
    const Table got = readAsRead(dir / c.name);
    EXPECT_PRED2(sameBits, got, c.rows) << c.what << ": " << show(got);
  }
}

TEST(FilesPeopleHave, OnlyTextSaysSoAsEver) {
  TempDir dir;
  writeFile(dir / "words.txt", "just some words\nand more of them\n");
  std::vector<Message> shown;
  EXPECT_TRUE(readAsRead(dir / "words.txt", &shown).empty());
  EXPECT_EQ(shown, (std::vector<Message>{{df::kReadTitle, df::kNoRows}}));
}

// The column of words takes no place among the stored columns: load becomes column 0, the
// abscissa, and host is kept only in the list of text columns.
TEST(FilesPeopleHave, ColumnsOfWordsKeepTheirNamesApart) {
  TempDir dir;
  writeFile(dir / "hosts.csv", "host,load,mem\nalpha,1,2\nbeta,3,4\n");
  Files files;
  ASSERT_TRUE(files.read(dir / "hosts.csv"));
  EXPECT_EQ(files.store.columnName(0, 0), "load");
  EXPECT_EQ(files.store.columnName(0, 1), "mem");
  EXPECT_EQ(files.store.textColumns(0), std::vector<std::string>{"host"});
}

// The abscissa chosen: a column of the file, or the row number, on every
// way through the reader (one thread, several, following).
TEST(FilesPeopleHave, TheAbscissaChosen) {
  // A chosen column, counted from 1, moves to the front and the others keep their order: with 3,
  // the row 10, 5, 7 becomes {7, 10, 5}. The row number uses up no column, so rows grow to four
  // values. A column past the end also leaves all three values and puts a gap in front, yet the
  // row is kept, unlike one whose own abscissa is missing.
  struct Case {
    const char* what;
    int x;
    Table rows;
  } const cases[] = {
      {"the first column", df::RowShape::kFirst, {{10, 5, 7}, {20, 6, 9}, {30, 8, 1}}},
      {"the third column", 3, {{7, 10, 5}, {9, 20, 6}, {1, 30, 8}}},
      {"the row number", df::RowShape::kRowNumber, {{1, 10, 5, 7}, {2, 20, 6, 9}, {3, 30, 8, 1}}},
      {"a column past the rows: gaps", 5, {{G, 10, 5, 7}, {G, 20, 6, 9}, {G, 30, 8, 1}}},
  };
  TempDir dir;
  writeFile(dir / "r.dat", "10\t5\t7\n20\t6\t9\n30\t8\t1\n");
  for (const Case& c : cases) {
    const int old = fileAbscissa;
    fileAbscissa = c.x;
    const Table read = readAsRead(dir / "r.dat");
    fileAbscissa = old;
    EXPECT_PRED2(sameBits, read, c.rows) << c.what << ": " << show(read);
  }
}

// A log's time column is its abscissa; a column chosen wins over it.
TEST(FilesPeopleHave, TheAbscissaChosenWinsOverALogsTime) {
  // The file's two times as seconds since 1970, read as UTC; they lie one minute apart, hence the
  // 60 between them.
  constexpr double t0 = 1704067200, t1 = 1704067260;
  // kFirst and 1 are different requests: kFirst lets the time column, second in the file, come to
  // the front, while 1 insists on the file's first column and leaves the time as an ordinate.
  struct Case {
    const char* what;
    int x;
    Table rows;
  } const cases[] = {
      {"the time, as for a log", df::RowShape::kFirst, {{t0, 5, 7}, {t1, 6, 8}}},
      {"the first column chosen", 1, {{5, t0, 7}, {6, t1, 8}}},
      {"the last column chosen", 3, {{7, 5, t0}, {8, 6, t1}}},
      {"the row number", df::RowShape::kRowNumber, {{1, 5, t0, 7}, {2, 6, t1, 8}}},
  };
  TempDir dir;
  writeFile(dir / "log.dat", "n\tt\tm\n5\t2024-01-01T00:00:00\t7\n6\t2024-01-01T00:01:00\t8\n");
  for (const Case& c : cases) {
    const int old = fileAbscissa;
    fileAbscissa = c.x;
    Files files;
    // The result is held until the global is restored, because a failing ASSERT_TRUE leaves the
    // test at once.
    const bool read = files.read(dir / "log.dat");
    fileAbscissa = old;
    ASSERT_TRUE(read) << c.what;
    EXPECT_PRED2(sameBits, tableOf(files.store, 0), c.rows) << c.what << ": " << show(tableOf(files.store, 0));
    // The names and the kind of each column go with it.
    const int time = c.x == df::RowShape::kFirst ? 0 : c.x == 1 ? 1 : 2;
    // The index follows the reordering: in {7, 5, t0} and in {1, 5, t0, 7} the time stands at 2.
    EXPECT_EQ(files.store.columnName(0, time), "t") << c.what;
    EXPECT_NE(files.store.columnInfo(0, time).kind, timefield::ColumnKind::number) << c.what;
    EXPECT_EQ(files.store.columnInfo(0, time == 0 ? 1 : 0).kind, timefield::ColumnKind::number) << c.what;
  }
}

// The second line of words gives units, not data. Labels join name and unit, and the abscissa's
// unit is kept as well.
TEST(FilesPeopleHave, AUnitsRowIsKeptAsUnits) {
  TempDir dir;
  writeFile(dir / "pump.dat", "t\tflow\tp\ns\tl/min\tbar\n0\t1\t2\n1\t3\t4\n");
  Files files;
  ASSERT_TRUE(files.read(dir / "pump.dat"));
  EXPECT_EQ(files.store.columnLabel(0, 1), "flow [l/min]");
  EXPECT_EQ(files.store.columnLabel(0, 2), "p [bar]");
  EXPECT_EQ(files.store.columnInfo(0, 0).units, "s");
}

// The last row has no abscissa and is dropped; were its empty field taken as 0, MinX would be 0
// and not 1. The ordinates that count are 30, 5 and -4.
TEST(FilesPeopleHave, GapsCountInNoExtent) {
  TempDir dir;
  writeFile(dir / "a.csv", "1,,30\n2,5,\n3,NA,-4\n,7,7\n");
  FileName name(dir / "a.csv");
  Files files;
  ASSERT_TRUE(files.Reader());
  EXPECT_EQ(files.store.MinX, 1.0);
  EXPECT_EQ(files.store.MaxX, 3.0);
  EXPECT_EQ(files.store.MinY, -4.0);
  EXPECT_EQ(files.store.MaxY, 30.0);
  EXPECT_TRUE(files.store.hasMissing());
}

// One gap comes from a missing word and the other from a short row; both must survive saving.
TEST(FilesPeopleHave, SavedGapsReadBackAsGaps) {
  TempDir dir;
  writeFile(dir / "a.txt", "1\tNA\t3\n2\t5\n");
  Files files;
  ASSERT_TRUE(files.read(dir / "a.txt"));
  ASSERT_TRUE(files.Saver(dir / "saved.dat"));
  const Table back = readAsRead(dir / "saved.dat");
  EXPECT_PRED2(sameBits, back, (Table{{1, G, 3}, {2, 5, G}})) << show(back);
}

// Every way through the reader gives the same store: one line at a time in
// small chunks, and whole chunks parsed on several threads.
TEST(FilesPeopleHave, OneThreadAndSeveralGiveTheSameGaps) {
  // Row 7 has NA in its second column, row 5 lacks its third and row 11 has a dash there, so each
  // kind of gap can be checked alone below.
  std::string text;
  for (int r = 0; r < 3000; ++r) {
    text += std::to_string(r);
    text += r % 7 == 0 ? "\tNA" : "\t" + std::to_string(r * 2);
    if (r % 5 != 0) text += r % 11 == 0 ? "\t-" : "\t" + std::to_string(-r);
    text += "\n";
  }
  // Every call fills a store of its own and starts again at the beginning of the text, so the runs
  // share no state.
  const auto readWith = [&](unsigned threads, std::size_t chunk, const df::FieldRules& rules = Separator::tab) {
    APlotStore store(1 << 20);
    store.initialize();
    EXPECT_TRUE(store.newBuffer());
    std::size_t at = 0;
    df::LineReader lines(
        [&](char* buf, std::size_t size) -> long {
          // Once the text is used up this is 0, and the callback's 0 tells the reader that nothing
          // is left.
          const std::size_t n = std::min(size, text.size() - at);
          std::memcpy(buf, text.data() + at, n);
          at += n;
          return static_cast<long>(n);
        },
        chunk);
    EXPECT_EQ(df::readRows(store, lines, rules, threads), df::ReadOutcome::done);
    return tableOf(store, 0);
  };
  // Chunks of 97 bytes end in the middle of lines, so lines must be joined across chunks. This
  // single-threaded table is the measure for the threaded run.
  const Table one = readWith(1, 97);
  ASSERT_EQ(one.size(), 3000u);
  EXPECT_TRUE(std::isnan(one[7][1]));
  EXPECT_TRUE(std::isnan(one[5][2]));
  EXPECT_TRUE(std::isnan(one[11][2]));
  EXPECT_PRED2(sameBits, readWith(4, 4096), one);
  // Under a shape too: the second column passed over as words, rows numbered.
  df::FieldRules shaped(Separator::tab);
  shaped.shape.text = {false, true};
  shaped.shape.x = df::RowShape::kRowNumber;
  const Table numbered = readWith(1, 97, shaped);
  ASSERT_EQ(numbered.size(), 3000u);
  EXPECT_EQ(numbered[0][0], 1.0);
  EXPECT_EQ(numbered[2999][0], 3000.0);
  EXPECT_EQ(numbered[8][1], 8.0);
  EXPECT_EQ(numbered[8][2], -8.0);
  // A row's number depends on all the rows before it, so this would fail if a chunk parsed on its
  // own thread began counting afresh.
  EXPECT_PRED2(sameBits, readWith(4, 4096, shaped), numbered);
}

}  // namespace
