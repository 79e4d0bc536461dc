#include "plot/plotview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "plot/plotstore.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Powers of ten a logarithmic axis may reach: their values stay normal numbers.
constexpr double kLogLimit = 300.0;
// Numbers a linear axis may reach: the width of any range between them is finite.
constexpr double kLinearLimit = 1e300;
// The narrowest range against the size of its numbers: well above the
// rounding of a double, so every pixel still has a value of its own.
constexpr double kNarrowest = 1e-12;

// The smallest and largest value above 0 in the store's abscissae or ordinates.
AAxisRange positiveExtent(const APlotStore& store, bool abscissa) {
  double lo = 1.0, hi = 1.0;
  if (!store.positiveExtent(abscissa, lo, hi)) return {false, 1.0, 1.0, true};
  return {false, lo, hi, true};
}

// Whether column c of set k is drawn (c > 0), or for c == 0 whether any
// column of set k is.
bool drawnColumn(const APlotStore& store, int k, std::int64_t c) {
  const std::int64_t start = store.Buf[k].StartCol;
  const std::int64_t cols = store.Buf[k].maxCol;
  const auto checked = [&](std::int64_t j) {
    const std::int64_t g = start + j;
    return g >= 0 && g < APlotStore::kFlags && store.checked[g] != 0;
  };
  if (c > 0) return checked(c);
  for (std::int64_t j = 1; j < cols; ++j)
    if (checked(j)) return true;
  return false;
}

bool anyDrawn(const APlotStore& store) {
  const int sets = std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets);
  for (int k = 0; k < sets; ++k)
    if (drawnColumn(store, k, 0)) return true;
  return false;
}

// The smallest and largest value among the columns drawn (abscissa: of
// their sets), only those above 0 when positive. Read through: the store
// keeps no extents per column.
APlotStore::Span drawnExtent(const APlotStore& store, bool abscissa, bool positive) {
  APlotStore::Span span;
  const int sets = std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets);
  for (int k = 0; k < sets; ++k) {
    const std::int64_t start = store.Buf[k].StartBuf;
    const std::int64_t stride = store.Buf[k].stride;  // wider than the rows while a set is filled
    const std::int64_t cols = std::min<std::int64_t>(store.Buf[k].maxCol, stride);
    const std::int64_t rows = store.Buf[k].maxRow;
    if (start < 0 || cols <= 0) continue;
    const std::int64_t first = abscissa ? 0 : 1;
    const std::int64_t last = abscissa ? 1 : cols;
    for (std::int64_t c = first; c < last; ++c) {
      if (!drawnColumn(store, k, c)) continue;
      for (std::int64_t r = 0; r < rows; ++r) {
        const std::int64_t at = start + r * stride + c;
        if (at >= store.poolSize()) break;
        const double v = store.buffer[at];
        if (!std::isfinite(v) || (positive && !(v > 0.0))) continue;
        span.add(v);
      }
    }
  }
  return span;
}

std::optional<AAxisRange> made(const AAxisView& v, double lo, double hi) {
  if (!v.usable() || !std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) return std::nullopt;
  if (hi - lo < kNarrowest * std::max(std::fabs(lo), std::fabs(hi))) return std::nullopt;
  const double limit = v.logarithmic ? kLogLimit : kLinearLimit;
  if (lo < -limit || hi > limit) return std::nullopt;
  AAxisView next = v;
  next.lo = lo;
  next.hi = hi;
  const AAxisRange r = next.range();
  if (!(r.lo < r.hi) || !std::isfinite(r.hi - r.lo)) return std::nullopt;
  return r;
}

std::string fixedText(double v, int decimals) {
  char digits[64];
  const auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc{} ? std::string(digits, r.ptr) : std::string();
}

}  // namespace

AAxisRange shownRange(const AAxisRange& setting, const APlotStore& store, bool abscissa, ARangeFit fit) {
  if (setting.fixed) return setting;
  if (fit == ARangeFit::drawn && anyDrawn(store)) {
    const APlotStore::Span s = drawnExtent(store, abscissa, setting.logarithmic);
    if (setting.logarithmic && !s.any) return {false, 1.0, 1.0, true};
    if (!s.any) return {false, 0.0, 0.0, false};
    return {false, s.lo, s.hi, setting.logarithmic};
  }
  if (setting.logarithmic) return positiveExtent(store, abscissa);
  AAxisRange r = setting;
  r.lo = abscissa ? double{store.MinX} : double{store.MinY};
  r.hi = abscissa ? double{store.MaxX} : double{store.MaxY};
  return r;
}

double scaledValue(double v, bool logarithmic) {
  if (!logarithmic) return v;
  return v > 0.0 ? std::log10(v) : kNaN;
}

double dataValue(double scaled, bool logarithmic) { return logarithmic ? std::pow(10.0, scaled) : scaled; }

AAxisView AAxisView::of(const AAxisRange& shown, long pixels) {
  return {scaledValue(shown.lo, shown.logarithmic), scaledValue(shown.hi, shown.logarithmic), shown.logarithmic,
          pixels};
}

bool AAxisView::usable() const {
  return pixels >= 2 && std::isfinite(lo) && std::isfinite(hi) && lo < hi && std::isfinite(hi - lo);
}

double AAxisView::at(double pixel) const { return lo + pixel / static_cast<double>(pixels - 1) * (hi - lo); }

double AAxisView::pixelOf(double scaled) const {
  return (scaled - lo) / (hi - lo) * static_cast<double>(pixels - 1);
}

AAxisRange AAxisView::range() const { return {true, dataValue(lo, logarithmic), dataValue(hi, logarithmic), logarithmic}; }

std::optional<AAxisRange> zoomedTo(const AAxisView& v, double from, double to) {
  if (!v.usable()) return std::nullopt;
  return made(v, v.at(std::min(from, to)), v.at(std::max(from, to)));
}

std::optional<AAxisRange> zoomedAbout(const AAxisView& v, double pixel, double factor) {
  if (!v.usable() || !(factor > 0.0)) return std::nullopt;
  const double p = v.at(pixel);
  return made(v, p - (p - v.lo) * factor, p + (v.hi - p) * factor);
}

std::optional<AAxisRange> panned(const AAxisView& v, double pixels) {
  if (!v.usable()) return std::nullopt;
  const double d = pixels / static_cast<double>(v.pixels - 1) * (v.hi - v.lo);
  return made(v, v.lo - d, v.hi - d);
}

bool isClick(long dx, long dy) { return std::labs(dx) < kClickPixels || std::labs(dy) < kClickPixels; }

double wheelFactor(int delta) { return std::pow(kWheelFactor, static_cast<double>(delta) / 120.0); }

std::string readoutNumber(const AAxisView& v, double pixel) {
  if (!v.usable()) return {};
  const double value = dataValue(v.at(pixel), v.logarithmic);
  const double perPixel = (v.hi - v.lo) / static_cast<double>(v.pixels - 1);
  // What one pixel further changes, in data units.
  const double step = v.logarithmic ? value * (std::pow(10.0, perPixel) - 1.0) : perPixel;
  if (!std::isfinite(value) || !(step > 0.0) || !std::isfinite(step)) return {};
  int e = static_cast<int>(std::floor(std::log10(step)));
  // A pixel of a logarithmic axis may span decades: the value still keeps
  // its first digit, never rounded to 0.
  if (v.logarithmic && value > 0.0) e = std::min(e, static_cast<int>(std::floor(std::log10(value))));
  const double unit = std::pow(10.0, e);
  double rounded = std::round(value / unit) * unit + 0.0;  // no "-0"
  if (!std::isfinite(rounded)) rounded = value;
  if (std::fabs(rounded) < 1e7 && e >= -6) return fixedText(rounded, std::max(0, -e));
  if (rounded == 0.0) return "0";
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
  char digits[64];
  const auto r = std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::scientific,
                               std::clamp(magnitude - e, 0, 16));
  return r.ec == std::errc{} ? std::string(digits, r.ptr) : std::string();
}

namespace {

std::string numberText(double v, std::chars_format format, int precision) {
  char digits[64];
  const auto r = std::to_chars(digits, digits + sizeof digits, v, format, precision);
  return r.ec == std::errc{} ? std::string(digits, r.ptr) : std::string();
}

}  // namespace

AHeadingNumbers headingNumbers(double lo, double hi) {
  constexpr double kFixedBelow = 1e15;
  // Past this many decimals fixed notation grows too long for a heading.
  constexpr int kMostDecimals = 17;
  const auto formatOf = [&](double v) {
    return std::fabs(v) < kFixedBelow ? std::chars_format::fixed : std::chars_format::scientific;
  };
  AHeadingNumbers out{numberText(lo, formatOf(lo), 2), numberText(hi, formatOf(hi), 2)};
  if (out.lo != out.hi || lo == hi || !std::isfinite(lo) || !std::isfinite(hi)) return out;
  for (int p = 3; p <= kMostDecimals; ++p) {
    out = {numberText(lo, formatOf(lo), p), numberText(hi, formatOf(hi), p)};
    if (out.lo != out.hi) return out;
  }
  // Both far below 1: the exponent form tells them apart (17 digits always do).
  for (int p = 2; p <= kMostDecimals; ++p) {
    out = {numberText(lo, std::chars_format::scientific, p), numberText(hi, std::chars_format::scientific, p)};
    if (out.lo != out.hi) return out;
  }
  return out;
}

std::string readoutText(const AAxisView& v, double pixel, timefield::ColumnKind kind) {
  if (kind == timefield::ColumnKind::number || v.logarithmic) return readoutNumber(v, pixel);
  if (!v.usable()) return {};
  const double perPixel = (v.hi - v.lo) / static_cast<double>(v.pixels - 1);
  return timefield::formatReadable(v.at(pixel), kind, perPixel);
}

AHeadingNumbers headingTexts(double lo, double hi, timefield::ColumnKind kind) {
  if (kind == timefield::ColumnKind::number) return headingNumbers(lo, hi);
  // A thousandth of the range, never finer than needed for the ends to differ.
  double resolution = std::fabs(hi - lo) / 1000;
  AHeadingNumbers out;
  for (int k = 0; k < 12; ++k) {
    out = {timefield::formatReadable(lo, kind, resolution), timefield::formatReadable(hi, kind, resolution)};
    if (out.lo != out.hi || !(resolution > 1e-9)) break;
    resolution /= 10;
  }
  if (out.lo.empty() || out.hi.empty()) return headingNumbers(lo, hi);
  return out;
}

void APlotHistory::push(const APlotView& view) {
  if (views_.size() >= kDepth) views_.erase(views_.begin());
  views_.push_back(view);
}

std::optional<APlotView> APlotHistory::back() {
  if (views_.empty()) return std::nullopt;
  APlotView v = views_.back();
  views_.pop_back();
  return v;
}
