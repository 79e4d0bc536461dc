// The block summaries of the series a pass draws: made from the rows the
// store has settled, grown as more settle, thrown away when the store
// rewrites its values in place. Calls the store.
#include "plot/render/summary.h"

#include <algorithm>
#include <memory>

#include "plot/plotrender.h"
#include "plot/workteam.h"

using namespace render;

namespace {

// Room for n blocks, a quarter more than asked as they grow, so that the
// summary stays near its own size rather than twice it.
template <class T>
void room(std::vector<T>& v, std::size_t n) {
  if (v.capacity() < n) v.reserve(std::max(n, v.capacity() + v.capacity() / 4));
}

// The block of kFan blocks of the level below, from the first'th on.
Block join(const Block* part, const std::uint8_t* rising, std::uint8_t& up) {
  Block b = part[0];
  bool gap = b.lo != b.lo;
  bool rises = rising[0] != 0;
  for (std::int64_t k = 1; k < ColumnSummary::kFan; ++k) {
    const Block& p = part[k];
    gap = gap || p.lo != p.lo;
    rises = rises && rising[k] != 0 && part[k - 1].hi <= p.lo;
    b.lo = std::min(b.lo, p.lo);
    b.hi = std::max(b.hi, p.hi);
  }
  up = rises && !gap;
  if (gap) b.lo = b.hi = APlotStore::kMissing;
  return b;
}

}  // namespace

void APlotRenderer::setSummaries(bool on) {
  summarize_ = on;
  if (!on)
    for (SetSummary& set : summaries_) set = SetSummary{};
}

std::size_t APlotRenderer::summaryBytes() const {
  std::size_t n = 0;
  for (const SetSummary& set : summaries_)
    for (const ColumnSummary& c : set.columns) n += c.bytes();
  return n;
}

// Blocks of level 0 for every whole block of rows below rows (counted from
// the summary's row 0, whose cell of this column is firstCell), then the
// levels above; many of them on the pass's team. A new request ends it
// early: what is made up to there stays good.
void APlotRenderer::summarize(ColumnSummary& c, std::int64_t firstCell, std::int64_t stride, std::int64_t rows) {
  const auto want = static_cast<std::size_t>(std::max<std::int64_t>(rows, 0) >> ColumnSummary::kBits0);
  std::vector<Block>& blocks = c.level[0];
  if (blocks.size() < want) {
    const std::size_t from = blocks.size();
    room(blocks, want);
    room(c.rising[0], want);
    blocks.resize(want);
    c.rising[0].resize(want);
    // Tasks of a few thousand blocks each; a task cut short by a request says how far it got.
    constexpr std::size_t kEach = 4096;
    const std::size_t tasks = (want - from + kEach - 1) / kEach;
    std::vector<std::size_t> reached(tasks);
    const auto task = [&](std::size_t t) {
      const std::size_t end = std::min(want, from + (t + 1) * kEach);
      std::size_t q = from + t * kEach;
      for (; q < end; ++q) {
        if (q % 64 == 0 && requestPending()) break;
        std::int64_t cell = firstCell + static_cast<std::int64_t>(q) * ColumnSummary::kRows0 * stride;
        double v = buffer[cell];
        Block b{v, v};
        bool gap = v != v, rises = true;
        for (std::int64_t i = 1; i < ColumnSummary::kRows0; ++i) {
          cell += stride;
          const double next = buffer[cell];
          gap = gap || next != next;
          rises = rises && next >= v;
          b.lo = std::min(b.lo, next);
          b.hi = std::max(b.hi, next);
          v = next;
        }
        if (gap) b.lo = b.hi = kMissing;
        blocks[q] = b;
        c.rising[0][q] = rises && !gap;
      }
      reached[t] = q;
    };
    if (passThreads_ > 1 && tasks > 1) {
      if (!passTeam_) passTeam_ = std::make_unique<AWorkTeam>(passThreads_);
      passTeam_->run(tasks, task);
    } else {
      for (std::size_t t = 0; t < tasks; ++t) task(t);
    }
    // Whole up to the first task that stopped early.
    std::size_t whole = want;
    for (std::size_t t = 0; t < tasks; ++t) {
      if (reached[t] < std::min(want, from + (t + 1) * kEach)) {
        whole = reached[t];
        break;
      }
    }
    blocks.resize(whole);
    c.rising[0].resize(whole);
  }
  for (int l = 1; l < ColumnSummary::kLevels; ++l) {
    const std::size_t n = c.level[l - 1].size() / ColumnSummary::kFan;
    std::vector<Block>& up = c.level[l];
    if (up.size() >= n) continue;
    room(up, n);
    room(c.rising[l], n);
    for (std::size_t q = up.size(); q < n; ++q) {
      std::uint8_t rises = 0;
      const std::size_t from = q * ColumnSummary::kFan;
      up.push_back(join(&c.level[l - 1][from], &c.rising[l - 1][from], rises));
      c.rising[l].push_back(rises);
    }
  }
}

SeriesSummary APlotRenderer::summaryOf(int k, const Series& s) {
  if (!summarize_ || k < 0 || k >= kMaxSets || s.SizeCol <= 0 || s.j <= 0) return {};
  const std::uint64_t count = rewrites();
  if (count % 2 != 0) return {};
  SetSummary& set = summaries_[k];
  const std::int64_t stride = s.SizeCol;
  const auto rebase = [&] { set = SetSummary{true, count, s.OffsetBuf, stride, {}}; };
  if (!set.made || set.rewrites != count || set.stride != stride || s.OffsetBuf < set.base ||
      (s.OffsetBuf - set.base) % stride != 0)
    rebase();
  if (set.columns.size() <= static_cast<std::size_t>(s.j)) set.columns.resize(static_cast<std::size_t>(s.j) + 1);
  std::int64_t offset = (s.OffsetBuf - set.base) / stride;
  // Rows a rolling set has dropped before they were summarized leave a hole: start afresh.
  if (set.columns[0].rows() < offset || set.columns[static_cast<std::size_t>(s.j)].rows() < offset) {
    rebase();
    set.columns.resize(static_cast<std::size_t>(s.j) + 1);
    offset = 0;
  }
  const std::int64_t rows = s.rowsInPool(poolSize());
  const std::int64_t settled = (settledEnd(k) - set.base) / stride;
  const std::int64_t upTo = std::min(settled, offset + rows);
  ColumnSummary& x = set.columns[0];
  ColumnSummary& y = set.columns[static_cast<std::size_t>(s.j)];
  summarize(x, set.base, stride, upTo);
  summarize(y, set.base + s.j, stride, upTo);
  if (!unchangedSince(count)) {
    set = SetSummary{};
    return {};
  }
  const std::int64_t covered = std::min(x.rows(), y.rows()) - offset;
  if (covered <= 0) return {};
  return SeriesSummary{&x, &y, offset, std::min(covered, rows)};
}
