// A picture of the plot in a file or in memory: one pass of the renderer
// through the raster (PNG), SVG or PDF surface, the plot box 4 pixels in from
// every side, as the window's presentation space has it. The exporter and
// the window's Export and Copy all draw through here.
#pragma once

#include <optional>
#include <string>
#include <system_error>

#include "plot/plotrender.h"

enum class PictureFormat { png, svg, pdf };

// The type a picture's name asks for by its extension (.png, .svg, .pdf in
// any case); withoutExtension when the name has none; nullopt for any other.
std::optional<PictureFormat> pictureFormatOf(const std::string& name,
                                             std::optional<PictureFormat> withoutExtension = std::nullopt);

// The plot size that makes a picture of width x height pixels.
ISize plotSizeFor(int width, int height);

// Draws one pass of renderer (at that plot size, without retrace pauses, in
// the colours of its settings' theme) and writes the picture into path (created or truncated); why that
// failed, or no error.
std::error_code writePicture(APlotRenderer& renderer, PictureFormat format, int width, int height,
                             const std::string& path);

// The same picture as the bytes of its file; empty when it could not be made.
// A PNG at a scale above 1 has that many device pixels to each of the
// picture's each way (as a screen of that density shows it).
std::string pictureData(APlotRenderer& renderer, PictureFormat format, int width, int height, int scale = 1);
