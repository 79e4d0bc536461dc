#include "plot/plotrender.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "surfaces/columnmerge.h"
#include "platform/thread.h"
#include "plot/plotview.h"
#include "plot/workteam.h"

namespace {

constexpr std::int32_t kMargin = kPlotBorder;
constexpr auto kRetracePause = std::chrono::milliseconds(100);
constexpr std::size_t kNumber = 64;  // room for any number a heading or a tick shows

// A device coordinate: truncated toward zero; anything not finite or outside
// the 32-bit range becomes INT32_MIN rather than trapping.
std::int32_t toDevice(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

std::int32_t clampToDevice(long v) {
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

Axis axisOf(const AAxisRange& shown, long pixels) { return Axis(shown.lo, shown.hi, pixels, shown.logarithmic); }

// A point of the data, before it is scaled.
struct DataPoint {
  double x;
  double y;
};

// Cuts the segment a-b to the part inside both axes' ranges (an axis with no
// usable range does not cut). False when nothing of it is inside. Where the
// segment crosses an edge, the new end lies exactly on it, so it lands on the
// box's first or last pixel.
bool clipToRanges(const Axis& ax, const Axis& ay, DataPoint& a, DataPoint& b) {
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

constexpr std::int32_t kAdvance = kCharAdvance;
constexpr std::int32_t kRow = 12;        // from one line of text to the next
constexpr std::int32_t kTickLength = 5;  // a tick mark covers the box's first 5 pixels
constexpr std::int32_t kAscent = 6;      // rows of a character above its baseline
constexpr std::int32_t kDescent = 2;     // rows below it

// A segment going right with both ends beyond the same end of the
// horizontal range: clipToRanges would find none of it inside (most of the
// points of a zoomed view). Said without its divisions, and only where its
// own arithmetic must come to that: the entry lies past the end of the
// segment, or the exit before its start (and not so close to it that it
// rounds to zero).
bool missesRange(const Axis& ax, const DataPoint& a, const DataPoint& b) {
  const double d = b.x - a.x;
  if (ax.flat() || !(d > 0)) return false;
  if (a.x < ax.lo() && b.x < ax.lo()) return ax.lo() - a.x > d;
  if (a.x > ax.hi() && b.x > ax.hi()) return std::fabs(ax.hi() - a.x) >= d * 0x1p-1000;
  return false;
}

// Characters a person sees in a UTF-8 text.
std::int32_t charsIn(std::string_view text) {
  std::int32_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Pixels a text covers from its first ink to its last.
std::int32_t inkWidth(std::string_view text) { return std::max(charsIn(text) * kAdvance - 1, 0); }

void drawText(IPresSpaceHandle hps, POINTL at, std::string_view text) {
  GpiMove(hps, &at);
  GpiCharString(hps, static_cast<long>(text.size()), text.data());
}

// Tick steps are 1, 2 or 5 times a power of ten.
struct Step {
  double size = 0.0;
  int exponent = 0;  // of its power of ten
};

// A tick's number: as many decimals as the step has, in scientific form when
// the numbers are very large or the step very small. Never a decimal comma.
std::string tickText(double v, const Step& step, double largest) {
  v += 0.0;  // no "-0"
  char digits[kNumber];
  std::to_chars_result r{};
  if (step.exponent < -5 || largest >= 1e7) {
    const int magnitude = largest > 0 ? static_cast<int>(std::floor(std::log10(largest))) : 0;
    const int precision = std::clamp(magnitude - step.exponent + 1, 1, 17);
    r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, precision);
  } else {
    r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, std::max(0, -step.exponent));
  }
  return r.ec == std::errc{} ? std::string(digits, r.ptr) : std::string();
}

// A power of ten as a tick's number: plain while that is short, else 1eN.
std::string powerText(double exponent) {
  const int n = static_cast<int>(std::lround(exponent));
  if (n < -5 || n > 6) return "1e" + std::to_string(n);
  char digits[kNumber];
  const auto r = std::to_chars(digits, digits + sizeof digits, std::pow(10.0, n), std::chars_format::fixed,
                               std::max(0, -n));
  return r.ec == std::errc{} ? std::string(digits, r.ptr) : std::string();
}

// The ticks of one axis: the values k * step inside its range (on a
// logarithmic axis those are the powers of ten).
struct TickRun {
  Step step;
  double first = 0.0;  // k of the first tick
  double last = -1.0;  // k of the last
  double largest = 0.0;
  bool powers = false;
  std::string text(double k) const {
    return powers ? powerText(k * step.size) : tickText(k * step.size, step, largest);
  }
};

constexpr double kMostTicks = 200;

// Every power of ten, or every second, fifth, tenth ... where they would crowd.
TickRun powerTicksFor(const Axis& axis, bool across) {
  TickRun run;
  run.powers = true;
  const double perDecade = axis.span() / (axis.hi() - axis.lo());
  for (const double m : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0}) {
    run.step = {m, 0};
    run.first = std::ceil(axis.lo() / m - 1e-9);
    run.last = std::floor(axis.hi() / m + 1e-9);
    if (!(run.last - run.first < kMostTicks)) continue;
    double needed = 16;
    if (across) needed = (std::max(charsIn(run.text(run.first)), charsIn(run.text(run.last))) + 2) * kAdvance;
    if (m * perDecade >= needed) return run;
  }
  run.last = run.first - 1;
  return run;
}

TickRun ticksFor(const Axis& axis, bool across) {
  TickRun run;
  if (axis.flat() || axis.span() < 1) return run;
  if (axis.logarithmic()) return powerTicksFor(axis, across);
  const double range = axis.hi() - axis.lo();
  const double perUnit = axis.span() / range;
  run.largest = std::max(std::fabs(axis.lo()), std::fabs(axis.hi()));
  // Start a little below the finest step that could fit and grow it until
  // the ticks are far enough apart for their numbers.
  const double finest = range / axis.span();
  if (!(finest > 0) || !std::isfinite(finest)) return run;
  int e = static_cast<int>(std::floor(std::log10(finest)));
  for (int tries = 0; tries < 40; ++e) {
    for (const double m : {1.0, 2.0, 5.0}) {
      ++tries;
      const Step step{m * std::pow(10.0, e), e};
      if (!(step.size > 0) || !std::isfinite(step.size)) continue;
      // A tick on an end of the range stays, whatever the rounding.
      const double first = std::ceil(axis.lo() / step.size - 1e-9);
      const double last = std::floor(axis.hi() / step.size + 1e-9);
      if (!(last - first < kMostTicks)) continue;
      // Numbers so large against the range that k and k + 1 are one number:
      // no steps to mark.
      if (!(first + 1 > first)) return run;
      run.step = step;
      run.first = first;
      run.last = last;
      double needed = 16;  // numbers one above the other: a line of text and some air
      if (across) {
        const auto wide = std::max(charsIn(run.text(first)), charsIn(run.text(last)));
        needed = (wide + 2) * kAdvance;
      }
      if (step.size * perUnit >= needed) return run;
    }
  }
  run.last = run.first - 1;
  return run;
}

// A heading number as printf's "%9s" writes it; headingNumbers gives its
// digits, without the C library's locale (always a decimal point).
char* putNumber(char* out, const std::string& digits) {
  const std::size_t n = std::min(digits.size(), kNumber);
  for (std::size_t pad = n; pad < 9; ++pad) *out++ = ' ';
  std::memcpy(out, digits.data(), n);
  return out + n;
}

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

}  // namespace

void APlotRenderer::redrawWhenDone() {
  // Either the loop sees the flag once its pass is over, or this sees the
  // loop idle and asks at once (both when they cross: one extra pass).
  followUp_.store(true);
  if (!drawing_.load() && followUp_.exchange(false)) SetThreadMessage(TM_REDRAW);
}

void APlotRenderer::setRetracePauses(bool on) { pauses_ = on; }

void APlotRenderer::setPassThreads(unsigned threads, std::int64_t rowsEach) {
  passThreads_ = std::max(threads, 1u);
  passRowsEach_ = std::max<std::int64_t>(rowsEach, 1);
}

void APlotRenderer::setPlotSize(ISize size) {
  width_ = size.w;
  height_ = size.h;
}

ISize APlotRenderer::plotSize() const { return {width_, height_}; }

std::uint32_t APlotRenderer::passes() const { return passes_.load(); }

std::uint32_t APlotRenderer::finishedPasses() const { return finished_.load(); }

bool APlotRenderer::isDrawing() const { return drawing_.load(); }

void APlotRenderer::waitForPasses(std::uint32_t n) const {
  for (std::uint32_t seen = passes_.load(); seen < n; seen = passes_.load()) passes_.wait(seen);
}

void APlotRenderer::retracePause() {
  if (pauses_) waitForRequest(kRetracePause);
}

void APlotRenderer::setPlotSettings(const APlotSettings& settings) {
  std::lock_guard<std::mutex> g(settingsLock_);
  settings_ = settings;
}

APlotSettings APlotRenderer::plotSettings() const {
  std::lock_guard<std::mutex> g(settingsLock_);
  return settings_;
}

void APlotRenderer::takeSettings() {
  std::lock_guard<std::mutex> g(settingsLock_);
  pass_ = settings_;  // reuses pass_'s storage: no allocation once it has grown
}

void APlotRenderer::copyFrom(const APlotRenderer& other) {
  // Only what the other store has written; the rest of this pool reads as zeros.
  initialize();
  NumBuf = other.NumBuf;
  MaxY = other.MaxY;
  MinY = other.MinY;
  MinX = other.MinX;
  MaxX = other.MaxX;
  for (int k = 0; k < kMaxSets; ++k) Buf[k] = other.Buf[k];
  for (int c = 0; c < kFlags; ++c) checked[c] = other.checked[c];
  const std::int64_t cells = std::min(other.usedCells(), poolSize());
  for (std::int64_t i = 0; i < cells; ++i) buffer[i] = other.buffer[i];
  touched(cells);
  copyNamesFrom(other);
  setPlotSize(other.plotSize());
  setPlotSettings(other.plotSettings());
}

// What one pass draws with: the plot size and the two axes as the settings
// and the data make them.
struct APlotRenderer::View {
  ISize size;
  AAxisRange shownY;  // in data units, for the heading
  Axis x;
  Axis y;
  bool clipped;  // a fixed range or a logarithmic axis: what lies outside is cut off at the box
};

APlotRenderer::View APlotRenderer::view() const {
  const ISize size = plotSize();
  const AAxisRange shownY = shownRange(pass_.y, *this, false);
  return View{size, shownY, axisOf(shownRange(pass_.x, *this, true), size.w), axisOf(shownY, size.h),
              pass_.x.fixed || pass_.y.fixed || pass_.x.logarithmic || pass_.y.logarithmic};
}

bool APlotRenderer::drawPass(IPresSpaceHandle hps) {
  takeSettings();
  const View v = view();
  const POINTL p0{kMargin, kMargin};
  GpiMove(hps, &p0);
  GpiSetColor(hps, CLR_BLACK);
  const POINTL corner{clampToDevice(v.size.w + kMargin - 1), clampToDevice(v.size.h + kMargin - 1)};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  GpiSetColor(hps, CLR_BLUE);
  GpiMove(hps, &p0);
  headings(hps, v);
  ticks(hps, v);
  const bool all = graph(hps);
  if (all && pass_.legend) legend(hps, v);
  return all;
}

void APlotRenderer::drawHeadings(IPresSpaceHandle hps) {
  takeSettings();
  headings(hps, view());
}

bool APlotRenderer::drawGraph(IPresSpaceHandle hps) {
  takeSettings();
  return graph(hps);
}

// Where the texts of a pass go. The heading's line is at the top; the title
// takes the middle of it, or the next line where the heading leaves it no
// room; the vertical axis' label takes the line below those, at the left.
// The horizontal axis' label sits at the bottom, above the tick numbers.
struct APlotRenderer::Layout {
  char heading[2 * kNumber + 4];
  std::int32_t headingLength = 0;
  POINTL headingAt;
  POINTL titleAt;
  POINTL yLabelAt;
  POINTL xLabelAt;
  std::int32_t tickNumberBase = 0;  // baseline of the numbers along the bottom
  std::int32_t topInk = 0;          // the lowest row the texts at the top reach
};

void APlotRenderer::layout(const View& v, Layout& out) const {
  // "%9.2f %9.2f  ", shown whole however wide the numbers are: the vertical
  // range on show, the data's unless a fixed one was chosen. A range too
  // narrow for two decimals gets the decimals that tell its ends apart.
  const AHeadingNumbers numbers = headingNumbers(v.shownY.lo, v.shownY.hi);
  char* end = putNumber(out.heading, numbers.lo);
  *end++ = ' ';
  end = putNumber(end, numbers.hi);
  *end++ = ' ';
  *end++ = ' ';
  out.headingLength = static_cast<std::int32_t>(end - out.heading);

  const std::int32_t top = clampToDevice(v.size.h - 15);
  const std::int32_t width = clampToDevice(v.size.w);
  const auto centred = [&](const std::string& text) {
    return kMargin + std::max<std::int32_t>(width - inkWidth(text), 0) / 2;
  };
  out.headingAt = {2, top};
  std::int32_t row = top;
  if (!pass_.title.empty()) {
    const std::int32_t x = centred(pass_.title);
    if (x < 2 + (out.headingLength + 1) * kAdvance) row -= kRow;
    out.titleAt = {x, row};
  }
  if (!pass_.yLabel.empty()) {
    row -= kRow;
    out.yLabelAt = {kMargin, row};
  }
  out.topInk = row - kDescent;
  out.tickNumberBase = kMargin + kTickLength + 1 + kDescent;
  out.xLabelAt = {centred(pass_.xLabel), pass_.ticks ? out.tickNumberBase + kRow : kMargin + kDescent};
}

void APlotRenderer::headings(IPresSpaceHandle hps, const View& v) {
  Layout at;
  layout(v, at);
  GpiMove(hps, &at.headingAt);
  GpiSetColor(hps, CLR_WHITE);
  GpiCharString(hps, at.headingLength, at.heading);
  if (!pass_.title.empty()) drawText(hps, at.titleAt, pass_.title);
  if (!pass_.yLabel.empty()) drawText(hps, at.yLabelAt, pass_.yLabel);
  if (!pass_.xLabel.empty()) drawText(hps, at.xLabelAt, pass_.xLabel);
}

void APlotRenderer::ticks(IPresSpaceHandle hps, const View& v) {
  if (!pass_.ticks) return;
  Layout at;
  layout(v, at);
  const TickRun across = ticksFor(v.x, true);
  const TickRun up = ticksFor(v.y, false);

  // Along the bottom: a mark up from the edge, its number above it, kept
  // inside the box and clear of the number before.
  std::int32_t freeFrom = kMargin;
  bool numbersAcross = false;
  for (int n = 0; n <= across.last - across.first; ++n) {
    const double k = across.first + n;
    const std::int32_t px = v.x.inBox(k * across.step.size);
    const POINTL from{px, kMargin}, to{px, kMargin + kTickLength - 1};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    const std::string text = across.text(k);
    const std::int32_t width = inkWidth(text);
    const std::int32_t x = std::clamp(px - width / 2, kMargin, std::max(kMargin, v.x.lastPixel() - width));
    if (x < freeFrom) continue;
    drawText(hps, {x, at.tickNumberBase}, text);
    freeFrom = x + width + 1 + kAdvance;
    numbersAcross = true;
  }

  // Up the left side: a mark in from the edge with its number just above it
  // (beside it, the mark would read as a minus sign), where it meets neither
  // the texts at the top nor those at the bottom.
  std::int32_t lowest = kMargin;
  if (numbersAcross) lowest = at.tickNumberBase + kAscent + 3;
  if (!pass_.xLabel.empty()) lowest = at.xLabelAt.y + kAscent + 3;
  const std::int32_t highest = at.topInk - 3;
  for (int n = 0; n <= up.last - up.first; ++n) {
    const double k = up.first + n;
    const std::int32_t py = v.y.inBox(k * up.step.size);
    const POINTL from{kMargin, py}, to{kMargin + kTickLength - 1, py};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    const std::int32_t base = py + kDescent;
    if (base - kDescent < lowest || base + kAscent > highest) continue;
    drawText(hps, {kMargin, base}, up.text(k));
  }
}

std::string APlotRenderer::seriesName(int k, int j) const {
  std::string text = columnName(k, j);
  if (text.empty()) text = "column " + std::to_string(Buf[k].StartCol + j);
  if (NumBuf > 1) {
    const std::string file = setFile(k);
    if (!file.empty()) text += " (" + file + ")";
  }
  return text;
}

// The legend: a black box with a grey rim at the top right of the plot, just
// below the texts at the top, one line per series in the order and colours
// graph() draws them: a short stroke, then the series' name. What does not
// fit the box is left out (lines at the bottom, the end of a long name).
void APlotRenderer::legend(IPresSpaceHandle hps, const View& v) {
  constexpr std::int32_t kPad = 3, kStroke = 12, kMostChars = 40;
  struct Entry {
    std::string text;
    std::int32_t colour;
  };
  std::vector<Entry> entries;
  std::int32_t colour = 1;
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  for (int k = 0; k < sets; ++k) {
    const std::int64_t OffsetBuf = Buf[k].StartBuf;
    if (OffsetBuf < 0 || OffsetBuf >= kPool) continue;
    for (std::int64_t j = 1; j < Buf[k].maxCol; ++j) {
      const std::int64_t column = Buf[k].StartCol + j;
      if (column < 0 || column >= kFlags || !checked[column]) continue;
      if (OffsetBuf + j >= kPool) break;
      entries.push_back({seriesName(k, static_cast<int>(j)), colour++});
    }
  }
  Layout at;
  layout(v, at);
  const std::int32_t right = clampToDevice(v.size.w + kMargin - 1);
  const std::int32_t top = at.topInk - 3;
  const std::int32_t room = top - kMargin - 2 * kPad;
  const auto lines = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(std::max(room / kRow, 0)));
  std::int32_t chars = 0;
  for (std::size_t i = 0; i < lines; ++i) chars = std::max(chars, charsIn(entries[i].text));
  const std::int32_t textRoom = clampToDevice((v.size.w - 3 * kPad - kStroke - 4) / kAdvance);
  chars = std::min({chars, kMostChars, textRoom});
  if (lines == 0 || chars < 4) return;

  const std::int32_t width = 3 * kPad + kStroke + chars * kAdvance;
  const std::int32_t height = 2 * kPad + static_cast<std::int32_t>(lines) * kRow - (kRow - kAscent - kDescent - 1);
  const POINTL lo{right - width, top - height}, hi{right, top};
  GpiSetColor(hps, CLR_BLACK);
  GpiMove(hps, &lo);
  GpiBox(hps, DRO_FILL, &hi, 0, 0);
  GpiSetColor(hps, CLR_PALEGRAY);
  GpiMove(hps, &lo);
  GpiBox(hps, DRO_OUTLINE, &hi, 0, 0);
  for (std::size_t i = 0; i < lines; ++i) {
    std::string text = entries[i].text;
    if (charsIn(text) > chars) {
      // Cut at a character's start, three of them left for the dots.
      std::size_t end = 0;
      for (std::int32_t n = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && n++ == chars - 3) break;
      }
      text.resize(end);
      text += "...";
    }
    const std::int32_t base = top - kPad - kAscent - static_cast<std::int32_t>(i) * kRow;
    GpiSetColor(hps, entries[i].colour);
    const POINTL from{lo.x + kPad, base + 2}, to{lo.x + kPad + kStroke - 1, base + 2};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    drawText(hps, {lo.x + 2 * kPad + kStroke, base}, text);
  }
}

bool APlotRenderer::graph(IPresSpaceHandle hps) {
  std::int32_t ColorCount = 0;
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  bool rows = false;
  for (int k = 0; k < sets; ++k) rows = rows || Buf[k].maxRow > 0;
  if (!rows) return false;

  const View v = view();
  ColorCount = 1;
  // A surface that joins pixel columns (the window's, the exporter's, a
  // printout's) gets the points into its joiner directly; any other gets
  // every line.
  auto* merge = dynamic_cast<ColumnMergePresSpace*>(hps.get());

  for (int k = 0; k < sets; ++k) {
    const Series s{Buf[k].StartBuf, 0, Buf[k].maxCol, Buf[k].maxRow};
    const std::int64_t OffsetCol = Buf[k].StartCol;
    if (s.OffsetBuf < 0 || s.OffsetBuf >= poolSize()) continue;
    for (std::int64_t j = 1; j < s.SizeCol; ++j) {
      // Columns past the flag table have no way to be chosen: never drawn.
      const std::int64_t column = OffsetCol + j;
      if (column < 0 || column >= kFlags || !checked[column]) continue;
      if (s.OffsetBuf + j >= poolSize()) break;
      Series one = s;
      one.j = j;
      bool whole = true;
      if (merge && !v.clipped) {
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
      if (!whole) return false;
      ColorCount += 1;
    }
  }
  return true;
}

template <class Sink>
bool APlotRenderer::series(Sink& out, const View& v, const Series& s, std::int32_t colour) {
  const Axis& xAxis = v.x;
  const Axis& yAxis = v.y;
  const std::int64_t OffsetBuf = s.OffsetBuf;
  const std::int64_t j = s.j;
  POINTL pt1{xAxis.at(buffer[OffsetBuf]), yAxis.at(buffer[OffsetBuf + j])};
  auto oldX = static_cast<std::uint32_t>(pt1.x);
  out.move(pt1);
  out.colour(colour);

  const std::int64_t rows = s.rowsInPool(poolSize());
  for (std::int64_t i = 0; i < rows; ++i) {
    if (requestPending()) {
      out.end(false);
      return false;
    }
    const std::int64_t pos = s.SizeCol * i + OffsetBuf;
    pt1.x = xAxis.at(buffer[pos]);
    pt1.y = yAxis.at(buffer[pos + j]);
    // Left of the previous point (as unsigned numbers): a new sweep starts
    // there; get there without a line and give the eye a moment.
    const auto x = static_cast<std::uint32_t>(pt1.x);
    if (oldX > x) {
      out.move(pt1);
      retracePause();
    } else {
      out.line(pt1);
    }
    oldX = x;
  }
  out.end(true);
  return true;
}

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
  std::uint32_t oldX = 0;
};

// The lines of the points gathered in the run's column, at row i.
template <class Out>
void APlotRenderer::endRun(Out& out, const View& v, JoinRun& r, std::int64_t i) {
  if (!r.more) return;
  const Axis& yAxis = v.y;
  out.line({r.runX, yAxis.at(r.low)}, i);
  out.line({r.runX, yAxis.at(r.high)}, i);
  out.line({r.runX, yAxis.at(r.last)}, i);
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
  for (std::int64_t i = first; i < end; ++i) {
    if (out.stop()) return -1;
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
      }
      continue;
    }
    endRun(out, v, r, i);
    const auto ux = static_cast<std::uint32_t>(pt.x);
    if (r.oldX > ux) {
      out.move(pt, i);
      out.pause();
    } else {
      out.line(pt, i);
    }
    r.oldX = ux;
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
  r.oldX = static_cast<std::uint32_t>(pt.x);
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

// One series against a fixed range: each line is cut where it leaves the
// box, and a point outside gets no line of its own (nor one left out by a
// logarithmic axis). A point left of the one
// before still starts a new sweep with a pause.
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

  const std::int64_t rows = s.rowsInPool(poolSize());
  for (std::int64_t i = 0; i < rows; ++i) {
    if (requestPending()) {
      out.end(false);
      return false;
    }
    const std::int64_t pos = s.SizeCol * i + OffsetBuf;
    const DataPoint cur{v.x.scaled(buffer[pos]), v.y.scaled(buffer[pos + j])};
    // Inside, in the column of the line just drawn to the point before: a
    // line to it would only widen that column's span.
    if (Sink::kJoins && joinable && out.inColumn(v.x.approx(cur.x)) && inside(cur)) {
      out.absorb(v.y.inBox(cur.y));
      prev = cur;
      prevAtKnown = false;
      continue;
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
    if (prevColumn > column) {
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
  }
  out.end(true);
  return true;
}

void APlotRenderer::drawingLoop(IPresSpaceHandle hps) {
  while (request_.take() != TM_STOP) {
    drawing_.store(true);
    if (drawPass(hps)) finished_.fetch_add(1);
    drawing_.store(false);
    passes_.fetch_add(1);
    passes_.notify_all();
    if (followUp_.exchange(false)) SetThreadMessage(TM_REDRAW);
  }
}
