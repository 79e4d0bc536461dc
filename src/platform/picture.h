// The picture a frame shows: a presentation space the program draws on from
// its drawing thread, whose pixels the frame copies to the screen. The
// program hands the frame one (the raster surface); the layer knows no
// surface of its own.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/gpi.h"
#include "platform/pixelimage.h"

class IWindowPicture : public PresSpace {
 public:
  // New size; the old picture is kept at the lower left, the rest is black.
  virtual void resize(int width, int height) = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Device pixels to a pixel of the program each way (2 on a screen of
  // doubled density). The sizes above stay in the program's pixels; the image
  // has the device's, so lines and text are drawn at the screen's own
  // resolution. A change leaves a blank picture, to be drawn again.
  virtual void setScale(int scale) = 0;
  virtual int scale() const = 0;
  // Called (on the drawing thread) after each drawing call, so a window can
  // schedule one coalesced screen update. Keep it cheap.
  virtual void setChangeNotifier(std::function<void()> notify) = 0;
  // Runs fn with the image under the picture's lock (row 0 of the image is
  // the top). The image may change or move once fn returns.
  virtual void withImage(const std::function<void(const PixelImage&)>& fn) const = 0;
  // The part of the picture drawn on since the last call (device pixels,
  // origin lower left, max exclusive; empty when nothing was), forgotten
  // once told: what the screen has to be given again.
  virtual IRectangle takeChanged() = 0;
  // While held, drawing tells the notifier at most once in a while (a pass
  // is shown when it is done, not call by call; a long one still shows its
  // progress); let go, it tells at once of anything drawn meanwhile.
  virtual void holdChanges(bool hold) = 0;
  // Drawing reaches only the pixel columns from x0 to x1 (both included),
  // the rest of the picture as it was; nullopt for the whole width again.
  virtual void limitColumns(std::optional<std::pair<long, long>> columns) = 0;
};
