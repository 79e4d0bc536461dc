// Exploring the plot with the mouse and the keys: zoom to a rectangle or
// about the pointer, move around, go back and home, and read the pointer's
// coordinates in the frame's title. Every view is a fixed range of the Axis
// settings, so the Axis dialog shows it and takes it over.
#pragma once

#include "app/graph.h"
#include "platform/window.h"
#include "plot/plotview.h"

class APlotExplorer : public IMouseHandler, public IKeyboardHandler {
 public:
  // Handles the mouse and keys of plot, showing the readout in frame's title.
  APlotExplorer(IFrameWindow& frame, APlotWindow& plot);
  ~APlotExplorer() override;

  bool mouse(IMouseEvent& evt) override;
  bool key(IKeyboardEvent& evt) override;

  // The view before the latest change, and so on.
  const APlotHistory& history() const { return history_; }

 private:
  enum class Drag { none, zoom, pan };

  APlotView current() const;
  AAxisView axisView(const AAxisRange& setting, bool abscissa) const;
  // Shows next, remembering the view before it.
  void change(const APlotView& next);
  // following: a drag, which lets a running pass finish first.
  void show(const APlotView& next, bool following = false);
  void back();
  void home();
  void zoomAbout(POINTL at, double factorX, double factorY);
  void pan(const APlotView& from, long dx, long dy, bool remember);
  void readout(POINTL at);
  void clearReadout();
  bool onPlot(POINTL at) const;

  IFrameWindow& frame_;
  APlotWindow& plot_;
  APlotHistory history_;
  Drag drag_ = Drag::none;
  POINTL pressedAt_;
  APlotView dragFrom_;
  IString title_;  // the frame's own title, without the readout
  IString shown_;  // what the readout last made of it
};
