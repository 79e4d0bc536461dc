// How the plot looks beyond its data: Set > Style, Set > Light theme, the
// Axis dialog's range fit, remembered from one run to the next; and Files >
// Copy command, the corvala-plot command line that draws the same picture.
#include <filesystem>
#include <memory>

#include "app/corvala.h"
#include "plot/axiskind.h"
#include "app/printout.h"
#include "app/resources.h"
#include "platform/clipboard.h"
#include "platform/profile.h"
#include "plot/cmdline.h"
#include "surfaces/raster.h"

namespace {
constexpr const char* kStyleKey = "plot/style";
constexpr const char* kFitKey = "plot/fit";
constexpr const char* kThemeKey = "plot/theme";

// The current data file's name with the extension of a PNG picture, as
// Export picture offers it.
std::string pictureName(const std::string& data) {
  // A dot counts as the start of an extension only after the last slash and past the first
  // character of the file's name. "runs/a.b/data" becomes "runs/a.b/data.png", since its dot
  // belongs to a folder, and "/tmp/.log" (slash at 4, dot at 5) becomes "/tmp/.log.png".
  const std::size_t slash = data.find_last_of('/');
  const std::size_t dot = data.find_last_of('.');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  std::error_code ec;
  // An absolute path keeps the output in the same place whatever folder the command is run from.
  // With ec given, a failure is reported there instead of thrown, and the relative name is used.
  const std::filesystem::path p = std::filesystem::absolute((extension ? data.substr(0, dot) : data) + ".png", ec);
  return ec ? data + ".png" : p.lexically_normal().string();
}
}  // namespace

// Starts from the settings in force, so a word that is missing or not recognised leaves its
// setting as it was.
void MyWindow::restoreLooks() {
  APlotSettings s = pPlotWindow->plotSettings();
  if (const auto word = IProfile::text(kStyleKey))
    if (const auto style = styleFromWord(*word)) s.style = *style;
  if (const auto word = IProfile::text(kFitKey))
    if (const auto fit = fitFromWord(*word)) s.fit = *fit;
  if (const auto word = IProfile::text(kThemeKey))
    if (const auto theme = themeFromWord(*word)) s.theme = *theme;
  pPlotWindow->setPlotSettings(s);
  showLooks(s);
}

// The words written here must be ones that styleFromWord, fitFromWord and themeFromWord read back,
// or restoreLooks passes over them.
void MyWindow::keepLooks(const APlotSettings& s) const {
  IProfile::setText(kStyleKey, std::string(styleWord(s.style)));
  IProfile::setText(kFitKey, std::string(fitWord(s.fit)));
  IProfile::setText(kThemeKey, std::string(themeWord(s.theme)));
}

// The check marks and the window's colours as the settings have them.
void MyWindow::showLooks(const APlotSettings& s) {
  // The menu ids and kStyleChoices run in step: item IDM_STYLEFIRST + i stands for entry i, so a
  // style added to one must be added at the same place in the other.
  for (unsigned long i = 0; i < IDM_STYLES; ++i)
    menuBar->checkItem(IDM_STYLEFIRST + i, kStyleChoices[i].style == s.style);
  menuBar->checkItem(IDM_LIGHTTHEME, s.theme == ATheme::light);
  const IPresSpaceHandle hps = presSpace();
  // The cast gives null for another kind of presentation space, and the theme is then not set on
  // it. The raster pointer is used only before the release below.
  if (auto* raster = dynamic_cast<RasterPresSpace*>(hps.get())) raster->setTheme(s.theme);
  releasePresSpace(hps);
}

void MyWindow::chooseStyle(ASeriesStyle style) {
  APlotSettings s = pPlotWindow->plotSettings();
  s.style = style;
  pPlotWindow->setPlotSettings(s);
  showLooks(s);
  keepLooks(s);
  redraw();
}

// No showLooks here, as the fit has neither a check mark nor a colour there. A fit given on the
// command line comes through here too, and so is handed to keepLooks.
void MyWindow::setFit(ARangeFit fit) {
  APlotSettings s = pPlotWindow->plotSettings();
  s.fit = fit;
  pPlotWindow->setPlotSettings(s);
  keepLooks(s);
  redraw();
}

void MyWindow::toggleLightTheme() {
  APlotSettings s = pPlotWindow->plotSettings();
  s.theme = s.theme == ATheme::light ? ATheme::dark : ATheme::light;
  pPlotWindow->setPlotSettings(s);
  showLooks(s);
  keepLooks(s);
  redraw();
}

void MyWindow::copyCommand() {
  APlotCommand c;
  const int sets = std::clamp<int>(pPlotWindow->NumBuf, 0, APlotStore::kMaxSets);
  // One set without a path ends the whole copy: a command for the remaining sets would draw a
  // different picture.
  for (int k = 0; k < sets; ++k) {
    if (setSources_[k].path.empty()) {
      diagnostic(kCopyCommandTitle, "A data set was not read from a file, so no command can read it again.");
      return;
    }
    c.files.push_back(setSources_[k]);
  }
  for (int col = cmdline::kFirstColumn; col <= cmdline::kLastColumn; ++col)
    if (pPlotWindow->checked[col]) c.columns.push_back(col);
  // The size comes from pictureOf, as for Export picture, so both give the same dimensions.
  const ISize picture = APrintout::pictureOf(pPlotWindow->currentPlotSize());
  c.width = static_cast<int>(picture.w);
  c.height = static_cast<int>(picture.h);
  c.settings = pPlotWindow->plotSettings();
  c.xKind = abscissaKind(*pPlotWindow);
  c.yKind = ordinateKind(*pPlotWindow);
  c.output = pictureName(filename.str());
  std::string why;
  // An empty line means no command could be made, and why then holds the text to show.
  const std::string line = plotCommandLine(c, why);
  if (line.empty()) {
    diagnostic(kCopyCommandTitle, why.c_str());
    return;
  }
  if (!IClipboard(this).setText(line)) diagnostic(kCopyCommandTitle, kCopyCommandFailed);
}
