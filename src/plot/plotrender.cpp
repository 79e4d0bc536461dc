// The drawing pass and its thread: requests, settings, the plot size, one
// pass over the box and its parts (render/), and the drawing loop.
#include "plot/axiskind.h"
#include "plot/plotrender.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "platform/picture.h"
#include "plot/render/view.h"
#include "plot/plotview.h"
#include "surfaces/columnmerge.h"

using namespace render;

namespace {

constexpr auto kRetracePause = std::chrono::milliseconds(100);

}  // namespace

void APlotRenderer::redrawWhenDone() {
  wholeAsked_.store(true);
  askWhenDone();
}

void APlotRenderer::extendWhenDone() { askWhenDone(); }

void APlotRenderer::askWhenDone() {
  // Either the loop sees the flag once its pass is over, or this sees the
  // loop idle and asks at once (both when they cross: one extra pass).
  followUp_.store(true);
  if (!drawing_.load() && followUp_.exchange(false)) request_.set(TM_REDRAW);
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
  if (!pauses_) return;
  // What the sweep drew so far is seen during the pause.
  if (picture_) picture_->holdChanges(false);
  waitForRequest(kRetracePause);
  if (picture_) picture_->holdChanges(true);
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

void APlotRenderer::copyFrom(const APlotRenderer& other, bool share) {
  copyStoreFrom(other, share);
  setPlotSize(other.plotSize());
  setPlotSettings(other.plotSettings());
}

APlotRenderer::View APlotRenderer::view() const {
  const ISize size = plotSize();
  const AAxisRange shownY = shownRange(pass_.y, *this, false, pass_.fit);
  return View{size,
              shownY,
              axisOf(shownRange(pass_.x, *this, true, pass_.fit), size.w),
              axisOf(shownY, size.h),
              pass_.x.fixed || pass_.y.fixed || pass_.x.logarithmic || pass_.y.logarithmic || hasMissing(),
              abscissaKind(*this),
              ordinateKind(*this)};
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

void APlotRenderer::drawingLoop(IPresSpaceHandle hps) {
  // A picture that keeps its pixels from one pass to the next can be extended.
  PresSpace* surface = hps.get();
  auto* merge = dynamic_cast<ColumnMergePresSpace*>(surface);
  if (merge) surface = &merge->joiner().target();
  IWindowPicture* picture = dynamic_cast<IWindowPicture*>(surface);
  picture_ = picture;
  auto lastStart = std::chrono::steady_clock::time_point{};
  bool paced = false;  // this request was queued while the last pass ran
  while (request_.take() != TM_STOP) {
    drawing_.store(true);
    // Rows that come faster than the screen shows pictures wait for the next
    // one (further rows meanwhile join this pass); anything else is drawn at once.
    if (!urgent_.exchange(false) && paced) {
      const auto next = lastStart + frame_.load();
      const auto now = std::chrono::steady_clock::now();
      // A request meanwhile is drawn by this pass.
      if (next > now && waitForRequest(next - now) && request_.take() == TM_STOP) break;
      urgent_.store(false);
    }
    lastStart = std::chrono::steady_clock::now();
    const bool whole = wholeAsked_.exchange(false);
    // The screen is given the pass when it is done, not line by line.
    if (picture) picture->holdChanges(true);
    try {
      Extend e = Extend::cannot;
      if (!whole && picture && drawn_) e = extendPass(hps, *picture);
      if (e == Extend::cannot) {
        takeSettings();
        const View before = view();
        heldNow(held_);
        if (drawPass(hps)) {
          finished_.fetch_add(1);
          // The rows may have widened the view while the pass ran: then what
          // it drew is no picture to extend.
          if (picture && sameView(before, view()))
            keepDrawn(before, held_, !whole);
          else
            drawn_.reset();
        } else {
          drawn_.reset();
        }
      } else if (e == Extend::done) {
        finished_.fetch_add(1);
        extended_.fetch_add(1);
      } else {
        drawn_.reset();
      }
    } catch (const std::bad_alloc&) {
      // A pass with no memory for its points draws what it had; the next request tries again.
      drawn_.reset();
    }
    // The last span a pass joined is on the picture when the pass is shown.
    if (merge) merge->flush();
    if (picture) {
      picture->limitColumns(std::nullopt);
      picture->holdChanges(false);
    }
    drawing_.store(false);
    passes_.fetch_add(1);
    passes_.notify_all();
    paced = followUp_.exchange(false);
    if (paced) request_.set(TM_REDRAW);
  }
  picture_ = nullptr;
}
