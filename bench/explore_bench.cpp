// Exploring against the drawing thread: how long a wheel step takes to its
// complete new picture, and what a continuous drag does (passes started,
// finished and abandoned each second, and how far the picture lags behind).
// The store holds one series: the whole default pool, or a million points
// in a build with a pool of at least two million values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "bench_support.h"
#include "surfaces/raster.h"
#include "plot/plotview.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kMillion = 1000000;

// Until no request waits and no pass runs.
void waitIdle(const APlotRenderer& r) {
  while (r.GetThreadMessage() == TM_REDRAW || r.isDrawing()) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

// One series: the whole pool, or a million points where the pool holds more.
std::int64_t fill(APlotRenderer& store) {
  store.initialize();
  store.newBuffer();
  const std::int64_t rows = std::min<std::int64_t>(APlotStore::kPool / 2, kMillion);
  for (std::int64_t r = 0; r < rows; ++r) {
    const double x = static_cast<double>(r) / static_cast<double>(rows) * 100.0;
    store.appendPoint(static_cast<int>(r), 0, static_cast<float>(x));
    store.appendPoint(static_cast<int>(r), 1, static_cast<float>(std::sin(x) * (1 + x / 10)));
  }
  store.checkCol(1);
  return rows;
}

struct Setup {
  APlotRenderer renderer;
  RasterPresSpace surface{bench::kWidth + 8, bench::kHeight + 8};
  std::thread thread;
  std::int64_t points = 0;
  explicit Setup(bool log) {
    renderer.setPlotSize({bench::kWidth, bench::kHeight});
    points = fill(renderer);
    if (log) {
      APlotSettings s;
      s.x.logarithmic = true;
      renderer.setPlotSettings(s);
    }
    thread = std::thread([this] { renderer.drawingLoop(&surface); });
  }
  ~Setup() {
    renderer.SetThreadMessage(TM_STOP);
    thread.join();
  }
  APlotView view() const {
    const APlotSettings s = renderer.plotSettings();
    return {s.x, s.y};
  }
  void show(const APlotView& v, bool following = false) {
    APlotSettings s = renderer.plotSettings();
    s.x = v.x;
    s.y = v.y;
    renderer.setPlotSettings(s);
    if (following)
      renderer.redrawWhenDone();
    else
      renderer.SetThreadMessage(TM_REDRAW);
  }
  AAxisView axis(const AAxisRange& r, bool abscissa) const {
    return AAxisView::of(shownRange(r, renderer, abscissa), abscissa ? bench::kWidth : bench::kHeight);
  }
};

// From a wheel notch (in, then out again, about a point left of the middle)
// to the complete new picture.
void BM_WheelStepToPicture(benchmark::State& state) {
  Setup setup(state.range(0) != 0);
  double worst = 0;
  int notch = 0;
  for (auto _ : state) {
    const APlotView now = setup.view();
    const int delta = (notch++ % 2 == 0) ? 120 : -120;
    APlotView next = now;
    next.x = zoomedAbout(setup.axis(now.x, true), 250, wheelFactor(delta)).value_or(now.x);
    next.y = zoomedAbout(setup.axis(now.y, false), 180, wheelFactor(delta)).value_or(now.y);
    const std::uint32_t target = setup.renderer.passes() + 1;
    const auto start = Clock::now();
    setup.show(next);
    setup.renderer.waitForPasses(target);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    worst = std::max(worst, s);
    state.SetIterationTime(s);
  }
  state.counters["points"] = static_cast<double>(setup.points);
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["abandoned"] = setup.renderer.passes() - setup.renderer.finishedPasses();
}
BENCHMARK(BM_WheelStepToPicture)->ArgName("log_x")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A drag of two seconds with the pointer moving every 8 ms (125 moves a
// second, as a busy mouse sends them): each move pans the view and asks for
// a pass. Reports the passes per second that finished (the frames seen) and
// were abandoned, and the lag from the last move to its finished picture.
void BM_ContinuousDrag(benchmark::State& state) {
  Setup setup(false);
  constexpr auto kMove = std::chrono::milliseconds(8);
  constexpr int kMoves = 250;
  double seconds = 0, lag = 0;
  std::uint32_t finished = 0, abandoned = 0, passes = 0;
  for (auto _ : state) {
    const APlotView from = setup.view();
    const std::uint32_t f0 = setup.renderer.finishedPasses(), d0 = setup.renderer.passes();
    const auto start = Clock::now();
    for (int i = 1; i <= kMoves; ++i) {
      APlotView next = from;
      next.x = panned(setup.axis(from.x, true), i).value_or(from.x);
      next.y = panned(setup.axis(from.y, false), i % 40 - 20).value_or(from.y);
      setup.show(next, state.range(0) != 0);
      std::this_thread::sleep_until(start + i * kMove);
    }
    const auto lastMove = Clock::now() - kMove;
    // The last request's pass is the last to finish.
    waitIdle(setup.renderer);
    lag += std::chrono::duration<double>(Clock::now() - lastMove).count();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    finished += setup.renderer.finishedPasses() - f0;
    passes += setup.renderer.passes() - d0;
    abandoned = passes - finished;
    setup.show(from);
    waitIdle(setup.renderer);
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["points"] = static_cast<double>(setup.points);
  state.counters["started_per_s"] = passes / seconds;
  state.counters["finished_per_s"] = finished / seconds;
  state.counters["abandoned_per_s"] = abandoned / seconds;
  state.counters["lag_ms"] = lag / runs * 1e3;
}
BENCHMARK(BM_ContinuousDrag)->ArgName("following")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
