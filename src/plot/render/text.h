// The measures of the pass's texts (one fixed-width font of the layer) and
// how a text is drawn. Header only; calls the layer's Gpi.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gpi.h"

namespace render {

inline constexpr std::size_t kNumber = 64;  // room for any number a heading or a tick shows
inline constexpr std::int32_t kAdvance = kCharAdvance;
inline constexpr std::int32_t kRow = 12;        // from one line of text to the next
inline constexpr std::int32_t kTickLength = 5;  // a tick mark covers the box's first 5 pixels
inline constexpr std::int32_t kAscent = 6;      // rows of a character above its baseline
inline constexpr std::int32_t kDescent = 2;     // rows below it

// Characters a person sees in a UTF-8 text.
inline std::int32_t charsIn(std::string_view text) {
  std::int32_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Pixels a text covers from its first ink to its last.
inline std::int32_t inkWidth(std::string_view text) { return std::max(charsIn(text) * kAdvance - 1, 0); }

inline void drawText(IPresSpaceHandle hps, POINTL at, std::string_view text) {
  GpiMove(hps, &at);
  GpiCharString(hps, static_cast<long>(text.size()), text.data());
}

}  // namespace render
