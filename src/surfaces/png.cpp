#include "surfaces/png.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "surfaces/raster.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code writeAll(const std::string& path, const unsigned char* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return lastError();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::error_code err = n < 0 ? lastError() : std::make_error_code(std::errc::io_error);
      ::close(fd);
      return err;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return lastError();
  return {};
}

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void chunk(Bytes& out, const char (&type)[5], const unsigned char* data, std::size_t size) {
  put32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<std::uint32_t>(crc));
}

// The plot uses a handful of colours: as a palette image the file is a third
// of the size and much quicker to encode. Pictures of more than 256 colours
// are written as they are (false, with nothing in indices).
bool paletted(const PixelImage& image, std::vector<std::uint32_t>& table, Bytes& indices) {
  indices.resize(image.pixels.size());
  std::uint32_t last = 0;
  unsigned char lastIndex = 0;
  bool haveLast = false;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t c = image.pixels[i] | 0xff000000u;
    if (!haveLast || c != last) {
      const auto found = std::find(table.cbegin(), table.cend(), c);
      if (found == table.cend()) {
        if (table.size() == 256) {
          indices.clear();
          return false;
        }
        table.push_back(c);
        lastIndex = static_cast<unsigned char>(table.size() - 1);
      } else {
        lastIndex = static_cast<unsigned char>(found - table.cbegin());
      }
      last = c;
      haveLast = true;
    }
    indices[i] = lastIndex;
  }
  return true;
}

// Deflates the rows the caller hands over into IDAT chunks of out.
class ImageData {
 public:
  explicit ImageData(Bytes& out) : out_(out) {
    z_.zalloc = Z_NULL;
    z_.zfree = Z_NULL;
    z_.opaque = Z_NULL;
    // zlib's fastest level: a plot is mostly one colour and compresses well even so.
    ok_ = deflateInit(&z_, Z_BEST_SPEED) == Z_OK;
    started_ = ok_;
    reset();
  }
  ~ImageData() {
    if (started_) deflateEnd(&z_);
  }
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  void add(const unsigned char* data, std::size_t size) {
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = static_cast<uInt>(size);
    while (ok_ && z_.avail_in > 0) run(Z_NO_FLUSH);
  }

  bool finish() {
    while (ok_ && run(Z_FINISH) != Z_STREAM_END) {
    }
    if (ok_ && z_.avail_out < buffer_.size()) emit();
    return ok_;
  }

 private:
  int run(int flush) {
    const int rc = deflate(&z_, flush);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) ok_ = false;
    if (z_.avail_out == 0) emit();
    return rc;
  }
  void emit() {
    chunk(out_, "IDAT", buffer_.data(), buffer_.size() - z_.avail_out);
    reset();
  }
  void reset() {
    z_.next_out = buffer_.data();
    z_.avail_out = static_cast<uInt>(buffer_.size());
  }

  Bytes& out_;
  z_stream z_{};
  std::array<unsigned char, 1 << 16> buffer_{};
  bool ok_ = false;
  bool started_ = false;
};

}  // namespace

bool encodePng(const PixelImage& image, Bytes& out) {
  out.clear();
  if (image.isNull()) return false;
  static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.assign(std::begin(signature), std::end(signature));

  std::vector<std::uint32_t> table;
  Bytes indices;
  const bool palette = paletted(image, table, indices);

  Bytes header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  // 8 bits, palette or RGB, deflate, the standard row filters, not interlaced.
  header.insert(header.end(), {8, static_cast<unsigned char>(palette ? 3 : 2), 0, 0, 0});
  chunk(out, "IHDR", header.data(), header.size());

  if (palette) {
    Bytes rgb;
    for (const std::uint32_t c : table)
      rgb.insert(rgb.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                             static_cast<unsigned char>(c)});
    chunk(out, "PLTE", rgb.data(), rgb.size());
  }

  ImageData data(out);
  const auto w = static_cast<std::size_t>(image.width);
  Bytes row(1 + (palette ? w : 3 * w), 0);  // a leading 0: the row is not filtered
  for (int y = 0; y < image.height; ++y) {
    if (palette) {
      const auto* from = indices.data() + static_cast<std::size_t>(y) * w;
      std::copy(from, from + w, row.begin() + 1);
    } else {
      const std::uint32_t* from = image.row(y);
      for (std::size_t x = 0; x < w; ++x) {
        row[1 + 3 * x] = static_cast<unsigned char>(from[x] >> 16);
        row[2 + 3 * x] = static_cast<unsigned char>(from[x] >> 8);
        row[3 + 3 * x] = static_cast<unsigned char>(from[x]);
      }
    }
    data.add(row.data(), row.size());
  }
  if (!data.finish()) {
    out.clear();
    return false;
  }
  chunk(out, "IEND", nullptr, 0);
  return true;
}

std::error_code writePng(const RasterPresSpace& ps, const std::string& path) {
  Bytes bytes;
  bool empty = false;
  bool encoded = false;
  ps.withImage([&](const PixelImage& image) {
    empty = image.isNull();
    if (!empty) encoded = encodePng(image, bytes);
  });
  if (!encoded) return std::make_error_code(empty ? std::errc::invalid_argument : std::errc::not_enough_memory);
  return writeAll(path, bytes.data(), bytes.size());
}
