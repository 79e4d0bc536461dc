#include "app/printout.h"

namespace {
constexpr long kBorder = 4;  // the plot box starts this far into the picture
}

ISize APrintout::pictureOf(ISize plot) { return {plot.w + 2 * kBorder, plot.h + 2 * kBorder}; }

APrintout::APrintout(IWindow* owner, const APlotRenderer& plot)
    : job_(owner, kPrintTitle, pictureOf(plot.currentPlotSize())) {
  if (!job_.pressedOK()) return;
  copy_.copyFrom(plot);
  copy_.setRetracePauses(false);
}

APrintout::~APrintout() { job_.waitUntilDone(); }

bool APrintout::start(std::function<void(bool printed)> finished) {
  // Only the job's thread draws on the copy from here on.
  return job_.start([this](IPresSpaceHandle hps) { copy_.drawPass(hps); }, std::move(finished));
}
