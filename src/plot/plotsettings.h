// What the user has set for the plot besides the columns: a title, axis
// labels, fixed axis ranges and tick marks. Kept for the run; the defaults
// leave the picture as it has always been.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gpi.h"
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

// How a series is drawn. Sweeps: points joined left to right, a step back
// starts a new sweep after the retrace pause. Lines: joined in file order
// whatever their abscissa. Points: a small mark each, one pixel where marks
// would cover each other. Steps: level from each point to the next one's
// abscissa, then up or down to it.
enum class ASeriesStyle { sweeps, lines, points, linesAndPoints, steps };

// The range an automatic axis takes: of every column held, or only of the
// columns drawn (and the abscissae of their sets).
enum class ARangeFit { every, drawn };

struct APlotSettings {
  std::string title;   // centred at the top of the plot; empty draws nothing
  std::string xLabel;  // along the horizontal axis
  std::string yLabel;  // along the vertical axis
  AAxisRange x;
  AAxisRange y;
  bool ticks = false;  // tick marks with numbers along the bottom and left edges
  bool legend = false;  // a box at the top right naming each series drawn
  ASeriesStyle style = ASeriesStyle::sweeps;
  ARangeFit fit = ARangeFit::every;
  ATheme theme = ATheme::dark;
  bool operator==(const APlotSettings&) const = default;
};

// The words for the choices above, as the command lines and the settings
// file spell them ("sweeps", "lines", "points", "lines-points", "steps";
// "every", "drawn"; "dark", "light"), and back; nullopt for any other word.
std::string_view styleWord(ASeriesStyle style);
std::optional<ASeriesStyle> styleFromWord(std::string_view word);
std::string_view fitWord(ARangeFit fit);
std::optional<ARangeFit> fitFromWord(std::string_view word);
std::string_view themeWord(ATheme theme);
std::optional<ATheme> themeFromWord(std::string_view word);
// Every style, in the order Set > Style offers them, with its menu text.
struct AStyleChoice {
  ASeriesStyle style;
  const char* text;
};
inline constexpr AStyleChoice kStyleChoices[] = {
    {ASeriesStyle::sweeps, "Sweeps"},
    {ASeriesStyle::lines, "Lines"},
    {ASeriesStyle::points, "Points"},
    {ASeriesStyle::linesAndPoints, "Lines and points"},
    {ASeriesStyle::steps, "Steps"},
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
// Which kind of time a text is when it is one (a date with or without a
// time of day, or a time of day alone).
std::optional<timefield::ColumnKind> timeKindOf(std::string_view text);
// The two ends of a range as a command line gives them: split at "..",
// else at the colon with numbers or times of one kind on either side
// (0:10, 2024-01-05 13:00:2024-01-06); a text with one colon is split
// there whatever its ends. False when no colon, or more than one, would do.
bool splitRange(std::string_view text, std::string_view& lo, std::string_view& hi);
// A fixed range as a command line gives it: "lo:hi" for numbers, an axis
// of times as "lo..hi" in ISO 8601 (to the same double when read back; the
// seconds where a time cannot say it so).
std::string rangeArgument(const AAxisRange& r, timefield::ColumnKind kind);
// Why an axis of that kind cannot have a logarithmic scale (empty when it can).
std::string logarithmicProblem(std::string_view axis, timefield::ColumnKind kind);
