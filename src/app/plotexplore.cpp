// The mouse and keys over the plot.
#include "app/plotexplore.h"

#include <algorithm>
#include <string>

#include "plot/axiskind.h"

namespace {

// Arrow keys move the view by a tenth of the box.
constexpr long kKeyPanShare = 10;
// + and - zoom about the centre as one wheel notch does.
constexpr double kKeyZoom = kWheelFactor;

// Keeps a pixel inside the box: for 400 pixels, -5 becomes 0 and 450 becomes 399. The inner max
// covers a box of no pixels, where an upper bound of -1 would break std::clamp's rule.
long clampTo(long v, long pixels) { return std::clamp(v, 0L, std::max(pixels - 1, 0L)); }

}  // namespace

APlotExplorer::APlotExplorer(IFrameWindow& frame, APlotWindow& plot) : frame_(frame), plot_(plot) {
  IMouseHandler::handleEventsFor(&plot);
  IKeyboardHandler::handleEventsFor(&plot);
}

APlotExplorer::~APlotExplorer() {
  IMouseHandler::stopHandlingEventsFor(&plot_);
  IKeyboardHandler::stopHandlingEventsFor(&plot_);
}

// Read from the plot each time, so a range set in the Axis dialog is where the next zoom or pan
// starts.
APlotView APlotExplorer::current() const {
  const APlotSettings s = plot_.plotSettings();
  return {s.x, s.y};
}

AAxisView APlotExplorer::axisView(const AAxisRange& setting, bool abscissa) const {
  const ISize size = plot_.size();
  return AAxisView::of(shownRange(setting, plot_, abscissa), abscissa ? size.w : size.h);
}

// Works on a copy of all the settings, so only the two ranges change. The history is not touched
// here: change and the end of a drag see to that.
void APlotExplorer::show(const APlotView& next, bool following) {
  APlotSettings s = plot_.plotSettings();
  s.x = next.x;
  s.y = next.y;
  plot_.setPlotSettings(s);
  if (following)
    plot_.redrawWhenDone();
  else
    plot_.SetThreadMessage(TM_REDRAW);
}

void APlotExplorer::change(const APlotView& next) {
  const APlotView now = current();
  // An unchanged view is not pushed, or back would have steps that do nothing.
  if (next == now) return;
  history_.push(now);
  show(next);
}

void APlotExplorer::back() {
  // Goes to show, not change: the view being left must not be pushed in turn.
  if (const std::optional<APlotView> before = history_.back()) show(*before);
}

void APlotExplorer::home() {
  APlotView next = current();
  // Only the fixed flag goes; the ends and the scale stay. As this passes through change, back can
  // undo it.
  next.x.fixed = false;
  next.y.fixed = false;
  change(next);
}

void APlotExplorer::zoomAbout(POINTL at, double factorX, double factorY) {
  const APlotView now = current();
  APlotView next = now;
  // A factor of exactly 1.0 leaves an axis out, so an automatic one stays automatic. If an axis in
  // use cannot be zoomed, the whole zoom is dropped rather than done on the other axis alone.
  if (factorX != 1.0) {
    const auto x = zoomedAbout(axisView(now.x, true), at.x, factorX);
    if (!x) return;
    next.x = *x;
  }
  if (factorY != 1.0) {
    const auto y = zoomedAbout(axisView(now.y, false), at.y, factorY);
    if (!y) return;
    next.y = *y;
  }
  change(next);
}

// Moves the picture by dx, dy pixels from the view from; an axis that
// cannot move keeps its range.
void APlotExplorer::pan(const APlotView& from, long dx, long dy, bool remember) {
  // Starts from the given view, not the current one: a drag passes dragFrom_ on every move, so
  // rounding does not add up, and returning to the pressed point brings the first view back whole.
  APlotView next = from;
  if (dx != 0)
    if (const auto x = panned(axisView(from.x, true), static_cast<double>(dx))) next.x = *x;
  if (dy != 0)
    if (const auto y = panned(axisView(from.y, false), static_cast<double>(dy))) next.y = *y;
  // Keys remember each step. A drag does not: mouse() pushes the view it began with once, on
  // release.
  if (remember)
    change(next);
  else if (!(next == current()))
    show(next, true);
}

bool APlotExplorer::onPlot(POINTL at) const {
  const ISize size = plot_.size();
  return at.x >= 0 && at.y >= 0 && at.x < size.w && at.y < size.h;
}

void APlotExplorer::readout(POINTL at) {
  const APlotView now = current();
  const std::string x = readoutText(axisView(now.x, true), at.x, abscissaKind(plot_));
  const std::string y = readoutText(axisView(now.y, false), at.y, ordinateKind(plot_));
  if (!onPlot(at) || x.empty() || y.empty()) {
    clearReadout();
    return;
  }
  // A title set meanwhile (another file) is the frame's own from now on.
  const IString title = frame_.title();
  if (!(title == shown_)) title_ = title;
  // Built on title_, so new coordinates replace the last ones: "a.dat  x=1 y=2" becomes "a.dat
  // x=3 y=4".
  shown_ = IString(title_.str() + "  x=" + x + " y=" + y);
  frame_.setTitle(shown_);
}

void APlotExplorer::clearReadout() {
  if (shown_.length() == 0) return;
  // A title set by other code since the last readout is left alone.
  if (frame_.title() == shown_) frame_.setTitle(title_);
  shown_ = IString();
}

bool APlotExplorer::mouse(IMouseEvent& evt) {
  const POINTL at = evt.position();
  const ISize size = plot_.size();
  switch (evt.eventId()) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON3DOWN:
      drag_ = evt.eventId() == WM_BUTTON3DOWN || evt.isShiftKeyDown() ? Drag::pan : Drag::zoom;
      pressedAt_ = {static_cast<std::int32_t>(clampTo(at.x, size.w)), static_cast<std::int32_t>(clampTo(at.y, size.h))};
      dragFrom_ = current();
      return true;
    case WM_MOUSEMOVE:
      if (drag_ == Drag::zoom) {
        const long x = clampTo(at.x, size.w), y = clampTo(at.y, size.h);
        // min and max let the drag run in any direction: pressed at 50 with the pointer at 20
        // gives 20 to 51.
        plot_.showTrackRect({std::min<long>(x, pressedAt_.x), std::min<long>(y, pressedAt_.y),
                             std::max<long>(x, pressedAt_.x) + 1, std::max<long>(y, pressedAt_.y) + 1});
      } else if (drag_ == Drag::pan) {
        // The pointer is not clamped here, so a pan can go on beyond the box.
        pan(dragFrom_, at.x - pressedAt_.x, at.y - pressedAt_.y, false);
      }
      readout(at);
      return true;
    case WM_BUTTON1UP:
    case WM_BUTTON3UP: {
      const Drag was = drag_;
      // Reset before the click test below returns, or later moves would go on drawing a rectangle.
      drag_ = Drag::none;
      if (was == Drag::zoom) {
        plot_.showTrackRect({});
        const long x = clampTo(at.x, size.w), y = clampTo(at.y, size.h);
        if (isClick(x - pressedAt_.x, y - pressedAt_.y)) return true;
        const APlotView now = current();
        const auto nx = zoomedTo(axisView(now.x, true), pressedAt_.x, static_cast<double>(x));
        const auto ny = zoomedTo(axisView(now.y, false), pressedAt_.y, static_cast<double>(y));
        if (nx && ny) change({*nx, *ny});
      } else if (was == Drag::pan && !(current() == dragFrom_)) {
        history_.push(dragFrom_);
      }
      readout(at);
      return true;
    }
    case WM_BUTTON1DBLCLK:
      home();
      readout(at);
      return true;
    case WM_MOUSEWHEEL: {
      const double f = wheelFactor(evt.wheelDelta());
      if (evt.isCtrlKeyDown())
        zoomAbout(at, f, 1.0);
      else if (evt.isShiftKeyDown())
        zoomAbout(at, 1.0, f);
      else
        zoomAbout(at, f, f);
      readout(at);
      return true;
    }
    case WM_MOUSELEAVE:
      clearReadout();
      return true;
    default:
      return false;
  }
}

bool APlotExplorer::key(IKeyboardEvent& evt) {
  if (evt.isCtrlDown() || evt.isAltDown()) return false;  // the menu's and the desktop's
  const ISize size = plot_.size();
  // At least one pixel: a box under 10 pixels would give a step of 0 and the arrows would do
  // nothing.
  const long stepX = std::max(size.w / kKeyPanShare, 1L), stepY = std::max(size.h / kKeyPanShare, 1L);
  const POINTL centre{static_cast<std::int32_t>(size.w / 2), static_cast<std::int32_t>(size.h / 2)};
  if (evt.isVirtual()) {
    switch (evt.virtualKey()) {
      case VK_LEFT:
        // The view follows the arrow, so the picture moves the other way: left shifts it right.
        pan(current(), stepX, 0, true);
        return true;
      case VK_RIGHT:
        pan(current(), -stepX, 0, true);
        return true;
      case VK_UP:
        pan(current(), 0, -stepY, true);
        return true;
      case VK_DOWN:
        pan(current(), 0, stepY, true);
        return true;
      case VK_BACKSPACE:
        back();
        return true;
      case VK_HOME:
        home();
        return true;
      default:
        break;
    }
  }
  if (evt.isCharacter()) {
    switch (evt.character()) {
      case '+':
        zoomAbout(centre, kKeyZoom, kKeyZoom);
        return true;
      case '-':
        // The reciprocal, so that - takes back what + did.
        zoomAbout(centre, 1.0 / kKeyZoom, 1.0 / kKeyZoom);
        return true;
      default:
        break;
    }
  }
  return false;
}
