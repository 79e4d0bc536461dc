// From data units to the device: the plot's two axes, the box's margin,
// and cutting a segment to the ranges on show. Header only: a pass asks for
// these at every point. Calls nothing.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/gpi.h"
#include "plot/plotview.h"

namespace render {

inline constexpr std::int32_t kMargin = kPlotBorder;

// A device coordinate: truncated toward zero; anything not finite or outside
// the 32-bit range becomes INT32_MIN rather than trapping.
inline std::int32_t toDevice(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

inline std::int32_t clampToDevice(long v) {
  return static_cast<std::int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// One axis of the plot: the smallest value lands on the box's first pixel,
// the largest on its last. Worked out as a fraction of the range so both ends
// are exact. A range that is zero or unusable puts the data in the middle.
// A logarithmic axis works in powers of ten: its ends, and every value it
// is given, are scaled() first.
class Axis {
 public:
  Axis(double lo, double hi, long pixels, bool logarithmic = false)
      : lo_(scaledValue(lo, logarithmic)),
        hi_(scaledValue(hi, logarithmic)),
        range_(hi_ - lo_),
        last_(static_cast<double>(std::max(pixels - 1, 0L))),
        log_(logarithmic) {
    flat_ = !(range_ > 0.0) || !std::isfinite(range_) || !std::isfinite(lo_);
    centre_ = toDevice(std::trunc(last_ / 2) + kMargin);
    perUnit_ = flat_ ? 0.0 : last_ / range_;
  }

  std::int32_t at(double v) const {
    if (flat_) return centre_;
    double a = 0.0;
    if (quick(v, a)) return static_cast<std::int32_t>(a);
    return toDevice(exact(v));
  }
  // The device coordinate before truncation; may lie far outside the box.
  double exact(double v) const { return flat_ ? centre_ : (v - lo_) / range_ * last_ + kMargin; }
  // std::floor(exact(v)): the pixel column a value falls in.
  double column(double v) const {
    double a = 0.0;
    if (!flat_ && quick(v, a)) return std::floor(a);
    return std::floor(exact(v));
  }
  // at(v) pulled onto the box, for points already cut to the range.
  std::int32_t inBox(double v) const { return std::clamp(at(v), kMargin, lastPixel()); }

  bool flat() const { return flat_; }
  bool logarithmic() const { return log_; }
  double scaled(double v) const { return log_ ? scaledValue(v, true) : v; }  // inline: asked twice a point
  double lo() const { return lo_; }
  double hi() const { return hi_; }
  // Pixels from the first to the last pixel of the box.
  double span() const { return last_; }
  std::int32_t lastPixel() const { return clampToDevice(static_cast<long>(last_) + kMargin); }
  bool holds(double v) const { return flat_ || (v >= lo_ && v <= hi_); }

  // What scaled() gives for the least and the greatest of some values
  // (atLo, atHi), and bounds that every one of them scales within (lo, hi):
  // a logarithm may be off by a few units in the last place, so these are
  // that much wider. False where a value between has no finite scale.
  struct Bounds {
    double atLo, atHi, lo, hi;
  };
  bool bounds(double least, double greatest, Bounds& b) const {
    if (!log_) {
      b = {least, greatest, least, greatest};
      return std::isfinite(least) && std::isfinite(greatest);
    }
    if (!(least > 0.0) || !(greatest < HUGE_VAL)) return false;
    b.atLo = scaledValue(least, true);
    b.atHi = scaledValue(greatest, true);
    const double big = std::max(std::fabs(b.atLo), std::fabs(b.atHi));
    const double e = 8 * (std::nextafter(big, HUGE_VAL) - big);
    b.lo = b.atLo - e;
    b.hi = b.atHi + e;
    return true;
  }

 private:
  // exact(v) by a multiplication instead of a division. The two differ by a
  // few units in the last place, so a serves for rounding to a whole pixel
  // unless it lies that close to a whole number (or is far off, or not a
  // number); false then, and exact(v) must decide.
  bool quick(double v, double& a) const {
    a = approx(v);
    if (!(std::fabs(a) < kReach)) return false;
    const double part = std::fabs(a - static_cast<double>(static_cast<std::int32_t>(a)));
    return std::fabs(part - 0.5) < 0.5 - kDoubt;
  }


 public:
  // Within a million pixels of the box, approx(v) and exact(v) are off by
  // less than kDoubt.
  static constexpr double kReach = 1 << 20, kDoubt = (kReach + 2 * kMargin) * 4e-15;
  double approx(double v) const { return (v - lo_) * perUnit_ + kMargin; }
  // A value whose pixel at() works out as exact(v) truncated: at() keeps
  // the order of such values.
  bool ordinary(double v) const { return std::fabs(approx(v)) < kReach; }

 private:
  double lo_;
  double hi_;
  double range_;
  double last_;
  bool log_;
  bool flat_ = false;
  std::int32_t centre_ = kMargin;
  double perUnit_ = 0.0;  // pixels per unit of the range
};

inline Axis axisOf(const AAxisRange& shown, long pixels) { return Axis(shown.lo, shown.hi, pixels, shown.logarithmic); }

// A point of the data, before it is scaled.
struct DataPoint {
  double x;
  double y;
};

// Cuts the segment a-b to the part inside both axes' ranges (an axis with no
// usable range does not cut). False when nothing of it is inside. Where the
// segment crosses an edge, the new end lies exactly on it, so it lands on the
// box's first or last pixel.
inline bool clipToRanges(const Axis& ax, const Axis& ay, DataPoint& a, DataPoint& b) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return false;
  double t0 = 0.0, t1 = 1.0;
  int enterAxis = -1, exitAxis = -1;
  double enterAt = 0.0, exitAt = 0.0;
  const auto cut = [&](int axis, const Axis& range, double from, double to) {
    if (range.flat()) return true;
    const double d = to - from;
    if (d == 0.0) return from >= range.lo() && from <= range.hi();
    const double tLo = (range.lo() - from) / d;
    const double tHi = (range.hi() - from) / d;
    const double enter = d > 0 ? tLo : tHi;
    const double leave = d > 0 ? tHi : tLo;
    if (enter > t0) {
      t0 = enter;
      enterAxis = axis;
      enterAt = d > 0 ? range.lo() : range.hi();
    }
    if (leave < t1) {
      t1 = leave;
      exitAxis = axis;
      exitAt = d > 0 ? range.hi() : range.lo();
    }
    return t0 <= t1;
  };
  if (!cut(0, ax, a.x, b.x) || !cut(1, ay, a.y, b.y)) return false;

  const DataPoint from = a, d{b.x - a.x, b.y - a.y};
  if (t0 > 0.0) a = {from.x + t0 * d.x, from.y + t0 * d.y};
  if (t1 < 1.0) b = {from.x + t1 * d.x, from.y + t1 * d.y};
  if (enterAxis == 0) a.x = enterAt;
  if (enterAxis == 1) a.y = enterAt;
  if (exitAxis == 0) b.x = exitAt;
  if (exitAxis == 1) b.y = exitAt;
  return true;
}

// A segment going right with both ends beyond the same end of the
// horizontal range: clipToRanges would find none of it inside (most of the
// points of a zoomed view). Said without its divisions, and only where its
// own arithmetic must come to that: the entry lies past the end of the
// segment, or the exit before its start (and not so close to it that it
// rounds to zero).
inline bool missesRange(const Axis& ax, const DataPoint& a, const DataPoint& b) {
  const double d = b.x - a.x;
  if (ax.flat() || !(d > 0)) return false;
  if (a.x < ax.lo() && b.x < ax.lo()) return ax.lo() - a.x > d;
  if (a.x > ax.hi() && b.x > ax.hi()) return std::fabs(ax.hi() - a.x) >= d * 0x1p-1000;
  return false;
}

}  // namespace render
