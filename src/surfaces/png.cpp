#include "surfaces/png.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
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
    std::uint32_t common = opaque(p[0]);
    if (!add(common)) return false;
    const auto note = [&](std::uint32_t pixel) {
      const std::uint32_t c = opaque(pixel);
      return c == common || add(c);
    };
    std::size_t i = 0;
    // Runs of one colour are the rule, and where a line crosses a run it
    // takes a pixel or two of a group: only those are looked up.
    for (; i + kGroup <= n; i += kGroup) {
      const unsigned others = differing(p + i, common);
      if (others == 0) continue;
      bool fits = true;
      eachOf(others, [&](std::size_t k) { fits = fits && note(p[i + k]); });
      if (!fits) return false;
      // A group without the common colour: likely a run of the one it ends with.
      if (others == kAllOthers) common = opaque(p[i + kGroup - 1]);
    }
    for (; i < n; ++i) {
      if (!note(p[i])) return false;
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
    std::uint32_t common = opaque(pixels[0]);
    constexpr std::uint64_t kSlot = (std::uint64_t{1} << Bits) - 1;
    // The common colour's index in all eight places of a group.
    const auto spread = [](std::uint64_t index) {
      std::uint64_t group = 0;
      for (std::size_t k = 0; k < kGroup; ++k) group = group << Bits | index;
      return group;
    };
    std::uint64_t all = spread(indexOf(common));
    std::size_t x = 0;
    // Eight pixels fill exactly Bits bytes, so every group starts on a byte.
    for (; x + kGroup <= width; x += kGroup, row += Bits) {
      const unsigned others = differing(pixels + x, common);
      std::uint64_t group = all;
      eachOf(others, [&](std::size_t k) {
        const std::size_t shift = Bits * (kGroup - 1 - k);
        group = (group & ~(kSlot << shift)) | std::uint64_t{indexOf(opaque(pixels[x + k]))} << shift;
      });
      if (others == kAllOthers) {
        common = opaque(pixels[x + kGroup - 1]);
        all = spread(indexOf(common));
      }
      for (std::size_t j = 0; j < Bits; ++j) row[j] = static_cast<unsigned char>(group >> (8 * (Bits - 1 - j)));
    }
    if (x == width) return;
    const std::size_t rest = width - x;
    std::uint64_t group = 0;
    for (std::size_t k = 0; k < kGroup; ++k) group = group << Bits | (k < rest ? indexOf(opaque(pixels[x + k])) : 0);
    for (std::size_t j = 0; j < (rest * Bits + 7) / 8; ++j)
      row[j] = static_cast<unsigned char>(group >> (8 * (Bits - 1 - j)));
  }

 private:
  static constexpr std::size_t kGroup = 8;
  static constexpr std::size_t kSlots = 2 * kMax;  // open addressing, never more than half full
  static constexpr unsigned kAllOthers = (1u << kGroup) - 1;

  static std::uint32_t opaque(std::uint32_t c) { return c | 0xff000000u; }

  // Which of the kGroup pixels at p are not colour c, a bit each, the first
  // lowest; no branch, so it costs a few instructions.
  static unsigned differing(const std::uint32_t* p, std::uint32_t c) {
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i colour = _mm_set1_epi32(static_cast<int>(c));
    const auto same = [&](const std::uint32_t* four) {
      const __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)), alpha);
      return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, colour))));
    };
    return ~(same(p) | same(p + 4) << 4) & kAllOthers;
#else
    unsigned others = 0;
    for (std::size_t k = 0; k < kGroup; ++k) others |= static_cast<unsigned>(opaque(p[k]) != c) << k;
    return others;
#endif
  }

  // Calls each(k) for every bit k set in bits, lowest first.
  template <class Each>
  static void eachOf(unsigned bits, Each&& each) {
    for (; bits != 0; bits &= bits - 1) each(static_cast<std::size_t>(std::countr_zero(bits)));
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

  std::vector<std::uint32_t> colours_;
  std::array<std::uint32_t, kSlots> keys_{};
  std::array<unsigned char, kSlots> values_{};
  std::array<bool, kSlots> used_{};
};

// The zlib stream of a picture's rows, as one block of deflate's fixed codes.
// Its only matches are what a plot is made of: a run of the pixel before, or
// the bytes of the row above. Those are nearly all zlib's fastest level finds
// in such rows too, and looking for just them is many times quicker.
class RowStream {
 public:
  // Rows of rowBytes bytes (the filter byte first), pixels of step bytes.
  RowStream(std::size_t rowBytes, std::size_t step)
      : rowBytes_(rowBytes), step_(step), above_(rowBytes <= kWindow ? distanceCode(rowBytes) : Code{}) {
    out_.reserve(rowBytes / 4 + 64);
    out_.push_back(0x78);  // deflate, a 32 KB window
    out_.push_back(0x01);  // no dictionary; the check bits for 0x78
    put(0b011, 3);         // the last block, fixed codes
  }

  void add(const unsigned char* row) {
    adler_ = adler32(adler_, row, static_cast<uInt>(rowBytes_));
    const bool above = !previous_.empty() && above_.length > 0;
    for (std::size_t i = 0; i < rowBytes_;) {
      const std::size_t most = std::min(kLongest, rowBytes_ - i);
      std::size_t best = 0;
      const Code* distance = nullptr;
      if (i >= step_) {
        best = common(row + i, row + i - step_, most);
        distance = &run_;
      }
      if (above && best < most) {
        const std::size_t same = common(row + i, previous_.data() + i, most);
        if (same > best) {
          best = same;
          distance = &above_;
        }
      }
      if (best >= kShortest) {
        const Code& length = lengthCodes()[best];
        put(length.bits, length.length);
        put(distance->bits, distance->length);
        i += best;
      } else {
        const Code& literal = literalCodes()[row[i]];
        put(literal.bits, literal.length);
        ++i;
      }
    }
    previous_.assign(row, row + rowBytes_);
  }

  Bytes finish() {
    const Code& end = literalCodes()[256];
    put(end.bits, end.length);
    while (count_ > 0) {
      out_.push_back(static_cast<unsigned char>(bits_));
      bits_ >>= 8;
      count_ = count_ > 8 ? count_ - 8 : 0;
    }
    put32(out_, static_cast<std::uint32_t>(adler_));
    return std::move(out_);
  }

 private:
  struct Code {
    std::uint32_t bits = 0;  // in the order they are written, first bit lowest
    int length = 0;
  };

  static constexpr std::size_t kWindow = 32768;
  static constexpr std::size_t kShortest = 3;
  static constexpr std::size_t kLongest = 258;

  // Huffman codes go out from their first bit; extra bits as plain numbers.
  static std::uint32_t reversed(std::uint32_t code, int length) {
    std::uint32_t r = 0;
    for (int i = 0; i < length; ++i) r = r << 1 | ((code >> i) & 1u);
    return r;
  }

  // The fixed code of each literal and length symbol (0 to 287).
  static const std::array<Code, 288>& literalCodes() {
    static const std::array<Code, 288> codes = [] {
      std::array<Code, 288> c{};
      for (std::uint32_t s = 0; s < 288; ++s) {
        if (s < 144) c[s] = {reversed(0x30 + s, 8), 8};
        else if (s < 256) c[s] = {reversed(0x190 + s - 144, 9), 9};
        else if (s < 280) c[s] = {reversed(s - 256, 7), 7};
        else c[s] = {reversed(0xc0 + s - 280, 8), 8};
      }
      return c;
    }();
    return codes;
  }

  // Symbol and extra bits of every match length, 3 to 258.
  static const std::array<Code, kLongest + 1>& lengthCodes() {
    static const std::array<Code, kLongest + 1> codes = [] {
      static constexpr std::uint32_t base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
      static constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
      std::array<Code, kLongest + 1> c{};
      for (std::uint32_t length = kShortest; length <= kLongest; ++length) {
        int j = 28;
        while (base[j] > length) --j;
        const Code& symbol = literalCodes()[257 + static_cast<std::size_t>(j)];
        c[length] = {symbol.bits | (length - base[j]) << symbol.length, symbol.length + extra[j]};
      }
      return c;
    }();
    return codes;
  }

  static Code distanceCode(std::size_t distance) {
    static constexpr std::uint32_t base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                               33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    const auto d = static_cast<std::uint32_t>(distance);
    std::uint32_t j = 29;
    while (base[j] > d) --j;
    const int extra = j < 4 ? 0 : static_cast<int>(j / 2 - 1);
    return {reversed(j, 5) | (d - base[j]) << 5, 5 + extra};
  }

  // How many of the first n bytes of a and b are the same; b may lie just
  // before a in the same row, as a run is read back.
  static std::size_t common(const unsigned char* a, const unsigned char* b, std::size_t n) {
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (; k + 8 <= n; k += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        if (x != y) return k + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
      }
    }
    while (k < n && a[k] == b[k]) ++k;
    return k;
  }

  void put(std::uint32_t bits, int count) {
    bits_ |= std::uint64_t{bits} << count_;
    count_ += count;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) out_.push_back(static_cast<unsigned char>(bits_ >> (8 * i)));
      bits_ >>= 32;
      count_ -= 32;
    }
  }

  std::size_t rowBytes_;
  std::size_t step_;
  Code run_ = distanceCode(step_);
  Code above_;  // none (length 0) when rows are longer than the window
  Bytes previous_;
  Bytes out_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
  uLong adler_ = adler32(0L, Z_NULL, 0);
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

  const auto w = static_cast<std::size_t>(image.width);
  Bytes row(1 + (palette ? (w * static_cast<std::size_t>(bits) + 7) / 8 : 3 * w), 0);  // a leading 0: not filtered
  RowStream data(row.size(), palette ? 1 : 3);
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
    data.add(row.data());
  }
  const Bytes stream = data.finish();
  // In chunks of 64 KB, as libpng writes them.
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  for (std::size_t at = 0; at < stream.size(); at += kChunk)
    chunk(out, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
  chunk(out, "IEND", nullptr, 0);
  return true;
}

std::error_code writePng(const RasterPresSpace& ps, const std::string& path) {
  Bytes bytes;
  ps.withImage([&](const PixelImage& image) { encodePng(image, bytes); });
  if (bytes.empty()) return std::make_error_code(std::errc::invalid_argument);
  return writeAll(path, bytes.data(), bytes.size());
}
