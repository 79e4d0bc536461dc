// What the plot settings cost a pass over a full store: the plain pass, the
// pass with title, labels and ticks, and the pass against a fixed range that
// cuts every series at the box. Also taking a copy of the plot for printing.
#include <benchmark/benchmark.h>

#include <cmath>

#include "surfaces/raster.h"
#include "bench_support.h"
#include "plot/plotrender.h"

namespace {

using bench::fillStore;
using bench::kHeight;
using bench::kWidth;

enum Kind { plain, texts, clipped };

void BM_Pass(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  APlotRenderer store;
  store.setPlotSize({kWidth, kHeight});
  store.setRetracePauses(false);
  fillStore(store, 10);
  APlotSettings s;
  if (kind != plain) {
    s.title = "A title of some length";
    s.xLabel = "time (s)";
    s.yLabel = "volts";
    s.ticks = true;
  }
  // Half the values lie outside: every series leaves the box and comes back.
  if (kind == clipped) s.y = {true, -4.5, 4.5};
  store.setPlotSettings(s);
  RasterPresSpace surface(kWidth + 8, kHeight + 8);
  for (auto _ : state) store.drawPass(&surface);
  state.SetItemsProcessed(state.iterations() * (APlotStore::kPool / 10) * 9);
}
BENCHMARK(BM_Pass)->Arg(plain)->Arg(texts)->Arg(clipped)->ArgName("kind")->Unit(benchmark::kMicrosecond);

// What the first thread spends when Print is chosen: a copy of the store.
void BM_CopyForPrinting(benchmark::State& state) {
  APlotRenderer store, copy;
  store.setPlotSize({kWidth, kHeight});
  fillStore(store, 10);
  for (auto _ : state) copy.copyFrom(store);
}
BENCHMARK(BM_CopyForPrinting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
