// Extending the picture after rows were appended: when the last pass drew
// the same view with the same settings, the sets are where they were and
// every abscissa drawn rises, everything right of the last rows drawn is
// drawn again over the picture that pass left, each set from its first row
// near there. The pixel columns outside are left as they are, so the
// picture is that of a whole pass, at the cost of the new rows.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/picture.h"
#include "plot/render/view.h"
#include "surfaces/columnmerge.h"

using namespace render;

namespace {
// Columns left of the last row drawn that the new rows may change: a
// joined column's span, a mark's width and the marks that become crowded.
constexpr long kReachBack = 3;
// Rows from this many columns further left still draw into those (a mark,
// the crowding of the marks beside it).
constexpr long kDrawnFrom = 4;
}  // namespace

struct APlotRenderer::Drawn {
  APlotSettings settings;
  View view;
  HeldSets held;
  std::vector<std::int32_t> checked;
  // How far each set's abscissae are known to rise.
  struct Rise {
    std::int32_t start = -1, stride = -1;
    std::int64_t rows = 0;
    double last = -std::numeric_limits<double>::infinity();
    bool rises = true;
  } rise[kMaxSets];
};

bool APlotRenderer::sameView(const View& a, const View& b) const {
  const auto same = [](const Axis& p, const Axis& q) {
    return p.lo() == q.lo() && p.hi() == q.hi() && p.span() == q.span() && p.logarithmic() == q.logarithmic() &&
           p.flat() == q.flat();
  };
  return a.size.w == b.size.w && a.size.h == b.size.h && a.shownY == b.shownY && same(a.x, b.x) && same(a.y, b.y) &&
         a.clipped == b.clipped && a.xKind == b.xKind && a.yKind == b.yKind;
}

void APlotRenderer::heldNow(HeldSets& held) const {
  held.sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  for (int k = 0; k < held.sets; ++k)
    held.set[k] = {Buf[k].StartBuf, Buf[k].StartCol, Buf[k].maxCol, Buf[k].stride, Buf[k].maxRow};
}

void APlotRenderer::keepDrawn(const View& v, const HeldSets& held, bool sameData) {
  // The rows a pass drew are at least those held when it began, and any
  // drawn besides lie in the columns an extension draws again.
  auto d = std::make_shared<Drawn>(Drawn{pass_, v, held, {}, {}});
  d->checked.assign(checked, checked + kFlags);
  if (sameData && drawn_) std::copy(std::begin(drawn_->rise), std::end(drawn_->rise), std::begin(d->rise));
  drawn_ = std::move(d);
}

bool APlotRenderer::risesTo(int k, std::int64_t rows) {
  Drawn::Rise& r = drawn_->rise[k];
  if (r.start != Buf[k].StartBuf || r.stride != Buf[k].stride || rows < r.rows) r = {Buf[k].StartBuf, Buf[k].stride};
  const std::int64_t start = Buf[k].StartBuf, stride = Buf[k].stride;
  for (; r.rises && r.rows < rows; ++r.rows) {
    const std::int64_t at = start + r.rows * stride;
    const double x = at < poolSize() ? double{buffer[at]} : std::numeric_limits<double>::quiet_NaN();
    if (!(x >= r.last)) r.rises = false;  // a step back, or no abscissa
    r.last = x;
  }
  return r.rises;
}

APlotRenderer::Extend APlotRenderer::extendPass(IPresSpaceHandle hps, IWindowPicture& picture) {
  takeSettings();
  const View v = view();
  Drawn& d = *drawn_;
  if (!(pass_ == d.settings) || !sameView(v, d.view) || !std::equal(d.checked.begin(), d.checked.end(), checked))
    return Extend::cannot;
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  if (sets != d.held.sets) return Extend::cannot;
  const auto drawnSet = [&](int k) {
    for (std::int64_t j = 1; j < Buf[k].maxCol; ++j)
      if (Buf[k].StartCol + j < kFlags && checked[Buf[k].StartCol + j]) return true;
    return false;
  };
  const auto column = [&](int k, std::int64_t row) {
    return v.x.column(v.x.scaled(buffer[std::int64_t{Buf[k].StartBuf} + row * Buf[k].stride]));
  };
  std::int64_t rows[kMaxSets] = {};
  double left = std::numeric_limits<double>::infinity();
  bool grew = false;
  for (int k = 0; k < sets; ++k) {
    const HeldSets::Set& was = d.held.set[k];
    if (Buf[k].StartBuf != was.start || Buf[k].StartCol != was.startCol || Buf[k].maxCol != was.cols ||
        Buf[k].stride != was.stride)
      return Extend::cannot;
    rows[k] = std::min<std::int64_t>(Buf[k].maxRow, Series{Buf[k].StartBuf, 0, Buf[k].stride, Buf[k].maxRow, 1, false, {}}.rowsInPool(poolSize()));
    if (rows[k] < was.rows) return Extend::cannot;
    if (!drawnSet(k) || rows[k] == was.rows) continue;
    if (was.rows == 0 || !risesTo(k, rows[k])) return Extend::cannot;
    left = std::min(left, column(k, was.rows - 1));
    grew = true;
  }
  if (!grew) {
    for (int k = 0; k < sets; ++k) d.held.set[k].rows = rows[k];
    return Extend::done;
  }
  // Every set drawn must rise where the columns are drawn again.
  for (int k = 0; k < sets; ++k)
    if (drawnSet(k) && rows[k] > 0 && !risesTo(k, rows[k])) return Extend::cannot;
  const double from = std::clamp(left - kReachBack, -1e15, 1e15);
  // Each set from the row before its first one in reach of those columns.
  std::int64_t first[kMaxSets] = {};
  for (int k = 0; k < sets; ++k) {
    std::int64_t lo = 0, hi = rows[k];
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (column(k, mid) >= from - kDrawnFrom)
        hi = mid;
      else
        lo = mid + 1;
    }
    first[k] = std::max<std::int64_t>(lo - 1, 0);
  }
  picture.limitColumns(std::pair<long, long>{static_cast<long>(from), std::numeric_limits<long>::max()});
  passFrom_ = first;
  const bool all = drawPass(hps);
  passFrom_ = nullptr;
  // The span joined last still belongs to these columns.
  if (auto* merge = dynamic_cast<ColumnMergePresSpace*>(hps.get())) merge->flush();
  picture.limitColumns(std::nullopt);
  // The rows may have widened the view meanwhile, or the settings changed:
  // the picture is then of two views.
  if (!all || !(pass_ == d.settings) || !sameView(v, view())) return Extend::cut;
  for (int k = 0; k < sets; ++k) d.held.set[k].rows = rows[k];
  return Extend::done;
}
