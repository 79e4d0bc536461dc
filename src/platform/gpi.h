// Drawing on a presentation space: device pixels, origin lower left, y up.
// A presentation space is any drawing surface (the window's image, an export
// file, a test recorder); the Gpi calls forward to it.
#pragma once

#include <cstdint>

#include "platform/pmtypes.h"

// Text is monospaced on every presentation space: the pen moves this many
// pixels a character.
constexpr int kCharAdvance = 6;
// The plot box lies this many pixels inside its picture on every side: a plot
// of w x h pixels spans (4, 4) to (w + 3, h + 3) of a (w + 8) x (h + 8)
// picture, the window's frame showing the box exactly over its client.
constexpr int kPlotBorder = 4;

// Colour indices of the default colour table.
constexpr long CLR_WHITE = -2;
constexpr long CLR_BLACK = -1;
constexpr long CLR_BACKGROUND = 0;
constexpr long CLR_BLUE = 1;
constexpr long CLR_RED = 2;
constexpr long CLR_PINK = 3;
constexpr long CLR_GREEN = 4;
constexpr long CLR_CYAN = 5;
constexpr long CLR_YELLOW = 6;
constexpr long CLR_NEUTRAL = 7;
constexpr long CLR_DARKGRAY = 8;
constexpr long CLR_DARKBLUE = 9;
constexpr long CLR_DARKRED = 10;
constexpr long CLR_DARKPINK = 11;
constexpr long CLR_DARKGREEN = 12;
constexpr long CLR_DARKCYAN = 13;
constexpr long CLR_BROWN = 14;
constexpr long CLR_PALEGRAY = 15;

constexpr long DRO_OUTLINE = 2;
constexpr long DRO_FILL = 1;
constexpr long DRO_OUTLINEFILL = 3;
constexpr long GPI_OK = 1;
constexpr long GPI_ERROR = 0;

// The picture's colours: black with bright series as the window has always
// been, or white with dark ones for paper.
enum class ATheme { dark, light };

// 0xRRGGBB of a colour index in a theme's table; past the table (the
// sixteenth series on) a colour of its own derived from the index, readable
// in the theme; the background's colour below the table.
std::uint32_t colourOf(long index, ATheme theme = ATheme::dark);

// A drawing surface. Implementations keep the current position and colour.
class PresSpace {
 public:
  virtual ~PresSpace() = default;
  virtual void move(POINTL pt) = 0;
  virtual void line(POINTL pt) = 0;                       // current colour, to pt; pt becomes current
  virtual void box(long control, POINTL corner) = 0;      // between current position and corner
  virtual void setColor(long colour) = 0;
  virtual void charString(long count, const char* text) = 0;  // at the current position
};

// What the program holds: a plain reference to a surface (null is no surface).
class IPresSpaceHandle {
 public:
  IPresSpaceHandle() = default;
  IPresSpaceHandle(PresSpace* ps) : ps_(ps) {}  // NOLINT
  PresSpace* operator->() const { return ps_; }
  PresSpace* get() const { return ps_; }
  explicit operator bool() const { return ps_ != nullptr; }

 private:
  PresSpace* ps_ = nullptr;
};

bool GpiMove(IPresSpaceHandle hps, const POINTL* pt);
long GpiLine(IPresSpaceHandle hps, const POINTL* pt);
long GpiBox(IPresSpaceHandle hps, long control, const POINTL* corner, long hRound, long vRound);
bool GpiSetColor(IPresSpaceHandle hps, long colour);
long GpiCharString(IPresSpaceHandle hps, long count, const char* text);
