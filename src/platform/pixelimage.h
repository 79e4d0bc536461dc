// A picture in memory: 32-bit pixels 0xffRRGGBB, rows top first with no gap
// between them. That is how Qt lays out an RGB32 image, so the window can
// show this memory as it stands, without a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/largebuffer.h"

// A large picture lives in huge pages of its own: one page fault instead of
// hundreds when it is first filled, and as few to give back.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> pixels;  // width * height, row 0 at the top

  PixelImage() = default;
  // A picture of one colour; none at all when a side is not positive.
  PixelImage(int w, int h, std::uint32_t fill) {
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
  }

  bool isNull() const { return pixels.empty(); }
  std::size_t stride() const { return static_cast<std::size_t>(width) * sizeof(std::uint32_t); }  // bytes per row
  std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
  const std::uint32_t* row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  }
};
