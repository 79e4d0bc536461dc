// Which columns of a file's first lines hold times, in which layout, as
// logs and data sets write them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/detect.h"

namespace {

namespace df = datafile;
using timefield::Form;
using timefield::Order;

// An empty times list means that no field may be taken for a time. The field index in each entry
// counts from 0 and is where the time starts; the last number tells how many fields it covers
// under the expected separator.
struct TimesCase {
  const char* what;
  const char* name;
  std::string text;
  timefield::Choice choice;
  df::Separator separator;
  // By field: the form, the order of a numeric date and how many fields it takes.
  std::vector<std::tuple<std::size_t, Form, Order, int>> times;
};

// Makes a Choice from the word a user would give. The result of choiceFromWord is not looked at
// here, so a new case needs a word that it understands.
timefield::Choice choose(const char* word) {
  timefield::Choice c;
  timefield::choiceFromWord(word, c);
  return c;
}

TEST(DetectTimes, ColumnsOfTimesInTheFirstRows) {
  const timefield::Choice automatic = choose("auto");
  // The span depends on the separator. In the vmstat rows r, b, swpd and free are fields 0 to 3,
  // so the time starts at 4 and takes 2, its date and its clock time being split by a space.
  // Between semicolons "2026-12-26 08:10:01 UTC" is one field, so its span is 1. For slashed dates
  // a number above 12 can only be a day: 13/01/2024 makes its column day first, 01/13/2024 month
  // first, each column on its own.
  const std::vector<TimesCase> cases = {
      {"ISO first column", "a.csv", "time,v\n2024-01-05T00:10:00,1\n2024-01-05T00:20:00,2\n", automatic,
       df::Separator::comma, {{0, Form::calendar, Order::unknown, 1}}},
      {"vmstat -t: date and time last, two fields", "v.log",
       "procs ---memory--- -----timestamp-----\n r  b   swpd   free                 UTC\n"
       " 1  0      0 812345 2026-12-26 16:18:20\n 0  0      0 812300 2026-12-26 16:18:21\n",
       automatic, df::Separator::space, {{4, Form::calendar, Order::unknown, 2}}},
      {"sadf -d: a host and an interval first", "s.csv",
       "# hostname;interval;timestamp;CPU;%user\nhost;600;2026-12-26 08:10:01 UTC;-1;0.50\n"
       "host;600;2026-12-26 08:20:01 UTC;-1;0.75\n",
       automatic, df::Separator::semicolon, {{2, Form::calendar, Order::unknown, 1}}},
      {"day-first settled by a day above 12", "d.csv", "d,v\n05/01/2024,1\n13/01/2024,2\n", automatic,
       df::Separator::comma, {{0, Form::calendar, Order::dayFirst, 1}}},
      {"month-first settled by a day above 12", "d.csv", "d,v\n01/05/2024,1\n01/13/2024,2\n", automatic,
       df::Separator::comma, {{0, Form::calendar, Order::monthFirst, 1}}},
      {"undecided slashes: month first", "d.csv", "d,v\n01/05/2024,1\n02/05/2024,2\n", automatic,
       df::Separator::comma, {{0, Form::calendar, Order::monthFirst, 1}}},
      {"per column", "d.csv", "a,b,v\n01/05/2024,05/01/2024,1\n01/13/2024,13/01/2024,2\n", automatic,
       df::Separator::comma, {{0, Form::calendar, Order::monthFirst, 1}, {1, Form::calendar, Order::dayFirst, 1}}},
      {"the user says day first", "d.csv", "d,v\n01/05/2024,1\n02/05/2024,2\n",
       choose("day-first"), df::Separator::comma, {{0, Form::calendar, Order::dayFirst, 1}}},
      {"month names", "m.dat", "Date\tValue\nJan-1-1995\t3\nJan-2-1995\t4\n", automatic, df::Separator::tab,
       {{0, Form::calendar, Order::unknown, 1}}},
      {"day month year in three fields", "m.txt", "5 Jan 2024 3.5\n6 Jan 2024 4.5\n7 Jan 2024 4.0\n", automatic,
       df::Separator::space, {{0, Form::calendar, Order::unknown, 3}}},
      {"syslog: a month's name starts the time", "s.txt", "Dec 26 12:43:20 host 5\nDec 26 12:43:21 host 6\n",
       automatic, df::Separator::space, {{0, Form::calendar, Order::unknown, 3}}},
      {"date: six fields make one time", "d.txt",
       "Sat Dec 26 16:18:20 UTC 2026 1.5\nSat Dec 26 16:18:21 UTC 2026 1.75\n", automatic, df::Separator::space,
       {{0, Form::calendar, Order::unknown, 6}}},
      {"times of day", "t.txt", "12:53:27 1.5\n12:53:28 1.75\n", automatic, df::Separator::space,
       {{0, Form::clock, Order::unknown, 1}}},
      {"quarters", "q.csv", "q,gdp\n1974Q1,5\n1974Q2,6\n", automatic, df::Separator::comma,
       {{0, Form::calendar, Order::unknown, 1}}},
      {"eight digits in a column named date", "e.csv", "date,v\n19580329,1\n19580330,2\n", automatic,
       df::Separator::comma, {{0, Form::compact, Order::unknown, 1}}},
      {"eight digits in any other column are numbers", "e.csv", "n,v\n19580329,1\n19580330,2\n", automatic,
       df::Separator::comma, {}},
      {"plain numbers hold no times", "p.dat", "0\t1.5\n1\t2.5\n", automatic, df::Separator::tab, {}},
      {"times turned off", "a.csv", "t,v\n2024-01-05,1\n", choose("none"), df::Separator::comma, {}},
      {"Unix seconds in the first column", "u.csv", "t,v\n1700000060,1\n1700000120,2\n",
       choose("unix"), df::Separator::comma, {{0, Form::unixSeconds, Order::unknown, 1}}},
      {"a layout of the user's", "f.csv", "t,v\n05.01.2024 13h00,1\n", choose("%d.%m.%Y %Hh%M"),
       df::Separator::comma, {{0, Form::pattern, Order::unknown, 1}}},
  };
  for (const TimesCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The separator is left to detect even here, because spans and field indexes make sense only
    // under the right one; a wrong guess would shift them.
    const df::Detection d = df::detect(c.text, true, c.name, df::Separator::automatic, c.choice);
    EXPECT_EQ(d.separator, c.separator);
    std::vector<std::tuple<std::size_t, Form, Order, int>> got;
    // Fields without a time have the form none and are passed over, but f keeps counting them, so
    // an entry holds the place of its field in the line and not its rank among the times.
    for (std::size_t f = 0; f < d.times.size(); ++f) {
      if (d.times[f].form != Form::none) got.emplace_back(f, d.times[f].form, d.times[f].order, d.times[f].fields);
    }
    EXPECT_EQ(got, c.times) << df::describe(d);
    // A column of times is never a column of words.
    for (const auto& [f, form, order, span] : got) {
      // Every field of the span is checked, not just the first: in "Dec 26 12:43:20 host 5" these
      // are fields 0 to 2, while host in field 3 may well be words. The text vector is empty when
      // no column holds words, so j has to be compared with its size before it is used as an
      // index.
      for (std::size_t j = f; j < f + static_cast<std::size_t>(span); ++j) EXPECT_FALSE(j < d.text.size() && d.text[j]);
    }
    // Rows that start with a time must still count as data. Were they taken for headings, the
    // columns could be right and the file would yet have nothing to plot; the cases with a single
    // row below the names set the limit at 1.
    EXPECT_GE(d.rows, 1);
  }
}

// Field 0 is called column 1 in the message, and the order is named because the reader cannot tell
// it from 05/01/2024 alone; 13/01/2024 in the second row settles it. Only this part of the
// description is searched for, so other parts can change without breaking the test.
TEST(DetectTimes, SaidWithWhatWasUnderstood) {
  const df::Detection d =
      df::detect("d,v\n05/01/2024,1\n13/01/2024,2\n", true, "d.csv", df::Separator::automatic, {});
  EXPECT_NE(df::describe(d).find("times in columns 1 (day first)"), std::string::npos) << df::describe(d);
}

}  // namespace
