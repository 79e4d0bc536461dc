#include "platform/png.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#include "platform/raster.h"

namespace {

bool writeAll(const std::string& path, const char* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      errno = err;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0;
}

// The plot uses a handful of colours: as a palette image the file is a third
// of the size and much quicker to encode. Pictures of more than 256 colours
// stay as they are.
QImage paletted(const QImage& image) {
  QImage out(image.size(), QImage::Format_Indexed8);
  QList<QRgb> table;
  QRgb last = 0;
  uchar lastIndex = 0;
  bool haveLast = false;
  const int w = image.width();
  const int h = image.height();
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const QRgb c = src[x] | 0xff000000u;
      if (!haveLast || c != last) {
        const auto found = std::find(table.cbegin(), table.cend(), c);
        if (found == table.cend()) {
          if (table.size() == 256) return image;
          table.push_back(c);
          lastIndex = static_cast<uchar>(table.size() - 1);
        } else {
          lastIndex = static_cast<uchar>(found - table.cbegin());
        }
        last = c;
        haveLast = true;
      }
      dst[x] = lastIndex;
    }
  }
  out.setColorTable(table);
  return out;
}

}  // namespace

bool writePng(const RasterPresSpace& ps, const std::string& path) {
  QByteArray bytes;
  bool encoded = false;
  ps.withImage([&](const QImage& image) {
    if (image.isNull()) return;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    // zlib's fastest level (Qt counts 0 to 100 for zlib's 0 to 9): a plot is
    // mostly one colour, and compresses well even so.
    writer.setCompression(11);
    encoded = writer.write(image.format() == QImage::Format_RGB32 ? paletted(image) : image);
  });
  if (!encoded) {
    errno = EINVAL;
    return false;
  }
  return writeAll(path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void pngWriterOnly() { QCoreApplication::setLibraryPaths(QStringList()); }
