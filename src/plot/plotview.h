// The part of the plot on show, as the mouse and keys move it around: the
// pixels of the plot box in data units and back, zooming and panning in each
// axis' own scale (powers of ten on a logarithmic axis), the views to go back
// to, and the numbers under the pointer. Needs no window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "plot/plotsettings.h"

class APlotStore;

// The range an axis shows, in data units: a fixed one as set, else the
// data's (abscissa: column 0 of every set; ordinate: every other column).
// Fitted to the columns drawn, only those count, and the abscissae of the
// sets they are in (while none is drawn, every column does). On a
// logarithmic axis only values above 0 count; with none the range is empty
// (lo == hi) and the axis shows nothing.
AAxisRange shownRange(const AAxisRange& setting, const APlotStore& store, bool abscissa,
                      ARangeFit fit = ARangeFit::every);

// A value in an axis' own scale: itself, or on a logarithmic axis its
// logarithm to base 10 (not a number for a value at or below 0).
double scaledValue(double v, bool logarithmic);
// Back from the axis' scale to data units.
double dataValue(double scaled, bool logarithmic);

// One axis on show: lo on the box's first pixel, hi on its last, in the
// axis' scale.
struct AAxisView {
  double lo = 0.0;
  double hi = 1.0;
  bool logarithmic = false;
  long pixels = 0;  // along this axis

  static AAxisView of(const AAxisRange& shown, long pixels);
  // lo below hi, both finite, and at least two pixels to spread them over.
  bool usable() const;
  // The scaled value at a pixel (0 the first of the box) and back.
  double at(double pixel) const;
  double pixelOf(double scaled) const;
  // As a fixed range in data units, for the settings.
  AAxisRange range() const;
};

// New ranges for one axis, or nullopt when the view cannot be made (an axis
// with nothing on show, or a range beyond the numbers an axis can take).
// The pixels between from and to, both included, fill the box.
std::optional<AAxisRange> zoomedTo(const AAxisView& v, double from, double to);
// Each end moves towards (factor < 1) or away from the value at pixel, which
// keeps its pixel.
std::optional<AAxisRange> zoomedAbout(const AAxisView& v, double pixel, double factor);
// The picture moves by pixels (positive: up or to the right), so the range
// moves the other way.
std::optional<AAxisRange> panned(const AAxisView& v, double pixels);

// A pointer let go fewer than this many pixels across or up from where it
// was pressed has clicked, not drawn a rectangle.
constexpr long kClickPixels = 5;
bool isClick(long dx, long dy);

// The zoom factor of one wheel notch (120 units) towards the pointer.
constexpr double kWheelFactor = 0.8;
double wheelFactor(int delta);

// The value at a pixel as text, with as many digits as one pixel tells
// apart; never a decimal comma.
std::string readoutNumber(const AAxisView& v, double pixel);
// The same on an axis of times (kind time or clock): the date and time to
// the precision one pixel tells apart.
std::string readoutText(const AAxisView& v, double pixel, timefield::ColumnKind kind);

// The two ends of a range as the heading writes them: "%.2f" (or "%.2e"
// from 1e15 on), with as many more decimals as it takes for the two to
// read differently; ends that fixed notation cannot tell apart in a few
// digits take the exponent form.
struct AHeadingNumbers {
  std::string lo;
  std::string hi;
};
AHeadingNumbers headingNumbers(double lo, double hi);
// For a range of times: both ends as times, as precise as tells them apart
// (2024-01-05 13:00 2024-01-06 13:00); numbers for kind number.
AHeadingNumbers headingTexts(double lo, double hi, timefield::ColumnKind kind);

// Both axes as the settings hold them.
struct APlotView {
  AAxisRange x;
  AAxisRange y;
  bool operator==(const APlotView&) const = default;
};

// The views to go back to, latest last; the oldest go once there are more
// than kDepth.
class APlotHistory {
 public:
  static constexpr std::size_t kDepth = 100;
  void push(const APlotView& view);
  // The latest view, taken off; nullopt when there is none.
  std::optional<APlotView> back();
  std::size_t size() const { return views_.size(); }
  bool empty() const { return views_.empty(); }

 private:
  std::vector<APlotView> views_;
};
