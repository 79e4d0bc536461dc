// The Headings and Axis dialogs: what the user sets for the plot besides
// its columns. Each changes settings only when the user confirms with OK.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plot/plotsettings.h"
#include "plot/rolling.h"

class IWindow;

// Title and the labels of both axes. True on OK (settings then hold what was
// typed), false on Cancel (settings unchanged).
bool headingsDialog(IWindow* owner, APlotSettings& settings);

// For each axis an automatic or a fixed range, whether ticks are drawn, and
// whether an automatic range is that of every column or of those drawn.
// dataX and dataY are the data's extents, shown as a starting point for an
// axis that is still automatic (nullopt: no data yet). A fixed range is
// checked before OK is taken: not a number, not finite, or the lower end not
// below the upper one is refused with a sentence in the dialog. An axis of
// times (kindX, kindY) shows and takes its ends as times, and refuses a
// logarithmic scale. True on OK, false on Cancel (settings unchanged).
bool axisDialog(IWindow* owner, APlotSettings& settings, std::optional<AAxisRange> dataX,
                std::optional<AAxisRange> dataY, timefield::ColumnKind kindX = timefield::ColumnKind::number,
                timefield::ColumnKind kindY = timefield::ColumnKind::number);

// Set > Rolling window: what following holds, everything, the last rows
// (a whole number from 1) or the last span of the abscissa (90s, 10m, 2h,
// 1d or a plain number); a count or span that cannot be read is refused
// with a sentence in the dialog. True on OK, false on Cancel (choice unchanged).
bool rollingDialog(IWindow* owner, ARollingChoice& choice);

// Set > Columns' Abscissa button: the column of the file that is the
// abscissa, or the row number, or the first column of numbers as read by
// default. columns are the file's own (detection's): each with its name,
// those of words left out. True on OK (abscissa then holds the
// datafile::RowShape::x chosen), false on Cancel (unchanged).
struct AFileColumn {
  int number = 0;    // from 1, as --x counts
  std::string name;  // from the heading, "" for none
  bool words = false;
};
bool abscissaDialog(IWindow* owner, const std::vector<AFileColumn>& columns, int& abscissa);
// The columns of the file at path as it would be read now; empty when it
// cannot be opened (standard input, a pipe, a file gone).
std::vector<AFileColumn> fileColumns(const std::string& path);

// Dialog titles and field labels, for tests that stand in for the user.
inline constexpr const char* kHeadingsTitle = "Corvala Headings";
inline constexpr const char* kAxisTitle = "Corvala Axis";
inline constexpr const char* kDataRangeLabel = "~Data's range";
inline constexpr const char* kFitEvery = "of every column";
inline constexpr const char* kFitDrawn = "of the columns drawn";
inline constexpr const char* kRollingTitle = "Corvala Rolling Window";
inline constexpr const char* kAbscissaTitle = "Corvala Abscissa";
inline constexpr const char* kAbscissaLabel = "Abscissa";
inline constexpr const char* kAbscissaAsRead = "the first column of numbers (a log's time)";
inline constexpr const char* kAbscissaRowNumber = "the row number (1, 2, 3...)";
inline constexpr const char* kWordsLabel = "Columns of words, not drawn:";
inline constexpr const char* kKeepEverything = "Keep ~everything";
