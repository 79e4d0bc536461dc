#include "plot/plotrender.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "surfaces/columnmerge.h"
#include "platform/thread.h"
#include "plot/plotview.h"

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
  }

  std::int32_t at(double v) const {
    if (flat_) return centre_;
    return toDevice(exact(v));
  }
  // The device coordinate before truncation; may lie far outside the box.
  double exact(double v) const { return flat_ ? centre_ : (v - lo_) / range_ * last_ + kMargin; }
  // at(v) pulled onto the box, for points already cut to the range.
  std::int32_t inBox(double v) const { return std::clamp(at(v), kMargin, lastPixel()); }

  bool flat() const { return flat_; }
  bool logarithmic() const { return log_; }
  double scaled(double v) const { return scaledValue(v, log_); }
  double lo() const { return lo_; }
  double hi() const { return hi_; }
  // Pixels from the first to the last pixel of the box.
  double span() const { return last_; }
  std::int32_t lastPixel() const { return clampToDevice(static_cast<long>(last_) + kMargin); }
  bool holds(double v) const { return flat_ || (v >= lo_ && v <= hi_); }

 private:
  double lo_;
  double hi_;
  double range_;
  double last_;
  bool log_;
  bool flat_ = false;
  std::int32_t centre_ = kMargin;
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

// A heading number as printf's "%9.2f" writes it, without the C library's
// locale (always a decimal point). Numbers too wide for that (from 1e15 on)
// take the exponent form of "%9.2e", so every range fits the heading.
char* putNumber(char* out, double v) {
  constexpr double kFixedBelow = 1e15;
  char digits[kNumber];
  const auto format = std::fabs(v) < kFixedBelow ? std::chars_format::fixed : std::chars_format::scientific;
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v, format, 2);
  const std::size_t n = ec == std::errc{} ? static_cast<std::size_t>(end - digits) : 0;
  for (std::size_t pad = n; pad < 9; ++pad) *out++ = ' ';
  std::memcpy(out, digits, n);
  return out + n;
}

}  // namespace

void APlotRenderer::redrawWhenDone() {
  // Either the loop sees the flag once its pass is over, or this sees the
  // loop idle and asks at once (both when they cross: one extra pass).
  followUp_.store(true);
  if (!drawing_.load() && followUp_.exchange(false)) SetThreadMessage(TM_REDRAW);
}

void APlotRenderer::setRetracePauses(bool on) { pauses_ = on; }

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
  return graph(hps);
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
  // range on show, the data's unless a fixed one was chosen.
  const double lo = v.shownY.lo;
  const double hi = v.shownY.hi;
  char* end = putNumber(out.heading, lo);
  *end++ = ' ';
  end = putNumber(end, hi);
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

bool APlotRenderer::graph(IPresSpaceHandle hps) {
  std::int32_t ColorCount = 0;
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  bool rows = false;
  for (int k = 0; k < sets; ++k) rows = rows || Buf[k].maxRow > 0;
  if (!rows) return false;

  const View v = view();
  const Axis& xAxis = v.x;
  const Axis& yAxis = v.y;
  ColorCount = 1;

  for (int k = 0; k < sets; ++k) {
    const std::int64_t OffsetBuf = Buf[k].StartBuf;
    const std::int64_t OffsetCol = Buf[k].StartCol;
    const std::int64_t SizeCol = Buf[k].maxCol;
    if (OffsetBuf < 0 || OffsetBuf >= poolSize()) continue;
    for (std::int64_t j = 1; j < SizeCol; ++j) {
      // Columns past the flag table have no way to be chosen: never drawn.
      const std::int64_t column = OffsetCol + j;
      if (column < 0 || column >= kFlags || !checked[column]) continue;
      if (OffsetBuf + j >= poolSize()) break;

      if (v.clipped) {
        if (!clippedSeries(hps, v, OffsetBuf, j, SizeCol, Buf[k].maxRow, ColorCount)) return false;
        ColorCount += 1;
        continue;
      }

      POINTL pt1{xAxis.at(buffer[OffsetBuf]), yAxis.at(buffer[OffsetBuf + j])};
      auto oldX = static_cast<std::uint32_t>(pt1.x);
      GpiMove(hps, &pt1);
      GpiSetColor(hps, ColorCount);
      ColorCount += 1;

      for (std::int64_t i = 0; i < Buf[k].maxRow; ++i) {
        if (requestPending()) return false;
        const std::int64_t pos = SizeCol * i + OffsetBuf;
        if (pos + j >= poolSize()) break;  // the pool's end: a table being rewritten
        pt1.x = xAxis.at(buffer[pos]);
        pt1.y = yAxis.at(buffer[pos + j]);
        // Left of the previous point (as unsigned numbers): a new sweep starts
        // there; get there without a line and give the eye a moment.
        const auto x = static_cast<std::uint32_t>(pt1.x);
        if (oldX > x) {
          GpiMove(hps, &pt1);
          retracePause();
        } else {
          GpiLine(hps, &pt1);
        }
        oldX = x;
      }
    }
  }
  return true;
}

// One series against a fixed range: each line is cut where it leaves the
// box, and a point outside gets no line of its own (nor one left out by a
// logarithmic axis). A point left of the one
// before still starts a new sweep with a pause.
bool APlotRenderer::clippedSeries(IPresSpaceHandle target, const View& v, std::int64_t OffsetBuf, std::int64_t j,
                                  std::int64_t SizeCol, std::int32_t rows, std::int32_t colour) {
  // A series denser than the box's columns mostly draws lines within one
  // column; joined into spans they set the same pixels at a fraction of the
  // work, which keeps a zoomed or moved view of many points quick.
  std::optional<ColumnMergePresSpace> merge;
  if (target && rows > 2 * v.size.w) merge.emplace(*target.get());
  const IPresSpaceHandle hps = merge ? IPresSpaceHandle(&*merge) : target;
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
    GpiMove(hps, &pen);
  }
  GpiSetColor(hps, colour);
  double prevColumn = std::floor(v.x.exact(prev.x));

  for (std::int64_t i = 0; i < rows; ++i) {
    if (requestPending()) return false;
    const std::int64_t pos = SizeCol * i + OffsetBuf;
    if (pos + j >= poolSize()) break;
    const DataPoint cur{v.x.scaled(buffer[pos]), v.y.scaled(buffer[pos + j])};
    const double column = std::floor(v.x.exact(cur.x));
    const bool curInside = inside(cur);
    const POINTL curAt = curInside ? device(cur) : POINTL{};
    if (prevColumn > column) {
      penKnown = curInside;
      if (penKnown) {
        pen = curAt;
        GpiMove(hps, &pen);
      }
      retracePause();
    } else if (prevInside && curInside) {
      if (!penKnown || !(pen == prevAt)) GpiMove(hps, &prevAt);
      GpiLine(hps, &curAt);
      pen = curAt;
      penKnown = true;
    } else {
      DataPoint a = prev, b = cur;
      if (clipToRanges(v.x, v.y, a, b)) {
        const POINTL from = device(a), to = device(b);
        if (!penKnown || !(pen == from)) GpiMove(hps, &from);
        GpiLine(hps, &to);
        pen = to;
        penKnown = true;
      }
    }
    prev = cur;
    prevInside = curInside;
    prevAt = curAt;
    prevColumn = column;
  }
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
