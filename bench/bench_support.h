// What the drawing benchmarks share: the plot size and a full store.
#pragma once

#include <cmath>

#include "plot/plotrender.h"

namespace bench {

constexpr long kWidth = 640;
constexpr long kHeight = 400;

// The whole pool in one set: kPool / cols rows of cols values, every series shown.
inline void fillStore(APlotRenderer& store, int cols) {
  store.initialize();
  store.newBuffer();
  const int rows = static_cast<int>(APlotStore::kPool / cols);
  for (int r = 0; r < rows; ++r) {
    store.appendPoint(r, 0, r);
    for (int c = 1; c < cols; ++c) store.appendPoint(r, c, std::sin(r * 0.01 * c) * c);
  }
  for (int c = 1; c < cols && c < APlotStore::kFlags; ++c) store.checkCol(static_cast<unsigned long>(c));
}

}  // namespace bench
