// Where a series' moves and lines go: to the surface one call a point, or
// into a column joiner with a pixel column's points kept as their span.
// Header only: called at every point. Calls the surface or the joiner.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/gpi.h"
#include "plot/render/axis.h"
#include "surfaces/columnmerge.h"

namespace render {

// Where a series' moves and lines go: straight to the surface, one call a
// point; or, when the surface joins pixel columns, into its joiner without a
// virtual call, which sends the surface the same calls it would have made.
class EveryLine {
 public:
  static constexpr bool kJoins = false;
  explicit EveryLine(IPresSpaceHandle hps) : hps_(hps) {}
  bool inColumn(double /*ax*/) const { return false; }
  void absorb(std::int32_t /*y*/) {}
  void move(POINTL pt) { GpiMove(hps_, &pt); }
  void line(POINTL pt) { GpiLine(hps_, &pt); }
  void colour(long c) { GpiSetColor(hps_, c); }
  void end(bool /*whole*/) {}

 private:
  IPresSpaceHandle hps_;
};

// Lines in one pixel column are kept here as their lowest, highest and last
// point, and only those reach the joiner once the column is left: after the
// run's first point, the joiner makes the same span of them as of every point.
class Joined {
 public:
  static constexpr bool kJoins = true;
  explicit Joined(ColumnJoiner& join) : join_(join) {}
  // Whether Axis::approx of an abscissa surely puts it in the column the
  // last line went to; a line to it then only needs its height.
  bool inColumn(double ax) const { return ax >= from_ && ax < to_; }
  void absorb(std::int32_t y) {
    low_ = std::min(low_, y);
    high_ = std::max(high_, y);
    last_ = y;
    more_ = true;
  }
  void move(POINTL pt) {
    endRun();
    join_.move(pt);
  }
  void line(POINTL pt) {
    if (running_ && pt.x == x_) {
      absorb(pt.y);
      return;
    }
    endRun();
    join_.line(pt);
    running_ = true;
    x_ = pt.x;
    low_ = high_ = last_ = pt.y;
    const bool near = pt.x >= 0 && pt.x < Axis::kReach - 1;
    from_ = near ? pt.x + Axis::kDoubt : kNowhere;
    to_ = near ? pt.x + 1 - Axis::kDoubt : -kNowhere;
  }
  void colour(long c) {
    endRun();
    join_.flush();
    join_.target().setColor(c);
  }
  // An abandoned series leaves out what it has not drawn yet: what it drew
  // is then the start of what the whole series draws.
  void end(bool whole) {
    if (whole) {
      endRun();
      join_.flush();
    } else {
      running_ = more_ = false;
      from_ = kNowhere;
      to_ = -kNowhere;
      join_.drop();
    }
  }

 private:
  void endRun() {
    if (more_) {
      join_.line({x_, low_});
      join_.line({x_, high_});
      join_.line({x_, last_});
    }
    running_ = more_ = false;
    from_ = kNowhere;
    to_ = -kNowhere;
  }

  static constexpr double kNowhere = std::numeric_limits<double>::infinity();
  ColumnJoiner& join_;
  bool running_ = false;  // the last line went to column x_
  bool more_ = false;     // further lines went there since
  std::int32_t x_ = 0, low_ = 0, high_ = 0, last_ = 0;
  double from_ = kNowhere, to_ = -kNowhere;  // where approx(x) surely falls in column x_
};

}  // namespace render
