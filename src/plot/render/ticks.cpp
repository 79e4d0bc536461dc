// The ticks of an axis (see ticks.h): steps of 1, 2 or 5 times a power of
// ten, or powers of ten on a logarithmic axis, and their numbers. Calls the
// axis and the text measures.
#include "plot/render/ticks.h"

#include <charconv>
#include <cmath>

#include "plot/render/text.h"
#include "plot/timeaxis.h"

namespace render {

namespace {

// A tick's number: as many decimals as the step has, in scientific form when
// the numbers are very large or the step very small. Never a decimal comma.
std::string tickText(double v, const Step& step, double largest) {
  v += 0.0;  // no "-0"
  char digits[kNumber];
  std::to_chars_result r{};
  if (step.exponent < -5 || largest >= 1e7) {
    const int magnitude = largest > 0 ? static_cast<int>(std::floor(std::log10(largest))) : 0;
    const int precision = std::clamp(magnitude - step.exponent + 1, 1, 17);
    r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, precision);
  } else {
    r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, std::max(0, -step.exponent));
  }
  return r.ec == std::errc{} ? std::string(digits, r.ptr) : std::string();
}

// A power of ten as a tick's number: plain while that is short, else 1eN.
std::string powerText(double exponent) {
  const int n = static_cast<int>(std::lround(exponent));
  if (n < -5 || n > 6) return "1e" + std::to_string(n);
  char digits[kNumber];
  const auto r = std::to_chars(digits, digits + sizeof digits, std::pow(10.0, n), std::chars_format::fixed,
                               std::max(0, -n));
  return r.ec == std::errc{} ? std::string(digits, r.ptr) : std::string();
}

}  // namespace

std::string TickRun::text(double k) const {
  return powers ? powerText(k * step.size) : tickText(k * step.size, step, largest);
}

namespace {

constexpr double kMostTicks = 200;

// Every power of ten, or every second, fifth, tenth ... where they would crowd.
TickRun powerTicksFor(const Axis& axis, bool across) {
  TickRun run;
  run.powers = true;
  const double perDecade = axis.span() / (axis.hi() - axis.lo());
  for (const double m : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
    run.step = {m, 0};
    run.first = std::ceil(axis.lo() / m - 1e-9);
    run.last = std::floor(axis.hi() / m + 1e-9);
    if (!(run.last - run.first < kMostTicks)) continue;
    double needed = 16;
    if (across) needed = (std::max(charsIn(run.text(run.first)), charsIn(run.text(run.last))) + 2) * kAdvance;
    if (m * perDecade >= needed) return run;
  }
  run.last = run.first - 1;
  return run;
}

}  // namespace

TickRun ticksFor(const Axis& axis, bool across) {
  TickRun run;
  if (axis.flat() || axis.span() < 1) return run;
  if (axis.logarithmic()) return powerTicksFor(axis, across);
  const double range = axis.hi() - axis.lo();
  const double perUnit = axis.span() / range;
  run.largest = std::max(std::fabs(axis.lo()), std::fabs(axis.hi()));
  // Start a little below the finest step that could fit and grow it until
  // the ticks are far enough apart for their numbers.
  const double finest = range / axis.span();
  if (!(finest > 0) || !std::isfinite(finest)) return run;
  int e = static_cast<int>(std::floor(std::log10(finest)));
  for (int tries = 0; tries < 40; ++e) {
    for (const double m : {1.0, 2.0, 5.0}) {
      ++tries;
      const Step step{m * std::pow(10.0, e), e};
      if (!(step.size > 0) || !std::isfinite(step.size)) continue;
      // A tick on an end of the range stays, whatever the rounding.
      const double first = std::ceil(axis.lo() / step.size - 1e-9);
      const double last = std::floor(axis.hi() / step.size + 1e-9);
      if (!(last - first < kMostTicks)) continue;
      // Numbers so large against the range that k and k + 1 are one number:
      // no steps to mark.
      if (!(first + 1 > first)) return run;
      run.step = step;
      run.first = first;
      run.last = last;
      double needed = 16;  // numbers one above the other: a line of text and some air
      if (across) {
        const auto wide = std::max(charsIn(run.text(first)), charsIn(run.text(last)));
        needed = (wide + 2) * kAdvance;
      }
      if (step.size * perUnit >= needed) return run;
    }
  }
  run.last = run.first - 1;
  return run;
}

std::vector<Mark> marksFor(const Axis& axis, bool across, timefield::ColumnKind kind) {
  std::vector<Mark> marks;
  if (kind != timefield::ColumnKind::number && !axis.logarithmic()) {
    if (axis.flat() || axis.span() < 1) return marks;
    const auto needed = [across](std::string_view label) {
      return across ? static_cast<double>((charsIn(label) + 2) * kAdvance) : 16.0;
    };
    const timeaxis::Ticks t =
        timeaxis::choose(axis.lo(), axis.hi(), axis.span() / (axis.hi() - axis.lo()), kind, needed);
    for (const timeaxis::Tick& tick : t.ticks) marks.push_back({tick.at, tick.label});
    if (!marks.empty()) marks.front().shorter = timeaxis::labelOf(marks.front().at, t.step, kind, false);
    return marks;
  }
  const TickRun run = ticksFor(axis, across);
  for (int n = 0; n <= run.last - run.first; ++n) {
    const double k = run.first + n;
    marks.push_back({k * run.step.size, run.text(k)});
  }
  return marks;
}

}  // namespace render
