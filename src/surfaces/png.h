// Writing the raster surface's picture as a PNG file, with the reason of a
// failure in errno (the encoder works in memory, so beyond running out of it
// the only failures are the file's own: no space, no permission, a size limit).
#pragma once

#include <string>
#include <vector>

#include "surfaces/pixelimage.h"

class RasterPresSpace;

// The whole PNG file of a picture, into out: a palette image when it has at
// most 256 colours, else 8-bit RGB. False (out empty) for no picture or when
// zlib runs out of memory.
bool encodePng(const PixelImage& image, std::vector<unsigned char>& out);

// Writes the picture into path (created or truncated). On failure returns
// false with errno saying why (EINVAL when there is no picture).
bool writePng(const RasterPresSpace& ps, const std::string& path);

