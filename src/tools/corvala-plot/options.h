// The command line of corvala-plot.
#pragma once

#include <string>
#include <vector>

#include "plot/datafiles.h"

enum class PlotFormat { png, svg, pdf };

struct PlotOptions {
  std::vector<int> columns;  // global columns to draw, as the column dialog numbers them
  int width = 800;           // size of the picture in pixels
  int height = 600;
  std::string output;
  PlotFormat format = PlotFormat::png;
  std::vector<std::string> files;
  datafile::Separator separator = datafile::Separator::automatic;  // for every file
  bool help = false;
  bool version = false;
};

// Columns the column dialog offers.
constexpr int kFirstColumn = 1;
constexpr int kLastColumn = 12;
// Smallest and largest picture side.
constexpr int kMinSide = 32;
constexpr int kMaxSide = 10000;

// Fills options from the arguments. Returns "" on success, else what is wrong,
// as one line without the program's name.
std::string parseOptions(const std::vector<std::string>& args, PlotOptions& options);

const char* usageText();
