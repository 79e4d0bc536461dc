// The plot window and its drawing thread.
#include "app/graph.h"

#include "platform/dos.h"
#include "surfaces/columnmerge.h"

APlotWindow::APlotWindow(unsigned long windowId, IWindow* parentWindow, const IRectangle& rect)
    : ICanvas(windowId, parentWindow, parentWindow, rect, ICanvas::defaultStyle), IPaintHandler() {
  MyParent = parentWindow;
  SetThreadMessage(TM_IDLE);
  handleEventsFor(this);
  initialize();
  show();
  checkCol(1);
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
