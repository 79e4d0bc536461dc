// A presentation space that draws into an image: the window's picture and the
// exporter's PNG. Every call takes an internal lock, so the drawing thread may
// draw while the first thread resizes it or copies its pixels for the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <system_error>

#include "platform/gpi.h"
#include "platform/picture.h"
#include "platform/pixelimage.h"

// The window picture a frame is handed, and the exporter's own.
class RasterPresSpace final : public IWindowPicture {
 public:
  // A new picture is all the theme's background. With a scale above 1 the
  // image has scale x scale device pixels for each pixel drawn at: lines and
  // single points are one device pixel wide, boxes cover whole pixels, and
  // text is the font enlarged with its diagonals smoothed.
  RasterPresSpace(int width, int height, ATheme theme = ATheme::dark, int scale = 1);
  ~RasterPresSpace() override;

  void move(POINTL pt) override;
  void line(POINTL pt) override;                    // both end points drawn, clipped to the image
  void box(long control, POINTL corner) override;   // both corners included
  void setColor(long colour) override;
  // A built-in 5 x 7 font in 6-pixel cells, the baseline at the current
  // position (descenders 2 rows below it); the pen ends after the text.
  void charString(long count, const char* text) override;

  // Colours from now on are the theme's; a change makes the whole picture
  // the new background, to be drawn again.
  void setTheme(ATheme theme);

  void resize(int width, int height) override;
  int width() const override;
  int height() const override;
  void setScale(int scale) override;
  int scale() const override;
  void setChangeNotifier(std::function<void()> notify) override;
  void withImage(const std::function<void(const PixelImage&)>& fn) const override;
  IRectangle takeChanged() override;
  void holdChanges(bool hold) override;
  void limitColumns(std::optional<std::pair<long, long>> columns) override;
  std::error_code savePng(const std::string& path) const;  // as writePng (surfaces/png.h)

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
