// Whether an axis shows numbers or times, as the store's columns say: the
// axes, the readout, the heading and the Axis dialog ask here, never the values.
#pragma once

#include "plot/timefield.h"

class APlotStore;

// The horizontal axis: times when the abscissa of every set that has rows
// is a time column (times of day when all are), else numbers; a time set
// beside a number set is drawn on an axis of numbers.
timefield::ColumnKind abscissaKind(const APlotStore& store);
// The vertical axis: times when every ordinate column drawn of those sets
// is one (with none drawn, every ordinate column).
timefield::ColumnKind ordinateKind(const APlotStore& store);
