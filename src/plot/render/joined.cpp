// A series into a column joiner in one tight loop (joinedSeries), and the
// same on several threads with exactly the joiner calls of one pass
// (joinedInParts). Calls the axes, the joiner and the team.
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "plot/render/summary.h"
#include "plot/render/view.h"
#include "surfaces/columnmerge.h"

using namespace render;

// series() into a joiner, in one tight loop. The points after the first
// in a pixel column reduce to their lowest, highest and last value; their
// pixels are worked out once the column is left (at() keeps the order of
// ordinary values, so the lowest value has the lowest pixel). A point whose
// abscissa lies well inside the column's pixel needs no pixel of its own.
namespace {
constexpr double kNone = std::numeric_limits<double>::infinity();
}  // namespace

// Where the loop stands between two points.
struct APlotRenderer::JoinRun {
  bool running = false;  // the last point went to column runX
  bool more = false;     // ordinary points went there since: low, high, last
  std::int32_t runX = 0;
  double from = kNone, to = -kNone;  // where approx(x) surely falls in column runX
  double low = 0, high = 0, last = 0;
  std::uint32_t oldX = 0;  // the sweep key of the last column begun
  std::int32_t level = 0;  // the pixel row the last line ended on, for a step
};

// The lines of the points gathered in the run's column, at row i.
template <class Out>
void APlotRenderer::endRun(Out& out, const View& v, JoinRun& r, std::int64_t i) {
  if (!r.more) return;
  const Axis& yAxis = v.y;
  out.line({r.runX, yAxis.at(r.low)}, i);
  out.line({r.runX, yAxis.at(r.high)}, i);
  r.level = yAxis.at(r.last);
  out.line({r.runX, r.level}, i);
  r.more = false;
}

// Rows first up to end of the series into out, from the state r. out says
// when to give up (stop(), then -1 is returned) and when the point of a row
// has been drawn with the run begun afresh there (emitted(i); true ends the
// loop, the row after i is returned). Otherwise end.
template <class Out>
std::int64_t APlotRenderer::joinRows(Out& out, const View& v, const Series& s, JoinRun& r, std::int64_t first,
                                     std::int64_t end) {
  const Axis& xAxis = v.x;
  const Axis& yAxis = v.y;
  const std::int64_t OffsetBuf = s.OffsetBuf;
  const std::int64_t j = s.j;
  const std::int64_t stride = s.SizeCol;
  const auto add = [&r](double y) {
    if (!r.more) {
      r.low = r.high = y;
      r.more = true;
    }
    r.low = std::min(r.low, y);
    r.high = std::max(r.high, y);
    r.last = y;
  };
  std::int64_t single = 0;
  struct Count {
    std::atomic<std::int64_t>& total;
    std::int64_t& n;
    ~Count() { total.fetch_add(n, std::memory_order_relaxed); }
  } count{oneByOne_, single};
  for (std::int64_t i = first; i < end; ++i) {
    if (out.stop()) return -1;
    if (s.summary.x && r.from < r.to) {
      // A block every point of which would only widen the column's span: its extremes do the same.
      double low = 0, high = 0;
      const std::int64_t n = s.summary.largest(i, end, [&](const Block& bx, const Block& by, bool) {
        low = by.lo;
        high = by.hi;
        return xAxis.approx(bx.lo) >= r.from && xAxis.approx(bx.hi) < r.to && yAxis.ordinary(low) &&
               yAxis.ordinary(high);
      });
      if (n > 0) {
        add(low);
        add(high);
        r.last = buffer[stride * (i + n - 1) + OffsetBuf + j];
        i += n - 1;
        continue;
      }
    }
    ++single;
    const std::int64_t pos = stride * i + OffsetBuf;
    const double x = buffer[pos];
    const double y = buffer[pos + j];
    const double ax = xAxis.approx(x);
    const bool plain = yAxis.ordinary(y);
    if (ax >= r.from && ax < r.to && plain) {
      add(y);
      continue;
    }
    const POINTL pt{xAxis.at(x), yAxis.at(y)};
    if (r.running && pt.x == r.runX) {  // near the column's edge, or a value far off
      if (plain) {
        add(y);
      } else {
        endRun(out, v, r, i);
        out.line(pt, i);
        r.level = pt.y;
      }
      continue;
    }
    endRun(out, v, r, i);
    const std::uint32_t ux = s.sweepKey(pt.x);
    if (s.stepsBack(r.oldX, ux)) {
      out.move(pt, i);
      out.pause();
    } else {
      // Points in one column need no corner: it lies in their column.
      if (s.steps) out.line({pt.x, r.level}, i);
      out.line(pt, i);
    }
    r.oldX = ux;
    r.level = pt.y;
    r.running = true;
    r.runX = pt.x;
    const bool near = pt.x >= 0 && pt.x < Axis::kReach - 1;
    r.from = near ? pt.x + Axis::kDoubt : kNone;
    r.to = near ? pt.x + 1 - Axis::kDoubt : -kNone;
    if (out.emitted(i)) return i + 1;
  }
  return end;
}

namespace {

// What the pass drew over a stretch of rows, to be handed to the joiner later.
struct JoinEvent {
  std::int64_t row;
  POINTL pt;
  bool move;
};

// Into a joiner at once, with a check for a new request at every point.
template <class Renderer>
struct IntoJoiner {
  ColumnJoiner& join;
  Renderer& renderer;
  bool stop() const { return renderer.pending(); }
  void line(POINTL pt, std::int64_t) { join.line(pt); }
  void move(POINTL pt, std::int64_t) { join.move(pt); }
  void pause() { renderer.pause(); }
  static bool emitted(std::int64_t) { return false; }
};

}  // namespace

bool APlotRenderer::joinedSeries(ColumnJoiner& join, const View& v, const Series& s, std::int32_t colour) {
  const POINTL pt{v.x.at(buffer[s.OffsetBuf]), v.y.at(buffer[s.OffsetBuf + s.j])};
  JoinRun r;
  r.oldX = s.sweepKey(pt.x);
  r.level = pt.y;
  join.move(pt);
  join.flush();
  join.target().setColor(colour);

  const std::int64_t rows = s.rowsInPool(poolSize());
  if (passThreads_ > 1 && !pauses_ && rows >= 2 * passRowsEach_) return joinedInParts(join, v, s, r, rows);
  struct Self {
    APlotRenderer& r;
    bool pending() const { return r.requestPending(); }
    void pause() { r.retracePause(); }
  } self{*this};
  IntoJoiner<Self> out{join, self};
  if (joinRows(out, v, s, r, 0, rows) < 0) {
    join.drop();
    return false;
  }
  endRun(out, v, r, rows);
  join.flush();
  return true;
}

// joinedSeries for a long series on several threads: each stretch of rows is
// drawn ahead into a list, from a fresh start. Then, in order, the pass
// proper goes on from where the stretch before left it until it draws a point
// that the stretch's own drawing also drew afresh: from there on both are in
// the same state, so the rest of the list is what the pass would draw, and is
// handed to the joiner as it is. The joiner gets exactly the calls of one
// pass over every row. Only for passes no request can cut short.
bool APlotRenderer::joinedInParts(ColumnJoiner& join, const View& v, const Series& s, JoinRun& r,
                                  std::int64_t rows) {
  struct Stretch {
    std::vector<JoinEvent> events;
    std::vector<std::int64_t> emitted;  // rows whose point was drawn afresh
    JoinRun end;
    bool whole = false;  // false: too much to keep; the pass draws it row by row
  };
  const std::int64_t parts = std::max<std::int64_t>(2, std::min<std::int64_t>(rows / passRowsEach_, 4 * passThreads_));
  std::vector<Stretch> stretch(static_cast<std::size_t>(parts));
  const auto firstRow = [&](std::int64_t k) { return rows * k / parts; };
  if (!passTeam_) passTeam_ = std::make_unique<AWorkTeam>(passThreads_);
  const JoinRun start = r;
  passTeam_->run(stretch.size(), [&](std::size_t k) {
    // A dense stretch draws a few lines per pixel column; a sparse one is not worth keeping.
    struct Keep {
      Stretch& s;
      std::size_t limit;
      bool stop() const { return s.events.size() > limit; }
      void line(POINTL pt, std::int64_t i) { s.events.push_back({i, pt, false}); }
      void move(POINTL pt, std::int64_t i) { s.events.push_back({i, pt, true}); }
      static void pause() {}
      bool emitted(std::int64_t i) {
        s.emitted.push_back(i);
        return false;
      }
    };
    Stretch& st = stretch[k];
    const auto ki = static_cast<std::int64_t>(k);
    const std::int64_t count = firstRow(ki + 1) - firstRow(ki);
    Keep keep{st, static_cast<std::size_t>(count / 8 + 64)};
    st.end = k == 0 ? start : JoinRun{};
    st.whole = joinRows(keep, v, s, st.end, firstRow(ki), firstRow(ki + 1)) >= 0;
    if (!st.whole) st = Stretch{};
  });

  // The pass proper, up to the first point the stretch drew afresh too.
  struct Pass {
    ColumnJoiner& join;
    const std::vector<std::int64_t>& fresh;
    std::size_t at = 0;
    static bool stop() { return false; }
    void line(POINTL pt, std::int64_t) { join.line(pt); }
    void move(POINTL pt, std::int64_t) { join.move(pt); }
    static void pause() {}
    bool emitted(std::int64_t i) {
      while (at < fresh.size() && fresh[at] < i) ++at;
      return at < fresh.size() && fresh[at] == i;
    }
  };
  for (std::int64_t k = 0; k < parts; ++k) {
    Stretch& st = stretch[static_cast<std::size_t>(k)];
    std::int64_t from = firstRow(k);
    auto next = st.events.cbegin();
    if (k > 0 || !st.whole) {
      Pass pass{join, st.emitted};
      from = joinRows(pass, v, s, r, from, firstRow(k + 1));
      if (from == firstRow(k + 1)) continue;  // never met: the pass drew it all
      // Both drew row from - 1 afresh: what the stretch drew after it follows.
      next = std::upper_bound(st.events.cbegin(), st.events.cend(), from - 1,
                              [](std::int64_t row, const JoinEvent& e) { return row < e.row; });
    }
    for (; next != st.events.cend(); ++next) {
      if (next->move)
        join.move(next->pt);
      else
        join.line(next->pt);
    }
    r = st.end;
  }
  struct Last {
    ColumnJoiner& join;
    void line(POINTL pt, std::int64_t) { join.line(pt); }
  } last{join};
  endRun(last, v, r, rows);
  join.flush();
  return true;
}
