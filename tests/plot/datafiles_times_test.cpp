// Files with dates and times read as Open reads them: the times as seconds
// since 1970 UTC under every separator, a field that is no time as a gap,
// the column's kind in the store, the same store on one thread and on
// several, and Save As writing the times back as ISO text.
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/axiskind.h"
#include "plot/datafiles.h"
#include "plot/detect.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;
namespace df = datafile;
using df::Separator;
using timefield::ColumnKind;

constexpr double kDay5 = 1704412800;  // 2024-01-05 00:00:00 UTC
const double kGap = std::numeric_limits<double>::quiet_NaN();

struct TimesFile {
  const char* name;
  const char* file;
  std::string text;
  Separator separator;
  Table want;
  std::vector<ColumnKind> kinds;
};

// Same bits, a gap matching a gap.
bool sameValues(const Table& a, const Table& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t r = 0; r < a.size(); ++r) {
    if (a[r].size() != b[r].size()) return false;
    for (std::size_t c = 0; c < a[r].size(); ++c) {
      if (std::isnan(a[r][c]) && std::isnan(b[r][c])) continue;
      if (std::bit_cast<std::uint64_t>(a[r][c]) != std::bit_cast<std::uint64_t>(b[r][c])) return false;
    }
  }
  return true;
}

class TimesRead : public ::testing::TestWithParam<TimesFile> {};

TEST_P(TimesRead, AsSecondsSince1970) {
  const TimesFile& c = GetParam();
  TempDir dir;
  const std::string path = dir / c.file;
  writeFile(path, c.text);
  fileSeparator = c.separator;
  Files files;
  const bool read = files.read(path);
  fileSeparator = Separator::automatic;
  ASSERT_TRUE(read);
  ASSERT_EQ(files.store.NumBuf, 1);
  const Table got = tableOf(files.store, 0);
  EXPECT_PRED2(sameValues, got, c.want) << show(got);
  for (std::size_t col = 0; col < c.kinds.size(); ++col)
    EXPECT_EQ(files.store.columnInfo(0, static_cast<int>(col)).kind, c.kinds[col]) << "column " << col;
}

INSTANTIATE_TEST_SUITE_P(
    Separators, TimesRead,
    ::testing::Values(
        TimesFile{"Tab", "log.dat", "time\tload\n2024-01-05T00:10:00\t1.5\n2024-01-05T00:20:00Z\t2\n", Separator::automatic,
                  {{kDay5 + 600, 1.5}, {kDay5 + 1200, 2}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"Comma", "log.csv", "time,load\n2024-01-05 00:10:00,1.5\n2024-01-05 01:10:00+01:00,2\n",
                  Separator::automatic, {{kDay5 + 600, 1.5}, {kDay5 + 600, 2}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"CommaQuoted", "log.csv", "\"time\",\"load\"\n\"2024-01-05 00:10:00\",\"1.5\"\n", Separator::automatic,
                  {{kDay5 + 600, 1.5}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"SemicolonDayFirst", "log.txt", "Datum;Wert\n05.01.2024 00:10;1,5\n13.01.2024 00:00;2,5\n",
                  Separator::semicolon, {{kDay5 + 600, 1.5}, {kDay5 + 8 * 86400, 2.5}},
                  {ColumnKind::time, ColumnKind::number}},
        TimesFile{"SpaceDateAndTimeJoined", "log.txt", "# date time load\n2024-01-05 00:10:00 1.5\n2024-01-05 00:20:00 2\n",
                  Separator::space, {{kDay5 + 600, 1.5}, {kDay5 + 1200, 2}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"SpaceMonthNames", "log.txt", "5 Jan 2024 3\n6 Jan 2024 4\n", Separator::space,
                  {{kDay5, 3}, {kDay5 + 86400, 4}}, {ColumnKind::time, ColumnKind::number}},
        // A time that starts with a word: its month or weekday is no column of words.
        TimesFile{"SpaceSyslog", "syslog.txt", "Jan 05 00:10:00 host 3\nJan 05 00:20:00 host 4\n", Separator::space,
                  {{346200, 3}, {346800, 4}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"SpaceDateCommand", "date.txt",
                  "Fri Jan 05 00:10:00 UTC 2024 1.5\nFri Jan 05 00:20:00 UTC 2024 2\n", Separator::space,
                  {{kDay5 + 600, 1.5}, {kDay5 + 1200, 2}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"FirstNoTimeIsNoRow", "log.dat", "time\tv\n2024-01-05\t1\nsoon\t2\n2024-01-06\t3\n",
                  Separator::automatic, {{kDay5, 1}, {kDay5 + 86400, 3}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"NonTimeInATimeColumnFurtherOn", "log.csv", "a,t\n1,2024-01-05\n2,soon\n3,2024-01-06\n",
                  Separator::automatic, {{kDay5, 1}, {kGap, 2}, {kDay5 + 86400, 3}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"TimesOfDay", "t.dat", "12:53:27\t1\n12:53:28.5\t2\n", Separator::automatic,
                  {{46407, 1}, {46408.5, 2}}, {ColumnKind::clock, ColumnKind::number}},
        TimesFile{"EightDigitDates", "d.csv", "date,v\n19580329,1\n19580330,2\n", Separator::automatic,
                  {{-371174400, 1}, {-371088000, 2}}, {ColumnKind::time, ColumnKind::number}},
        TimesFile{"NumbersStayNumbers", "n.dat", "t\tv\n2024\t1\n2025\t2\n", Separator::automatic, {{2024, 1}, {2025, 2}},
                  {ColumnKind::number, ColumnKind::number}}),
    CaseName());

// The axes a set beside another gets: times beside times share one axis of
// times (an ISO log and a day-first one line up by their seconds), times
// beside numbers are all drawn on an axis of numbers.
TEST(TimesRead, ImportedSetsShareAnAxisOfTimesOnlyWithTimes) {
  const struct {
    const char* what;
    std::string first, second;
    ColumnKind x, y;
    double apart;  // the second set's first abscissa less the first's
  } cases[] = {
      {"times beside times", "t\tv\n2024-01-05T00:00:00Z\t1\n", "d;v\n05.01.2024 12:00;2\n", ColumnKind::time,
       ColumnKind::number, 43200},
      {"times beside numbers", "t\tv\n2024-01-05T00:00:00Z\t1\n", "1\t2\n", ColumnKind::number, ColumnKind::number,
       1 - 1704412800.0},
      {"times of day beside dates", "12:00:00\t1\n", "2024-01-05\t2\n", ColumnKind::number, ColumnKind::number,
       kDay5 - 43200},
      {"times of day as ordinates", "2024-01-05\t08:00\n", "2024-01-06\t09:30:00\n", ColumnKind::time,
       ColumnKind::clock, 86400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "a.dat", c.first);
    writeFile(dir / "b.txt", c.second);
    Files files;
    ASSERT_TRUE(files.read(dir / "a.dat"));
    EXPECT_EQ(abscissaKind(files.store), files.store.columnInfo(0, 0).kind) << "one set: its own kind";
    fileSeparator = c.second.find(';') != std::string::npos ? Separator::semicolon : Separator::automatic;
    const bool read = files.read(dir / "b.txt");
    fileSeparator = Separator::automatic;
    ASSERT_TRUE(read);
    ASSERT_EQ(files.store.NumBuf, 2);
    EXPECT_EQ(abscissaKind(files.store), c.x);
    EXPECT_EQ(ordinateKind(files.store), c.y);
    EXPECT_EQ(files.store.valueAt(1, 0, 0) - files.store.valueAt(0, 0, 0), c.apart);
  }
}

// The vertical axis is one of times when the columns drawn are: a time of
// day drawn alone beside a column of numbers, not when both are drawn.
TEST(TimesRead, TheColumnsDrawnSayWhetherTheVerticalAxisHoldsTimes) {
  TempDir dir;
  writeFile(dir / "sun.dat", "day\tsunrise\ttemp\n2024-01-05\t08:17\t-2.5\n2024-01-06\t08:16\t1\n");
  Files files;
  ASSERT_TRUE(files.read(dir / "sun.dat"));
  const struct {
    std::vector<unsigned long> drawn;
    ColumnKind y;
  } cases[] = {{{1}, ColumnKind::clock}, {{2}, ColumnKind::number}, {{1, 2}, ColumnKind::number}, {{}, ColumnKind::number}};
  for (const auto& c : cases) {
    for (unsigned long col = 1; col <= 3; ++col) files.store.uncheckCol(col);
    for (const unsigned long col : c.drawn) files.store.checkCol(col);
    EXPECT_EQ(ordinateKind(files.store), c.y) << c.drawn.size() << " drawn";
    EXPECT_EQ(abscissaKind(files.store), ColumnKind::time);
  }
}

TEST(TimesRead, TheUsersChoiceOfForm) {
  TempDir dir;
  const std::string path = dir / "u.csv";
  writeFile(path, "t,v\n1700000060123,1\n");
  const struct {
    const char* word;
    double first;
    ColumnKind kind;
  } cases[] = {{"auto", 1700000060123, ColumnKind::number},
               {"unix-ms", 1700000060.123, ColumnKind::time},
               {"none", 1700000060123, ColumnKind::number}};
  for (const auto& c : cases) {
    ASSERT_TRUE(timefield::choiceFromWord(c.word, fileTimeFormat));
    Files files;
    const bool read = files.read(path);
    fileTimeFormat = {};
    ASSERT_TRUE(read) << c.word;
    EXPECT_EQ(files.store.valueAt(0, 0, 0), c.first) << c.word;
    EXPECT_EQ(files.store.columnInfo(0, 0).kind, c.kind) << c.word;
  }
}

// A day of a reading a second, as a log is: read in small chunks on one
// thread and in parts on several, the store is the same bit for bit.
TEST(TimesRead, SeveralThreadsGiveWhatOneGives) {
  std::string text = "time\tvalue\tstamp\n";
  for (int s = 0; s < 20000; ++s) {
    const int t = s * 4;
    char line[96];
    std::snprintf(line, sizeof line, "2024-01-05T%02d:%02d:%02d.%03dZ\t%d.5\t%s\n", t / 3600, t / 60 % 60, t % 60,
                  s % 1000, s, s % 7 == 3 ? "n/a" : "2024-01-05 13:00:00");
    text += line;
  }
  TempDir dir;
  const std::string path = dir / "day.dat";
  writeFile(path, text);
  const auto read = [&](unsigned threads) {
    APlotStore store(200000);
    store.initialize();
    store.newBuffer();
    df::InputFile file = df::openInput(path);
    const df::Format format = df::withTimes(df::formatFor(path, Separator::automatic), file.fd(), path, {});
    EXPECT_EQ(df::readRows(store, file.fd(), format, threads), df::ReadOutcome::done);
    return std::make_pair(tableOf(store, 0), std::vector<double>{store.MinX, store.MaxX});
  };
  const auto one = read(1);
  ASSERT_EQ(one.first.size(), 20000u);
  EXPECT_EQ(one.first[1][0], kDay5 + 4.001);
  EXPECT_TRUE(std::isnan(one.first[3][2]));
  EXPECT_EQ(one.first[1][2], kDay5 + 13 * 3600);
  // The quick way over tab lines gives what the general scanner gives line by line.
  const df::Format format = [&] {
    df::InputFile file = df::openInput(path);
    return df::withTimes(df::formatFor(path, Separator::automatic), file.fd(), path, {});
  }();
  const df::FieldRules rules(format);
  Table general;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    df::RowScanner fields(std::string_view(text).substr(at, end - at), rules);
    Row row;
    for (double v = 0; fields.next(v);) row.push_back(v);
    if (!row.empty()) general.push_back(row);
    at = end + 1;
  }
  EXPECT_PRED2(sameValues, general, one.first);
  for (const unsigned threads : {2u, 4u}) {
    const auto many = read(threads);
    EXPECT_PRED2(sameValues, many.first, one.first) << threads << " threads";
    EXPECT_EQ(many.second, one.second);
  }
}

// Open, Save As, Open: the same values, the same kinds.
TEST(TimesRead, SaveWritesIsoTextThatReadsBackTheSame) {
  TempDir dir;
  const std::string path = dir / "in.csv";
  writeFile(path,
            "when,v,clock\n2024-01-05T13:00:00.123456789+01:00,1.5,13:45:02.25\n1969-12-31 23:59:59.75,2,00:00:01\n"
            "2038-01-19T03:14:08Z,3,23:59:59.999\n");
  Files files;
  ASSERT_TRUE(files.read(path));
  const std::string saved = dir / "out.dat";
  ASSERT_TRUE(files.Saver(saved));
  const std::string text = readFile(saved);
  EXPECT_NE(text.find("\t2024-01-05T12:00:00.1234567Z\t1.500000\t13:45:02.25"), std::string::npos) << text;
  EXPECT_NE(text.find("\t1969-12-31T23:59:59.75Z\t"), std::string::npos) << text;
  Files again;
  ASSERT_TRUE(again.read(saved));
  EXPECT_PRED2(sameValues, tableOf(again.store, 0), tableOf(files.store, 0)) << show(tableOf(again.store, 0));
  for (int col = 0; col < 3; ++col)
    EXPECT_EQ(again.store.columnInfo(0, col).kind, files.store.columnInfo(0, col).kind) << col;
  EXPECT_EQ(again.store.columnInfo(0, 2).kind, ColumnKind::clock);
}

}  // namespace

namespace {

// Logs put their time last (vmstat -t) or after a host and an interval
// (sadf -d): the time is the abscissa, the columns before it follow it in
// their order, their names and kinds with them.
TEST(TimesRead, ALogsTimeIsItsAbscissa) {
  TempDir dir;
  const std::string path = dir / "vm.txt";
  writeFile(path, "r b free UTC\n1 0 812345 2026-12-26 16:18:20\n0 0 812300 2026-12-26 16:18:21\n");
  fileSeparator = Separator::space;
  Files files;
  const bool read = files.read(path);
  fileSeparator = Separator::automatic;
  ASSERT_TRUE(read);
  EXPECT_PRED2(sameValues, tableOf(files.store, 0), (Table{{1798301900, 1, 0, 812345}, {1798301901, 0, 0, 812300}}))
      << show(tableOf(files.store, 0));
  EXPECT_EQ(files.store.columnInfo(0, 0).kind, ColumnKind::time);
  EXPECT_EQ(files.store.columnInfo(0, 1).kind, ColumnKind::number);
  EXPECT_EQ(files.store.columnName(0, 1), "r");
  EXPECT_EQ(files.store.columnName(0, 3), "free");
  // Saved and read again, the time is first and stays the abscissa.
  const std::string saved = dir / "saved.dat";
  ASSERT_TRUE(files.Saver(saved));
  Files again;
  ASSERT_TRUE(again.read(saved));
  EXPECT_PRED2(sameValues, tableOf(again.store, 0), tableOf(files.store, 0));
}

}  // namespace
