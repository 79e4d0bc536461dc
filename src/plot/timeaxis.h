// The ticks of a time axis: round times (seconds to centuries) as far apart
// as their labels need, and the shortest labels that tell them apart, the
// date written once on the first. Pure functions of the range on show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/timefield.h"

namespace timeaxis {

enum class Unit : std::uint8_t { subsecond, second, minute, hour, day, week, month, year };

// count units apart; a subsecond step is count * 10^-decimals seconds.
struct Step {
  Unit unit = Unit::second;
  std::int64_t count = 1;
  int decimals = 0;
  // Its length in seconds (the shortest month or year for those).
  double seconds() const;
  bool operator==(const Step&) const = default;
};

// Every step tried, finest first: 1 ns to 500 ms, 1 s to 30 s, 1 min to
// 30 min, 1 h to 12 h, 1 and 2 days, a week (from Monday), 1 to 6 months,
// 1 year to 5000.
const std::vector<Step>& ladder();

// The ticks of one step in lo..hi, ends included; empty when there would be
// more than most.
std::vector<double> ticksOf(double lo, double hi, const Step& step, std::size_t most = 200);

// A tick's label: 13:45 (at midnight the day, Jan 06), Jan 05 (on the first
// of January the year), 2024-01, 2024; 02.250 for parts of a second (at a
// whole minute 13:46). The first label on the axis also carries the date
// (2024-01-05 13:45) unless the label already says all of it. A time of day
// alone never shows a date.
std::string labelOf(double at, const Step& step, timefield::ColumnKind kind, bool first);

struct Tick {
  double at;
  std::string label;
};
struct Ticks {
  Step step;
  std::vector<Tick> ticks;
};
// The finest step of the ladder whose ticks lie at least needed(label)
// pixels apart for every label but the first, with pixelsPerSecond the
// axis' scale. No ticks for an empty or reversed range.
Ticks choose(double lo, double hi, double pixelsPerSecond, timefield::ColumnKind kind,
             const std::function<double(std::string_view)>& needed);

}  // namespace timeaxis
