// The points style: a small mark for each point of a series, one pixel
// where marks would cover each other, so that ten million points still read
// as their density. First the pixels the points fall on are gathered (on
// several threads for a long series in the exporter), then each is drawn.
// Calls the axes, the team and the surface.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plot/render/view.h"
#include "plot/workteam.h"
#include "surfaces/columnmerge.h"

using namespace render;

namespace {

// The pixels of the plot box a series falls on, a bit each.
class Hits {
 public:
  Hits(std::int32_t w, std::int32_t h)
      : w_(std::max(w, 0)), h_(std::max(h, 0)), words_((static_cast<std::size_t>(w_) * h_ + 63) / 64) {}
  std::int32_t width() const { return w_; }
  std::int32_t height() const { return h_; }
  // Device pixel (x, y); one outside the box is left out.
  void set(std::int32_t x, std::int32_t y) {
    const std::int64_t bx = std::int64_t{x} - kMargin, by = std::int64_t{y} - kMargin;
    if (bx < 0 || by < 0 || bx >= w_ || by >= h_) return;
    const std::size_t at = static_cast<std::size_t>(bx * h_ + by);  // column by column
    words_[at / 64] |= std::uint64_t{1} << (at % 64);
  }
  bool at(std::int64_t bx, std::int64_t by) const {
    if (bx < 0 || by < 0 || bx >= w_ || by >= h_) return false;
    const std::size_t i = static_cast<std::size_t>(bx * h_ + by);
    return (words_[i / 64] >> (i % 64)) & 1;
  }
  bool device(std::int32_t x, std::int32_t y) const { return at(std::int64_t{x} - kMargin, std::int64_t{y} - kMargin); }
  void add(const Hits& other) {
    for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
  }
  // A mark (3 x 3 pixels about it) at box pixel (bx, by) would cover
  // another's mark: another point lies within two pixels of it.
  bool crowded(std::int64_t bx, std::int64_t by) const {
    for (std::int64_t dx = -2; dx <= 2; ++dx)
      for (std::int64_t dy = -2; dy <= 2; ++dy)
        if ((dx != 0 || dy != 0) && at(bx + dx, by + dy)) return true;
    return false;
  }

 private:
  std::int32_t w_, h_;
  std::vector<std::uint64_t> words_;
};

// A mark about device pixel p, kept inside the box.
void drawMark(IPresSpaceHandle hps, POINTL p, std::int32_t lastX, std::int32_t lastY) {
  const POINTL lo{std::max(p.x - 1, kMargin), std::max(p.y - 1, kMargin)};
  const POINTL hi{std::min(p.x + 1, lastX), std::min(p.y + 1, lastY)};
  GpiMove(hps, &lo);
  GpiBox(hps, DRO_FILL, &hi, 0, 0);
}

void drawPixels(IPresSpaceHandle hps, POINTL from, POINTL to) {
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

}  // namespace

// The device pixel of row i's point, or false for a point not drawn (not a
// number, or outside a fixed range or a logarithmic axis' values).
bool APlotRenderer::pointAt(const View& v, const Series& s, std::int64_t i, POINTL& p) const {
  const std::int64_t pos = s.SizeCol * i + s.OffsetBuf;
  const double x = buffer[pos], y = buffer[pos + s.j];
  if (v.clipped) {
    const double sx = v.x.scaled(x), sy = v.y.scaled(y);
    if (!std::isfinite(sx) || !std::isfinite(sy) || !v.x.holds(sx) || !v.y.holds(sy)) return false;
    p = {v.x.inBox(sx), v.y.inBox(sy)};
    return true;
  }
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  p = {v.x.at(x), v.y.at(y)};
  return true;
}

bool APlotRenderer::pointSeries(IPresSpaceHandle hps, bool joined, const View& v, const Series& s,
                                std::int32_t colour) {
  const std::int64_t rows = s.rowsInPool(poolSize());
  Hits hits(static_cast<std::int32_t>(v.x.lastPixel() - kMargin + 1),
            static_cast<std::int32_t>(v.y.lastPixel() - kMargin + 1));
  // Gathered on several threads only where no request can cut the pass short.
  if (passThreads_ > 1 && !pauses_ && rows >= 2 * passRowsEach_) {
    const std::int64_t parts = std::min<std::int64_t>(rows / passRowsEach_, 4 * passThreads_);
    std::vector<Hits> part(static_cast<std::size_t>(parts), Hits(hits.width(), hits.height()));
    if (!passTeam_) passTeam_ = std::make_unique<AWorkTeam>(passThreads_);
    passTeam_->run(part.size(), [&](std::size_t k) {
      const auto ki = static_cast<std::int64_t>(k);
      POINTL p;
      for (std::int64_t i = rows * ki / parts; i < rows * (ki + 1) / parts; ++i)
        if (pointAt(v, s, i, p)) part[k].set(p.x, p.y);
    });
    for (const Hits& h : part) hits.add(h);
  } else {
    POINTL p;
    for (std::int64_t i = 0; i < rows; ++i) {
      if (requestPending()) return false;
      if (pointAt(v, s, i, p)) hits.set(p.x, p.y);
    }
  }

  GpiSetColor(hps, colour);
  const std::int32_t lastX = v.x.lastPixel(), lastY = v.y.lastPixel();
  if (!joined) {
    // Every point's own mark, in the file's order: the picture the pixels
    // below must give.
    POINTL p;
    for (std::int64_t i = 0; i < rows; ++i) {
      if (requestPending()) return false;
      if (!pointAt(v, s, i, p) || !hits.device(p.x, p.y)) continue;
      if (hits.crowded(p.x - kMargin, p.y - kMargin))
        drawPixels(hps, p, p);
      else
        drawMark(hps, p, lastX, lastY);
    }
    return true;
  }
  // Each pixel once, column by column; the crowded ones of a column as runs.
  for (std::int32_t bx = 0; bx < hits.width(); ++bx) {
    if (requestPending()) return false;
    std::int32_t runFrom = -1;
    const auto endRun = [&](std::int32_t by) {
      if (runFrom < 0) return;
      drawPixels(hps, {bx + kMargin, runFrom + kMargin}, {bx + kMargin, by - 1 + kMargin});
      runFrom = -1;
    };
    for (std::int32_t by = 0; by < hits.height(); ++by) {
      if (!hits.at(bx, by)) {
        endRun(by);
        continue;
      }
      if (hits.crowded(bx, by)) {
        if (runFrom < 0) runFrom = by;
        continue;
      }
      endRun(by);
      drawMark(hps, {bx + kMargin, by + kMargin}, lastX, lastY);
    }
    endRun(hits.height());
  }
  return true;
}
