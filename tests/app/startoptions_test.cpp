// The window program's command line: Qt's own options left to Qt, the
// program's options and files, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startoptions.h"

namespace {

using Args = std::vector<std::string>;

// Each row gives a command line and what must be left of it, in the same order. An option Qt takes
// goes with its value, whether joined or separate: in the second row "-style=fusion" carries its
// value, "--display" takes ":1" with it and "-reverse" stands alone, so only "b.dat" stays.
TEST(StartOptions, QtsOwnOptionsAreLeftOutWithTheirValues) {
  struct Case {
    Args args;
    Args kept;
  };
  // The third row drops Qt's options from around "-c 2" without losing that value. After "--"
  // nothing is dropped, even words that spell a Qt option, and a lone "-" stays as an argument.
  const Case cases[] = {
      {{"-platform", "xcb", "a.dat"}, {"a.dat"}},
      {{"-style=fusion", "--display", ":1", "-reverse", "b.dat"}, {"b.dat"}},
      {{"-c", "2", "-geometry", "300x200", "-sync", "x.dat"}, {"-c", "2", "x.dat"}},
      {{"--", "-style", "fusion"}, {"--", "-style", "fusion"}},
      {{"-", "-stylesheet", "s.qss"}, {"-"}},
      {{"--columns=1", "--pool-size", "9"}, {"--columns=1", "--pool-size", "9"}},
  };
  // The first argument names the row that failed; front() needs every row to have at least one.
  for (const Case& c : cases) EXPECT_EQ(withoutQtOptions(c.args), c.kept) << c.args.front();
}

// "--style" with a series style is the program's, and Qt is not given it;
// with any other word it is Qt's widget style, as before.
TEST(StartOptions, SeriesStyleOrQtsWidgetStyle) {
  // "points" and "steps" are series styles, so the option and its word both stay for the program's
  // own parser, in either spelling.
  EXPECT_EQ(withoutQtOptions({"--style", "points", "a.dat"}), (Args{"--style", "points", "a.dat"}));
  EXPECT_EQ(withoutQtOptions({"--style=steps", "a.dat"}), (Args{"--style=steps", "a.dat"}));
  EXPECT_EQ(withoutQtOptions({"--style", "fusion", "a.dat"}), (Args{"a.dat"}));
  EXPECT_EQ(withoutQtOptions({"-style", "fusion", "a.dat"}), (Args{"a.dat"}));
  // The opposite filter, for what Qt is given: it takes the whole command line with the program's
  // name first, drops "--style lines" and leaves "-style fusion" for Qt.
  EXPECT_EQ(withoutSeriesStyle({"corvala", "--style", "lines", "-style", "fusion", "a.dat"}),
            (Args{"corvala", "-style", "fusion", "a.dat"}));
  EXPECT_EQ(withoutSeriesStyle({"corvala", "--", "--style", "lines"}), (Args{"corvala", "--", "--style", "lines"}));
  AStartOptions o;
  // The filter runs before the parser, as "--style" must still be there to be parsed. An empty
  // string from parseStartOptions means nothing was refused.
  ASSERT_EQ(parseStartOptions(withoutQtOptions({"--style", "lines-points", "a.dat"}), o), "");
  EXPECT_EQ(o.style, ASeriesStyle::linesAndPoints);
  EXPECT_EQ(o.files, Args{"a.dat"});
  // The same object is parsed into again, so this also checks that the style of the call before
  // does not linger.
  ASSERT_EQ(parseStartOptions({"a.dat"}, o), "");
  EXPECT_EQ(o.style, std::nullopt) << "no --style: the remembered one";
  EXPECT_NE(parseStartOptions({"--style=bars"}, o), "");
}

TEST(StartOptions, TheRangeOfTheColumnsDrawnOrOfEvery) {
  AStartOptions o;
  ASSERT_EQ(parseStartOptions({"--fit", "drawn", "a.dat"}, o), "");
  EXPECT_EQ(o.fit, ARangeFit::drawn);
  ASSERT_EQ(parseStartOptions({"--fit=every"}, o), "");
  EXPECT_EQ(o.fit, ARangeFit::every);
  // Again without a new object: fit has to go back from every to no value at all.
  ASSERT_EQ(parseStartOptions({"a.dat"}, o), "");
  EXPECT_EQ(o.fit, std::nullopt) << "no --fit: the remembered choice";
}

TEST(StartOptions, TheProgramsOptionsAndFiles) {
  AStartOptions o;
  // A short option may have its value joined on: "-c1-3,7" gives columns 1, 2, 3 and 7. After "--"
  // the word "--help" is a file name, so help stays false.
  ASSERT_EQ(parseStartOptions({"-c1-3,7", "--pool-size=77", "--no-settings", "a.dat", "-", "--", "--help"}, o), "");
  EXPECT_EQ(o.columns, (std::vector<int>{1, 2, 3, 7}));
  EXPECT_EQ(o.poolSize, 77);
  EXPECT_TRUE(o.noSettings);
  EXPECT_FALSE(o.follow);
  EXPECT_FALSE(o.help);
  EXPECT_EQ(o.files, (Args{"a.dat", "-", "--help"}));

  ASSERT_EQ(parseStartOptions({"a.dat", "--follow", "b.dat"}, o), "");
  EXPECT_TRUE(o.follow);
  EXPECT_EQ(o.files, (Args{"a.dat", "b.dat"}));

  // Options are still read after a file name, which is how the second separator replaces the
  // first.
  ASSERT_EQ(parseStartOptions({"--separator", "semicolon", "eu.txt", "--separator=space"}, o), "");
  EXPECT_EQ(o.separator, datafile::Separator::space) << "the last one given counts";
  EXPECT_EQ(o.files, (Args{"eu.txt"}));

  ASSERT_EQ(parseStartOptions({"--x", "3", "a.dat"}, o), "");
  EXPECT_EQ(o.abscissa, 3);
  // "row" is no column number; it is stored in the same field as a special value.
  ASSERT_EQ(parseStartOptions({"-x", "row"}, o), "");
  EXPECT_EQ(o.abscissa, datafile::RowShape::kRowNumber);

  // An empty command line must put every field back to its default, here the abscissa from the row
  // number to kFirst.
  ASSERT_EQ(parseStartOptions({}, o), "");
  EXPECT_EQ(o.abscissa, datafile::RowShape::kFirst);
  EXPECT_EQ(o.separator, datafile::Separator::automatic);
  EXPECT_TRUE(o.columns.empty()) << "no --columns: the start's own column 1";
  // 0 can stand for "not given" because a typed 0 is refused as a bad pool size.
  EXPECT_EQ(o.poolSize, 0);
  EXPECT_FALSE(o.noSettings);

  // --help and --version end the walk: what follows does not matter.
  ASSERT_EQ(parseStartOptions({"--help", "--bogus"}, o), "");
  EXPECT_TRUE(o.help);
  ASSERT_EQ(parseStartOptions({"-V", "-c", "99"}, o), "");
  EXPECT_TRUE(o.version);
}

TEST(StartOptions, WrongOnesAreSaidInOneLine) {
  struct Case {
    Args args;
    const char* message;
  };
  // An option that takes no value is unknown once "=" follows it, and is quoted whole. A
  // descending range such as 4-2 is refused, not turned round. Twenty nines are all digits but
  // beyond 64 bits, so they get a message of their own instead of "bad pool size".
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus' (see --help)"},
      {{"-q"}, "unknown option '-q' (see --help)"},
      {{"-x"}, "option '-x' needs a value (see --help)"},
      {{"--x", "0"}, "bad abscissa '0' (a column of the file from 1, or row)"},
      {{"--x", "rows"}, "bad abscissa 'rows' (a column of the file from 1, or row)"},
      {{"--no-settings=1"}, "unknown option '--no-settings=1' (see --help)"},
      {{"--follow=a.dat"}, "unknown option '--follow=a.dat' (see --help)"},
      {{"a.dat", "-c"}, "option '-c' needs a value (see --help)"},
      {{"-c", "0"}, "bad column list '0' (columns are 1 to 32767, e.g. 1,2 or 1-4)"},
      {{"--columns", "4-2"}, "bad column list '4-2' (columns are 1 to 32767, e.g. 1,2 or 1-4)"},
      {{"--pool-size", "0"}, "bad pool size '0'"},
      {{"--separator", "pipe"}, "bad separator 'pipe' (tab, comma, semicolon or space)"},
      {{"--separator"}, "option '--separator' needs a value (see --help)"},
      {{"--fit", "some"}, "unknown fit 'some' (every or drawn)"},
      {{"--fit"}, "option '--fit' needs a value (see --help)"},
      {{"--pool-size", "-1"}, "bad pool size '-1'"},
      {{"--pool-size", "12k"}, "bad pool size '12k'"},
      {{"--pool-size", "99999999999999999999"}, "pool size '99999999999999999999' is more than this machine can hold"},
  };
  for (const Case& c : cases) {
    AStartOptions o;
    const std::string err = parseStartOptions(c.args, o);
    // rfind from position 0 can match only at the start, so a message may go on after the expected
    // words.
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), std::string::npos);
  }
}

}  // namespace
