// A presentation space that writes an SVG picture of width x height pixels:
// filled boxes as rects, each run of lines as one polyline, text as text
// elements. The picture starts black, as the raster surface does. Needs no Qt.
#pragma once

#include <string>

#include "surfaces/vector.h"

class SvgPresSpace : public VectorPresSpace {
 public:
  SvgPresSpace(int width, int height, ATheme theme = ATheme::dark);

  // The whole SVG document drawn so far.
  std::string document();
  // Writes the document to path; the error when it cannot be written
  // completely, none when it was.
  std::error_code save(const std::string& path);

 protected:
  void beginRun(std::uint32_t rgb, POINTL first) override;
  void runPoint(POINTL pt) override;
  void endRun() override;
  void fillBox(std::uint32_t rgb, POINTL lo, POINTL hi) override;
  void outlineBox(std::uint32_t rgb, POINTL lo, POINTL hi) override;
  void text(std::uint32_t rgb, POINTL at, const char* text, long count) override;

 private:
  std::string head() const;
  void point(POINTL pt);  // a pixel centre in SVG coordinates (y down)
  std::string body_;
};
