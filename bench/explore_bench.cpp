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
#include "platform/raster.h"
#include "plotview.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::int64_t kMillion = 1000000;

// A renderer whose drawing loop counts the passes that finished and those a
// new request cut short.
class CountingRenderer : public APlotRenderer {
 public:
  void loop(IPresSpaceHandle hps) {
    for (;;) {
      std::int32_t msg = ThreadMsg.load();
      if (msg == TM_STOP) return;
      if (msg == TM_REDRAW && ThreadMsg.compare_exchange_strong(msg, static_cast<std::int32_t>(TM_IDLE))) {
        const POINTL p0{4, 4}, corner{bench::kWidth + 3, bench::kHeight + 3};
        GpiMove(hps, &p0);
        GpiSetColor(hps, CLR_BLACK);
        GpiBox(hps, DRO_FILL, &corner, 0, 0);
        drawHeadings(hps);
        busy.store(true);
        const bool whole = drawGraph(hps);
        busy.store(false);
        if (whole) {
          finished.fetch_add(1);
          lastFinished.store(Clock::now().time_since_epoch().count());
        } else {
          abandoned.fetch_add(1);
        }
        done.fetch_add(1);
        done.notify_all();
        continue;
      }
      if (msg != TM_REDRAW) ThreadMsg.wait(msg);
    }
  }
  void waitDone(std::uint32_t n) {
    for (std::uint32_t seen = done.load(); seen < n; seen = done.load()) done.wait(seen);
  }
  // Until no request waits and no pass runs.
  void waitIdle() {
    while (ThreadMsg.load() == TM_REDRAW || busy.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::atomic<bool> busy{false};
  std::atomic<std::uint32_t> done{0};
  std::atomic<std::uint32_t> finished{0};
  std::atomic<std::uint32_t> abandoned{0};
  std::atomic<Clock::rep> lastFinished{0};
};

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
  CountingRenderer renderer;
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
    thread = std::thread([this] { renderer.loop(&surface); });
  }
  ~Setup() {
    renderer.SetThreadMessage(TM_STOP);
    thread.join();
  }
  APlotView view() const {
    const APlotSettings s = renderer.plotSettings();
    return {s.x, s.y};
  }
  void show(const APlotView& v) {
    APlotSettings s = renderer.plotSettings();
    s.x = v.x;
    s.y = v.y;
    renderer.setPlotSettings(s);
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
    const std::uint32_t target = setup.renderer.done.load() + 1;
    const auto start = Clock::now();
    setup.show(next);
    setup.renderer.waitDone(target);
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    worst = std::max(worst, s);
    state.SetIterationTime(s);
  }
  state.counters["points"] = static_cast<double>(setup.points);
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["abandoned"] = setup.renderer.abandoned.load();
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
    const std::uint32_t f0 = setup.renderer.finished, a0 = setup.renderer.abandoned, d0 = setup.renderer.done;
    const auto start = Clock::now();
    for (int i = 1; i <= kMoves; ++i) {
      APlotView next = from;
      next.x = panned(setup.axis(from.x, true), i).value_or(from.x);
      next.y = panned(setup.axis(from.y, false), i % 40 - 20).value_or(from.y);
      setup.show(next);
      std::this_thread::sleep_until(start + i * kMove);
    }
    const auto lastMove = Clock::now() - kMove;
    // The last request's pass is the last to finish.
    setup.renderer.waitIdle();
    const Clock::time_point seen{Clock::duration(setup.renderer.lastFinished.load())};
    lag += std::chrono::duration<double>(seen - lastMove).count();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    finished += setup.renderer.finished - f0;
    abandoned += setup.renderer.abandoned - a0;
    passes += setup.renderer.done - d0;
    setup.show(from);
    setup.renderer.waitIdle();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["points"] = static_cast<double>(setup.points);
  state.counters["started_per_s"] = passes / seconds;
  state.counters["finished_per_s"] = finished / seconds;
  state.counters["abandoned_per_s"] = abandoned / seconds;
  state.counters["lag_ms"] = lag / runs * 1e3;
}
BENCHMARK(BM_ContinuousDrag)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
