// Reading speed of every format on one generated file each (ROWS rows of an
// abscissa and one series), in MB/s of the file as it lies on disk, best of
// several reads from the page cache. Plain files also on one thread and on
// every core beside the limit: a bare fast_float loop over the same bytes
// in memory (every field a number, one separator after each), with the
// share of the cores each kept busy. Needs a store that holds 2 x ROWS values
// (-DCORVALA_POOL_SIZE); bench/reading.sh builds one and times cat and zcat
// on the same files beside it.
//
//   reading_bench DIR [ROWS] [ROUNDS] [NAMES]   (files are made in DIR and left
//                                                there; NAMES e.g. rows.dat,rows.csv)
#include <fast_float/fast_float.h>
#include <zlib.h>

#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <fstream>
#include <string>
#include <vector>

#include "plot/datafiles.h"
#include "plot/read/parts.h"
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
    {"times.csv", ',', false, "\"time\",\"value\"\n", Kind::iso},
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

// Processor seconds of the whole process so far.
double cpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The least a reader can do with the bytes: every field through fast_float,
// the byte after it taken as its separator, the sum kept so that none is
// left out. Lines of text (a heading) are stepped over.
double bareLoop(const char* p, const char* e) {
  double sum = 0.0;
  while (p < e) {
    double v = 0.0;
    const auto r = fast_float::from_chars(p, e, v);
    if (r.ec == std::errc()) {
      sum += v;
      p = r.ptr + 1;
    } else {
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(e - p));
      p = lf ? static_cast<const char*>(lf) + 1 : e;
    }
  }
  return sum;
}

// Best wall time and the cores busy meanwhile of body(), each round after an
// untimed setup().
struct Timing {
  double seconds = 1e30;
  double busy = 0.0;  // processor seconds per wall second in the best round
};
template <class Body, class Setup>
Timing timed(int rounds, Body&& body, Setup&& setup) {
  Timing t;
  for (int i = 0; i < rounds; ++i) {
    setup();
    const double c0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    body();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < t.seconds) t = {s, (cpuSeconds() - c0) / s};
  }
  return t;
}

// The bare loop over text on that many threads, each a stretch of whole lines.
Timing bare(const std::string& text, unsigned threads, int rounds) {
  AWorkTeam team(threads);
  std::vector<const char*> cuts{text.data()};
  for (unsigned k = 1; k < threads; ++k) {
    const char* want = text.data() + text.size() * k / threads;
    const void* lf = std::memchr(want, '\n', static_cast<std::size_t>(text.data() + text.size() - want));
    cuts.push_back(lf ? static_cast<const char*>(lf) + 1 : text.data() + text.size());
  }
  cuts.push_back(text.data() + text.size());
  std::vector<double> sums(threads);
  const Timing t = timed(rounds, [&] {
    team.run(threads, [&](std::size_t k) { sums[k] = bareLoop(cuts[k], cuts[k + 1]); });
  }, [] {});
  double all = 0.0;
  for (const double s : sums) all += s;
  if (std::isnan(all)) std::fprintf(stderr, "(the sum is no number)\n");
  return t;
}

// The reader's tokenizer and parser alone over the same bytes in memory:
// chunks of whole lines as the reader takes them, each parsed in parts into
// the rows' lists by the team, the lists kept from chunk to chunk.
Timing parseAlone(const std::string& text, const datafile::FieldRules& rules, unsigned threads, int rounds) {
  AWorkTeam team(threads);
  const std::size_t chunk = threads > 1 ? std::min<std::size_t>(threads * (std::size_t{2} << 20), std::size_t{8} << 20)
                                        : 256 * 1024;
  std::vector<datafile::read::RowList> parts = datafile::read::partsFor(threads, chunk);
  std::size_t values = 0;
  const Timing t = timed(
      rounds,
      [&] {
        values = 0;
        for (std::string_view rest = text; !rest.empty();) {
          const std::size_t lf = rest.rfind('\n', chunk - 1);
          const std::size_t take = lf == std::string_view::npos ? std::min(chunk, rest.size()) : lf + 1;
          datafile::read::parseInParts(rest.substr(0, take), rules, datafile::kLineCap, parts, team);
          for (const auto& part : parts) values += part.values.size();
          rest.remove_prefix(take);
        }
      },
      [] {});
  if (values == 0) std::fprintf(stderr, "(no values parsed)\n");
  return t;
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
      int fd = -1;
      const Timing t = timed(
          rounds, [&] { datafile::readRows(files.store, fd, datafile::formatFor(path, fileSeparator), threads); },
          [&] {
            if (fd >= 0) ::close(fd);
            files.store.initialize();
            files.store.newBuffer();
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
          });
      ::close(fd);
      return t;
    };
    if (datafile::isCompressed(k.name)) {
      std::printf("%-12s %10.1f %10.1f %9.1f %8.0f\n", k.name, disk, mb, best * 1e3, mb / best);
    } else {
      const unsigned cores = AWorkTeam::cores();
      const datafile::FieldRules rules(datafile::formatFor(path, fileSeparator));
      const Timing one = alone(1), all = alone(cores), parseOne = parseAlone(plain, rules, 1, rounds),
                   parseAll = parseAlone(plain, rules, cores, rounds), bareOne = bare(plain, 1, rounds),
                   bareAll = bare(plain, cores, rounds);
      std::printf("%-12s %10.1f %10.1f %9.1f %8.0f\n", k.name, disk, mb, best * 1e3, mb / best);
      // Of the bare loop's speed: the reader from the file into the store, and its parse alone.
      const auto line = [&](unsigned n, const Timing& reader, const Timing& parse, const Timing& limit) {
        std::printf("   %2u thread%s reader %6.0f MB/s (%.2f), parse %6.0f MB/s (%.2f), bare fast_float %6.0f MB/s;"
                    " cores busy %.1f, %.1f, %.1f\n",
                    n, n == 1 ? ": " : "s:", mb / reader.seconds, limit.seconds / reader.seconds, mb / parse.seconds,
                    limit.seconds / parse.seconds, mb / limit.seconds, reader.busy, parse.busy, limit.busy);
      };
      line(1, one, parseOne, bareOne);
      line(cores, all, parseAll, bareAll);
    }
  }
  return 0;
}
