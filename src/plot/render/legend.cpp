// The legend box and the names it gives the series. Calls the layout, the
// text measures and the store's names.
#include <string>
#include <vector>

#include "platform/language.h"
#include "plot/render/view.h"

using namespace render;

std::string APlotRenderer::seriesName(int k, int j) const {
  std::string text = columnLabel(k, j);
  if (text.empty())
    text = language::shown(QT_TRANSLATE_NOOP("Corvala", "column %1"), {std::to_string(Buf[k].StartCol + j)});
  if (NumBuf > 1) {
    const std::string file = setFile(k);
    if (!file.empty()) text += " (" + file + ")";
  }
  return text;
}

// The legend: a black box with a grey rim at the top right of the plot, just
// below the texts at the top, one line per series in the order and colours
// graph() draws them: a short stroke, then the series' name. What does not
// fit the box is left out (lines at the bottom, the end of a long name).
void APlotRenderer::legend(IPresSpaceHandle hps, const View& v) {
  constexpr std::int32_t kPad = 3, kStroke = 12, kMostChars = 40;
  struct Entry {
    std::string text;
    std::int32_t colour;
  };
  std::vector<Entry> entries;
  std::int32_t colour = 1;
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  for (int k = 0; k < sets; ++k) {
    const std::int64_t OffsetBuf = Buf[k].StartBuf;
    if (OffsetBuf < 0 || OffsetBuf >= poolSize()) continue;
    for (std::int64_t j = 1; j < Buf[k].maxCol; ++j) {
      const std::int64_t column = Buf[k].StartCol + j;
      if (column < 0 || column >= kFlags || !checked[column]) continue;
      if (OffsetBuf + j >= poolSize()) break;
      entries.push_back({seriesName(k, static_cast<int>(j)), colour++});
    }
  }
  Layout at;
  layout(v, at);
  const std::int32_t right = clampToDevice(v.size.w + kMargin - 1);
  const std::int32_t top = at.topInk - 3;
  const std::int32_t room = top - kMargin - 2 * kPad;
  const auto lines = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(std::max(room / kRow, 0)));
  std::int32_t chars = 0;
  for (std::size_t i = 0; i < lines; ++i) chars = std::max(chars, charsIn(entries[i].text));
  const std::int32_t textRoom = clampToDevice((v.size.w - 3 * kPad - kStroke - 4) / kAdvance);
  chars = std::min({chars, kMostChars, textRoom});
  // A plot too narrow for a few characters has none; short names are names all the same.
  if (lines == 0 || chars < 1 || textRoom < 4) return;

  const std::int32_t width = 3 * kPad + kStroke + chars * kAdvance;
  const std::int32_t height = 2 * kPad + static_cast<std::int32_t>(lines) * kRow - (kRow - kAscent - kDescent - 1);
  const POINTL lo{right - width, top - height}, hi{right, top};
  GpiSetColor(hps, CLR_BLACK);
  GpiMove(hps, &lo);
  GpiBox(hps, DRO_FILL, &hi, 0, 0);
  GpiSetColor(hps, CLR_PALEGRAY);
  GpiMove(hps, &lo);
  GpiBox(hps, DRO_OUTLINE, &hi, 0, 0);
  for (std::size_t i = 0; i < lines; ++i) {
    std::string text = entries[i].text;
    if (charsIn(text) > chars) {
      // Cut at a character's start, three of them left for the dots.
      std::size_t end = 0;
      for (std::int32_t n = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && n++ == chars - 3) break;
      }
      text.resize(end);
      text += "...";
    }
    const std::int32_t base = top - kPad - kAscent - static_cast<std::int32_t>(i) * kRow;
    GpiSetColor(hps, entries[i].colour);
    const POINTL from{lo.x + kPad, base + 2}, to{lo.x + kPad + kStroke - 1, base + 2};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    drawText(hps, {lo.x + 2 * kPad + kStroke, base}, text);
  }
}
