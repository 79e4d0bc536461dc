/*
 * Picks the spacing, places and labels of the ticks on a time axis, with times as seconds counted
 * from 1970 or, for a clock column, as a plain time of day. choose walks the ladder from fine to
 * coarse, has ticksOf place the ticks of a step and labelOf write them, and keeps the first step
 * whose labels fit by the caller's measure. Steps up to a week are multiples of a fixed length,
 * while months and years go through the calendar. Nothing is kept between calls but the ladder,
 * which is built once.
 */
#include "plot/timeaxis.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/language.h"

namespace timeaxis {
namespace {

using timefield::ColumnKind;

constexpr double kMinute = 60, kHour = 3600, kDay = 86400, kWeek = 7 * kDay;
// 1970-01-05 was a Monday.
constexpr double kFirstMonday = 4 * kDay;

// Shown in the language of the texts.
constexpr const char* kMonths[] = {
    QT_TRANSLATE_NOOP("Corvala", "Jan"), QT_TRANSLATE_NOOP("Corvala", "Feb"), QT_TRANSLATE_NOOP("Corvala", "Mar"),
    QT_TRANSLATE_NOOP("Corvala", "Apr"), QT_TRANSLATE_NOOP("Corvala", "May"), QT_TRANSLATE_NOOP("Corvala", "Jun"),
    QT_TRANSLATE_NOOP("Corvala", "Jul"), QT_TRANSLATE_NOOP("Corvala", "Aug"), QT_TRANSLATE_NOOP("Corvala", "Sep"),
    QT_TRANSLATE_NOOP("Corvala", "Oct"), QT_TRANSLATE_NOOP("Corvala", "Nov"), QT_TRANSLATE_NOOP("Corvala", "Dec")};

// Gives the negative power: 3 decimals yield 0.001.
double powerOfTen(int decimals) {
  double v = 1.0;
  for (int k = 0; k < decimals; ++k) v /= 10.0;
  return v;
}

// Rounds down where C++ division rounds towards zero: -1 / 12 is 0 with a remainder, so the result
// is -1. Month indices before year 0 need this to land in the right year.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Ticks at whole multiples of size from origin.
std::vector<double> evenTicks(double lo, double hi, double size, double origin, std::size_t most) {
  std::vector<double> out;
  // The small slack keeps a tick that rounding has pushed just past either end of the range.
  const double first = std::ceil((lo - origin) / size - 1e-9);
  const double last = std::floor((hi - origin) / size + 1e-9);
  // The first test, negated, also refuses NaN and holds the count to most. The second refuses
  // values so large that adding 1 changes nothing, where the loop below would never end.
  if (!(last - first < static_cast<double>(most)) || !(first + 1 > first)) return out;
  // Multiplied afresh for each tick, so rounding errors do not add up along the axis.
  for (double k = first; k <= last; ++k) out.push_back(origin + k * size);
  return out;
}

// Ticks on the first of every count-th month (years: count * 12).
std::vector<double> calendarTicks(double lo, double hi, std::int64_t months, std::size_t most) {
  std::vector<double> out;
  timefield::Civil c{};
  if (!timefield::civilOf(lo, c)) return out;
  std::int64_t index = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1);
  // Aligned to the calendar and not to lo: for May 2024 and 3 months, 24292 becomes 24291, which
  // is April. That tick lies before lo and is skipped below, so the first one shown is July.
  index = floorDiv(index, months) * months;
  for (;; index += months) {
    const std::int64_t y = floorDiv(index, 12);
    if (y > 32767) break;
    const auto m = static_cast<unsigned>(index - y * 12 + 1);
    const double t = static_cast<double>(timefield::daysFromCivil(static_cast<int>(y), m, 1)) * kDay;
    if (t < lo - 1e-6) continue;
    if (t > hi + 1e-6) break;
    // Too many ticks give none at all, so a caller never takes a cut-off list for a full one.
    if (out.size() == most) return {};
    out.push_back(t);
  }
  return out;
}

std::string text(const char* format, auto... values) {
  char out[64];
  const int n = std::snprintf(out, sizeof out, format, values...);
  // snprintf returns the length it wanted, which may exceed the buffer, so it is capped at the 63
  // characters that fit.
  return n > 0 ? std::string(out, static_cast<std::size_t>(std::min<int>(n, sizeof out - 1))) : std::string();
}

}  // namespace

// Months and years count at their shortest, so the spacing choose tests is never wider than the
// real gap between two ticks.
double Step::seconds() const {
  switch (unit) {
    case Unit::subsecond: return static_cast<double>(count) * powerOfTen(decimals);
    case Unit::second: return static_cast<double>(count);
    case Unit::minute: return static_cast<double>(count) * kMinute;
    case Unit::hour: return static_cast<double>(count) * kHour;
    case Unit::day: return static_cast<double>(count) * kDay;
    case Unit::week: return static_cast<double>(count) * kWeek;
    case Unit::month: return static_cast<double>(count) * 28 * kDay;
    case Unit::year: return static_cast<double>(count) * 365 * kDay;
  }
  return 1.0;
}

// The order matters: choose takes the first step that fits and, for a clock, stops at the first
// unit above hours. A new step belongs at its place by length.
const std::vector<Step>& ladder() {
  static const std::vector<Step> steps = [] {
    std::vector<Step> s;
    for (int d = 9; d >= 1; --d) {
      for (const std::int64_t m : {1, 2, 5}) s.push_back({Unit::subsecond, m, d});
    }
    for (const std::int64_t n : {1, 2, 5, 10, 15, 30}) s.push_back({Unit::second, n, 0});
    for (const std::int64_t n : {1, 2, 5, 10, 15, 30}) s.push_back({Unit::minute, n, 0});
    for (const std::int64_t n : {1, 2, 3, 6, 12}) s.push_back({Unit::hour, n, 0});
    for (const std::int64_t n : {1, 2}) s.push_back({Unit::day, n, 0});
    s.push_back({Unit::week, 1, 0});
    for (const std::int64_t n : {1, 2, 3, 6}) s.push_back({Unit::month, n, 0});
    for (const std::int64_t n : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}) s.push_back({Unit::year, n, 0});
    return s;
  }();
  return steps;
}

std::vector<double> ticksOf(double lo, double hi, const Step& step, std::size_t most) {
  if (!(hi >= lo) || !std::isfinite(lo) || !std::isfinite(hi)) return {};
  // Parts of a second too fine for the doubles this far from 1970: uneven ticks.
  const double far = std::max(std::fabs(lo), std::fabs(hi));
  // Near 1.7e9 seconds neighbouring doubles lie about 2.4e-7 apart, and 64 times that is about
  // 1.5e-5, so a step of 10 microseconds gives no ticks there and one of 20 does.
  if (step.seconds() < 64 * (std::nextafter(far, INFINITY) - far)) return {};
  switch (step.unit) {
    case Unit::subsecond: {
      // From the whole second below lo, so that k stays small.
      const double base = std::floor(lo);
      return evenTicks(lo, hi, step.seconds(), base, most);
    }
    // Counted from a Monday, because whole weeks from 1970-01-01 would fall on Thursdays.
    case Unit::week: return evenTicks(lo, hi, step.seconds(), kFirstMonday, most);
    case Unit::month: return calendarTicks(lo, hi, step.count, most);
    case Unit::year: return calendarTicks(lo, hi, step.count * 12, most);
    default: return evenTicks(lo, hi, step.seconds(), 0.0, most);
  }
}

std::string labelOf(double at, const Step& step, ColumnKind kind, bool first) {
  // A tick lies on a round time: the whole second and the step's digits of
  // a fraction, rounded, the doubles' error this far from 1970 aside.
  double whole = std::floor(at);
  long long digits = 0;
  if (step.unit == Unit::subsecond) {
    long long full = 1;
    for (int k = 0; k < step.decimals; ++k) full *= 10;
    digits = std::llround((at - whole) * static_cast<double>(full));
    // Rounding can fill up the second: 9.9999999996 at 3 decimals gives 1000 of 1000, which
    // carries over to 10 and .000.
    if (digits >= full) {
      whole += 1;
      digits -= full;
    }
  } else {
    whole = std::round(at);
  }
  // Hours are not wrapped at 24, so 90000 seconds read 25:00 and an axis longer than a day keeps
  // rising.
  if (kind == ColumnKind::clock) {
    const auto sod = static_cast<long long>(whole);
    const long long h = sod / 3600, m = sod / 60 % 60, s = sod % 60;
    if (step.unit == Unit::subsecond) {
      if (first) return text("%02lld:%02lld:%02lld.%0*lld", h, m, s, step.decimals, digits);
      if (digits == 0 && s == 0) return text("%02lld:%02lld", h, m);
      return text("%02lld.%0*lld", s, step.decimals, digits);
    }
    if (step.unit == Unit::second) return text("%02lld:%02lld:%02lld", h, m, s);
    return text("%02lld:%02lld", h, m);
  }
  timefield::Civil c{};
  if (!timefield::civilOf(whole, c)) return {};
  // The string is held in a variable because month points into it until the label is written.
  const std::string monthName = language::shown(kMonths[(c.month - 1) % 12]);
  const char* month = monthName.c_str();
  const bool midnight = c.hour == 0 && c.minute == 0 && c.second == 0;
  switch (step.unit) {
    case Unit::subsecond:
      if (first)
        return text("%04d-%02u-%02u %02d:%02d:%02d.%0*lld", c.year, c.month, c.day, c.hour, c.minute, c.second,
                    step.decimals, digits);
      if (digits == 0 && c.second == 0) return text("%02d:%02d", c.hour, c.minute);
      return text("%02d.%0*lld", c.second, step.decimals, digits);
    case Unit::second:
      if (first) return text("%04d-%02u-%02u %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
      if (midnight) return text("%s %02u", month, c.day);
      return text("%02d:%02d:%02d", c.hour, c.minute, c.second);
    case Unit::minute:
    case Unit::hour:
      if (first) return text("%04d-%02u-%02u %02d:%02d", c.year, c.month, c.day, c.hour, c.minute);
      if (midnight) return text("%s %02u", month, c.day);
      return text("%02d:%02d", c.hour, c.minute);
    case Unit::day:
    case Unit::week:
      if (first) return text("%04d-%02u-%02u", c.year, c.month, c.day);
      if (c.month == 1 && c.day == 1) return text("%04d", c.year);
      return text("%s %02u", month, c.day);
    // Month and year labels already say their whole date, so the first tick needs no longer form.
    case Unit::month: return text("%04d-%02u", c.year, c.month);
    case Unit::year: return text("%04d", c.year);
  }
  return {};
}

// An hour across 800 pixels has 0.22 pixels per second. Steps up to 15 s make over 200 intervals;
// 30 s gives under 7 pixels, and if labels need 60, the 5 min step is the first to do, with about
// 67.
Ticks choose(double lo, double hi, double pixelsPerSecond, ColumnKind kind,
             const std::function<double(std::string_view)>& needed) {
  Ticks out;
  if (!(hi > lo) || !(pixelsPerSecond > 0) || !std::isfinite(lo) || !std::isfinite(hi)) return out;
  constexpr std::size_t kMost = 200;
  for (const Step& step : ladder()) {
    // A time of day alone has no calendar: hours are its largest unit.
    if (kind == ColumnKind::clock && step.unit > Unit::hour) break;
    const double size = step.seconds();
    // A cheap test ahead of the costly one: steps that are far too dense are passed over before
    // any label is written or measured.
    if ((hi - lo) / size > static_cast<double>(kMost) || size * pixelsPerSecond < 4) continue;
    const std::vector<double> at = ticksOf(lo, hi, step, kMost);
    // Either no tick of this step falls in the range or the step is too fine for doubles here; a
    // coarser one may still do.
    if (at.empty()) continue;
    std::vector<Tick> ticks;
    double room = 0;
    for (std::size_t k = 0; k < at.size(); ++k) {
      ticks.push_back({at[k], labelOf(at[k], step, kind, k == 0)});
      // The first label may carry the date and be much longer, so it is left out of the measure;
      // counting it would force coarser steps on the whole axis.
      if (k > 0) room = std::max(room, needed(ticks.back().label));
    }
    // A lone tick has no later label to measure, so its short form stands in.
    if (at.size() == 1) room = needed(labelOf(at[0], step, kind, false));
    if (size * pixelsPerSecond >= room) {
      out.step = step;
      out.ticks = std::move(ticks);
      return out;
    }
  }
  // Wider than the ladder: the clock's hours go on in whole days.
  if (kind == ColumnKind::clock) {
    // The day count doubles from 1 up to 524288. The unit stays hours, so labels keep the clock
    // form, such as 48:00, and no calendar date appears.
    for (std::int64_t days = 1; days <= 1000000; days *= 2) {
      const Step step{Unit::hour, 24 * days, 0};
      if ((hi - lo) / step.seconds() > static_cast<double>(kMost)) continue;
      const std::vector<double> at = ticksOf(lo, hi, step, kMost);
      double room = 0;
      for (const double t : at) room = std::max(room, needed(labelOf(t, step, kind, false)));
      if (step.seconds() * pixelsPerSecond < room) continue;
      out.step = step;
      for (std::size_t k = 0; k < at.size(); ++k) out.ticks.push_back({at[k], labelOf(at[k], step, kind, k == 0)});
      return out;
    }
  }
  return out;
}

}  // namespace timeaxis
