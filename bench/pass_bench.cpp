// The drawing pass per point on large stores: one series of 1,000,000 and of
// 10,000,000 points (pools of their own size) into an 800 x 600 raster surface.
//   Exporter: through the column merge, on one thread.
//   ExporterThreads: the same on every core, as corvala-plot draws.
//   WindowJoined: through the column merge into a surface that notifies on
//     every call, as the window's drawing thread draws.
//   WindowEveryLine: every segment into that surface (the window before the merge).
//   Zoomed: the exporter path on a fixed range showing the middle half.
//   StyleExporter, StyleWindow: each series style, as the exporter and the
//     window's thread draw it.
//   StyleWindowDoubled: StyleWindow on a screen of doubled density (two
//     device pixels to each of the plot's, each way).
//   EveryRow, ZoomedEveryRow: WindowJoined and Zoomed taking every row, not
//     blocks from the summary (the pass as it was before the summaries).
//   FirstPass: the window's pass with its summary made afresh each time (on
//     every core, as the window makes it): the first picture after a read.
//   WheelStep: the window's pass after a wheel step, in and out by turns
//     about the middle of a zoomed view.
// The one-million, ten-million and hundred-million point cases:
//   pass_bench --benchmark_filter='EveryRow|WindowJoined|Zoomed|FirstPass|WheelStep'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "plot/plotrender.h"
#include "plot/workteam.h"
#include "surfaces/columnmerge.h"
#include "surfaces/raster.h"

namespace {

constexpr int kW = 800, kH = 600;

// A random walk with a slow swing, like the comparison's large file.
APlotRenderer& store(std::int64_t points) {
  static std::map<std::int64_t, std::unique_ptr<APlotRenderer>> made;
  auto& slot = made[points];
  if (!slot) {
    made.clear();  // one large store at a time
    auto& fresh = made[points];
    APlotStore::setDefaultPoolSize(std::max(APlotStore::defaultPoolSize(), 2 * points));
    fresh = std::make_unique<APlotRenderer>();
    APlotRenderer& r = *fresh;
    r.initialize();
    r.newBuffer();
    const auto n = static_cast<int>(std::min<std::int64_t>(points, r.poolSize() / 2));
    std::uint64_t seed = 6;
    double y = 0.0;
    for (int i = 0; i < n; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      y += static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5;
      r.appendPoint(i, 0, i);
      r.appendPoint(i, 1, y + 20 * std::sin(i / 20000.0));
    }
    r.endSet();
    r.checkCol(1);
    r.setRetracePauses(false);
    r.setPlotSize(ISize{kW - 8, kH - 8});
    return r;
  }
  return *slot;
}

void report(benchmark::State& state, const APlotRenderer& r) {
  const double points = r.Buf[0].maxRow;
  state.counters["points"] = points;
  state.counters["ns_per_point"] =
      benchmark::Counter(points * static_cast<double>(state.iterations()) * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// As the exporter draws: a fresh column joiner over the picture each pass.
void exportPasses(benchmark::State& state, APlotRenderer& r) {
  RasterPresSpace ps(kW, kH);
  for (auto _ : state) {
    ColumnMergePresSpace merge(ps);
    r.drawPass(&merge);
    merge.flush();
  }
}

void BM_Exporter(benchmark::State& state) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(APlotSettings{});
  exportPasses(state, r);
  report(state, r);
}

// As corvala-plot draws: a long series shared among every core.
void exportOnEveryCore(benchmark::State& state, const APlotSettings& settings) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(settings);
  r.setPassThreads(AWorkTeam::cores());
  exportPasses(state, r);
  r.setPassThreads(1);
  r.setPlotSettings(APlotSettings{});
  report(state, r);
}

void BM_ExporterThreads(benchmark::State& state) { exportOnEveryCore(state, APlotSettings{}); }

// The frame's surface tells the window after every call.
struct WindowSurface {
  RasterPresSpace ps;
  std::atomic<std::uint64_t> notices{0};
  explicit WindowSurface(int scale = 1) : ps(kW, kH, ATheme::dark, scale) {
    ps.setChangeNotifier([this] { notices.fetch_add(1, std::memory_order_relaxed); });
  }
};

// As the window draws: one joiner over the frame's surface for every pass.
void windowPasses(benchmark::State& state, APlotRenderer& r, int scale = 1) {
  WindowSurface w(scale);
  ColumnMergePresSpace merge(w.ps);
  for (auto _ : state) {
    r.drawPass(&merge);
    merge.flush();
  }
}

void BM_WindowJoined(benchmark::State& state) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(APlotSettings{});
  windowPasses(state, r);
  report(state, r);
}

void BM_EveryRow(benchmark::State& state) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(APlotSettings{});
  r.setSummaries(false);
  windowPasses(state, r);
  r.setSummaries(true);
  report(state, r);
}

void BM_FirstPass(benchmark::State& state) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(APlotSettings{});
  r.setPassThreads(AWorkTeam::cores());
  WindowSurface w;
  ColumnMergePresSpace merge(w.ps);
  for (auto _ : state) {
    r.setSummaries(false);
    r.setSummaries(true);
    r.drawPass(&merge);
    merge.flush();
  }
  r.setPassThreads(1);
  report(state, r);
  state.counters["summary_bytes"] = static_cast<double>(r.summaryBytes());
  state.counters["summary_share"] = static_cast<double>(r.summaryBytes()) / (2.0 * sizeof(double) * r.Buf[0].maxRow);
}

// A fixed range over the middle of the abscissae: half of them, or width of them about the centre.
APlotSettings middle(const APlotRenderer& r, double part) {
  APlotSettings s;
  const double n = r.Buf[0].maxRow;
  s.x.fixed = true;
  s.x.lo = n / 2 - n * part / 2;
  s.x.hi = n / 2 + n * part / 2;
  return s;
}

void BM_WheelStep(benchmark::State& state) {
  APlotRenderer& r = store(state.range(0));
  WindowSurface w;
  ColumnMergePresSpace merge(w.ps);
  bool in = false;
  for (auto _ : state) {
    in = !in;
    r.setPlotSettings(middle(r, in ? 0.4 : 0.5));
    r.drawPass(&merge);
    merge.flush();
  }
  r.setPlotSettings(APlotSettings{});
  report(state, r);
}

void BM_ZoomedEveryRow(benchmark::State& state) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(middle(r, 0.5));
  r.setSummaries(false);
  exportPasses(state, r);
  r.setSummaries(true);
  r.setPlotSettings(APlotSettings{});
  report(state, r);
}

void BM_WindowEveryLine(benchmark::State& state) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(APlotSettings{});
  WindowSurface w;
  for (auto _ : state) r.drawPass(&w.ps);
  report(state, r);
}

void BM_Zoomed(benchmark::State& state) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(middle(r, 0.5));
  exportPasses(state, r);
  report(state, r);
  r.setPlotSettings(APlotSettings{});
}

// Each series style (Args: points, style as Set > Style orders them): the
// exporter on every core, and the window's joined pass on its one thread.
APlotSettings styled(std::int64_t index) {
  APlotSettings s;
  s.style = kStyleChoices[static_cast<std::size_t>(index)].style;
  return s;
}

void styleName(benchmark::State& state) { state.SetLabel(std::string(styleWord(styled(state.range(1)).style))); }

void BM_StyleExporter(benchmark::State& state) {
  exportOnEveryCore(state, styled(state.range(1)));
  styleName(state);
}

void styleWindow(benchmark::State& state, int scale) {
  APlotRenderer& r = store(state.range(0));
  r.setPlotSettings(styled(state.range(1)));
  windowPasses(state, r, scale);
  r.setPlotSettings(APlotSettings{});
  styleName(state);
  report(state, r);
}

void BM_StyleWindow(benchmark::State& state) { styleWindow(state, 1); }
void BM_StyleWindowDoubled(benchmark::State& state) { styleWindow(state, 2); }

constexpr std::int64_t kMillion = 1'000'000;
BENCHMARK(BM_Exporter)->Arg(kMillion)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond);
// On every core the first thread's processor time is a part of the pass:
// ns per point by the clock.
BENCHMARK(BM_ExporterThreads)->Arg(kMillion)->Arg(10 * kMillion)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowJoined)->Arg(kMillion)->Arg(10 * kMillion)->Arg(100 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryRow)->Arg(kMillion)->Arg(10 * kMillion)->Arg(100 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPass)->Arg(kMillion)->Arg(10 * kMillion)->Arg(100 * kMillion)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelStep)->Arg(kMillion)->Arg(10 * kMillion)->Arg(100 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomedEveryRow)->Arg(kMillion)->Arg(10 * kMillion)->Arg(100 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowEveryLine)->Arg(kMillion)->Arg(10 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zoomed)->Arg(kMillion)->Arg(10 * kMillion)->Arg(100 * kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleExporter)
    ->ArgsProduct({{kMillion, 10 * kMillion}, {0, 1, 2, 3, 4}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleWindow)->ArgsProduct({{kMillion, 10 * kMillion}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleWindowDoubled)
    ->ArgsProduct({{kMillion, 10 * kMillion}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
