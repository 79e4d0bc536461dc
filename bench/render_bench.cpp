// Drawing speed: one pass over a full store into the raster surface, the raw
// line rate of the surface, and what the drawing thread costs while idle.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "platform/dos.h"
#include "surfaces/raster.h"
#include "platform/thread.h"
#include "bench_support.h"
#include "plot/plotrender.h"

namespace {

using bench::fillStore;
using bench::kHeight;
using bench::kWidth;

void BM_PassFullStore(benchmark::State& state) {
  const int cols = static_cast<int>(state.range(0));
  APlotRenderer store;
  store.setPlotSize({kWidth, kHeight});
  store.setRetracePauses(false);
  fillStore(store, cols);
  RasterPresSpace surface(kWidth + 8, kHeight + 8);
  for (auto _ : state) store.drawPass(&surface);
  const std::int64_t points = (APlotStore::kPool / cols) * (cols - 1);
  state.SetItemsProcessed(state.iterations() * points);
  state.counters["points"] = static_cast<double>(points);
}
// 2 columns: one series of 2000 points; 10 columns: nine series of 400.
BENCHMARK(BM_PassFullStore)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

// A dense series as the surface sees it: a million short lines.
void BM_RasterShortLines(benchmark::State& state) {
  RasterPresSpace surface(kWidth + 8, kHeight + 8);
  surface.setColor(CLR_RED);
  constexpr int kLines = 1000000;
  for (auto _ : state) {
    surface.move({4, 200});
    for (int i = 0; i < kLines; ++i) {
      const auto x = static_cast<std::int32_t>(4 + (i * kWidth) / kLines);
      const auto y = static_cast<std::int32_t>(204 + 190 * std::sin(i * 0.001));
      surface.line({x, y});
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RasterShortLines)->Unit(benchmark::kMillisecond);

double threadCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The drawing thread as the program runs it (idle class, blocked in the
// loop) for ten seconds with nothing to draw; reports its own CPU time.
class IdleLoop : public IThreadFn {
 public:
  IdleLoop(APlotRenderer& store, IPresSpaceHandle hps) : store_(store), hps_(hps) {}
  void run() override {
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0);
    const double start = threadCpuSeconds();
    store_.drawingLoop(hps_);
    cpu = threadCpuSeconds() - start;
  }
  double cpu = 0;

 private:
  APlotRenderer& store_;
  IPresSpaceHandle hps_;
};

void BM_IdleDrawingThreadCpu(benchmark::State& state) {
  for (auto _ : state) {
    APlotRenderer store;
    store.setPlotSize({kWidth, kHeight});
    RasterPresSpace surface(kWidth + 8, kHeight + 8);
    auto loop = std::make_shared<IdleLoop>(store, &surface);
    IThread thread;
    const auto start = std::chrono::steady_clock::now();
    thread.start(loop);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    store.SetThreadMessage(TM_STOP);
    TID id = thread.id();
    DosWaitThread(&id, DCWW_WAIT);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["thread_cpu_us"] = loop->cpu * 1e6;
  }
}
BENCHMARK(BM_IdleDrawingThreadCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
