// The command line of corvala-plot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plot/cmdline.h"
#include "plot/datafiles.h"
#include "plot/picture.h"
#include "plot/plotsettings.h"

struct PlotOptions {
  std::vector<int> columns;  // global columns to draw, as the column dialog numbers them
  int width = 800;           // size of the picture in pixels
  int height = 600;
  std::string output;
  PictureFormat format = PictureFormat::png;
  std::vector<std::string> files;  // "-" is standard input
  std::int64_t poolSize = 0;       // values; 0 makes the pool fit the files
  APlotSettings settings;          // title, labels, ranges, scales, ticks, legend, style, fit, theme
  bool verbose = false;            // how each file was read, on standard error
  int abscissa = 0;                // datafile::RowShape::kFirst, kRowNumber or a column of the file (from 1)
  datafile::Separator separator = datafile::Separator::automatic;  // for every file
  timefield::Choice timeFormat;  // how times are read in every file
  // A range given as times ("lo..hi"), taken once the files show the axis holds times.
  std::string xTimes, yTimes;
  bool help = false;
  bool version = false;
};

using cmdline::kFirstColumn;
using cmdline::kLastColumn;
// Smallest and largest picture side.
constexpr int kMinSide = 32;
constexpr int kMaxSide = 10000;

// "A:B" or "A..B" as a fixed range of the named axis ("horizontal",
// "vertical"): two numbers, A below B, taken into range; or two times
// (a number of seconds for either end), handed back as "A..B" in times
// for takeTimeRange. "" or what is wrong.
std::string parseRange(std::string_view text, std::string_view axis, AAxisRange& range, std::string& times);
// A range of times from parseRange taken on an axis of that kind (numbers
// refuse it); an axis of times is refused a logarithmic scale. "" or what is wrong.
std::string takeTimeRange(const std::string& times, std::string_view axis, timefield::ColumnKind kind,
                          AAxisRange& range);

// A sentence as a one-line message: no full stop, lower case at the start.
std::string asMessage(std::string why);

// Fills options from the arguments. Returns "" on success, else what is wrong,
// as one line without the program's name.
std::string parseOptions(const std::vector<std::string>& args, PlotOptions& options);

const char* usageText();
