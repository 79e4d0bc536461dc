// The plot window: the main frame's client, holding the plot data store and
// the renderer, and providing the body of the drawing thread.
#pragma once

#include "platform/pmtypes.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "plot/plotrender.h"

class APlotWindow : public ICanvas, public IPaintHandler, public APlotRenderer {
 public:
  APlotWindow(unsigned long windowId, IWindow* parentWindow, const IRectangle& rect);
  // Stops and joins the drawing thread before anything of the window goes.
  // A class derived from this one must stop it in its own destructor.
  ~APlotWindow() override;

  // A paint event only asks the drawing thread for a pass.
  bool paintWindow(IPaintEvent& paintEvent) override;

  // The drawing thread's body; ends the thread once TM_STOP is seen.
  void paintPlot();

  // Runs paintPlot on thread, in a thread function object of its own.
  void startDrawing(IThread& thread);
  // Sets TM_STOP and waits until the drawing thread has ended. Safe to call
  // any number of times, and when no thread was started.
  void stopDrawing();

  // What the plot shows, in words, for assistive technology: the files, the
  // series drawn by name and the ranges on show.
  std::string describe() const;

  IWindow* MyParent = nullptr;  // the frame whose presentation space is drawn on
  HAB habThread2 = 0;           // the drawing thread's anchor block

 protected:
  ISize plotSize() const override;

 private:
  TID drawingThread_ = 0;
};
