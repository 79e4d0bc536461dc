#include "surfaces/png.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

// The colours of a picture, numbered in the order first met. A plot has a
// handful of them: as a palette image of 1, 2 or 4 bits a pixel the file is
// much smaller and deflate has a fraction of the bytes to do. More than 256
// colours give no palette (the picture is written as RGB).
class Palette {
 public:
  static constexpr int kMax = 256;

  // The colours of the whole picture; false when there are too many.
  bool collect(const PixelImage& image) {
    const std::uint32_t* p = image.pixels.data();
    const std::size_t n = image.pixels.size();
    std::uint32_t last = opaque(p[0]);
    if (!add(last)) return false;
    std::size_t i = 0;
    // Runs of one colour are the rule: eight pixels at a time, looked at one
    // by one only where they differ.
    for (; i + kGroup <= n; i += kGroup) {
      if (sameAs(p + i, last)) continue;
      for (std::size_t k = i; k < i + kGroup; ++k) {
        if (opaque(p[k]) != last && !add(last = opaque(p[k]))) return false;
      }
    }
    for (; i < n; ++i) {
      if (opaque(p[i]) != last && !add(last = opaque(p[i]))) return false;
    }
    return true;
  }

  const std::vector<std::uint32_t>& colours() const { return colours_; }

  // The fewest bits a pixel PNG allows for this many colours.
  int bitsPerPixel() const {
    const std::size_t n = colours_.size();
    return n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
  }

  // One row as indices of Bits each, packed from the high bits of each byte,
  // the last byte padded with zeros; into row, which holds (width * Bits + 7) / 8.
  template <std::size_t Bits>
  void pack(const std::uint32_t* pixels, std::size_t width, unsigned char* row) const {
    std::uint32_t last = opaque(pixels[0]);
    std::uint32_t lastIndex = indexOf(last);
    std::size_t x = 0;
    // Eight pixels fill exactly Bits bytes, so every group starts on a byte.
    for (; x + kGroup <= width; x += kGroup, row += Bits) {
      if (sameAs(pixels + x, last)) {
        std::memset(row, static_cast<int>(lastIndex * (0xffu / ((1u << Bits) - 1))), Bits);
        continue;
      }
      std::uint64_t group = 0;
      for (std::size_t k = 0; k < kGroup; ++k) group = group << Bits | lookup(pixels[x + k], last, lastIndex);
      for (std::size_t j = 0; j < Bits; ++j) row[j] = static_cast<unsigned char>(group >> (8 * (Bits - 1 - j)));
    }
    if (x == width) return;
    const std::size_t rest = width - x;
    std::uint64_t group = 0;
    for (std::size_t k = 0; k < kGroup; ++k) group = group << Bits | (k < rest ? lookup(pixels[x + k], last, lastIndex) : 0);
    for (std::size_t j = 0; j < (rest * Bits + 7) / 8; ++j)
      row[j] = static_cast<unsigned char>(group >> (8 * (Bits - 1 - j)));
  }

 private:
  static constexpr std::size_t kGroup = 8;
  static constexpr std::size_t kSlots = 2 * kMax;  // open addressing, never more than half full

  static std::uint32_t opaque(std::uint32_t c) { return c | 0xff000000u; }

  // Whether the kGroup pixels at p all have colour c: two pixels a word, and
  // no early exit, so it costs a few instructions.
  static bool sameAs(const std::uint32_t* p, std::uint32_t c) {
    constexpr std::uint64_t kOpaque = 0xff000000ff000000u;
    const std::uint64_t two = std::uint64_t{c} << 32 | c;
    std::uint64_t differ = 0;
    for (std::size_t k = 0; k < kGroup; k += 2) {
      std::uint64_t word;
      std::memcpy(&word, p + k, sizeof word);
      differ |= (word | kOpaque) ^ two;
    }
    return differ == 0;
  }

  static std::size_t slotOf(std::uint32_t c) { return (c * 0x9e3779b1u) >> 23; }  // 9 bits: kSlots

  bool add(std::uint32_t c) {
    std::size_t s = slotOf(c);
    for (; used_[s]; s = (s + 1) % kSlots) {
      if (keys_[s] == c) return true;
    }
    if (colours_.size() == kMax) return false;
    used_[s] = true;
    keys_[s] = c;
    values_[s] = static_cast<unsigned char>(colours_.size());
    colours_.push_back(c);
    return true;
  }

  // Only for colours collect() has seen.
  std::uint32_t indexOf(std::uint32_t c) const {
    std::size_t s = slotOf(c);
    while (keys_[s] != c) s = (s + 1) % kSlots;
    return values_[s];
  }

  std::uint32_t lookup(std::uint32_t pixel, std::uint32_t& last, std::uint32_t& lastIndex) const {
    const std::uint32_t c = opaque(pixel);
    if (c != last) {
      last = c;
      lastIndex = indexOf(c);
    }
    return lastIndex;
  }

  std::vector<std::uint32_t> colours_;
  std::array<std::uint32_t, kSlots> keys_{};
  std::array<unsigned char, kSlots> values_{};
  std::array<bool, kSlots> used_{};
};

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

  Palette colours;
  const bool palette = colours.collect(image);
  const int bits = palette ? colours.bitsPerPixel() : 8;

  Bytes header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  // Bits a sample, palette or RGB, deflate, the standard row filters, not interlaced.
  header.insert(header.end(), {static_cast<unsigned char>(bits), static_cast<unsigned char>(palette ? 3 : 2), 0, 0, 0});
  chunk(out, "IHDR", header.data(), header.size());

  if (palette) {
    Bytes rgb;
    for (const std::uint32_t c : colours.colours())
      rgb.insert(rgb.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                             static_cast<unsigned char>(c)});
    chunk(out, "PLTE", rgb.data(), rgb.size());
  }

  ImageData data(out);
  const auto w = static_cast<std::size_t>(image.width);
  Bytes row(1 + (palette ? (w * static_cast<std::size_t>(bits) + 7) / 8 : 3 * w), 0);  // a leading 0: not filtered
  for (int y = 0; y < image.height; ++y) {
    const std::uint32_t* from = image.row(y);
    if (palette) {
      switch (bits) {
        case 1: colours.pack<1>(from, w, row.data() + 1); break;
        case 2: colours.pack<2>(from, w, row.data() + 1); break;
        case 4: colours.pack<4>(from, w, row.data() + 1); break;
        default: colours.pack<8>(from, w, row.data() + 1); break;
      }
    } else {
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
