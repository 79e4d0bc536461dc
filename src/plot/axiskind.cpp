#include "plot/axiskind.h"

#include <algorithm>
#include <cstdint>

#include "plot/plotstore.h"

namespace {

using timefield::ColumnKind;

// The kind all the columns share, number when they differ or there are none.
template <class Columns>
ColumnKind shared(const APlotStore& store, Columns&& columnsOf) {
  bool any = false;
  ColumnKind kind = ColumnKind::number;
  const int sets = std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets);
  for (int k = 0; k < sets; ++k) {
    if (store.Buf[k].maxRow <= 0) continue;
    bool differ = false;
    columnsOf(k, [&](int col) {
      const ColumnKind c = store.columnInfo(k, col).kind;
      if (!any) kind = c;
      differ = differ || c != kind;
      any = true;
    });
    if (differ) return ColumnKind::number;
  }
  return kind;
}

}  // namespace

ColumnKind abscissaKind(const APlotStore& store) {
  return shared(store, [](int, auto&& each) { each(0); });
}

ColumnKind ordinateKind(const APlotStore& store) {
  const auto drawn = [&store](int k, int col) {
    const std::int64_t g = std::int64_t{store.Buf[k].StartCol} + col;
    return g >= 0 && g < APlotStore::kFlags && store.checked[g] != 0;
  };
  // The columns drawn decide (a column of times drawn alone gets its axis of
  // times beside columns of numbers); with none drawn, every column does.
  bool anyDrawn = false;
  const int sets = std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets);
  for (int k = 0; k < sets && !anyDrawn; ++k) {
    if (store.Buf[k].maxRow <= 0) continue;
    for (int col = 1; col < store.Buf[k].maxCol && !anyDrawn; ++col) anyDrawn = drawn(k, col);
  }
  return shared(store, [&](int k, auto&& each) {
    for (int col = 1; col < store.Buf[k].maxCol; ++col)
      if (!anyDrawn || drawn(k, col)) each(col);
  });
}
