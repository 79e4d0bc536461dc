#include "platform/gpi.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The default colour table, indices -2 (white) to 15 (pale grey). The plot is
// drawn on black, so the neutral colour is a light grey rather than black.
constexpr std::array<std::uint32_t, 18> kTable = {
    0xFFFFFF,  // -2 white
    0x000000,  // -1 black
    0x000000,  //  0 background (the plot's own black)
    0x0000FF,  //  1 blue
    0xFF0000,  //  2 red
    0xFF00FF,  //  3 pink
    0x00FF00,  //  4 green
    0x00FFFF,  //  5 cyan
    0xFFFF00,  //  6 yellow
    0xE0E0E0,  //  7 neutral
    0x808080,  //  8 dark grey
    0x000080,  //  9 dark blue
    0x800000,  // 10 dark red
    0x800080,  // 11 dark pink
    0x008000,  // 12 dark green
    0x008080,  // 13 dark cyan
    0x808000,  // 14 brown
    0xC0C0C0,  // 15 pale grey
};

// The same indices on white paper: the plot's black becomes white, its white
// texts nearly black, and each colour a dark one that still tells the
// series apart (none as pale as the background, none two alike).
constexpr std::array<std::uint32_t, 18> kLightTable = {
    0x202020,  // -2 white: texts and ticks
    0xFFFFFF,  // -1 black: the page
    0xFFFFFF,  //  0 background
    0x1F4EB4,  //  1 blue
    0xC0281E,  //  2 red
    0x9C2CA0,  //  3 pink
    0x1E7A2E,  //  4 green
    0x00788A,  //  5 cyan
    0xA86400,  //  6 yellow, as a dark orange
    0x404040,  //  7 neutral
    0x6A6A6A,  //  8 dark grey
    0x0A1F6E,  //  9 dark blue
    0x6E1010,  // 10 dark red
    0x5E1A6A,  // 11 dark pink
    0x0E4A14,  // 12 dark green
    0x0A4A55,  // 13 dark cyan
    0x6B4A10,  // 14 brown
    0x909090,  // 15 pale grey: the legend's rim
};

// Series colours past the table's: hues a golden angle apart, so that
// neighbours differ most, each made light enough for the black plot or dark
// enough for white paper (by its luma, as the eye weighs the channels).
std::uint32_t derivedColour(long index, ATheme theme) {
  const double turn = static_cast<double>(index - CLR_PALEGRAY - 1) * 0.6180339887498949 + 0.08;
  const double h = std::fmod(turn, 1.0) * 6.0;  // the hue in sixths of a turn
  const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  double rgb[3] = {0, 0, 0};
  const int sector = static_cast<int>(h) % 6;
  constexpr int kMax[6] = {0, 1, 1, 2, 2, 0}, kMid[6] = {1, 0, 2, 1, 0, 2};
  rgb[kMax[sector]] = 1.0;
  rgb[kMid[sector]] = x;
  // Every other colour less saturated, so that hues near each other still part.
  const double grey = index % 2 == 0 ? 0.35 : 0.1;
  for (double& c : rgb) c = c * (1.0 - grey) + grey;
  const auto luma = [&] { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; };
  if (theme == ATheme::light) {
    const double most = 0.36;  // at most this bright on white
    if (luma() > most) {
      const double f = most / luma();
      for (double& c : rgb) c *= f;
    }
  } else {
    const double least = 0.55;  // at least this bright on black
    if (luma() < least) {
      const double t = (least - luma()) / (1.0 - luma());
      for (double& c : rgb) c += (1.0 - c) * t;
    }
  }
  std::uint32_t out = 0;
  for (const double c : rgb) out = out << 8 | static_cast<std::uint32_t>(std::clamp(c, 0.0, 1.0) * 255.0 + 0.5);
  return out;
}
}  // namespace

std::uint32_t colourOf(long index, ATheme theme) {
  const auto& table = theme == ATheme::light ? kLightTable : kTable;
  if (index > CLR_PALEGRAY) return derivedColour(index, theme);
  if (index < CLR_WHITE) return table[static_cast<std::size_t>(CLR_BLACK - CLR_WHITE)];
  return table[static_cast<std::size_t>(index - CLR_WHITE)];
}

bool GpiMove(IPresSpaceHandle hps, const POINTL* pt) {
  if (!hps || !pt) return false;
  hps->move(*pt);
  return true;
}

long GpiLine(IPresSpaceHandle hps, const POINTL* pt) {
  if (!hps || !pt) return GPI_ERROR;
  hps->line(*pt);
  return GPI_OK;
}

long GpiBox(IPresSpaceHandle hps, long control, const POINTL* corner, long /*hRound*/, long /*vRound*/) {
  if (!hps || !corner) return GPI_ERROR;
  if (control != DRO_FILL && control != DRO_OUTLINE && control != DRO_OUTLINEFILL) return GPI_ERROR;
  hps->box(control, *corner);
  return GPI_OK;
}

bool GpiSetColor(IPresSpaceHandle hps, long colour) {
  if (!hps) return false;
  hps->setColor(colour);
  return true;
}

long GpiCharString(IPresSpaceHandle hps, long count, const char* text) {
  if (!hps || count < 0 || (count > 0 && !text)) return GPI_ERROR;
  hps->charString(count, count > 0 ? text : "");
  return GPI_OK;
}
