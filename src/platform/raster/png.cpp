#include "platform/png.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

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

}  // namespace

bool writePng(const RasterPresSpace& ps, const std::string& path) {
  QByteArray bytes;
  bool encoded = false;
  ps.withImage([&](const QImage& image) {
    if (image.isNull()) return;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    encoded = writer.write(image);
  });
  if (!encoded) {
    errno = EINVAL;
    return false;
  }
  return writeAll(path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
