// A file's rows into the set being filled: how it is read (one thread in
// small chunks, or every core), and the parts of a chunk stored in file
// order, the uniform ones copied into the pool by the whole team. Calls the
// parts, scanRows, FileBytes, nameColumns and the store.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "plot/detect.h"
#include "plot/read/parts.h"

namespace datafile {

using namespace read;

namespace {

using Append = std::function<bool(const double* values, std::size_t count)>;

// Stores the rows of one part as append would, one after another; rows all
// of one width go in at once as soon as the set has one like them.
bool storePart(APlotStore& store, const RowList& part, int& row, const Append& append) {
  const double* v = part.values.data();
  for (std::size_t r = 0; r < part.counts.size(); ++r) {
    if (part.uniform && store.appendRows(row, v, part.counts.size() - r, part.counts[r], part.x, part.y)) {
      row += static_cast<int>(part.counts.size() - r);
      return true;
    }
    if (!append(v, part.counts[r])) return false;
    v += part.counts[r];
  }
  return true;
}

// Stores the rows of a chunk's parts in file order, as append would one by
// one (false where it would be). The parts at the end whose rows are all of
// one width are copied into the pool by the whole team at once.
bool storeParts(APlotStore& store, const std::vector<RowList>& parts, int& row, AWorkTeam& team,
                const Append& append) {
  std::size_t bulk = parts.size();
  std::size_t width = 0;
  for (std::size_t k = parts.size(); k-- > 0;) {
    const RowList& part = parts[k];
    if (!part.counts.empty()) {
      if (!part.uniform || (width != 0 && part.counts.front() != width)) break;
      width = part.counts.front();
    }
    bulk = k;
  }
  std::int64_t cells = 0;
  for (std::size_t k = 0; k < bulk; ++k) cells += static_cast<std::int64_t>(parts[k].values.size());
  store.prepare(cells, team.size());
  for (std::size_t k = 0; k < bulk; ++k) {
    if (!storePart(store, parts[k], row, append)) return false;
  }
  if (width == 0) return true;  // no rows left

  std::size_t first = bulk;  // the first part with rows, and how many of them are stored already
  while (parts[first].counts.empty()) ++first;
  std::size_t done = 0;
  std::size_t rows = 0;
  for (std::size_t k = first; k < parts.size(); ++k) rows += parts[k].counts.size();
  if (store.placeRows(row, rows, width) < 0) {
    // The set's first row, or one after rows of another width, sets the width.
    if (!append(parts[first].values.data(), width)) return false;
    done = 1;
    if (--rows == 0) return true;
  }
  const std::int64_t at = store.placeRows(row, rows, width);
  if (at < 0) {  // the pool is full before the end: row by row up to where it is
    for (std::size_t k = first; k < parts.size(); ++k) {
      for (std::size_t r = k == first ? done : 0; r < parts[k].counts.size(); ++r) {
        if (!append(parts[k].values.data() + r * width, width)) return false;
      }
    }
    return true;
  }
  std::vector<std::int64_t> to(parts.size(), at);
  APlotStore::Span x, y;
  for (std::size_t k = first; k < parts.size(); ++k) {
    if (k + 1 < parts.size())
      to[k + 1] = to[k] + static_cast<std::int64_t>((parts[k].counts.size() - (k == first ? done : 0)) * width);
    x.add(parts[k].x);
    y.add(parts[k].y);
  }
  team.run(parts.size() - first, [&](std::size_t i) {
    const std::size_t k = first + i;
    const std::size_t skip = k == first ? done * width : 0;
    store.putCells(to[k], parts[k].values.data() + skip, parts[k].values.size() - skip);
  });
  store.rowsPlaced(row, rows, x, y);
  row += static_cast<int>(rows);
  return true;
}

ReadOutcome readRowsOn(APlotStore& store, LineReader& lines, const FieldRules& rules, AWorkTeam& team) {
  int row = 0;
  const int set = store.NumBuf - 1;
  std::string heading;
  // Rows numbered as they are stored: in file order, on this thread.
  const bool numbered = rules.shape.x == RowShape::kRowNumber;
  std::vector<double> withNumber;
  const Append append = [&](const double* v, std::size_t count) {
    if (numbered) {
      withNumber.assign(v, v + count);
      withNumber[0] = row + 1.0;
      v = withNumber.data();
    }
    if (!store.appendRow(row, v, count)) return false;
    ++row;
    return true;
  };
  const auto all = [&] {
    if (numbered) return scanRows(lines, append, &heading, rules);
    // One thread too parses a chunk into lists and stores them at once: far
    // cheaper than a row at a time.
    std::vector<RowList> parts = partsFor(team.size(), lines.chunkSize());
    HeadingWatch watch{&heading};
    return scanInParts(lines, rules, team, parts, watch, append,
                       [&](const std::vector<RowList>& ready) { return storeParts(store, ready, row, team, append); });
  };
  const ReadOutcome outcome = all();
  store.endSet();
  nameColumns(store, set, heading, rules);
  markTimeColumns(store, set, rules);
  return outcome;
}

// Files from this size on are read by every core: each takes a share of a
// chunk of kShare bytes per core, the chunk at most kMostInFlight, so that
// the text in flight and the rows parsed from it take as much memory on
// many cores as on a few.
constexpr std::int64_t kParallelFrom = std::int64_t{8} << 20;
constexpr std::int64_t kParallelFromCompressed = std::int64_t{2} << 20;
constexpr std::size_t kShare = std::size_t{2} << 20;
constexpr std::size_t kMostInFlight = std::size_t{8} << 20;
constexpr std::size_t kSimpleChunk = 256 * 1024;

std::size_t chunkFor(unsigned threads) {
  return threads > 1 ? std::min(threads * kShare, kMostInFlight) : kSimpleChunk;
}

// Below this many free values in the pool a large file fills it within its
// first chunk, and parsing a whole chunk ahead on every core is wasted.
constexpr std::int64_t kParallelRoom = std::int64_t{1} << 20;

}  // namespace

ReadOutcome readRows(APlotStore& store, LineReader& lines, const FieldRules& rules, unsigned threads) {
  AWorkTeam team(threads);
  return readRowsOn(store, lines, rules, team);
}

ReadTuning tuningFor(std::int64_t size, bool compressed) {
  const unsigned cores = AWorkTeam::cores();
  if (cores == 1 || size < (compressed ? kParallelFromCompressed : kParallelFrom)) return {1u, kSimpleChunk};
  return {cores, chunkFor(cores)};
}

ReadTuning tuningFor(const APlotStore& store, std::int64_t size, bool compressed) {
  const int set = std::max(store.NumBuf.load() - 1, 0);
  const std::int64_t room = store.poolSize() - store.Buf[set].StartBuf;
  return room < kParallelRoom ? ReadTuning{1u, kSimpleChunk} : tuningFor(size, compressed);
}

namespace {

ReadOutcome readRowsOf(APlotStore& store, int fd, Format format, unsigned chosen, ReadControl* control) {
  // Whatever the name says, the bytes tell gzip.
  format.compressed = startsAsGzip(fd);
  struct stat st {};
  auto [threads, chunk] = tuningFor(store, ::fstat(fd, &st) == 0 ? std::int64_t{st.st_size} : 0, format.compressed);
  if (chosen > 0) {
    threads = chosen;
    chunk = chunkFor(chosen);
  }
  AWorkTeam team(threads);
  FileBytes bytes(fd);
  LineReader::Source source = [&bytes](char* buf, std::size_t size) { return bytes.read(buf, size); };
  LineReader* reader = nullptr;
  if (control) {
    // A cancel, or a file made shorter meanwhile, ends the read in the
    // middle of a line: what is left of that line is no row. (Called where
    // the chunks are fetched, which may be a thread of the reader's own.)
    source = [&, plain = std::move(source)](char* buf, std::size_t size) -> long {
      if (control->cancelled && control->cancelled->load()) {
        reader->setWholeLines(true);
        return 0;
      }
      const long n = plain(buf, size);
      const std::uint64_t got = bytes.fileBytesRead();
      if (control->bytesRead) control->bytesRead->store(got);
      if (n == 0 && !format.compressed && got < control->expected) {
        control->cutShort = true;
        reader->setWholeLines(true);
      }
      return n;
    };
  }
  LineReader lines(skipFirst(std::move(source), format.dataFrom), chunk);
  reader = &lines;
  if (format.dataFrom > 0) lines.startMidFile();
  lines.cutFieldsOf(format.separator);
  // A large file's next chunk is read (or inflated) while the team parses this one.
  if (threads > 1) lines.readAhead();
  return readRowsOn(store, lines, FieldRules(format), team);
}

}  // namespace

ReadOutcome readRows(APlotStore& store, int fd, Format format, unsigned chosen) {
  return readRowsOf(store, fd, format, chosen, nullptr);
}

ReadOutcome readRows(APlotStore& store, int fd, Format format, ReadControl& control) {
  return readRowsOf(store, fd, format, 0, &control);
}

}  // namespace datafile
