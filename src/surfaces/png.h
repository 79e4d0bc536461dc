// Writing the raster surface's picture as a PNG file, with the reason of a
// failure as the result (the encoder works in memory, so beyond running out
// of it the only failures are the file's own: no space, no permission, a size
// limit).
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "platform/pixelimage.h"

class RasterPresSpace;

// The whole PNG file of a picture, into out: a palette image when it has at
// most 256 colours (1, 2, 4 or 8 bits a pixel, the fewest that hold them),
// else 8-bit RGB. False (out empty) for no picture.
bool encodePng(const PixelImage& image, std::vector<unsigned char>& out);

// Writes the picture into path (created or truncated). Returns why it could
// not (invalid_argument when there is no picture), or no error.
std::error_code writePng(const RasterPresSpace& ps, const std::string& path);

