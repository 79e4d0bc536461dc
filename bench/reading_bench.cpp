// Reading speed of every format on one generated file each (ROWS rows of an
// abscissa and one series), in MB/s of the file as it lies on disk, best of
// several reads from the page cache. Needs a store that holds 2 x ROWS values
// (-DCORVALA_POOL_SIZE); bench/reading.sh builds one and times cat and zcat
// on the same files beside it.
//
//   reading_bench DIR [ROWS] [ROUNDS] [NAMES]   (files are made in DIR and left
//                                                there; NAMES e.g. rows.dat,rows.csv)
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "plot/datafiles.h"
#include "plot/workteam.h"
#include "plot/plotstore.h"

namespace {

class Files : public ADataFiles {
 public:
  APlotStore store;

 protected:
  APlotStore* dataStore() override { return &store; }
};

struct Kind {
  const char* name;      // file name in DIR
  char sep;              // between the fields
  bool decimalComma;
  const char* heading;
  enum Time { none, iso, seconds } time = none;  // the abscissa as ISO text or as Unix seconds
};

const Kind kKinds[] = {
    {"rows.dat", '\t', false, "time\tvalue\n"},        {"rows.csv", ',', false, "\"time\",\"value\"\n"},
    {"rows.txt", ' ', false, "# time value\n"},        {"rows.ssv", ';', true, "Zeit;Wert\n"},
    {"rows.dat.gz", '\t', false, "time\tvalue\n"},     {"rows.csv.gz", ',', false, "\"time\",\"value\"\n"},
    // The same times as text and as seconds: what reading times costs.
    {"times.iso", '\t', false, "time\tvalue\n", Kind::iso}, {"times.unx", '\t', false, "time\tvalue\n", Kind::seconds},
};

std::string text(const Kind& k, long rows) {
  std::string out = k.heading;
  char line[96];
  for (long r = 0; r < rows; ++r) {
    const double t = static_cast<double>(r) * 0.001;
    int n = 0;
    if (k.time == Kind::none) {
      n = std::snprintf(line, sizeof line, "%.3f%c%.6f\n", t, k.sep, std::sin(t) * 100.0);
    } else {
      // A log of a reading every millisecond from 2024-01-05 13:00:00 UTC.
      const long ms = r, s = 1704459600 + ms / 1000;
      if (k.time == Kind::seconds) {
        n = std::snprintf(line, sizeof line, "%ld.%03ld%c%.6f\n", s, ms % 1000, k.sep, std::sin(t) * 100.0);
      } else {
        const long day = s % 86400;
        n = std::snprintf(line, sizeof line, "2024-01-%02ldT%02ld:%02ld:%02ld.%03ldZ%c%.6f\n", 5 + (s - 1704412800) / 86400,
                          day / 3600, day / 60 % 60, day % 60, ms % 1000, k.sep, std::sin(t) * 100.0);
      }
    }
    if (k.decimalComma)
      for (int i = 0; i < n; ++i)
        if (line[i] == '.') line[i] = ',';
    out.append(line, static_cast<std::size_t>(n));
  }
  return out;
}

void write(const std::string& path, const std::string& bytes, bool gz) {
  if (gz) {
    gzFile f = gzopen(path.c_str(), "wb6");
    if (!f || gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())) != static_cast<int>(bytes.size())) std::abort();
    gzclose(f);
    return;
  }
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

long fileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<long>(in.tellg());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIR [ROWS] [ROUNDS]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long rows = argc > 2 ? std::atol(argv[2]) : 1000000;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  const std::string only = argc > 4 ? "," + std::string(argv[4]) + "," : "";
  if (2 * rows > APlotStore::kPool) {
    std::fprintf(stderr, "the store holds %lld values; build with -DCORVALA_POOL_SIZE=%ld or more\n",
                 static_cast<long long>(APlotStore::kPool), 2 * rows);
    return 1;
  }
  IMessageBox::setBackend([](IWindow*, const std::string&, const std::string& t, IMessageBox::Severity) {
    std::fprintf(stderr, "message: %s\n", t.c_str());
    return IMessageBox::enter;
  });
  std::printf("%-12s %10s %10s %9s %8s\n", "file", "MB on disk", "MB of text", "ms", "MB/s");
  Files files;
  for (const Kind& k : kKinds) {
    if (!only.empty() && only.find("," + std::string(k.name) + ",") == std::string::npos) continue;
    const std::string path = dir + "/" + k.name;
    const std::string plain = text(k, rows);
    write(path, plain, datafile::isCompressed(k.name));
    filename = path;
    fileSeparator = k.sep == ';' ? datafile::Separator::semicolon
                    : k.sep == ' ' ? datafile::Separator::space
                                   : datafile::Separator::automatic;
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
      files.store.initialize();
      const auto t0 = std::chrono::steady_clock::now();
      const bool ok = files.Reader();
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (!ok || files.store.Buf[0].maxRow != rows || files.store.Buf[0].maxCol != 2) {
        std::fprintf(stderr, "%s did not read back whole\n", k.name);
        return 1;
      }
      best = std::min(best, s);
    }
    const double disk = static_cast<double>(fileSize(path)) / 1e6;
    const double mb = static_cast<double>(plain.size()) / 1e6;
    // The reading alone on a given number of threads (plain files), as Reader reads them.
    const auto alone = [&](unsigned threads) {
      double b = 1e30;
      for (int i = 0; i < rounds; ++i) {
        files.store.initialize();
        files.store.newBuffer();
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const auto t0 = std::chrono::steady_clock::now();
        datafile::readRows(files.store, fd, datafile::formatFor(path, fileSeparator), threads);
        b = std::min(b, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        ::close(fd);
      }
      return mb / b;
    };
    if (datafile::isCompressed(k.name)) {
      std::printf("%-12s %10.1f %10.1f %9.1f %8.0f\n", k.name, disk, mb, best * 1e3, mb / best);
    } else {
      const unsigned cores = AWorkTeam::cores();
      std::printf("%-12s %10.1f %10.1f %9.1f %8.0f   1 thread %5.0f MB/s, %u threads %5.0f MB/s\n", k.name, disk,
                  mb, best * 1e3, mb / best, alone(1), cores, alone(cores));
    }
  }
  return 0;
}
