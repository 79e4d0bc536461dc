// The command line of corvala-plot.
#pragma once

#include <string>
#include <vector>

#include "plot/picture.h"

struct PlotOptions {
  std::vector<int> columns;  // global columns to draw, as the column dialog numbers them
  int width = 800;           // size of the picture in pixels
  int height = 600;
  std::string output;
  PictureFormat format = PictureFormat::png;
  bool legend = false;       // the legend box naming each series
  std::vector<std::string> files;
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
