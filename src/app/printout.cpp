#include "app/printout.h"

#include "surfaces/columnmerge.h"

ATheme themeOfChoice(std::size_t choice) { return choice == 1 ? ATheme::light : ATheme::dark; }

ISize APrintout::pictureOf(ISize plot) { return {plot.w + 2 * kPlotBorder, plot.h + 2 * kPlotBorder}; }

std::vector<IString> themeChoices() {
  std::vector<IString> texts;
  for (const char* t : kThemeChoices) texts.emplace_back(t);
  return texts;
}

// Paper is white: a page is light unless asked otherwise.
APrintout::APrintout(IWindow* owner, const APlotRenderer& plot)
    : job_(owner, kPrintTitle, pictureOf(plot.currentPlotSize()), kColoursLabel, themeChoices(), 1) {
  if (!job_.pressedOK()) return;
  copy_.copyFrom(plot);
  copy_.setRetracePauses(false);
  APlotSettings s = copy_.plotSettings();
  s.theme = themeOfChoice(job_.choice());
  copy_.setPlotSettings(s);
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
      std::move(finished), copy_.plotSettings().theme);
}
