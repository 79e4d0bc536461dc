// The plot window and its drawing thread.
#include "app/graph.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/language.h"
#include "plot/plotview.h"
#include "plot/workteam.h"
#include "surfaces/columnmerge.h"

APlotWindow::APlotWindow(unsigned long windowId, IWindow* parentWindow, const IRectangle& rect)
    : ICanvas(windowId, parentWindow, parentWindow, rect, ICanvas::defaultStyle), IPaintHandler() {
  MyParent = parentWindow;
  SetThreadMessage(TM_IDLE);
  handleEventsFor(this);
  initialize();
  show();
  checkCol(1);
  // The summaries of many new rows are made on every core; the pass itself
  // stays on the drawing thread, where a new request stops it at once.
  setPassThreads(AWorkTeam::cores());
  // Rows arriving faster than the screen shows pictures are drawn once a picture.
  setFrameInterval(std::chrono::nanoseconds(static_cast<long long>(1e9 / refreshRate())));
  setAccessibleName(QT_TRANSLATE_NOOP("Corvala", "Plot"));
  setDescriptionSource([this] { return describe(); });
}

std::string APlotWindow::describe() const {
  using language::shown;
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  std::string files, series;
  for (int k = 0; k < sets; ++k) {
    const std::string file = setFile(k);
    if (!file.empty()) files += (files.empty() ? "" : ", ") + file;
    if (Buf[k].StartBuf < 0 || Buf[k].StartBuf >= poolSize()) continue;
    for (std::int64_t j = 1; j < Buf[k].maxCol; ++j) {
      const std::int64_t column = Buf[k].StartCol + j;
      if (column < 0 || column >= kFlags || !checked[column]) continue;
      series += (series.empty() ? "" : ", ") + seriesName(k, static_cast<int>(j));
    }
  }
  if (sets == 0 || Buf[0].maxRow == 0) return shown(QT_TRANSLATE_NOOP("Corvala", "Plot: no data."));
  const APlotSettings s = plotSettings();
  const AAxisRange x = shownRange(s.x, *this, true), y = shownRange(s.y, *this, false);
  std::string text = files.empty() ? shown(QT_TRANSLATE_NOOP("Corvala", "Plot."))
                                   : shown(QT_TRANSLATE_NOOP("Corvala", "Plot of %1."), {files});
  text += ' ';
  text += series.empty() ? shown(QT_TRANSLATE_NOOP("Corvala", "No series drawn."))
                         : shown(QT_TRANSLATE_NOOP("Corvala", "Series: %1."), {series});
  text += ' ';
  text += shown(QT_TRANSLATE_NOOP("Corvala", "Horizontal axis from %1 to %2, vertical axis from %3 to %4."),
                {formatNumber(x.lo), formatNumber(x.hi), formatNumber(y.lo), formatNumber(y.hi)});
  return text;
}

APlotWindow::~APlotWindow() {
  stopDrawing();
  stopHandlingEventsFor(this);
}

bool APlotWindow::paintWindow(IPaintEvent& /*paintEvent*/) {
  SetThreadMessage(TM_REDRAW);
  return true;
}

ISize APlotWindow::plotSize() const { return size(); }

void APlotWindow::paintPlot() {
  DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0);
  habThread2 = WinInitialize(0);
  IPresSpaceHandle hps = MyParent->presSpace();
  if (hps) {
    // A dense series reaches the picture as a few lines per pixel column:
    // the same pixels, and far fewer calls on the shared image.
    ColumnMergePresSpace merge(*hps.get());
    drawingLoop(&merge);
  } else {
    drawingLoop(hps);
  }
  MyParent->releasePresSpace(hps);
  WinTerminate(habThread2);
  DosExit(EXIT_THREAD, 0);
}

void APlotWindow::startDrawing(IThread& thread) {
  thread.start(IReference<IThreadFn>(new IThreadMemberFn<APlotWindow>(*this, &APlotWindow::paintPlot)));
  drawingThread_ = thread.id();
}

void APlotWindow::stopDrawing() {
  SetThreadMessage(TM_STOP);
  if (drawingThread_ != 0) {
    TID tid = drawingThread_;
    DosWaitThread(&tid, DCWW_WAIT);
  }
}
