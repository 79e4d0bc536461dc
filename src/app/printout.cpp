#include "app/printout.h"

#include "surfaces/columnmerge.h"

namespace {
}

ISize APrintout::pictureOf(ISize plot) { return {plot.w + 2 * kPlotBorder, plot.h + 2 * kPlotBorder}; }

APrintout::APrintout(IWindow* owner, const APlotRenderer& plot)
    : job_(owner, kPrintTitle, pictureOf(plot.currentPlotSize())) {
  if (!job_.pressedOK()) return;
  copy_.copyFrom(plot);
  copy_.setRetracePauses(false);
}

APrintout::~APrintout() { job_.waitUntilDone(); }

bool APrintout::start(std::function<void(bool printed)> finished) {
  // Only the job's thread draws on the copy from here on.
  return job_.start(
      [this](IPresSpaceHandle hps) {
        if (!hps) return;
        // A dense series reaches the page as a few lines per pixel column.
        ColumnMergePresSpace merge(*hps.get());
        copy_.drawPass(&merge);
      },
      std::move(finished));
}
