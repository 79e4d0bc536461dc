#include "platform/gpi.h"

#include <array>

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
}  // namespace

std::uint32_t colourOf(long index, ATheme theme) {
  const auto& table = theme == ATheme::light ? kLightTable : kTable;
  if (index < CLR_WHITE || index > CLR_PALEGRAY) return table[static_cast<std::size_t>(CLR_BLACK - CLR_WHITE)];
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
