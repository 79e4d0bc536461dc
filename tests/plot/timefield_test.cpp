// Time fields: every form a data file writes times in, read to the exact
// double; which columns are times; and times written back as text.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/timefield.h"

namespace {

using timefield::Form;
using timefield::Layout;
using timefield::Order;

// One row of the suites below. The seconds count from 1970 in UTC, or from midnight for a clock
// time, and are compared only when isTime is true; the zeros in refused rows stand for nothing.
struct FieldCase {
  const char* name;
  const char* field;
  Layout layout;
  bool isTime;
  double seconds;
};

// googletest finds this by argument lookup and prints the field's text for a failing row; without
// it the struct would be shown as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.field; }

class Fields : public ::testing::TestWithParam<FieldCase> {};

// Runs once for each row of the three suites below, so a new form needs a new row and no new code.
TEST_P(Fields, ReadToTheExactDouble) {
  const FieldCase& c = GetParam();
  // No row expects this value, so a parse that returns true without storing a result still fails,
  // and the failure message shows that nothing was written.
  double v = -777.0;
  ASSERT_EQ(timefield::parse(c.field, c.layout, v), c.isTime) << c.field << " read as " << v;
  if (c.isTime) {
    // Compares bits and not values: a result one step of the double away fails, and so would -0.0
    // in place of 0.0, which compare equal as doubles.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.seconds)) << std::fixed << v;
  }
}

// The last place holds the pattern text, which stays empty here and is filled only by pattern()
// below.
Layout lay(Form form, Order order = Order::unknown) { return {form, order, 1, {}}; }
// The order of day and month stays unknown here, so this layout serves rows that leave no doubt,
// with the year first or the month as a name; rows such as 05/01/2024 take one of the next two.
const Layout kUsual = lay(Form::calendar);
const Layout kDayFirst = lay(Form::calendar, Order::dayFirst);
const Layout kMonthFirst = lay(Form::calendar, Order::monthFirst);
const Layout kClock = lay(Form::clock);
const Layout kCompact = lay(Form::compact);
Layout pattern(const char* f) { return {Form::pattern, Order::unknown, 1, f}; }
// googletest builds the test's name from this, so names must be unique within a suite and use only
// letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; }

// 2024-01-05 starts at 1704412800, and 13 hours add 46800 to give 1704459600. An offset is
// subtracted: 14:30 at +01:30 is 13:00 UTC, and 00:30 at +01:00 falls 1800 seconds before the day
// starts. Before 1970 a fraction still counts forward, so second -1 with .25 is -0.75. Hour 24 is
// taken only as the exact end of the day, 1704412800 + 86400, and second 60 as the first second of
// the next minute.
INSTANTIATE_TEST_SUITE_P(
    Iso, Fields,
    ::testing::Values(
        FieldCase{"Date", "2024-01-05", kUsual, true, 1704412800},
        FieldCase{"DateAndTimeT", "2024-01-05T13:00:00", kUsual, true, 1704459600},
        FieldCase{"DateAndTimeBlank", "2024-01-05 13:00:00", kUsual, true, 1704459600},
        FieldCase{"NoSeconds", "2024-01-05T13:00", kUsual, true, 1704459600},
        FieldCase{"BlanksAround", "  2024-01-05T13:00:00 ", kUsual, true, 1704459600},
        FieldCase{"Zulu", "2024-01-05T13:00:00Z", kUsual, true, 1704459600},
        FieldCase{"OffsetEast", "2024-01-05T14:30:00+01:30", kUsual, true, 1704459600},
        FieldCase{"OffsetWestNoColon", "2024-01-05T08:00:00-0500", kUsual, true, 1704459600},
        FieldCase{"OffsetHoursOnly", "2024-01-05T15:00:00+02", kUsual, true, 1704459600},
        FieldCase{"OffsetAcrossMidnight", "2024-01-05T00:30:00+01:00", kUsual, true, 1704412800 - 1800},
        FieldCase{"UtcWord", "2024-01-05 13:00:00 UTC", kUsual, true, 1704459600},
        FieldCase{"Milliseconds", "2024-01-05T13:00:00.250", kUsual, true, 1704459600.25},
        FieldCase{"Nanoseconds", "2024-01-05T13:00:00.123456789Z", kUsual, true, 1704459600.123456789},
        FieldCase{"DecimalComma", "2024-01-05 13:00:00,5", kUsual, true, 1704459600.5},
        FieldCase{"ManyDigitsRoundedOnce", "1970-01-01T00:00:00.1000000000000000055511151231257827", kUsual,
                  true, 0.1},
        FieldCase{"Slashes", "2024/01/05", kUsual, true, 1704412800},
        FieldCase{"LeapDay", "2024-02-29", kUsual, true, 1709164800},
        FieldCase{"NoLeapDayIn2100", "2100-02-29", kUsual, false, 0},
        FieldCase{"LeapDay1600", "1600-02-29", kUsual, true, -11670998400},
        FieldCase{"April31st", "2024-04-31", kUsual, false, 0},
        FieldCase{"Month13", "2024-13-01", kUsual, false, 0},
        FieldCase{"LeapSecondIsTheNextSecond", "2024-12-31T23:59:60Z", kUsual, true, 1735689600},
        FieldCase{"Second61", "2024-12-31T23:59:61", kUsual, false, 0},
        FieldCase{"EndOfDay24", "2024-01-05T24:00:00", kUsual, true, 1704499200},
        FieldCase{"Hour24PastIsNoTime", "2024-01-05T24:00:01", kUsual, false, 0},
        FieldCase{"Year2038", "2038-01-19T03:14:08Z", kUsual, true, 2147483648},
        FieldCase{"Year2100", "2100-03-01", kUsual, true, 4107542400},
        FieldCase{"LastSecondOf1969", "1969-12-31T23:59:59", kUsual, true, -1},
        FieldCase{"BeforeTheEpochWithFraction", "1969-12-31T23:59:59.25", kUsual, true, -0.75},
        FieldCase{"Year1900", "1900-01-01", kUsual, true, -2208988800},
        FieldCase{"YearMonth", "2024-01", kUsual, true, 1704067200},
        FieldCase{"TrailingText", "2024-01-05x", kUsual, false, 0},
        FieldCase{"CutShort", "2024-01-05T13", kUsual, false, 0},
        FieldCase{"PlainNumber", "2024", kUsual, false, 0},
        FieldCase{"Empty", "", kUsual, false, 0},
        FieldCase{"NotANumberText", "NaN", kUsual, false, 0}),
    caseName);

// Twelve AM is hour 0, so 04:18:20 PM lies 58700 seconds after it on the same day. Two-digit years
// split: 69 is 1969, while 24 and 03 are 2024 and 2003. A syslog time has no year and is counted
// in 1970: December 26 follows 359 days, 359 * 86400 + 45800 = 31063400. A quarter stands for its
// first day, so 1974-Q4 is the first of October, 273 days after 1974Q1.
INSTANTIATE_TEST_SUITE_P(
    Everyday, Fields,
    ::testing::Values(
        FieldCase{"DayFirstPoints", "05.01.2024", kDayFirst, true, 1704412800},
        FieldCase{"MonthFirstSlashes", "01/05/2024", kMonthFirst, true, 1704412800},
        FieldCase{"DayFirstSlashes", "05/01/2024", kDayFirst, true, 1704412800},
        FieldCase{"DayFirstRefusesMonth13", "01/13/2024", kDayFirst, false, 0},
        FieldCase{"NumericDateWithTime", "12/26/2026 04:18:20 PM", kMonthFirst, true, 1798301900},
        FieldCase{"TwelveAm", "12/26/2026 12:00:00 AM", kMonthFirst, true, 1798243200},
        FieldCase{"TwoDigitYear", "05.01.24", kDayFirst, true, 1704412800},
        FieldCase{"TwoDigitYear69Is1969", "01.01.69", kDayFirst, true, -31536000},
        FieldCase{"MonthNameFirst", "Jan-1-1995", kUsual, true, 788918400},
        FieldCase{"DayMonthTwoDigitYear", "19-Sep-03", kUsual, true, 1063929600},
        FieldCase{"DayMonthYearBlanks", "5 Jan 2024", kUsual, true, 1704412800},
        FieldCase{"FullMonthName", "January 5, 2024", kUsual, true, 1704412800},
        FieldCase{"MonthNameAnyCase", "5 JAN 2024", kUsual, true, 1704412800},
        FieldCase{"YearMonthNameDay", "2024-Jan-05", kUsual, true, 1704412800},
        FieldCase{"NoSuchMonth", "5 Jab 2024", kUsual, false, 0},
        FieldCase{"WebServerLog", "05/Jan/2024:13:00:00 +0000", kUsual, true, 1704459600},
        FieldCase{"Mail", "Fri, 05 Jan 2024 14:00:00 +0100", kUsual, true, 1704459600},
        FieldCase{"SyslogHasNoYear", "Dec 26 12:43:20", kUsual, true, 31063400},
        FieldCase{"SyslogDateAloneIsTooLittle", "Dec 26", kUsual, false, 0},
        FieldCase{"DateCommand", "Sat Dec 26 16:18:20 UTC 2026", kUsual, true, 1798301900},
        FieldCase{"Quarter", "1974Q1", kUsual, true, 126230400},
        FieldCase{"QuarterDash", "1974-Q4", kUsual, true, 149817600},
        FieldCase{"Quarter5", "1974Q5", kUsual, false, 0},
        FieldCase{"ClockIsNoDate", "13:45:02", kUsual, false, 0}),
    caseName);

// Clock rows count from midnight: 13 * 3600 + 45 * 60 + 2 = 49502. The unix rows in ms, us and ns
// are divided down to seconds and still have to hit the nearest double. A pattern must use up the
// whole field, so a trailing x is refused, and %T also takes a fraction. Day 060 of 2024 is 31 +
// 29, the 29th of February.
INSTANTIATE_TEST_SUITE_P(
    Other, Fields,
    ::testing::Values(
        FieldCase{"Clock", "13:45:02", kClock, true, 49502},
        FieldCase{"ClockFraction", "13:45:02.250", kClock, true, 49502.25},
        FieldCase{"ClockMinutes", "13:45", kClock, true, 49500},
        FieldCase{"ClockPm", "01:45:02 PM", kClock, true, 49502},
        FieldCase{"ClockRefusesADate", "2024-01-05", kClock, false, 0},
        FieldCase{"ClockHour25", "25:00:00", kClock, false, 0},
        FieldCase{"Compact", "19580329", kCompact, true, -371174400},
        FieldCase{"CompactBadDay", "19580332", kCompact, false, 0},
        FieldCase{"CompactSevenDigits", "1958032", kCompact, false, 0},
        FieldCase{"Unix", "1700000060", lay(Form::unixSeconds), true, 1700000060},
        FieldCase{"UnixNegativeFraction", "-1.5", lay(Form::unixSeconds), true, -1.5},
        FieldCase{"UnixMs", "1700000060123", lay(Form::unixMs), true, 1700000060.123},
        FieldCase{"UnixUs", "1700000060123456", lay(Form::unixUs), true, 1700000060.123456},
        FieldCase{"UnixNs", "1700000060123456789", lay(Form::unixNs), true, 1700000060.123456789},
        FieldCase{"UnixText", "12ab", lay(Form::unixSeconds), false, 0},
        FieldCase{"Pattern", "05.01.2024 13h00", pattern("%d.%m.%Y %Hh%M"), true, 1704459600},
        FieldCase{"PatternCompact", "20240105130000", pattern("%Y%m%d%H%M%S"), true, 1704459600},
        FieldCase{"PatternComposites", "2024-01-05 13:00:00.5", pattern("%F %T"), true, 1704459600.5},
        FieldCase{"PatternMonthName", "Jan 05 2024 01:00 PM", pattern("%b %d %Y %I:%M %p"), true, 1704459600},
        FieldCase{"PatternDayOfYear", "2024-060", pattern("%Y-%j"), true, 1709164800},
        FieldCase{"PatternOffset", "2024-01-05 14:00 +01:00", pattern("%Y-%m-%d %H:%M %z"), true, 1704459600},
        FieldCase{"PatternUnix", "1700000060", pattern("%s"), true, 1700000060},
        FieldCase{"PatternMismatch", "2024-01-05", pattern("%d.%m.%Y"), false, 0},
        FieldCase{"PatternLeftOver", "2024-01-05x", pattern("%Y-%m-%d"), false, 0},
        FieldCase{"NoTimeColumn", "2024-01-05", lay(Form::none), false, 0}),
    caseName);

// ---------------------------------------------------------------- which columns are times

struct DetectCase {
  const char* field;
  // The column's name, empty where it has none; among these rows it makes a difference only for
  // eight digits, which are a date under date or Timestamp and a plain number under value.
  const char* name;
  Form form;
};

TEST(TimeDetection, TheFirstValueSaysWhetherAColumnHoldsTimes) {
  // The rows of form none guard ordinary data: numbers with a sign or an exponent, a ratio such as
  // 3:2 and the word NA must not turn a column into times.
  const DetectCase cases[] = {
      {"2024-01-05T00:10:00", "", Form::calendar},
      {"1990-01-01", "", Form::calendar},
      {"19-Sep-03", "", Form::calendar},
      {"Jan-1-1995", "", Form::calendar},
      {"1974Q1", "", Form::calendar},
      {"05.01.2024", "", Form::calendar},
      {"12:53:27", "", Form::clock},
      {"13:45:02.250", "", Form::clock},
      {"19580329", "date", Form::compact},
      {"19580329", "Timestamp", Form::compact},
      {"19580329", "value", Form::none},  // without the name a number
      {"20240105", "date", Form::compact},
      {"1700000060", "time", Form::none},  // not eight digits: seconds are a number unless asked for
      {"1.5", "", Form::none},
      {"-3", "", Form::none},
      {"1e5", "", Form::none},
      {"12.5.7", "", Form::none},
      {"3:2", "", Form::none},
      {"NA", "", Form::none},
      {"", "", Form::none},
  };
  for (const DetectCase& c : cases) {
    EXPECT_EQ(timefield::detect(c.field, c.name).form, c.form) << c.field << " named " << c.name;
  }
}

// A column's numeric dates are day-first or month-first by the first value
// that can only be one, else by how the dates are written.
TEST(TimeDetection, DayOrMonthFirstIsDecidedPerColumn) {
  // The values are fed in file order; order is what must be settled after all of them, and
  // lastValue is what the last one then reads as.
  struct Column {
    std::vector<const char*> values;
    Order order;
    double lastValue;
  };
  // In the first row 13 cannot be a month, so the whole column is day-first and its last value is
  // the 13th of January, 1704412800 + 8 * 86400 = 1705104000. In the third row no number is above
  // 12, the slashes decide, and 02/05/2024 is the 5th of February, not the 2nd of May.
  const Column columns[] = {
      {{"05/01/2024", "06/01/2024", "13/01/2024"}, Order::dayFirst, 1705104000},
      {{"01/05/2024", "01/06/2024", "01/13/2024"}, Order::monthFirst, 1705104000},
      {{"01/05/2024", "02/05/2024"}, Order::monthFirst, 1706745600 + 4 * 86400},  // slashes: month first
      {{"05.01.2024", "06.01.2024"}, Order::dayFirst, 1704499200},                // points: day first
      {{"05-01-2024"}, Order::dayFirst, 1704412800},
      {{"2024-01-05", "2024-01-06"}, Order::unknown, 1704499200},  // nothing to decide
  };
  for (const Column& c : columns) {
    Layout layout = timefield::detect(c.values.front());
    ASSERT_EQ(layout.form, Form::calendar) << c.values.front();
    for (const char* v : c.values) timefield::refineOrder(layout, v);
    // Comes after every value has been seen, because it goes by the separators; a later value such
    // as 13/01/2024 is better evidence and has to be heard first.
    timefield::settleOrder(layout, c.values.front());
    EXPECT_EQ(layout.order, c.order) << c.values.front();
    double v = 0;
    // Reading the last value checks that the settled order is also what parse() uses, not just
    // what the layout says.
    ASSERT_TRUE(timefield::parse(c.values.back(), layout, v)) << c.values.back();
    EXPECT_EQ(v, c.lastValue) << c.values.back();
  }
}

TEST(TimeDetection, ADateAndItsTimeInTwoBlankSeparatedFieldsAreOneTime) {
  const std::string line = "host 2024-01-05   13:00:00 5 Jan 2024 17";
  // The fields are views into line, as is lineView below, so line must outlive them and must not
  // change while they are in use.
  std::vector<std::string_view> fields;
  for (std::size_t at = 0; at < line.size();) {
    // Skips a run of blanks as a whole, so the three between the date and the time give no empty
    // fields, and the count comes to 7.
    const std::size_t from = line.find_first_not_of(' ', at);
    if (from == std::string::npos) break;
    // For the last field find() returns npos, which min() turns into the end of the line; at then
    // equals the size and the loop ends.
    const std::size_t to = std::min(line.find(' ', from), line.size());
    fields.emplace_back(line.data() + from, to - from);
    at = to;
  }
  ASSERT_EQ(fields.size(), 7u);
  const std::string_view lineView = line;
  EXPECT_EQ(timefield::detectJoined(lineView, fields.data(), fields.size(), 0).form, Form::none);
  // Starting at field 1 the date takes in the time behind it, although three blanks and not one
  // stand between them.
  const Layout both = timefield::detectJoined(lineView, fields.data(), fields.size(), 1);
  EXPECT_EQ(both.form, Form::calendar);
  EXPECT_EQ(both.fields, 2);
  const Layout clock = timefield::detectJoined(lineView, fields.data(), fields.size(), 2);
  EXPECT_EQ(clock.form, Form::clock);  // "13:00:00 5 Jan" is none
  EXPECT_EQ(clock.fields, 1);
  // Here the date alone is spread over three fields, 5, Jan and 2024; the 17 behind it is left
  // out, so the join does not simply take all that follows.
  const Layout three = timefield::detectJoined(lineView, fields.data(), fields.size(), 3);
  EXPECT_EQ(three.form, Form::calendar);
  EXPECT_EQ(three.fields, 3);
}

TEST(TimeChoice, WordsAndLayouts) {
  timefield::Choice c;
  // Each word goes to a choice and back and must come out unchanged, patterns included, so a
  // chosen word can be written down and read again.
  for (const char* w : {"auto", "none", "day-first", "month-first", "unix", "unix-ms", "unix-us", "unix-ns", "%d.%m.%Y"}) {
    ASSERT_TRUE(timefield::choiceFromWord(w, c)) << w;
    EXPECT_EQ(timefield::choiceWord(c), w);
  }
  // A word must match as a whole: unixtime starts with a known word but is refused, and so is no
  // word at all.
  EXPECT_FALSE(timefield::choiceFromWord("unixtime", c));
  EXPECT_FALSE(timefield::choiceFromWord("", c));
}

// ---------------------------------------------------------------- written back

TEST(TimeText, IsoTextReadsBackToTheSameDouble) {
  struct Case {
    double seconds;
    timefield::ColumnKind kind;
    const char* text;
  };
  using timefield::ColumnKind;
  // The fraction has as many digits as are needed to read back the same double, and none for a
  // whole second. Near 1704459600 neighbouring doubles lie 2^-22, about 0.00000024 seconds, apart,
  // so .123456789 comes out as .1234567. A clock value of 86400 is written 24:00:00 and does not
  // wrap to 00:00:00.
  const Case cases[] = {
      {1704459600, ColumnKind::time, "2024-01-05T13:00:00Z"},
      {1704459600.25, ColumnKind::time, "2024-01-05T13:00:00.25Z"},
      {1704459600.123456789, ColumnKind::time, "2024-01-05T13:00:00.1234567Z"},
      {0.1, ColumnKind::time, "1970-01-01T00:00:00.1Z"},
      {-0.75, ColumnKind::time, "1969-12-31T23:59:59.25Z"},
      {-2208988800, ColumnKind::time, "1900-01-01T00:00:00Z"},
      {2147483648, ColumnKind::time, "2038-01-19T03:14:08Z"},
      {1709164800, ColumnKind::time, "2024-02-29T00:00:00Z"},
      {49502.25, ColumnKind::clock, "13:45:02.25"},
      {86400, ColumnKind::clock, "24:00:00"},
  };
  for (const Case& c : cases) {
    const std::string text = timefield::formatIso(c.seconds, c.kind);
    EXPECT_EQ(text, c.text);
    // The layout has to follow the kind: a clock text is no date to the calendar form, and a date
    // is refused by the clock form.
    const Layout layout = lay(c.kind == ColumnKind::clock ? Form::clock : Form::calendar);
    double back = 0;
    ASSERT_TRUE(timefield::parse(text, layout, back)) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(c.seconds)) << text;
  }
  EXPECT_EQ(timefield::formatIso(std::numeric_limits<double>::quiet_NaN(), ColumnKind::time), "");
  // 1e15 seconds is more than 30 million years from 1970; like NaN it has no text, and the caller
  // gets an empty string.
  EXPECT_EQ(timefield::formatIso(1e15, ColumnKind::time), "");
}

// Every double of a stretch of times near today and near 1970, either
// side, goes through the text and back unchanged.
TEST(TimeText, RoundTripsOverManyDoubles) {
  const Layout layout = lay(Form::calendar);
  // The start at -1.0 passes through 1970 after a few of the jumps below, while -86400.5 stays
  // before it. The start at 0.0 first steps through the smallest doubles there are, about 5e-324
  // apart, whose text needs hundreds of decimals.
  for (const double start : {1704459600.0, -1.0, 0.0, 1e-3, -86400.5}) {
    double v = start;
    for (int k = 0; k < 2000; ++k) {
      const std::string text = timefield::formatIso(v, timefield::ColumnKind::time);
      double back = 0;
      ASSERT_TRUE(timefield::parse(text, layout, back)) << text;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
      // Moves up to the very next double, so text with one digit too few would give two neighbours
      // the same reading and fail here.
      v = std::nextafter(v, 1e300);
      if (k % 100 == 99) v += 0.37;  // and further apart
    }
  }
}

TEST(TimeText, ReadableToTheResolution) {
  using timefield::ColumnKind;
  struct Case {
    double seconds;
    ColumnKind kind;
    // The smallest step in seconds the text has to show: 86400 leaves the date alone, 60 adds
    // hours and minutes, 1 the seconds, and smaller steps add decimals.
    double resolution;
    const char* text;
  };
  // The number of decimals follows the resolution and not the value: 49502.25 at 0.001 ends in
  // .250, where formatIso() writes .25.
  const Case cases[] = {
      {1704459602.25, ColumnKind::time, 86400, "2024-01-05"},
      {1704459602.25, ColumnKind::time, 60, "2024-01-05 13:00"},
      {1704459602.25, ColumnKind::time, 1, "2024-01-05 13:00:02"},
      {1704459602.25, ColumnKind::time, 0.01, "2024-01-05 13:00:02.25"},
      {1704459600.1, ColumnKind::time, 0.1, "2024-01-05 13:00:00.1"},  // not .0 from 0.0999998
      {-0.75, ColumnKind::time, 0.01, "1969-12-31 23:59:59.25"},
      {49502.25, ColumnKind::clock, 0.001, "13:45:02.250"},
      {49502.25, ColumnKind::clock, 60, "13:45"},
  };
  for (const Case& c : cases) EXPECT_EQ(timefield::formatReadable(c.seconds, c.kind, c.resolution), c.text);
}

}  // namespace
