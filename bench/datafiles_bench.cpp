// Reading and writing a data file that fills the whole store (4000 values:
// 1000 rows of an abscissa and three series).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
