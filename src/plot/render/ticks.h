// Where an axis' ticks go and what their numbers say. Calls nothing but the axis.
#pragma once

#include <string>
#include <vector>

#include "plot/timefield.h"

#include "plot/render/axis.h"

namespace render {

// Tick steps are 1, 2 or 5 times a power of ten.
struct Step {
  double size = 0.0;
  int exponent = 0;  // of its power of ten
};

// The ticks of one axis: the values k * step inside its range (on a
// logarithmic axis those are the powers of ten).
struct TickRun {
  Step step;
  double first = 0.0;  // k of the first tick
  double last = -1.0;  // k of the last
  double largest = 0.0;
  bool powers = false;
  std::string text(double k) const;
};

// The ticks of an axis, as far apart as their numbers need: across (the
// horizontal axis) by the numbers' widths, else by a line of text.
TickRun ticksFor(const Axis& axis, bool across);

// One tick: where it is in the axis' scale, and its number or time. The
// first time of an axis also carries its date; shorter is its label without
// it, for a plot too narrow for the whole one.
struct Mark {
  double at;
  std::string text;
  std::string shorter = {};
};
// The ticks of an axis of that kind: numbers as ticksFor gives them, or on
// an axis of times round times with their labels (a logarithmic axis of
// times has numbers).
std::vector<Mark> marksFor(const Axis& axis, bool across, timefield::ColumnKind kind);

}  // namespace render
