// Ticks of a time axis: the step chosen for ranges from a millisecond to a
// century, that every tick is a round time, and the labels.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/timeaxis.h"

namespace {

using timeaxis::Step;
using timeaxis::Unit;
using timefield::ColumnKind;

constexpr double kStart = 1704459600;  // 2024-01-05 13:00:00 UTC
constexpr double kDay = 86400;

// As the window needs them: a label's characters, six pixels each, and two more of air.
double needed(std::string_view label) { return static_cast<double>(label.size() + 2) * 6; }

struct RangeCase {
  const char* name;
  double lo, hi;
  Step step;
  std::vector<std::string> firstLabels;  // of the first ticks
};

TEST(TimeTicks, TheFinestReadableStepForEveryRange) {
  const RangeCase cases[] = {
      {"Millisecond", kStart, kStart + 0.001, {Unit::subsecond, 1, 4}, {"2024-01-05 13:00:00.0000", "00.0001", "00.0002"}},
      {"Second", kStart, kStart + 1, {Unit::subsecond, 1, 1}, {"2024-01-05 13:00:00.0", "00.1", "00.2"}},
      {"Minute", kStart, kStart + 60, {Unit::second, 10}, {"2024-01-05 13:00:00", "13:00:10", "13:00:20"}},
      {"Hour", kStart, kStart + 3600, {Unit::minute, 5}, {"2024-01-05 13:00", "13:05", "13:10"}},
      {"DayAcrossMidnight", kStart, kStart + kDay, {Unit::hour, 2}, {"2024-01-05 14:00", "16:00", "18:00", "20:00", "22:00", "Jan 06", "02:00"}},
      {"Week", kStart, kStart + 7 * kDay, {Unit::day, 1}, {"2024-01-06", "Jan 07", "Jan 08"}},
      {"MonthFromMondays", kStart, kStart + 30 * kDay, {Unit::week, 1}, {"2024-01-08", "Jan 15", "Jan 22"}},
      {"Year", kStart, kStart + 365 * kDay, {Unit::month, 2}, {"2024-03", "2024-05", "2024-07"}},
      {"Decade", kStart, kStart + 3652 * kDay, {Unit::year, 1}, {"2025", "2026", "2027"}},
      {"Century", kStart, kStart + 36525 * kDay, {Unit::year, 10}, {"2030", "2040", "2050"}},
      {"BeforeTheEpoch", -40 * 365.25 * kDay, -30 * 365.25 * kDay, {Unit::year, 1}, {"1930", "1931", "1932"}},
      {"ZoomedOddly", kStart + 1234.5, kStart + 1234.5 + 3 * 3600, {Unit::minute, 15}, {"2024-01-05 13:30", "13:45", "14:00"}},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const timeaxis::Ticks t = timeaxis::choose(c.lo, c.hi, 600 / (c.hi - c.lo), ColumnKind::time, needed);
    ASSERT_GE(t.ticks.size(), c.firstLabels.size());
    EXPECT_EQ(t.step, c.step) << int(t.step.unit) << " x" << t.step.count << " d" << t.step.decimals;
    for (std::size_t k = 0; k < c.firstLabels.size(); ++k) EXPECT_EQ(t.ticks[k].label, c.firstLabels[k]);
    EXPECT_GE(t.ticks.size(), 3u);
    EXPECT_LE(t.ticks.size(), 13u);
    for (const auto& tick : t.ticks) {
      EXPECT_GE(tick.at, c.lo - 1e-6);
      EXPECT_LE(tick.at, c.hi + 1e-6);
    }
    // Far enough apart for the labels after the first.
    for (std::size_t k = 2; k < t.ticks.size(); ++k) {
      EXPECT_GE((t.ticks[k].at - t.ticks[k - 1].at) * 600 / (c.hi - c.lo), needed(t.ticks[k].label) - 1e-9);
    }
  }
}

// Every step of the ladder puts its ticks on round times of its unit: the
// whole seconds, minutes, hours, Mondays, firsts of the month, years.
TEST(TimeTicks, EveryStepFallsOnRoundTimes) {
  for (const Step& step : timeaxis::ladder()) {
    const double size = step.seconds();
    // A few hundred ticks' worth from an odd start, before and after 1970.
    for (const double start : {kStart + 0.3 * size + 0.123, -2e9 + 0.7 * size}) {
      const std::vector<double> at = timeaxis::ticksOf(start, start + 50 * size, step);
      // Steps below the doubles' grain there have none.
      const double grain = std::nextafter(std::fabs(start), 1e300) - std::fabs(start);
      ASSERT_EQ(at.empty(), size < 64 * grain) << int(step.unit) << " x" << step.count;
      for (const double t : at) {
        timefield::Civil c{};
        ASSERT_TRUE(timefield::civilOf(std::round(t), c));
        const auto count = static_cast<int>(step.count);
        switch (step.unit) {
          case Unit::subsecond: {
            // As round as the doubles' grain there allows.
            const double units = (t - std::floor(t)) / size;
            EXPECT_LE(std::fabs(units - std::round(units)) * size, 2 * grain) << t;
            break;
          }
          case Unit::second: EXPECT_EQ(c.second % count, 0); break;
          case Unit::minute: EXPECT_TRUE(c.second == 0 && c.minute % count == 0); break;
          case Unit::hour: EXPECT_TRUE(c.second == 0 && c.minute == 0 && c.hour % count == 0); break;
          case Unit::week: {
            const auto days = static_cast<long long>(std::floor(t / kDay));
            EXPECT_EQ(((days + 3) % 7 + 7) % 7, 0) << "not a Monday";  // 1970-01-01 was a Thursday
            [[fallthrough]];
          }
          case Unit::day: EXPECT_TRUE(c.hour == 0 && c.minute == 0 && c.second == 0); break;
          case Unit::month:
            EXPECT_TRUE(c.day == 1 && c.hour == 0 && (c.month - 1) % count == 0) << c.year << "-" << c.month;
            break;
          case Unit::year:
            EXPECT_TRUE(c.day == 1 && c.month == 1 && c.hour == 0 && ((c.year % count) + count) % count == 0) << c.year;
            break;
        }
      }
      for (std::size_t k = 1; k < at.size(); ++k) EXPECT_GT(at[k], at[k - 1]);
    }
  }
}

TEST(TimeTicks, LabelsTellTheTicksApart) {
  struct Case {
    double at;
    Step step;
    ColumnKind kind;
    bool first;
    const char* label;
  };
  const double newYear = 1735689600;  // 2025-01-01
  const Case cases[] = {
      {kStart + 45 * 60, {Unit::minute, 15}, ColumnKind::time, false, "13:45"},
      {kStart + 11 * 3600, {Unit::hour, 1}, ColumnKind::time, false, "Jan 06"},  // midnight: the day
      {kStart + 11 * 3600, {Unit::hour, 1}, ColumnKind::time, true, "2024-01-06 00:00"},
      {kStart - 13 * 3600, {Unit::day, 1}, ColumnKind::time, false, "Jan 05"},
      {newYear, {Unit::day, 1}, ColumnKind::time, false, "2025"},  // the first of January: the year
      {newYear, {Unit::month, 1}, ColumnKind::time, false, "2025-01"},
      {newYear, {Unit::year, 1}, ColumnKind::time, false, "2025"},
      {kStart + 2.25, {Unit::subsecond, 5, 2}, ColumnKind::time, false, "02.25"},
      {kStart + 60, {Unit::subsecond, 1, 1}, ColumnKind::time, false, "13:01"},  // a whole minute
      {kStart + 2.999999999, {Unit::subsecond, 1, 1}, ColumnKind::time, false, "03.0"},
      {49500, {Unit::minute, 15}, ColumnKind::clock, false, "13:45"},
      {49500, {Unit::minute, 15}, ColumnKind::clock, true, "13:45"},  // no date to tell
      {0, {Unit::hour, 6}, ColumnKind::clock, false, "00:00"},        // never a day
      {49502.25, {Unit::subsecond, 5, 2}, ColumnKind::clock, false, "02.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(timeaxis::labelOf(c.at, c.step, c.kind, c.first), c.label) << c.label;
}

TEST(TimeTicks, TimesOfDayStayTimesOfDay) {
  const timeaxis::Ticks t = timeaxis::choose(0, kDay, 600 / kDay, ColumnKind::clock, needed);
  ASSERT_FALSE(t.ticks.empty());
  EXPECT_EQ(t.step, (Step{Unit::hour, 2}));
  EXPECT_EQ(t.ticks.front().label, "00:00");
  EXPECT_EQ(t.ticks.back().label, "24:00");
  // Several days of them: hours on, never a date.
  const timeaxis::Ticks many = timeaxis::choose(0, 20 * kDay, 600 / (20 * kDay), ColumnKind::clock, needed);
  ASSERT_FALSE(many.ticks.empty());
  EXPECT_EQ(many.ticks[1].label, "48:00");
}

TEST(TimeTicks, NothingToMarkOnAnEmptyOrUnreadableRange) {
  EXPECT_TRUE(timeaxis::choose(kStart, kStart, 1, ColumnKind::time, needed).ticks.empty());
  EXPECT_TRUE(timeaxis::choose(kStart, kStart - 5, 1, ColumnKind::time, needed).ticks.empty());
  EXPECT_TRUE(timeaxis::choose(0, NAN, 1, ColumnKind::time, needed).ticks.empty());
  // A nanosecond this far from 1970 is below the doubles' grain: no step that fine.
  const timeaxis::Ticks t = timeaxis::choose(kStart, kStart + 1e-6, 600 / 1e-6, ColumnKind::time, needed);
  for (std::size_t k = 1; k < t.ticks.size(); ++k) EXPECT_GT(t.ticks[k].at, t.ticks[k - 1].at);
}

}  // namespace

// ---------------------------------------------------------------- ends typed and shown

#include "plot/plotview.h"

namespace {

TEST(TimeAxisText, FixedRangeTypedAsTimes) {
  struct Case {
    const char* lo;
    const char* hi;
    ColumnKind kind;
    const char* problem;  // the start of it; "" for none
    double wantLo, wantHi;
  };
  const Case cases[] = {
      {"2024-01-05 13:00", "2024-01-06", ColumnKind::time, "", kStart, 1704499200},
      {"2024-01-05T13:00:00Z", "1704499200", ColumnKind::time, "", kStart, 1704499200},  // seconds still do
      {"05.01.2024 13:00", "2024-01-06", ColumnKind::time, "", kStart, 1704499200},
      {"13:45", "14:00:30.5", ColumnKind::clock, "", 49500, 50430.5},
      {"", "2024-01-06", ColumnKind::time, "Type a time for the lower end of the horizontal axis", 0, 0},
      {"2024-01-05", "tomorrow", ColumnKind::time, "The upper end of the horizontal axis is not a time", 0, 0},
      {"2024-01-06", "2024-01-05", ColumnKind::time, "The lower end of the horizontal axis must be before", 0, 0},
  };
  for (const Case& c : cases) {
    AAxisRange r;
    const std::string why = fixedRangeProblem("horizontal", c.lo, c.hi, r, c.kind);
    EXPECT_TRUE(why.starts_with(c.problem)) << why;
    if (*c.problem == '\0') {
      EXPECT_TRUE(r.fixed);
      EXPECT_EQ(r.lo, c.wantLo);
      EXPECT_EQ(r.hi, c.wantHi);
    }
  }
  EXPECT_EQ(logarithmicProblem("vertical", ColumnKind::time),
            "The vertical axis shows times: it cannot have a logarithmic scale.");
  EXPECT_EQ(logarithmicProblem("vertical", ColumnKind::number), "");
  // What the dialog shows reads back as the same time.
  for (const double v : {kStart, kStart + 30.0, kStart + 0.25, 1704412800.0}) {
    const std::string text = formatAxisEnd(v, ColumnKind::time);
    EXPECT_EQ(parseTimeText(text, ColumnKind::time), v) << text;
  }
  EXPECT_EQ(formatAxisEnd(kStart, ColumnKind::time), "2024-01-05 13:00");
  EXPECT_EQ(formatAxisEnd(1704412800, ColumnKind::time), "2024-01-05");
}

TEST(TimeAxisText, ReadoutAndHeadingAsTimes) {
  // A day over 1001 pixels: a pixel is about a minute and a half.
  const AAxisView day{kStart, kStart + 86400, false, 1001};
  EXPECT_EQ(readoutText(day, 0, ColumnKind::time), "2024-01-05 13:00");
  EXPECT_EQ(readoutText(day, 500, ColumnKind::time), "2024-01-06 01:00");
  // A second over 1001 pixels: milliseconds.
  const AAxisView second{kStart, kStart + 1, false, 1001};
  EXPECT_EQ(readoutText(second, 250, ColumnKind::time), "2024-01-05 13:00:00.250");
  EXPECT_EQ(readoutText(second, 250, ColumnKind::number), readoutNumber(second, 250));
  const AHeadingNumbers h = headingTexts(kStart, kStart + 86400, ColumnKind::time);
  EXPECT_EQ(h.lo, "2024-01-05 13:00");
  EXPECT_EQ(h.hi, "2024-01-06 13:00");
  const AHeadingNumbers close = headingTexts(kStart, kStart + 0.5, ColumnKind::time);
  EXPECT_NE(close.lo, close.hi);
}

}  // namespace
