// The common part of the presentation spaces that write vector files (SVG,
// PDF): they keep the current position and colour, and gather consecutive
// lines into runs, so a polyline of a million points is one path in the file,
// not a million separate segments.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/gpi.h"
#include "surfaces/text.h"

class VectorPresSpace : public PresSpace {
 public:
  VectorPresSpace(int width, int height, ATheme theme = ATheme::dark);

  void move(POINTL pt) override;
  void line(POINTL pt) override;
  void box(long control, POINTL corner) override;
  void setColor(long colour) override;
  void charString(long count, const char* text) override;

  int width() const { return width_; }
  int height() const { return height_; }
  ATheme theme() const { return theme_; }
  // What the page is before anything is drawn on it.
  std::uint32_t background() const { return colourOf(CLR_BLACK, theme_); }

  // Size of the monospaced font whose advance is kCharAdvance; the position
  // after a text is its start plus count advances.
  static constexpr int kFontSize = 10;

 protected:
  // The run in progress, if any, is written out. Call before reading the body.
  void finishRun();
  // Writes the parts one after the other into path (created or truncated);
  // the error when any byte could not be written, none when all were.
  static std::error_code writeFile(const std::string& path, std::initializer_list<std::string_view> parts);

  // What a file format writes. Colours are 0xRRGGBB.
  virtual void beginRun(std::uint32_t rgb, POINTL first) = 0;
  virtual void runPoint(POINTL pt) = 0;
  virtual void endRun() = 0;
  // Pixels from (x0, y0) to (x1, y1), both corners included, x0 <= x1, y0 <= y1.
  virtual void fillBox(std::uint32_t rgb, POINTL lo, POINTL hi) = 0;
  virtual void outlineBox(std::uint32_t rgb, POINTL lo, POINTL hi) = 0;
  virtual void text(std::uint32_t rgb, POINTL at, const char* text, long count) = 0;

 private:
  int width_;
  int height_;
  ATheme theme_;
  POINTL pos_{};
  std::uint32_t rgb_;
  bool inRun_ = false;
};

// Numbers in a vector file's text, the same in every locale.
void appendNumber(std::string& out, double v);
void appendInt(std::string& out, long long v);
