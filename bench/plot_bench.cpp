// The exporter's drawing: one pass of a dense series into the raster surface,
// every line drawn versus the lines of each pixel column joined, and the PNG
// and SVG files written from it. Points: up to 1,000,000 (as many rows of two
// values as the pool holds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "surfaces/columnmerge.h"
#include "surfaces/png.h"
#include "surfaces/raster.h"
#include "surfaces/svg.h"
#include "plot/plotrender.h"

namespace {

constexpr int kW = 800, kH = 600;

APlotRenderer& dense() {
  static APlotRenderer* r = [] {
    auto* p = new APlotRenderer;
    p->initialize();
    p->newBuffer();
    const auto n = static_cast<int>(std::min<std::int64_t>(1'000'000, APlotStore::kPool / 2));
    double y = 0.0;
    for (int i = 0; i < n; ++i) {
      y += std::sin(i * 0.37) + 20.0 * std::sin(i / 20000.0) * 0.001;
      p->appendPoint(i, 0, i);
      p->appendPoint(i, 1, y);
    }
    p->checkCol(1);
    p->setRetracePauses(false);
    p->setPlotSize(ISize{kW - 8, kH - 8});
    return p;
  }();
  return *r;
}

void BM_RasterPassEveryLine(benchmark::State& state) {
  APlotRenderer& r = dense();
  RasterPresSpace ps(kW, kH);
  for (auto _ : state) r.drawPass(&ps);
  state.SetItemsProcessed(state.iterations() * r.Buf[0].maxRow);
}
BENCHMARK(BM_RasterPassEveryLine)->Unit(benchmark::kMillisecond);

void BM_RasterPassColumnsJoined(benchmark::State& state) {
  APlotRenderer& r = dense();
  RasterPresSpace ps(kW, kH);
  for (auto _ : state) {
    ColumnMergePresSpace merge(ps);
    r.drawPass(&merge);
  }
  state.SetItemsProcessed(state.iterations() * r.Buf[0].maxRow);
}
BENCHMARK(BM_RasterPassColumnsJoined)->Unit(benchmark::kMillisecond);

void BM_WritePng(benchmark::State& state) {
  APlotRenderer& r = dense();
  RasterPresSpace ps(kW, kH);
  {
    ColumnMergePresSpace merge(ps);
    r.drawPass(&merge);
  }
  const std::string path = "/tmp/corvala_plot_bench.png";
  for (auto _ : state) benchmark::DoNotOptimize(writePng(ps, path));
  std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

// The picture of a small file (1000 rows of three series, as bench/startup.sh
// draws): a few colours in long runs, encoded in memory.
void BM_EncodePngSmallPlot(benchmark::State& state) {
  APlotRenderer r;
  r.initialize();
  r.newBuffer();
  for (int i = 0; i < 1000; ++i) {
    r.appendPoint(i, 0, i);
    r.appendPoint(i, 1, std::sin(i / 50.0));
    r.appendPoint(i, 2, std::cos(i / 70.0) * 2);
    r.appendPoint(i, 3, (i % 100) / 25.0 - 2);
  }
  for (int c = 1; c <= 3; ++c) r.checkCol(static_cast<unsigned long>(c));
  r.setRetracePauses(false);
  r.setPlotSize(ISize{kW - 8, kH - 8});
  RasterPresSpace ps(kW, kH);
  {
    ColumnMergePresSpace merge(ps);
    r.drawPass(&merge);
  }
  std::vector<unsigned char> file;
  ps.withImage([&](const PixelImage& image) {
    for (auto _ : state) benchmark::DoNotOptimize(encodePng(image, file));
  });
  state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_EncodePngSmallPlot)->Unit(benchmark::kMicrosecond);

void BM_SvgPassAndSave(benchmark::State& state) {
  APlotRenderer& r = dense();
  const std::string path = "/tmp/corvala_plot_bench.svg";
  for (auto _ : state) {
    SvgPresSpace ps(kW, kH);
    {
      ColumnMergePresSpace merge(ps);
      r.drawPass(&merge);
    }
    benchmark::DoNotOptimize(ps.save(path));
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SvgPassAndSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
