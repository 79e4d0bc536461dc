// Pictures of the plot from the window: Export picture writes one into a
// file, Copy picture puts one on the clipboard, both drawn as corvala-plot
// draws them, at the window's plot size. Set > Legend switches the legend.
#include <memory>

#include "app/corvala.h"
#include "app/printout.h"
#include "app/resources.h"
#include "platform/clipboard.h"
#include "platform/filedlg.h"
#include "platform/picture.h"
#include "plot/picture.h"
#include "platform/replacefile.h"

namespace {

// The plot as it is now, on a renderer of its own (the drawing thread keeps
// its own plot size and settings, and may be drawing meanwhile) that reads
// the plot's values where they are: the picture is made before this thread
// changes them again, and a large plot takes no memory twice.
std::unique_ptr<APlotRenderer> snapshot(const APlotRenderer& plot, ISize& picture) {
  auto copy = std::make_unique<APlotRenderer>();
  copy->copyFrom(plot, true);
  picture = APrintout::pictureOf(plot.currentPlotSize());
  return copy;
}

// The current data file's name with the extension of a PNG picture.
IString pictureNameFor(const std::string& data) {
  const std::size_t slash = data.find_last_of('/');
  const std::size_t dot = data.find_last_of('.');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return IString((extension ? data.substr(0, dot) : data) + ".png");
}

}  // namespace

void MyWindow::exportPicture() {
  IFileDialog::Settings settings;
  settings.setTitle(STR_EXPORTTITLE);
  settings.setFileName(pictureNameFor(filename.str()));
  settings.setSaveAsDialog();
  settings.setFileTypes({"PNG picture (*.png)", "SVG picture (*.svg)", "PDF document (*.pdf)"});
  // The window's own colours first.
  const bool light = pPlotWindow->plotSettings().theme == ATheme::light;
  settings.setChoices(kColoursLabel, themeChoices(), light ? 1 : 0);
  IFileDialog dlg(IWindow::desktopWindow(), this, settings, IFileDialog::defaultStyle);
  if (!dlg.pressedOK()) return;
  const std::string name = dlg.fileName().str();
  const std::optional<PictureFormat> format = pictureFormatOf(name, PictureFormat::png);
  if (!format) {
    diagnostic(kExportTitle, kUnknownPictureType);
    return;
  }
  ISize size;
  const std::unique_ptr<APlotRenderer> plot = snapshot(*pPlotWindow, size);
  APlotSettings s = plot->plotSettings();
  s.theme = themeOfChoice(dlg.choice());
  plot->setPlotSettings(s);
  // As Save does: only a complete picture takes the old file's place.
  AReplaceFile file;
  if (file.begin(name)) {
    diagnostic(kExportTitle, datafile::kCannotCreate);
    return;
  }
  if (writePicture(*plot, *format, static_cast<int>(size.w), static_cast<int>(size.h), file.path()) ||
      file.commit()) {
    file.discard();
    diagnostic(kExportTitle, datafile::kWriteFailed);
  }
}

void MyWindow::copyPicture() {
  ISize size;
  const std::unique_ptr<APlotRenderer> plot = snapshot(*pPlotWindow, size);
  const int w = static_cast<int>(size.w), h = static_cast<int>(size.h);
  // The image at the screen's density, as the window shows it (a screenshot
  // of it has as many pixels); the SVG in the plot's own units.
  int scale = 1;
  const IPresSpaceHandle hps = presSpace();
  if (const auto* shown = dynamic_cast<const IWindowPicture*>(hps.get())) scale = shown->scale();
  releasePresSpace(hps);
  const std::string png = pictureData(*plot, PictureFormat::png, w, h, scale);
  const std::string svg = pictureData(*plot, PictureFormat::svg, w, h);
  if (!IClipboard(this).setPicture(png, svg)) diagnostic(kCopyTitle, kCopyFailed);
}

void MyWindow::toggleLegend() {
  APlotSettings s = pPlotWindow->plotSettings();
  s.legend = !s.legend;
  pPlotWindow->setPlotSettings(s);
  menuBar->checkItem(IDM_LEGEND, s.legend);
  redraw();
}
