/*
 * Renders the plot once into a PNG, SVG or PDF surface and delivers the result as a file or as
 * bytes. Both public drawing functions go through withPicture, which builds the surface, runs the
 * pass by drawInto and only then calls the given function to save or encode it. The surface lives
 * just for that call, so the function has to return something that stands on its own.
 */
#include "plot/picture.h"

#include <vector>

#include "plot/workteam.h"
#include "surfaces/columnmerge.h"
#include "surfaces/pdf.h"
#include "surfaces/png.h"
#include "surfaces/raster.h"
#include "surfaces/svg.h"

namespace {

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// One pass into the surface. A dense series reaches it as a few lines per
// pixel column: the same picture, much less work (and much smaller files).
void drawInto(APlotRenderer& renderer, PresSpace& ps, int width, int height) {
  // These three setters must come before the pass, which reads them, and their values stay on the
  // renderer afterwards.
  renderer.setRetracePauses(false);
  renderer.setPassThreads(AWorkTeam::cores());
  renderer.setPlotSize(plotSizeFor(width, height));
  ColumnMergePresSpace merge(ps);
  renderer.drawPass(&merge);
  // The merger still holds the last span it joined; without this the picture would lack it.
  merge.flush();
}

// Draws the picture on the surface of its format and hands that to use.
template <class Use>
auto withPicture(APlotRenderer& renderer, PictureFormat format, int width, int height, int scale, Use&& use)
    -> decltype(use(std::declval<RasterPresSpace&>())) {
  const ATheme theme = renderer.plotSettings().theme;
  if (format == PictureFormat::svg) {
    SvgPresSpace ps(width, height, theme);
    drawInto(renderer, ps, width, height);
    return use(ps);
  }
  if (format == PictureFormat::pdf) {
    PdfPresSpace ps(width, height, theme);
    drawInto(renderer, ps, width, height);
    return use(ps);
  }
  // Only the raster takes scale; the vector surfaces are made without it.
  RasterPresSpace ps(width, height, theme, scale);
  drawInto(renderer, ps, width, height);
  return use(ps);
}

}  // namespace

std::optional<PictureFormat> pictureFormatOf(const std::string& name, std::optional<PictureFormat> withoutExtension) {
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  // A dot counts only inside the last path part: "a.b/plot" has its dot at 1 before the slash at
  // 3, so no extension.
  const bool none = dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
                    dot == (slash == std::string::npos ? 0 : slash + 1);  // ".hidden" has none
  if (none) return withoutExtension;
  // The dot is kept, so "plot." yields "." and ends in nullopt, not in withoutExtension.
  const std::string ext = lower(name.substr(dot));
  if (ext == ".png") return PictureFormat::png;
  if (ext == ".svg") return PictureFormat::svg;
  if (ext == ".pdf") return PictureFormat::pdf;
  return std::nullopt;
}

ISize plotSizeFor(int width, int height) { return ISize{width - 2 * kPlotBorder, height - 2 * kPlotBorder}; }

std::error_code writePicture(APlotRenderer& renderer, PictureFormat format, int width, int height,
                             const std::string& path) {
  return withPicture(renderer, format, width, height, 1, [&](auto& ps) -> std::error_code {
    // Decided at compile time for each surface type, as the raster goes through writePng while the
    // others save themselves.
    if constexpr (std::is_same_v<std::decay_t<decltype(ps)>, RasterPresSpace>)
      return writePng(ps, path);
    else
      return ps.save(path);
  });
}

std::string pictureData(APlotRenderer& renderer, PictureFormat format, int width, int height, int scale) {
  std::string out;
  withPicture(renderer, format, width, height, scale, [&](auto& ps) -> bool {
    if constexpr (std::is_same_v<std::decay_t<decltype(ps)>, RasterPresSpace>) {
      std::vector<unsigned char> png;
      ps.withImage([&](const PixelImage& image) { encodePng(image, png); });
      out.assign(png.begin(), png.end());
    } else {
      out = ps.document();
    }
    return !out.empty();
  });
  return out;
}
