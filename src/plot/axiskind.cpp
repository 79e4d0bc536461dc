#include "plot/axiskind.h"

#include <algorithm>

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
  return shared(store, [&store](int k, auto&& each) {
    for (int col = 1; col < store.Buf[k].maxCol; ++col) each(col);
  });
}
