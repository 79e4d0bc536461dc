// How long detection takes on the first lines of a file of 1 MB in each of
// the shapes it tells apart (it looks at 64 KiB at most): the whole of
// detectedFormat on an open file, reading its head included.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "plot/detect.h"

namespace {

std::string oneMegabyte(const char* row) {
  std::string text = "t,name,value\n";
  for (int i = 0; text.size() < (std::size_t{1} << 20); ++i) {
    char line[96];
    std::snprintf(line, sizeof line, row, i, i * 0.5);
    text += line;
  }
  return text;
}

void detectFile(benchmark::State& state, const char* row) {
  char path[] = "/tmp/corvala-detect-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("mkstemp");
    return;
  }
  const std::string text = oneMegabyte(row);
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) state.SkipWithError("write");
  for (auto _ : state) {
    const datafile::Format f = datafile::detectedFormat(fd, "rows.dat", datafile::Separator::automatic);
    benchmark::DoNotOptimize(f.separator);
  }
  ::close(fd);
  ::unlink(path);
}

}  // namespace

BENCHMARK_CAPTURE(detectFile, tabs, "%d\t%.1f\t7\n")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(detectFile, commas, "%d,host,%.1f\n")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(detectFile, semicolons, "%d;host;%.1f\n")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(detectFile, spaces, "  %d   host   %.1f\n")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
