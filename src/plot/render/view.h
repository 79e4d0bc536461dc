// What a pass draws with, shared by its parts: the plot size and the axes
// (View), and where its texts go (Layout). Calls the axis and text measures.
#pragma once

#include <cstdint>

#include "plot/plotrender.h"
#include "plot/render/axis.h"
#include "plot/render/text.h"

// What one pass draws with: the plot size and the two axes as the settings
// and the data make them.
struct APlotRenderer::View {
  ISize size;
  AAxisRange shownY;  // in data units, for the heading
  render::Axis x;
  render::Axis y;
  bool clipped;  // a fixed range, a logarithmic axis or gaps: what lies outside is cut off, a gap breaks the line
  // Whether each axis shows numbers or times, as its columns say.
  timefield::ColumnKind xKind = timefield::ColumnKind::number;
  timefield::ColumnKind yKind = timefield::ColumnKind::number;
};

// Where the texts of a pass go. The heading's line is at the top; the title
// takes the middle of it, or the next line where the heading leaves it no
// room; the vertical axis' label takes the line below those, at the left.
// The horizontal axis' label sits at the bottom, above the tick numbers.
struct APlotRenderer::Layout {
  char heading[2 * render::kNumber + 4];
  std::int32_t headingLength = 0;
  POINTL headingAt;
  POINTL titleAt;
  POINTL yLabelAt;
  POINTL xLabelAt;
  std::int32_t tickNumberBase = 0;  // baseline of the numbers along the bottom
  std::int32_t topInk = 0;          // the lowest row the texts at the top reach
};
