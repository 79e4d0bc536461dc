// Writing the raster surface's picture as a PNG file, with the reason of a
// failure in errno (the encoder works in memory, so the only failures are the
// file's own: no space, no permission, a size limit).
#pragma once

#include <string>

class RasterPresSpace;

// Writes the picture into path (created or truncated). On failure returns
// false with errno saying why (EINVAL when there is no picture).
bool writePng(const RasterPresSpace& ps, const std::string& path);

