// The texts of a pass: the heading with the range on show, the title, the
// axes' labels, and the ticks with their numbers. Calls the layout, ticks and text measures.
#include <algorithm>
#include <cstring>
#include <string>

#include "plot/render/ticks.h"
#include "plot/render/view.h"

using namespace render;

namespace {

// A heading number as printf's "%9s" writes it; headingNumbers gives its
// digits, without the C library's locale (always a decimal point).
char* putNumber(char* out, const std::string& digits) {
  const std::size_t n = std::min(digits.size(), kNumber);
  for (std::size_t pad = n; pad < 9; ++pad) *out++ = ' ';
  std::memcpy(out, digits.data(), n);
  return out + n;
}

}  // namespace

void APlotRenderer::layout(const View& v, Layout& out) const {
  // "%9.2f %9.2f  ", shown whole however wide the numbers are: the vertical
  // range on show, the data's unless a fixed one was chosen. A range too
  // narrow for two decimals gets the decimals that tell its ends apart.
  const AHeadingNumbers numbers = v.shownY.logarithmic ? headingNumbers(v.shownY.lo, v.shownY.hi)
                                                       : headingTexts(v.shownY.lo, v.shownY.hi, v.yKind);
  char* end = putNumber(out.heading, numbers.lo);
  *end++ = ' ';
  end = putNumber(end, numbers.hi);
  *end++ = ' ';
  *end++ = ' ';
  out.headingLength = static_cast<std::int32_t>(end - out.heading);

  const std::int32_t top = clampToDevice(v.size.h - 15);
  const std::int32_t width = clampToDevice(v.size.w);
  const auto centred = [&](const std::string& text) {
    return kMargin + std::max<std::int32_t>(width - inkWidth(text), 0) / 2;
  };
  // At the box's edge: the window shows the box, not the border around it,
  // so a heading in the border would lose its first glyph there.
  out.headingAt = {kMargin, top};
  std::int32_t row = top;
  if (!pass_.title.empty()) {
    const std::int32_t x = centred(pass_.title);
    if (x < kMargin + (out.headingLength + 1) * kAdvance) row -= kRow;
    out.titleAt = {x, row};
  }
  if (!pass_.yLabel.empty()) {
    row -= kRow;
    out.yLabelAt = {kMargin, row};
  }
  out.topInk = row - kDescent;
  out.tickNumberBase = kMargin + kTickLength + 1 + kDescent;
  out.xLabelAt = {centred(pass_.xLabel), pass_.ticks ? out.tickNumberBase + kRow : kMargin + kDescent};
}

void APlotRenderer::headings(IPresSpaceHandle hps, const View& v) {
  Layout at;
  layout(v, at);
  GpiMove(hps, &at.headingAt);
  GpiSetColor(hps, CLR_WHITE);
  GpiCharString(hps, at.headingLength, at.heading);
  if (!pass_.title.empty()) drawText(hps, at.titleAt, pass_.title);
  if (!pass_.yLabel.empty()) drawText(hps, at.yLabelAt, pass_.yLabel);
  if (!pass_.xLabel.empty()) drawText(hps, at.xLabelAt, pass_.xLabel);
}

namespace {

// A tick's label that fits whole in room pixels (the first time without its
// date if need be), or none: a number cut at the edge reads as another one.
const std::string* fitting(const Mark& mark, std::int32_t room) {
  if (inkWidth(mark.text) <= room) return &mark.text;
  if (!mark.shorter.empty() && inkWidth(mark.shorter) <= room) return &mark.shorter;
  return nullptr;
}

}  // namespace

void APlotRenderer::ticks(IPresSpaceHandle hps, const View& v) {
  if (!pass_.ticks) return;
  Layout at;
  layout(v, at);
  const std::vector<Mark> across = marksFor(v.x, true, v.xKind);
  const std::vector<Mark> up = marksFor(v.y, false, v.yKind);
  // Numbers stay inside the box, which is all the window shows.
  const std::int32_t room = v.x.lastPixel() - kMargin;
  const bool numbersFitUnder = at.tickNumberBase + kAscent <= v.y.lastPixel();

  // Along the bottom: a mark up from the edge, its number above it, kept
  // inside the box and clear of the number before.
  std::int32_t freeFrom = kMargin;
  bool numbersAcross = false;
  for (const Mark& mark : across) {
    const std::int32_t px = v.x.inBox(mark.at);
    const POINTL from{px, kMargin}, to{px, kMargin + kTickLength - 1};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    const std::string* text = numbersFitUnder ? fitting(mark, room) : nullptr;
    if (!text) continue;
    const std::int32_t width = inkWidth(*text);
    const std::int32_t x = std::clamp(px - width / 2, kMargin, std::max(kMargin, v.x.lastPixel() - width));
    if (x < freeFrom) continue;
    drawText(hps, {x, at.tickNumberBase}, *text);
    freeFrom = x + width + 1 + kAdvance;
    numbersAcross = true;
  }

  // Up the left side: a mark in from the edge with its number just above it
  // (beside it, the mark would read as a minus sign), where it meets neither
  // the texts at the top nor those at the bottom.
  std::int32_t lowest = kMargin;
  if (numbersAcross) lowest = at.tickNumberBase + kAscent + 3;
  if (!pass_.xLabel.empty()) lowest = at.xLabelAt.y + kAscent + 3;
  const std::int32_t highest = at.topInk - 3;
  for (const Mark& mark : up) {
    const std::int32_t py = v.y.inBox(mark.at);
    const POINTL from{kMargin, py}, to{kMargin + kTickLength - 1, py};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    const std::int32_t base = py + kDescent;
    if (base - kDescent < lowest || base + kAscent > highest) continue;
    if (const std::string* text = fitting(mark, room)) drawText(hps, {kMargin, base}, *text);
  }
}
