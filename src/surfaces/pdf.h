// A presentation space that writes a one-page PDF 1.4 document of width x
// height points, one point per pixel: filled boxes as filled rectangles, each
// run of lines as one stroked path, text in the Courier base font. The page
// starts black, as the raster surface does. Needs no Qt.
#pragma once

#include <cstddef>
#include <string>

#include "surfaces/vector.h"

class PdfPresSpace : public VectorPresSpace {
 public:
  PdfPresSpace(int width, int height, ATheme theme = ATheme::dark);

  // The whole PDF document drawn so far.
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
  void point(POINTL pt, const char* op);  // a pixel centre and a path operator
  void strokeColour(std::uint32_t rgb);
  void fillColour(std::uint32_t rgb);
  // Everything before the page's content; offsets (if given) receive the
  // byte offset of each object.
  std::string head(std::size_t* offsets = nullptr) const;
  std::string tail() const;  // everything after it

  std::string content_;
  std::uint32_t stroke_ = 0;  // colours the content has set last
  std::uint32_t fill_ = 0;
};
