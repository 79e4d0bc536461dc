// The corvala-plot command line that draws a picture the window shows: its
// files, columns, size and plot settings, quoted for a POSIX shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/datafiles.h"
#include "plot/plotsettings.h"
#include "plot/timefield.h"

struct APlotCommand {
  struct File {
    std::string path;  // as it can be opened from anywhere: absolute
    datafile::Separator separator = datafile::Separator::automatic;
    timefield::Choice timeFormat;  // how its times were read
  };
  std::vector<File> files;   // the first read as Open reads it, the rest imported
  std::vector<int> columns;  // global columns drawn, from 1
  int width = 0;             // of the picture, in pixels
  int height = 0;
  APlotSettings settings;
  // Whether each axis shows numbers or times: a fixed range of times is written as times.
  timefield::ColumnKind xKind = timefield::ColumnKind::number;
  timefield::ColumnKind yKind = timefield::ColumnKind::number;
  std::string output;        // the picture to write
};

// A word as the shell reads it back unchanged: as it is when it holds only
// characters the shell leaves alone, else in single quotes (a quote inside
// as '\'').
std::string shellQuoted(std::string_view word);

// The command line, or "" with why (one sentence for the user) when
// corvala-plot cannot draw that picture.
std::string plotCommandLine(const APlotCommand& command, std::string& why);
