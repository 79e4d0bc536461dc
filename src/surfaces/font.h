// The raster surface's own bitmap font: 5 x 7 pixel capitals in a 6-pixel
// advance, with two rows below the baseline for descenders. Built in, so text
// needs neither a font file nor a running GUI.
#pragma once

#include <array>
#include <cstdint>

namespace rasterfont {

constexpr int kWidth = 5;    // pixels across a glyph
constexpr int kRows = 9;     // rows of a glyph, top first
constexpr int kBaseline = 6; // the row that sits on the baseline

// Rows of the character's glyph, top first; bit 4 is the leftmost pixel.
// Characters outside printable ASCII get a hollow box.
const std::array<std::uint8_t, kRows>& glyph(unsigned char c);

}  // namespace rasterfont
