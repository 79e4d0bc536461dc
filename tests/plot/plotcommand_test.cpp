// The corvala-plot command line Copy command makes: words quoted so a shell
// reads them back as they are, every setting that shapes the picture, and
// the pictures it cannot make said as such.
#include <gtest/gtest.h>

#include <string>

#include "plot/cmdline.h"
#include "plot/plotcommand.h"
#include "plot/plotsettings.h"

namespace {

TEST(ShellQuoted, ReadsBackAsTheWord) {
  struct Case {
    const char* word;
    const char* quoted;
  } const cases[] = {
      {"plain.dat", "plain.dat"},
      {"/a/b-c_d,e:f=1%@+.png", "/a/b-c_d,e:f=1%@+.png"},
      {"", "''"},
      {"two words", "'two words'"},
      {"it's", "'it'\\''s'"},
      {"$HOME `x` \"q\" \\ * ? ~ ! # ;&|<>(){}", "'$HOME `x` \"q\" \\ * ? ~ ! # ;&|<>(){}'"},
      {"line\nbreak", "'line\nbreak'"},
      {"Messung über 5 µs", "'Messung über 5 µs'"},
  };
  for (const Case& c : cases) EXPECT_EQ(shellQuoted(c.word), c.quoted) << c.word;
}

// The shell's reading of a line of words quoted as shellQuoted quotes them.
std::vector<std::string> shellWords(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  bool in = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\'')
        quoted = false;
      else
        w += c;
    } else if (c == '\'') {
      quoted = in = true;
    } else if (c == '\\' && i + 1 < line.size()) {
      w += line[++i];
      in = true;
    } else if (c == ' ') {
      if (in) words.push_back(w);
      w.clear();
      in = false;
    } else {
      w += c;
      in = true;
    }
  }
  if (in) words.push_back(w);
  return words;
}

APlotCommand twoFiles() {
  APlotCommand c;
  c.files = {{"/data/run 1.dat", datafile::Separator::automatic, {}}, {"/data/b.csv", datafile::Separator::comma, {}}};
  c.columns = {1, 3};
  c.width = 640;
  c.height = 480;
  c.output = "/data/run 1.png";
  return c;
}

TEST(PlotCommand, DefaultSettingsNameOnlyFilesColumnsSizeAndOutput) {
  std::string why;
  const std::string line = plotCommandLine(twoFiles(), why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(shellWords(line), (std::vector<std::string>{"corvala-plot", "-s", "640x480", "-c", "1,3", "-o",
                                                        "/data/run 1.png", "--", "/data/run 1.dat", "/data/b.csv"}));
}

// A wide file's columns as runs: three or more in a row are a range, and
// the list reads back as the very columns.
TEST(PlotCommand, ColumnsInRunsReadBackTheSame) {
  APlotCommand c = twoFiles();
  c.columns = {1, 2, 4, 5, 6, 9};
  for (int col = 13; col <= 64; ++col) c.columns.push_back(col);
  std::string why;
  const std::vector<std::string> words = shellWords(plotCommandLine(c, why));
  ASSERT_GE(words.size(), 5u);
  EXPECT_EQ(words[4], "1,2,4-6,9,13-64");
  std::vector<int> back;
  EXPECT_EQ(cmdline::parseColumns(words[4], back), "");
  EXPECT_EQ(back, c.columns);
}

TEST(PlotCommand, EverySettingThatShapesThePicture) {
  APlotCommand c = twoFiles();
  APlotSettings& s = c.settings;
  s.title = "-dash's title";
  s.xLabel = "t [s]";
  s.yLabel = "U";
  s.x = {true, -0.1, 1e-7, false};
  s.y = {true, 0.001, 123456.789, true};
  s.ticks = s.legend = true;
  s.style = ASeriesStyle::linesAndPoints;
  s.fit = ARangeFit::drawn;
  s.theme = ATheme::light;
  std::string why;
  const std::vector<std::string> words = shellWords(plotCommandLine(c, why));
  EXPECT_EQ(words, (std::vector<std::string>{"corvala-plot",
                                             "-s",
                                             "640x480",
                                             "-c",
                                             "1,3",
                                             "--title=-dash's title",
                                             "--x-label=t [s]",
                                             "--y-label=U",
                                             "--x-range=-0.1:1e-07",
                                             "--y-range=0.001:123456.789",
                                             "--log",
                                             "y",
                                             "--ticks",
                                             "--legend",
                                             "--style",
                                             "lines-points",
                                             "--fit",
                                             "drawn",
                                             "--theme",
                                             "light",
                                             "-o",
                                             "/data/run 1.png",
                                             "--",
                                             "/data/run 1.dat",
                                             "/data/b.csv"}));
  // A zoomed range reads back as the very same numbers.
  EXPECT_EQ(parseNumber("1e-07"), 1e-7);
  EXPECT_EQ(parseNumber("123456.789"), 123456.789);
}

TEST(PlotCommand, OneSeparatorForEveryFileOrNone) {
  APlotCommand c = twoFiles();
  std::string why;
  // Both read as their names say: no separator.
  EXPECT_EQ(shellWords(plotCommandLine(c, why)).size(), 10u);
  // Both read with semicolons: said once.
  c.files[0].separator = c.files[1].separator = datafile::Separator::semicolon;
  const std::vector<std::string> words = shellWords(plotCommandLine(c, why));
  ASSERT_GE(words.size(), 7u);
  EXPECT_EQ(words[5], "--separator");
  EXPECT_EQ(words[6], "semicolon");
  // Tab for one and semicolons for the other: no one command reads both.
  c.files[0].separator = datafile::Separator::tab;
  EXPECT_EQ(plotCommandLine(c, why), "");
  EXPECT_NE(why.find("different separators"), std::string::npos) << why;
}

TEST(PlotCommand, TheTimeFormatChosenReadsTheFilesAgainSo) {
  APlotCommand c = twoFiles();
  std::string why;
  EXPECT_EQ(plotCommandLine(c, why).find("--time-format"), std::string::npos) << "detected: nothing to say";
  timefield::Choice layout;
  ASSERT_TRUE(timefield::choiceFromWord("%d.%m.%Y %H:%M", layout));
  for (APlotCommand::File& f : c.files) f.timeFormat = layout;
  const std::vector<std::string> words = shellWords(plotCommandLine(c, why));
  ASSERT_GE(words.size(), 6u);
  EXPECT_EQ(words[5], "--time-format=%d.%m.%Y %H:%M");
  timefield::Choice back;
  ASSERT_TRUE(timefield::choiceFromWord(words[5].substr(14), back));
  EXPECT_EQ(back, layout);
  // One file read as Unix seconds, the other by what it shows: no one command reads both.
  c.files[1].timeFormat = {timefield::Choice::unixSeconds, {}};
  EXPECT_EQ(plotCommandLine(c, why), "");
  EXPECT_NE(why.find("different time formats"), std::string::npos) << why;
}

// A zoomed axis of times is written as times that read back to the very
// seconds of the view (so the command draws the same picture), with ".."
// between them; the seconds themselves where no time text would.
TEST(PlotCommand, AFixedRangeOfTimesIsWrittenAsTimes) {
  struct Case {
    timefield::ColumnKind kind;
    double lo, hi;
    const char* written;
  } const cases[] = {
      {timefield::ColumnKind::time, 1704434400.0, 1704477600.0, "2024-01-05T06:00:00Z..2024-01-05T18:00:00Z"},
      {timefield::ColumnKind::time, 1704434400.123456, 1704434400.5, "2024-01-05T06:00:00.123456Z..2024-01-05T06:00:00.5Z"},
      {timefield::ColumnKind::time, -86400.25, 0.0, "1969-12-30T23:59:59.75Z..1970-01-01T00:00:00Z"},
      {timefield::ColumnKind::clock, 3600.0, 49500.25, "01:00:00..13:45:00.25"},
      {timefield::ColumnKind::number, 1704434400.0, 1704477600.0, "1704434400:1704477600"},
  };
  for (const Case& k : cases) {
    const AAxisRange r{true, k.lo, k.hi, false};
    EXPECT_EQ(rangeArgument(r, k.kind), k.written) << k.lo;
    std::string_view lo, hi;
    ASSERT_TRUE(splitRange(k.written, lo, hi)) << k.written;
    AAxisRange back;
    EXPECT_EQ(fixedRangeProblem("horizontal", lo, hi, back, k.kind), "") << k.written;
    EXPECT_EQ(back.lo, k.lo) << k.written;
    EXPECT_EQ(back.hi, k.hi) << k.written;
  }
  // A zoom into a view of odd seconds still reads back bit for bit.
  for (double lo = 1704434400.0; lo < 1704434401.0; lo += 0.0137) {
    const AAxisRange r{true, lo, lo + 1234.5678901, false};
    std::string_view a, b;
    const std::string text = rangeArgument(r, timefield::ColumnKind::time);
    ASSERT_TRUE(splitRange(text, a, b)) << text;
    EXPECT_EQ(parseTimeText(a, timefield::ColumnKind::time), r.lo) << text;
    EXPECT_EQ(parseTimeText(b, timefield::ColumnKind::time), r.hi) << text;
  }
  APlotCommand c = twoFiles();
  c.xKind = timefield::ColumnKind::time;
  c.settings.x = {true, 1704434400.0, 1704477600.0, false};
  c.settings.y = {true, 0.0, 2.5, false};
  std::string why;
  const std::vector<std::string> words = shellWords(plotCommandLine(c, why));
  ASSERT_GE(words.size(), 7u);
  EXPECT_EQ(words[5], "--x-range=2024-01-05T06:00:00Z..2024-01-05T18:00:00Z");
  EXPECT_EQ(words[6], "--y-range=0:2.5");
}

TEST(PlotCommand, NothingToDrawIsSaid) {
  APlotCommand c = twoFiles();
  std::string why;
  c.columns.clear();
  EXPECT_EQ(plotCommandLine(c, why), "");
  EXPECT_NE(why, "");
  c = twoFiles();
  c.files.clear();
  EXPECT_EQ(plotCommandLine(c, why), "");
  EXPECT_NE(why, "");
}

TEST(PlotSettingsWords, EveryChoiceReadsBackAndOthersAreRefused) {
  for (const AStyleChoice& c : kStyleChoices) EXPECT_EQ(styleFromWord(styleWord(c.style)), c.style) << c.text;
  for (const ARangeFit f : {ARangeFit::every, ARangeFit::drawn}) EXPECT_EQ(fitFromWord(fitWord(f)), f);
  for (const ATheme t : {ATheme::dark, ATheme::light}) EXPECT_EQ(themeFromWord(themeWord(t)), t);
  for (const char* word : {"", "Lines", "line", "lines ", "bars"}) EXPECT_EQ(styleFromWord(word), std::nullopt) << word;
  EXPECT_EQ(fitFromWord("all"), std::nullopt);
  EXPECT_EQ(themeFromWord("white"), std::nullopt);
  EXPECT_EQ(APlotSettings{}.style, ASeriesStyle::sweeps);
  EXPECT_EQ(APlotSettings{}.theme, ATheme::dark);
}

// The light table: white page, no series colour near white or like another,
// and every index other than the page's differs from the dark table's.
TEST(ThemeColours, LightPageWithDarkDistinctColours) {
  EXPECT_EQ(colourOf(CLR_BLACK, ATheme::light), 0xFFFFFFu);
  EXPECT_EQ(colourOf(CLR_BLACK), 0x000000u);
  EXPECT_EQ(colourOf(CLR_BLUE), 0x0000FFu) << "the dark table is the window's";
  const auto brightness = [](std::uint32_t c) { return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255); };
  for (long i = CLR_BLUE; i <= CLR_PALEGRAY; ++i) {
    const std::uint32_t c = colourOf(i, ATheme::light);
    EXPECT_LT(brightness(c), 3u * 160) << "index " << i << " too pale for paper";
    for (long j = CLR_BLUE; j < i; ++j) EXPECT_NE(colourOf(j, ATheme::light), c) << i << " and " << j;
  }
  EXPECT_LT(brightness(colourOf(CLR_WHITE, ATheme::light)), 3u * 64) << "texts not dark";
  EXPECT_EQ(colourOf(-99, ATheme::light), 0xFFFFFFu) << "below the table: the page, as in the dark one";
  EXPECT_EQ(colourOf(-99), 0x000000u);
}

}  // namespace
