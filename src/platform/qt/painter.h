// A presentation space that draws with a QPainter on whatever that paints on:
// a printer's page, a PDF file, an image. Coordinates are the program's
// pixels, origin lower left, y up; the painter's own transformation decides
// how large a pixel comes out, so a plot can be scaled to a page.
#pragma once

#include <memory>

#include "platform/gpi.h"

class QPainter;

class PainterPresSpace : public PresSpace {
 public:
  // A surface of width x height pixels drawn at the painter's (0, 0) to
  // (width, height), y down as Qt has it. The painter must stay active
  // while this is drawn on, and is used by one thread at a time.
  PainterPresSpace(QPainter& painter, int width, int height, ATheme theme = ATheme::dark);
  ~PainterPresSpace() override;

  void move(POINTL pt) override;
  void line(POINTL pt) override;                   // both end points drawn, one pixel wide
  void box(long control, POINTL corner) override;  // both corners included
  void setColor(long colour) override;
  // A monospaced font with the raster surface's 6-pixel advance and height,
  // baseline at the current position; the pen ends after the text.
  void charString(long count, const char* text) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
