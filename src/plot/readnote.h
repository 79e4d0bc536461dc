// How a file was read, said to the user: the same words in corvala-plot's
// --verbose and in the window's File information.
#pragma once

#include <cstdint>
#include <string>

#include "plot/datafiles.h"
#include "plot/detect.h"

class APlotStore;

namespace datafile {

// What detection understood and the abscissa taken: "separator comma, text
// columns 1 skipped, names row, abscissa column 2" (columns counted in the
// file from 1), or "abscissa the row number".
std::string howRead(const Detection& d, const RowShape& shape);
// Keeps howRead as the set's read note.
void noteHowRead(APlotStore& store, int set, const Detection& d, const RowShape& shape);
// The cells of a set that are gaps (missing values, the cells short rows lack).
std::int64_t gapsIn(const APlotStore& store, int set);
// The set's line: how it was read (its read note), then its rows, columns
// and gaps: "separator tab, abscissa column 1; 2 rows of 3 columns, 1 missing values".
std::string readSummary(const APlotStore& store, int set);

}  // namespace datafile
