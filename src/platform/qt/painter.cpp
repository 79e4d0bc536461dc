/*
 * Draws lines, boxes and text through a QPainter, turning coordinates whose y runs up from the
 * bottom row into Qt's, which run down. The calls share a colour and a current position: move sets
 * the position, line and box start from it, line and charString leave it where they end, and box
 * leaves it alone. The painter is held by reference and must outlive this object.
 */
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <string_view>

#include "platform/qt/painter.h"

namespace {

constexpr int kFontPixels = 10;  // a monospaced font this size has about that advance

QColor qcolour(long index, ATheme theme) {
  // The colour is packed as 0xRRGGBB: 0x204060 gives red 32, green 64, blue 96.
  const std::uint32_t rgb = colourOf(index, theme);
  return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>(rgb & 0xFF));
}

}  // namespace

struct PainterPresSpace::Impl {
  QPainter& painter;
  int width;
  int height;
  POINTL current{};
  ATheme theme;
  QColor colour;
  QFont font;

  Impl(QPainter& p, int w, int h, ATheme t) : painter(p), width(w), height(h), theme(t), colour(qcolour(CLR_BLACK, t)) {
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Monospace")});
    font.setStyleHint(QFont::Monospace);
    // In the program's pixels, not points: the painter's scale makes it larger.
    font.setPixelSize(kFontPixels);
  }

  // Qt's y of the top edge of pixel row y.
  double top(std::int32_t y) const { return static_cast<double>(height) - 1.0 - static_cast<double>(y); }
  // Half a pixel in from the left and top edges. With a height of 100, row 0 has its top at 99 and
  // its centre at 99.5.
  QPointF centre(POINTL p) const { return {static_cast<double>(p.x) + 0.5, top(p.y) + 0.5}; }
};

PainterPresSpace::PainterPresSpace(QPainter& painter, int width, int height, ATheme theme)
    : d_(std::make_unique<Impl>(painter, width, height, theme)) {}

PainterPresSpace::~PainterPresSpace() = default;

void PainterPresSpace::move(POINTL pt) { d_->current = pt; }

void PainterPresSpace::line(POINTL pt) {
  QPen pen(d_->colour);
  pen.setWidthF(1.0);
  pen.setCapStyle(Qt::SquareCap);  // covers both end pixels
  pen.setJoinStyle(Qt::MiterJoin);
  d_->painter.setPen(pen);
  // A line of no length is one pixel, filled directly.
  if (pt == d_->current) {
    d_->painter.fillRect(QRectF(pt.x, d_->top(pt.y), 1.0, 1.0), d_->colour);
  } else {
    d_->painter.drawLine(d_->centre(d_->current), d_->centre(pt));
  }
  d_->current = pt;
}

void PainterPresSpace::box(long control, POINTL corner) {
  const POINTL a = d_->current;
  const double x0 = std::min(a.x, corner.x), x1 = std::max(a.x, corner.x);
  const double y0 = std::min(a.y, corner.y), y1 = std::max(a.y, corner.y);
  // Both corners belong to the box, hence the + 1.0: from (2, 3) to (5, 7) is 4 wide and 5 high.
  // The larger y gives the top edge, as y runs up.
  const QRectF all(x0, d_->top(static_cast<std::int32_t>(y1)), x1 - x0 + 1.0, y1 - y0 + 1.0);
  // Filling covers the outline too, so it is tested first; with neither flag nothing is drawn.
  if (control & DRO_FILL) {
    d_->painter.fillRect(all, d_->colour);
  } else if (control & DRO_OUTLINE) {
    // Four strips one unit thick, laid inside the edges, so the outline covers the same area as
    // the filled box.
    d_->painter.fillRect(QRectF(all.left(), all.top(), all.width(), 1.0), d_->colour);
    d_->painter.fillRect(QRectF(all.left(), all.bottom() - 1.0, all.width(), 1.0), d_->colour);
    d_->painter.fillRect(QRectF(all.left(), all.top(), 1.0, all.height()), d_->colour);
    d_->painter.fillRect(QRectF(all.right() - 1.0, all.top(), 1.0, all.height()), d_->colour);
  }
}

void PainterPresSpace::setColor(long colour) { d_->colour = qcolour(colour, d_->theme); }

void PainterPresSpace::charString(long count, const char* text) {
  if (count <= 0 || !text) return;
  // count is in bytes, not characters: a two-byte "é" takes one cell.
  const QString s = QString::fromUtf8(text, static_cast<qsizetype>(count));
  d_->painter.setFont(d_->font);
  d_->painter.setPen(d_->colour);
  // One cell per character, whatever the font's own advance.
  const double baseline = d_->top(d_->current.y) + 1.0;
  double x = d_->current.x;
  for (const char32_t c : s.toUcs4()) {
    d_->painter.drawText(QPointF(x, baseline), QString::fromUcs4(&c, 1));
    x += kCharAdvance;
  }
  // The next charString goes on from here. Clamped first, because converting a double outside the
  // range of int32_t is undefined.
  d_->current.x = static_cast<std::int32_t>(std::clamp<double>(x, INT32_MIN, INT32_MAX));
}
