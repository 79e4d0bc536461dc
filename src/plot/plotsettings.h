// What the user has set for the plot besides the columns: a title, axis
// labels, fixed axis ranges and tick marks. Kept for the run; the defaults
// leave the picture as it has always been.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plot/timefield.h"

// One axis: its range from the data, or a fixed one from lo to hi (lo < hi,
// both finite; on a logarithmic axis both above 0). A logarithmic axis
// spaces powers of ten evenly and leaves out values at or below 0.
struct AAxisRange {
  bool fixed = false;
  double lo = 0.0;
  double hi = 1.0;
  bool logarithmic = false;
  bool operator==(const AAxisRange&) const = default;
};

struct APlotSettings {
  std::string title;   // centred at the top of the plot; empty draws nothing
  std::string xLabel;  // along the horizontal axis
  std::string yLabel;  // along the vertical axis
  AAxisRange x;
  AAxisRange y;
  bool ticks = false;  // tick marks with numbers along the bottom and left edges
  bool legend = false;  // a box at the top right naming each series drawn
  bool operator==(const APlotSettings&) const = default;
};

// A number as the user types it in a dialog: a point is the decimal
// separator whatever the locale, an exponent is allowed, blanks around it are
// ignored. Nothing else may follow.
std::optional<double> parseNumber(std::string_view text);

// The text a dialog shows for a number: the shortest that reads back the
// same, with a decimal point.
std::string formatNumber(double v);

// Why the two texts typed for a fixed range of the named axis ("horizontal",
// "vertical") cannot be used, as one sentence for the user; empty when they
// can, and then range holds them.
std::string fixedRangeProblem(std::string_view axis, std::string_view loText, std::string_view hiText,
                              AAxisRange& range);

// The same for an axis of times (kind time or clock): each end a time as the
// readout writes it (2024-01-05 13:00, 13:45:02) or a number of seconds
// since 1970. A logarithmic scale is refused for it.
std::string fixedRangeProblem(std::string_view axis, std::string_view loText, std::string_view hiText,
                              AAxisRange& range, timefield::ColumnKind kind);
// A time as a person types it: any of the usual forms of a data file (a
// date alone, a date and a time, a time of day on an axis of times of day)
// or a plain number of seconds.
std::optional<double> parseTimeText(std::string_view text, timefield::ColumnKind kind);
// An end of an axis as a dialog shows it: formatNumber, or for an axis of
// times the time to the second (to the minute, the day when it is whole).
std::string formatAxisEnd(double v, timefield::ColumnKind kind);
// Why an axis of that kind cannot have a logarithmic scale (empty when it can).
std::string logarithmicProblem(std::string_view axis, timefield::ColumnKind kind);
