// The lists of a chunk's parts and the team's parse of them (see parts.h).
// Calls rowsOf and the team.
#include "plot/read/parts.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace datafile::read {

namespace {

// A span of values as Span::add takes them one after another, with no
// branch on a number: the lists' spans are taken for every value read.
struct QuickSpan {
  static constexpr double kInf = std::numeric_limits<double>::infinity();
  double lo = kInf, hi = -kInf, posLo = kInf, posHi = 0.0;
  bool missing = false;
  void add(double v) {
    if (v != v) {
      missing = true;
      return;
    }
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
    const bool positive = v > 0.0 && v < kInf;
    posLo = positive && v < posLo ? v : posLo;
    posHi = positive && v > posHi ? v : posHi;
  }
  APlotStore::Span span() const {
    APlotStore::Span s;
    s.missing = missing;
    s.any = lo <= hi;
    if (s.any) {
      s.lo = lo;
      s.hi = hi;
    }
    s.posLo = posLo;
    s.posHi = posHi;
    return s;
  }
};

}  // namespace

// Gives a list as much room as a piece of that many bytes can need (a value
// takes two bytes at least), with some to spare: the pages are taken only as
// they are used, and the lists are not moved while the pieces are read, so
// that no thread waits for another's change to the memory map.
void makeRoom(RowList& list, std::size_t bytes) {
  // In steps of 2 MiB: a little more room costs nothing until it is used.
  const auto room = [](auto& v, std::size_t need) {
    constexpr std::size_t kStep = std::size_t{2} << 20;
    const std::size_t size = sizeof(v[0]);
    if (v.capacity() < need) v.reserve(((need + need / 4) * size + kStep - 1) / kStep * kStep / size);
  };
  room(list.values, bytes / 2 + 1);
  room(list.counts, bytes / 2 + 1);
}

// Splits block at line ends into up to parts.size() stretches and fills each
// list from its stretch, the team's threads sharing the work.
void parseInParts(std::string_view block, const FieldRules& rules, std::size_t cap, std::vector<RowList>& parts,
                  AWorkTeam& team) {
  const std::size_t n = parts.size();
  std::vector<std::string_view> pieces;
  std::size_t at = 0;
  for (std::size_t k = 1; k <= n; ++k) {
    std::size_t end = block.size();
    if (k < n) {
      // After the first LF from the even share on: never between CR and LF.
      const std::size_t want = std::max(at, block.size() * k / n);
      const std::size_t lf = block.find('\n', want);
      end = lf == std::string_view::npos ? block.size() : lf + 1;
    }
    pieces.push_back(block.substr(at, end - at));
    at = end;
  }
  const auto parse = [&](std::size_t k) {
    // Filled on this thread's own stack: the lists lie side by side, and
    // writing them in place would have the threads contend for their lines.
    RowList list = std::move(parts[k]);
    list.values.clear();  // the room of the chunk before is kept
    list.counts.clear();
    makeRoom(list, pieces[k].size());
    list.uniform = true;
    HeadingWatch watch{&list.heading};
    std::vector<double> values;
    QuickSpan x, y;
    const auto add = [&](const double* v, std::size_t count) {
      for (std::size_t c = 0; c < count; ++c) list.values.push_back(v[c]);  // rows are short: no call per row
      list.uniform = list.uniform && (list.counts.empty() || list.counts.front() == count);
      list.counts.push_back(static_cast<std::uint32_t>(count));
      x.add(v[0]);
      for (std::size_t c = 1; c < count; ++c) y.add(v[c]);
      return true;
    };
    rowsOf(pieces[k], rules, cap, values, add, watch);
    list.x = x.span();
    list.y = y.span();
    list.headingSeen = watch.seen;
    parts[k] = std::move(list);
  };
  team.run(n, parse);
}

constexpr unsigned kPartsPerThread = 2;

// Lists for the parts of a chunk of that many bytes read on that many threads.
std::vector<RowList> partsFor(unsigned threads, std::size_t chunk) {
  // A few parts a thread: one that starts late leaves its share to the others.
  std::vector<RowList> parts(threads * kPartsPerThread);
  for (RowList& part : parts) makeRoom(part, chunk / parts.size());
  return parts;
}

}  // namespace datafile::read
