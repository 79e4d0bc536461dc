// The command line of the window program: corvala [OPTIONS] [FILE...].
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/datafiles.h"
#include "plot/plotsettings.h"
#include "plot/rolling.h"

struct AStartOptions {
  std::vector<int> columns;  // drawn at start; empty: as always (column 1)
  std::int64_t poolSize = 0;  // 0: the build's
  bool noSettings = false;
  datafile::Separator separator = datafile::Separator::automatic;  // of the files, drops and Open
  timefield::Choice timeFormat;  // how times are read in them
  int abscissa = datafile::RowShape::kFirst;  // --x: a column from 1, or the row number
  bool follow = false;  // the last file named (else the current one) is followed
  std::optional<ASeriesStyle> style;  // --style; else the remembered one
  std::optional<ARangeFit> fit;  // --fit; else the remembered one
  ARollingChoice rolling;  // --last N or --span D: what following holds
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
};

// The arguments Qt takes for itself (-platform NAME, -style=NAME, -reverse,
// ...), which the program's own options leave alone. "--style" followed by
// one of the series styles is the program's own.
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& args);
// The arguments without the program's own "--style STYLE", for Qt, which
// would take it for a widget style.
std::vector<std::string> withoutSeriesStyle(const std::vector<std::string>& args);

// Fills options from the arguments (Qt's own already left out). Returns ""
// or what is wrong, as one line without the program's name.
std::string parseStartOptions(const std::vector<std::string>& args, AStartOptions& options);

const char* startUsageText();
