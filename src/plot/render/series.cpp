// The series of a pass: which are drawn in which colour (graph), each one's
// path of every line (series), and the path cut to a fixed range
// (clippedSeries). Calls the sinks, the axes and the joined path.
#include <algorithm>
#include <cmath>

#include "plot/render/sinks.h"
#include "plot/render/summary.h"
#include "plot/render/view.h"

using namespace render;

bool APlotRenderer::graph(IPresSpaceHandle hps) {
  std::int32_t ColorCount = 0;
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  bool rows = false;
  oneByOne_.store(0, std::memory_order_relaxed);
  for (int k = 0; k < sets; ++k) rows = rows || Buf[k].maxRow > 0;
  if (!rows) return false;

  const View v = view();
  ColorCount = 1;
  // A surface that joins pixel columns (the window's, the exporter's, a
  // printout's) gets the points into its joiner directly; any other gets
  // every line.
  auto* merge = dynamic_cast<ColumnMergePresSpace*>(hps.get());

  for (int k = 0; k < sets; ++k) {
    Series s{Buf[k].StartBuf, 0, Buf[k].stride, Buf[k].maxRow, 1, false, {}};
    if (passFrom_) {  // an extending pass: the set from that row on
      const std::int64_t from = std::clamp<std::int64_t>(passFrom_[k], 0, s.rows);
      s.OffsetBuf += from * s.SizeCol;
      s.rows = static_cast<std::int32_t>(s.rows - from);
      if (s.rows == 0) continue;
    }
    const std::int64_t OffsetCol = Buf[k].StartCol;
    if (s.OffsetBuf < 0 || s.OffsetBuf >= poolSize()) continue;
    const std::int64_t columns = std::min<std::int64_t>(Buf[k].maxCol, s.SizeCol);
    for (std::int64_t j = 1; j < columns; ++j) {
      // Columns past the flag table have no way to be chosen: never drawn.
      const std::int64_t column = OffsetCol + j;
      if (column < 0 || column >= kFlags || !checked[column]) continue;
      if (s.OffsetBuf + j >= poolSize()) break;
      Series one = s;
      one.j = j;
      one.sweep = sweepOf(one);
      one.steps = pass_.style == ASeriesStyle::steps;
      bool whole = true;
      const bool marks = pass_.style == ASeriesStyle::points || pass_.style == ASeriesStyle::linesAndPoints;
      // Marks need every point's pixel; lines into a joiner can take blocks of them.
      // (An extending pass draws a set from a later row: its blocks begin elsewhere.)
      if (merge && pass_.style != ASeriesStyle::points && !passFrom_) one.summary = summaryOf(k, one);
      if (pass_.style == ASeriesStyle::points) {
        // Only marks: no line.
      } else if (merge && !v.clipped) {
        whole = joinedSeries(merge->joiner(), v, one, ColorCount);
      } else if (merge) {
        Joined out(merge->joiner());
        whole = clippedSeries(out, v, one, ColorCount);
      } else if (!v.clipped) {
        EveryLine out(hps);
        whole = series(out, v, one, ColorCount);
      } else {
        EveryLine out(hps);
        whole = clippedSeries(out, v, one, ColorCount);
      }
      if (whole && marks) {
        if (merge) merge->flush();
        whole = pointSeries(hps, merge != nullptr, v, one, ColorCount);
      }
      if (!whole) return false;
      ColorCount += 1;
    }
  }
  return true;
}

// Sweeps run the way the series goes from its first point to its last, so
// that a series sorted newest first is a line too; one that ends where it
// began or further right (every rising series, every series of rising
// sweeps) sweeps to the right as it always has. Lines and steps never sweep.
int APlotRenderer::sweepOf(const Series& s) const {
  if (pass_.style != ASeriesStyle::sweeps) return 0;
  const std::int64_t rows = s.rowsInPool(poolSize());
  if (rows < 2) return 1;
  return buffer[s.OffsetBuf + s.SizeCol * (rows - 1)] < buffer[s.OffsetBuf] ? -1 : 1;
}

// Each row's pool index into fn, in order, but for the rows skip(i, rows)
// says it has taken care of from row i on; a new request ends the series
// unfinished before its next point.
template <class Sink, class Fn, class Skip>
bool APlotRenderer::eachRow(Sink& out, const Series& s, Fn&& fn, Skip&& skip) {
  const std::int64_t rows = s.rowsInPool(poolSize());
  std::int64_t single = 0;
  for (std::int64_t i = 0; i < rows;) {
    if (requestPending()) {
      oneByOne_.fetch_add(single, std::memory_order_relaxed);
      out.end(false);
      return false;
    }
    if (const std::int64_t n = skip(i, rows); n > 0) {
      i += n;
      continue;
    }
    fn(s.SizeCol * i + s.OffsetBuf);
    ++i;
    ++single;
  }
  oneByOne_.fetch_add(single, std::memory_order_relaxed);
  out.end(true);
  return true;
}

template <class Sink>
bool APlotRenderer::series(Sink& out, const View& v, const Series& s, std::int32_t colour) {
  const Axis& xAxis = v.x;
  const Axis& yAxis = v.y;
  const std::int64_t OffsetBuf = s.OffsetBuf;
  const std::int64_t j = s.j;
  POINTL pt1{xAxis.at(buffer[OffsetBuf]), yAxis.at(buffer[OffsetBuf + j])};
  std::uint32_t oldX = s.sweepKey(pt1.x);
  out.move(pt1);
  out.colour(colour);

  return eachRow(out, s, [&](std::int64_t pos) {
    const std::int32_t level = pt1.y;
    pt1.x = xAxis.at(buffer[pos]);
    pt1.y = yAxis.at(buffer[pos + j]);
    // Behind the previous point along the sweep: a new sweep starts there;
    // get there without a line and give the eye a moment.
    const std::uint32_t x = s.sweepKey(pt1.x);
    if (s.stepsBack(oldX, x)) {
      out.move(pt1);
      retracePause();
    } else {
      if (s.steps) out.line({pt1.x, level});
      out.line(pt1);
    }
    oldX = x;
  }, [](std::int64_t, std::int64_t) { return std::int64_t{0}; });
}

// One series against a fixed range: each line is cut where it leaves the
// box, and a point outside gets no line of its own (nor one left out by a
// logarithmic axis). A point behind the one before along the sweep still
// starts a new sweep with a pause. A step is the line to its corner, then
// the line on to the point.
template <class Sink>
bool APlotRenderer::clippedSeries(Sink& out, const View& v, const Series& s, std::int32_t colour) {
  const std::int64_t OffsetBuf = s.OffsetBuf;
  const std::int64_t j = s.j;
  const auto inside = [&](const DataPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && v.x.holds(p.x) && v.y.holds(p.y);
  };
  const auto device = [&](const DataPoint& p) { return POINTL{v.x.inBox(p.x), v.y.inBox(p.y)}; };

  DataPoint prev{v.x.scaled(buffer[OffsetBuf]), v.y.scaled(buffer[OffsetBuf + j])};
  // A line between two points inside needs no cutting: their pixels serve
  // as they are, each worked out once.
  bool prevInside = inside(prev);
  POINTL prevAt = prevInside ? device(prev) : POINTL{};
  POINTL pen{};
  bool penKnown = prevInside;
  if (penKnown) {
    pen = prevAt;
    out.move(pen);
  }
  out.colour(colour);
  double prevColumn = v.x.column(prev.x);
  bool joinable = false;     // the last line went to prevAt, which is inside
  bool prevAtKnown = true;   // else prevAt (and the pen) is the pixel of prev

  const auto back = [&s](double from, double to) { return s.sweep > 0 ? from > to : s.sweep < 0 && from < to; };
  const auto advance = [&](const DataPoint& cur) {
    // Inside, in the column of the line just drawn to the point before: a
    // line to it would only widen that column's span.
    if (Sink::kJoins && joinable && out.inColumn(v.x.approx(cur.x)) && inside(cur)) {
      out.absorb(v.y.inBox(cur.y));
      prev = cur;
      prevAtKnown = false;
      return;
    }
    if (!prevAtKnown) {
      prevAt = device(prev);
      pen = prevAt;
      prevAtKnown = true;
    }
    const double column = v.x.column(cur.x);
    const bool curInside = inside(cur);
    const POINTL curAt = curInside ? device(cur) : POINTL{};
    joinable = false;
    if (back(prevColumn, column)) {
      penKnown = curInside;
      if (penKnown) {
        pen = curAt;
        out.move(pen);
      }
      retracePause();
    } else if (prevInside && curInside) {
      if (!penKnown || !(pen == prevAt)) out.move(prevAt);
      out.line(curAt);
      pen = curAt;
      penKnown = true;
      joinable = true;
    } else {
      DataPoint a = prev, b = cur;
      if (!missesRange(v.x, a, b) && clipToRanges(v.x, v.y, a, b)) {
        const POINTL from = device(a), to = device(b);
        if (!penKnown || !(pen == from)) out.move(from);
        out.line(to);
        pen = to;
        penKnown = true;
        joinable = curInside && to == curAt;
      }
    }
    prev = cur;
    prevInside = curInside;
    prevAt = curAt;
    prevColumn = column;
  };

  const auto pointOf = [&](std::int64_t pos) { return DataPoint{v.x.scaled(buffer[pos]), v.y.scaled(buffer[pos + j])}; };
  // Into a joiner, whole blocks of rows where the summary shows what their
  // points would do: each of them inside, in the column the last line went
  // to (only widening its span); or all beside the range on one side, far
  // enough that no line of theirs is drawn, and not behind along the sweep.
  const auto skip = [&](std::int64_t i, std::int64_t rows) -> std::int64_t {
    if constexpr (!Sink::kJoins) {
      return 0;
    } else {
      if (!s.summary.x) return 0;
      Axis::Bounds bx{}, by{};
      if (joinable) {
        const std::int64_t n = s.summary.largest(i, rows, [&](const Block& xs, const Block& ys, bool) {
          return v.x.bounds(xs.lo, xs.hi, bx) && out.inColumn(v.x.approx(bx.lo)) && out.inColumn(v.x.approx(bx.hi)) &&
                 v.x.holds(bx.lo) && v.x.holds(bx.hi) && v.y.bounds(ys.lo, ys.hi, by) && v.y.holds(by.lo) &&
                 v.y.holds(by.hi) && v.y.inBox(by.lo) == v.y.inBox(by.atLo) && v.y.inBox(by.hi) == v.y.inBox(by.atHi);
        });
        if (n <= 0) return 0;
        out.absorb(v.y.inBox(by.atLo));
        out.absorb(v.y.inBox(by.atHi));
        prev = pointOf(s.SizeCol * (i + n - 1) + OffsetBuf);
        out.absorb(v.y.inBox(prev.y));
        prevAtKnown = false;
        return n;
      }
      if (!prevAtKnown || prevInside || s.sweep < 0 || v.x.flat()) return 0;
      const bool sweeps = s.sweep > 0;
      const std::int64_t n = s.summary.largest(i, rows, [&](const Block& xs, const Block&, bool rising) {
        if (sweeps && (v.x.logarithmic() || !rising || !(prev.x <= xs.lo))) return false;
        if (!v.x.bounds(xs.lo, xs.hi, bx) || !std::isfinite(prev.x)) return false;
        const double m =
            1e-12 * std::max({std::fabs(v.x.lo()), std::fabs(v.x.hi()), std::fabs(bx.lo), std::fabs(bx.hi), std::fabs(prev.x)});
        if (!(m > 1e-280)) return false;
        return v.x.lo() - std::max(bx.hi, prev.x) > m || std::min(bx.lo, prev.x) - v.x.hi() > m;
      });
      if (n <= 0) return 0;
      prev = pointOf(s.SizeCol * (i + n - 1) + OffsetBuf);
      prevColumn = v.x.column(prev.x);
      prevAt = POINTL{};
      return n;
    }
  };

  return eachRow(out, s, [&](std::int64_t pos) {
    const DataPoint cur = pointOf(pos);
    if (s.steps) advance(DataPoint{cur.x, prev.y});
    advance(cur);
  }, skip);
}
