// Reading a printed PDF back as pixels: its page count from pdfinfo, its
// first page rendered by pdftoppm at 40 dots per inch.
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>

#include <filesystem>

namespace apptest {

// The first page, or a null image; pages gets the page count.
inline QImage renderPage(const std::filesystem::path& pdf, int* pages) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
  if (!info.waitForFinished(20000) || info.exitCode() != 0) return {};
  for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
    if (line.startsWith("Pages:")) *pages = line.mid(6).trimmed().toInt();
  const std::filesystem::path prefix = pdf.parent_path() / (pdf.stem().string() + "-page");
  if (QProcess::execute(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                         QString::fromStdString(pdf.string()), QString::fromStdString(prefix.string())}) != 0)
    return {};
  return QImage(QString::fromStdString(prefix.string() + ".png"));
}

// Pixels of a colour inside a rectangle of the page.
inline int countPixels(const QImage& img, QRect r, bool (*is)(QRgb)) {
  int n = 0;
  r = r.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += is(img.pixel(x, y));
  return n;
}

inline bool isBlue(QRgb c) { return qBlue(c) > 160 && qRed(c) < 100 && qGreen(c) < 100; }
inline bool isRed(QRgb c) { return qRed(c) > 160 && qBlue(c) < 100 && qGreen(c) < 100; }
inline bool isBlack(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }
inline bool isWhite(QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; }

// Where a picture of w x h lies on an A4 page in landscape at 40 dots per
// inch: the width between 15 mm margins, from the top margin down.
inline QRect pictureOnPage(const QImage& page, long w, long h) {
  const int margin = static_cast<int>(15 * 40 / 25.4);
  const int width = page.width() - 2 * margin;
  return {margin, margin, width, static_cast<int>(width * h / w)};
}

}  // namespace apptest
