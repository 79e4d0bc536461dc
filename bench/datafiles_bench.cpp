// Reading and writing a data file that fills the whole store (4000 values:
// 1000 rows of an abscissa and three series).
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "plot/backgroundsave.h"
#include "plot/datafiles.h"
#include "plot/plotstore.h"

namespace {

constexpr int kRows = static_cast<int>(APlotStore::kPool / 4);

class Files : public ADataFiles {
 public:
  APlotStore store;
  int messages = 0;

 protected:
  APlotStore* dataStore() override { return &store; }
};

std::string tempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/corvala-bench-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void fillFull(APlotStore& store) {
  store.initialize();
  store.newBuffer();
  // Values as measured data has them: six decimals.
  const auto sixDecimals = [](double v) { return std::round(v * 1e6) / 1e6; };
  for (int r = 0; r < kRows; ++r) {
    const double t = r * 0.01;
    store.appendPoint(r, 0, sixDecimals(t));
    for (int c = 1; c < 4; ++c) store.appendPoint(r, c, sixDecimals(std::exp(-0.3 * t) * std::sin(c * 2.0 * t)));
  }
}

void countMessages(Files& files) {
  IMessageBox::setBackend([&files](IWindow*, const std::string&, const std::string&, IMessageBox::Severity) {
    ++files.messages;
    return IMessageBox::enter;
  });
}

void BM_ReadFullFile(benchmark::State& state) {
  const std::string dir = tempDir();
  Files files;
  countMessages(files);
  fillFull(files.store);
  filename = dir + "/full.dat";
  if (!files.Saver()) state.SkipWithError("cannot write the input file");
  for (auto _ : state) {
    files.store.initialize();
    benchmark::DoNotOptimize(files.Reader());
  }
  if (files.messages || files.store.Buf[0].maxRow != kRows) state.SkipWithError("the file did not read back");
  state.SetItemsProcessed(state.iterations() * APlotStore::kPool);
  IMessageBox::setBackend(nullptr);
  std::remove(filename.c_str());
  ::rmdir(dir.c_str());
}
BENCHMARK(BM_ReadFullFile)->Unit(benchmark::kMicrosecond);

// The whole save: text, write, flush to disk and rename over the old file.
void BM_WriteFullFile(benchmark::State& state) {
  const std::string dir = tempDir();
  Files files;
  countMessages(files);
  fillFull(files.store);
  filename = dir + "/full.dat";
  for (auto _ : state) benchmark::DoNotOptimize(files.Saver());
  if (files.messages) state.SkipWithError("saving failed");
  state.SetItemsProcessed(state.iterations() * APlotStore::kPool);
  IMessageBox::setBackend(nullptr);
  std::remove(filename.c_str());
  ::rmdir(dir.c_str());
}
BENCHMARK(BM_WriteFullFile)->Unit(benchmark::kMicrosecond);

// Only the text of the save, into memory: what the save costs apart from the disk.
void BM_WriteFullText(benchmark::State& state) {
  APlotStore store;
  fillFull(store);
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    datafile::writeText(store, [&bytes](std::string_view piece) {
      bytes += piece.size();
      return true;
    });
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * APlotStore::kPool);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteFullText)->Unit(benchmark::kMicrosecond);

// A save of many rows ("i<tab>i"), at once as Saver does it and on a thread
// of its own as Save As does from a million values on: the whole of it,
// and (counter wait_ms) how long the caller waits before it goes on.
void BM_SaveManyRows(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const bool background = state.range(1) != 0;
  const std::string dir = tempDir();
  Files files;
  countMessages(files);
  APlotStore big(2 * static_cast<std::int64_t>(rows));
  big.initialize();
  big.newBuffer();
  for (int r = 0; r < rows; ++r) {
    big.appendPoint(r, 0, r);
    big.appendPoint(r, 1, r % 1000);
  }
  const std::string name = dir + "/many.dat";
  double waited = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (background) {
      std::atomic<bool> ended{false};
      ABackgroundSave save(big, name, [&ended] {
        ended.store(true);
        ended.notify_one();
      });
      waited += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      ended.wait(false);
      if (save.outcome() != ABackgroundSave::Outcome::saved) state.SkipWithError("saving failed");
    } else {
      struct Big : Files {
        APlotStore* s;
        APlotStore* dataStore() override { return s; }
      } one;
      one.s = &big;
      if (!one.Saver(name)) state.SkipWithError("saving failed");
      waited += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
  }
  state.counters["wait_ms"] = benchmark::Counter(waited / static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * rows);
  IMessageBox::setBackend(nullptr);
  std::remove(name.c_str());
  ::rmdir(dir.c_str());
}
BENCHMARK(BM_SaveManyRows)
    ->ArgNames({"rows", "background"})
    ->Args({2'000'000, 0})
    ->Args({2'000'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
