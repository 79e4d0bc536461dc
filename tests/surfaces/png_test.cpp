// The PNG writer, read back by an independent decoder (Qt's, over libpng).
#include <gtest/gtest.h>

#include <QImage>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "surfaces/png.h"
#include "platform/qt/imageview.h"
#include "surfaces/raster.h"

#include "lib/devicenode.h"

namespace {

// The data of the IDAT chunks, joined: one zlib stream.
std::vector<unsigned char> idatStream(const std::vector<unsigned char>& file) {
  std::vector<unsigned char> z;
  for (std::size_t pos = 8; pos + 8 <= file.size();) {
    const std::size_t length = (std::size_t{file[pos]} << 24) | (std::size_t{file[pos + 1]} << 16) |
                               (std::size_t{file[pos + 2]} << 8) | file[pos + 3];
    if (pos + 12 + length > file.size()) break;
    if (std::equal(file.begin() + static_cast<long>(pos) + 4, file.begin() + static_cast<long>(pos) + 8, "IDAT"))
      z.insert(z.end(), file.begin() + static_cast<long>(pos) + 8, file.begin() + static_cast<long>(pos + 8 + length));
    pos += 12 + length;
  }
  return z;
}

// The stream through zlib's own inflate; false when zlib refuses it.
bool zlibInflates(const std::vector<unsigned char>& z, std::vector<unsigned char>& out) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return false;
  s.next_in = const_cast<Bytef*>(z.data());
  s.avail_in = static_cast<uInt>(z.size());
  unsigned char buf[1 << 16];
  int r = Z_OK;
  while (r == Z_OK) {
    s.next_out = buf;
    s.avail_out = sizeof buf;
    r = inflate(&s, Z_NO_FLUSH);
    out.insert(out.end(), buf, buf + (sizeof buf - s.avail_out));
  }
  inflateEnd(&s);
  return r == Z_STREAM_END && s.avail_in == 0;
}

// Reads a zlib stream of stored and fixed-code blocks to the letter of its
// format, where zlib is lenient: a length of 258 has its own symbol (285),
// symbol 284 takes at most 30 in its extra bits, and symbols 286 and 287 and
// distances 30 and 31 do not occur. longest counts the matches of 258.
::testing::AssertionResult inflatesStrictly(const std::vector<unsigned char>& z, std::vector<unsigned char>& out,
                                            int& longest) {
  std::size_t at = 16;  // in bits, past the two header bytes
  bool past = false;
  const auto bit = [&]() -> unsigned {
    if (at / 8 >= z.size()) {
      past = true;
      return 0;
    }
    const unsigned b = (z[at / 8] >> (at % 8)) & 1u;
    ++at;
    return b;
  };
  const auto number = [&](int n) {  // extra bits: the first one lowest
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v |= bit() << i;
    return v;
  };
  const auto symbol = [&]() -> int {  // the fixed code, first bit highest
    unsigned code = 0;
    for (int length = 1; length <= 9 && !past; ++length) {
      code = code << 1 | bit();
      if (length == 7 && code <= 0x17) return static_cast<int>(256 + code);
      if (length == 8 && code >= 0x30 && code <= 0xbf) return static_cast<int>(code - 0x30);
      if (length == 8 && code >= 0xc0 && code <= 0xc7) return static_cast<int>(280 + code - 0xc0);
      if (length == 9 && code >= 0x190) return static_cast<int>(144 + code - 0x190);
    }
    return -1;
  };
  static constexpr unsigned kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr unsigned kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                 33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  if (z.size() < 6 || (z[0] & 0x0f) != 8 || (z[0] * 256 + z[1]) % 31 != 0)
    return ::testing::AssertionFailure() << "no zlib header";
  longest = 0;
  for (bool last = false; !last;) {
    last = bit() != 0;
    const unsigned type = number(2);
    if (type == 0) {  // stored: from the next byte on
      at = (at + 7) / 8 * 8;
      const unsigned length = number(16), inverse = number(16);
      if ((length ^ inverse) != 0xffff) return ::testing::AssertionFailure() << "a stored block's length is damaged";
      for (unsigned i = 0; i < length; ++i) out.push_back(static_cast<unsigned char>(number(8)));
    } else if (type == 1) {
      for (;;) {
        const int s = symbol();
        if (past) return ::testing::AssertionFailure() << "the stream ends inside a block";
        if (s < 0 || s > 285) return ::testing::AssertionFailure() << "symbol " << s << " at bit " << at;
        if (s < 256) {
          out.push_back(static_cast<unsigned char>(s));
          continue;
        }
        if (s == 256) break;
        const unsigned extra = number(kLengthExtra[s - 257]);
        if (s == 284 && extra == 31)
          return ::testing::AssertionFailure() << "length 258 coded as symbol 284 at bit " << at;
        const unsigned length = kLengthBase[s - 257] + extra;
        longest += length == 258;
        unsigned d = 0;
        for (int i = 0; i < 5; ++i) d = d << 1 | bit();
        if (d > 29) return ::testing::AssertionFailure() << "distance symbol " << d << " at bit " << at;
        const unsigned distance = kDistanceBase[d] + number(d < 4 ? 0 : static_cast<int>(d / 2 - 1));
        if (distance > out.size()) return ::testing::AssertionFailure() << "a distance before the start";
        for (unsigned i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
      }
    } else {
      return ::testing::AssertionFailure() << "block type " << type << " (this check reads stored and fixed only)";
    }
    if (past) return ::testing::AssertionFailure() << "the stream ends inside a block";
  }
  at = (at + 7) / 8 * 8;
  std::uint32_t check = 0;
  for (int i = 0; i < 4; ++i) check = check << 8 | number(8);
  if (past) return ::testing::AssertionFailure() << "no checksum";
  if (check != adler32(adler32(0L, Z_NULL, 0), out.data(), static_cast<uInt>(out.size())))
    return ::testing::AssertionFailure() << "the checksum does not match";
  if (at / 8 != z.size()) return ::testing::AssertionFailure() << (z.size() - at / 8) << " bytes after the stream";
  return ::testing::AssertionSuccess();
}

// The file's data read by zlib and by the strict reading above, alike.
::testing::AssertionResult deflateIsStrict(const std::vector<unsigned char>& file, int* longest = nullptr) {
  const std::vector<unsigned char> z = idatStream(file);
  std::vector<unsigned char> byZlib, strictly;
  if (!zlibInflates(z, byZlib)) return ::testing::AssertionFailure() << "zlib's inflate refuses the data";
  int matches = 0;
  if (auto r = inflatesStrictly(z, strictly, matches); !r) return r;
  if (strictly != byZlib) return ::testing::AssertionFailure() << "zlib reads other bytes than the strict reading";
  if (longest) *longest = matches;
  return ::testing::AssertionSuccess();
}

// The first pixel (x, y from the top) where the file differs from the picture,
// after its data has been read strictly.
::testing::AssertionResult decodesTo(const std::vector<unsigned char>& file, const PixelImage& picture) {
  if (auto strict = deflateIsStrict(file); !strict) return strict;
  const QImage back = QImage::fromData(file.data(), static_cast<int>(file.size()), "PNG");
  if (back.isNull()) return ::testing::AssertionFailure() << "not a PNG the decoder reads";
  if (back.width() != picture.width || back.height() != picture.height)
    return ::testing::AssertionFailure() << "decoded as " << back.width() << "x" << back.height();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t want = picture.row(y)[x] | 0xff000000u;
      if (back.pixel(x, y) != want)
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << back.pixel(x, y)
                                             << ", not " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

// PNG's colour type, byte 25 of the file (inside IHDR).
int colourType(const std::vector<unsigned char>& file) { return file.size() > 25 ? file[25] : -1; }

int idatChunks(const std::vector<unsigned char>& file) {
  int n = 0;
  for (std::size_t pos = 8; pos + 8 <= file.size();) {
    const std::size_t length = (std::size_t{file[pos]} << 24) | (std::size_t{file[pos + 1]} << 16) |
                               (std::size_t{file[pos + 2]} << 8) | file[pos + 3];
    if (std::string(file.begin() + static_cast<long>(pos) + 4, file.begin() + static_cast<long>(pos) + 8) == "IDAT") ++n;
    pos += 12 + length;
  }
  return n;
}

struct Case {
  const char* name;
  int width, height, colours;  // random 0xRRGGBB values, each used at least once
  int type;                    // 3 palette, 2 RGB
};
// A case in test lists by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PngPictures : public ::testing::TestWithParam<Case> {};

TEST_P(PngPictures, DecodeToTheSamePixels) {
  const Case& c = GetParam();
  std::mt19937 random(7);
  std::vector<std::uint32_t> palette;
  for (int i = 0; i < c.colours; ++i) palette.push_back(0xff000000u | (random() & 0xffffffu));
  PixelImage picture(c.width, c.height, palette[0]);
  // Every colour once, then at random.
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = palette[i < palette.size() ? i : random() % palette.size()];
  std::vector<unsigned char> file;
  ASSERT_TRUE(encodePng(picture, file));
  EXPECT_EQ(colourType(file), c.type);
  EXPECT_TRUE(decodesTo(file, picture));
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngPictures,
    ::testing::Values(Case{"onePixel", 1, 1, 1, 3}, Case{"oneColour", 7, 3, 1, 3},
                      Case{"fullPalette", 40, 30, 256, 3}, Case{"tooManyForAPalette", 40, 30, 257, 2},
                      Case{"wideAndShort", 3000, 2, 16, 3}, Case{"manyColoursLarge", 400, 300, 5000, 2}),
    [](const auto& row) { return std::string(row.param.name); });

// PNG's bits a sample, byte 24 of the file (inside IHDR).
int bitDepth(const std::vector<unsigned char>& file) { return file.size() > 24 ? file[24] : -1; }

struct DepthCase {
  const char* name;
  int width, height, colours;
  int depth, type;  // what the file should say
};
// A case in test lists by its name.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class PngDepths : public ::testing::TestWithParam<DepthCase> {};

// A plot's rows are runs of one colour broken by a few others: runs of random
// length here, so rows have both long stretches and pixels that all differ,
// at widths whose last byte of indices is partly padding. Some pixels lack
// their alpha: the same colour still, as the file has none.
TEST_P(PngDepths, FewestBitsAndTheSamePixels) {
  const DepthCase& c = GetParam();
  std::mt19937 random(static_cast<unsigned>(c.width * 1000 + c.colours));
  std::vector<std::uint32_t> palette;
  while (palette.size() < static_cast<std::size_t>(c.colours)) {
    const std::uint32_t colour = 0xff000000u | (random() & 0xffffffu);
    if (std::find(palette.begin(), palette.end(), colour) == palette.end()) palette.push_back(colour);
  }
  PixelImage picture(c.width, c.height, palette[0]);
  std::size_t i = 0;
  for (const std::uint32_t colour : palette) picture.pixels[i++] = colour;
  while (i < picture.pixels.size()) {
    const std::uint32_t colour = palette[random() % palette.size()];
    for (std::size_t run = 1 + random() % 24; run > 0 && i < picture.pixels.size(); --run)
      picture.pixels[i++] = random() % 5 == 0 ? colour & 0xffffffu : colour;
  }
  std::vector<unsigned char> file;
  ASSERT_TRUE(encodePng(picture, file));
  EXPECT_EQ(bitDepth(file), c.depth);
  EXPECT_EQ(colourType(file), c.type);
  EXPECT_TRUE(decodesTo(file, picture));
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngDepths,
    ::testing::Values(DepthCase{"twoColoursOnePixelWide", 1, 9, 2, 1, 3}, DepthCase{"twoColoursByteAndOne", 9, 20, 2, 1, 3},
                      DepthCase{"twoColoursWide", 803, 40, 2, 1, 3}, DepthCase{"threeColours", 13, 20, 3, 2, 3},
                      DepthCase{"fourColours", 803, 30, 4, 2, 3}, DepthCase{"fiveColours", 5, 30, 5, 4, 3},
                      DepthCase{"sixteenColours", 801, 30, 16, 4, 3}, DepthCase{"seventeenColours", 7, 50, 17, 8, 3},
                      DepthCase{"allTheColoursAPaletteHolds", 333, 30, 256, 8, 3},
                      DepthCase{"oneMoreThanAPaletteHolds", 333, 30, 257, 8, 2},
                      // Rows longer than deflate's window: no row can refer to the one above.
                      DepthCase{"paletteRowsAsLongAsTheWindow", 32767, 3, 17, 8, 3},
                      DepthCase{"paletteRowsPastTheWindow", 32768, 3, 17, 8, 3},
                      DepthCase{"rgbRowsPastTheWindow", 11000, 3, 300, 8, 2}),
    [](const auto& row) { return std::string(row.param.name); });

// Noise compresses badly: the data runs over many IDAT chunks, which must
// join into one stream again.
TEST(Png, LargePictureSpansSeveralDataChunks) {
  std::mt19937 random(3);
  PixelImage picture(900, 700, 0);
  for (auto& px : picture.pixels) px = 0xff000000u | ((random() % 16) * 0x111111u);
  std::vector<unsigned char> file;
  ASSERT_TRUE(encodePng(picture, file));
  EXPECT_GT(idatChunks(file), 2);
  EXPECT_TRUE(decodesTo(file, picture));
}

// A plot is mostly long runs of black: the longest match, 258 bytes, is
// coded as its own symbol, and the rows read back the same.
TEST(Png, LongRunsTakeTheLongestMatchCodedAsItsOwnSymbol) {
  PixelImage picture(3000, 4, 0xff000000u);
  for (int y = 0; y < 4; ++y) picture.row(y)[100 * y + 7] = 0xff00ff00u;
  for (const bool rgb : {false, true}) {
    if (rgb)
      for (int k = 0; k < 300; ++k) picture.row(3)[2000 + k] = 0xff000000u | static_cast<std::uint32_t>(k * 7919);
    std::vector<unsigned char> file;
    ASSERT_TRUE(encodePng(picture, file));
    EXPECT_EQ(colourType(file), rgb ? 2 : 3);
    int longest = 0;
    EXPECT_TRUE(deflateIsStrict(file, &longest));
    EXPECT_GT(longest, 0) << "no match of 258 bytes: the case is not tried";
    EXPECT_TRUE(decodesTo(file, picture));
  }
}

TEST(Png, NoPictureEncodesNothing) {
  std::vector<unsigned char> file{1, 2, 3};
  EXPECT_FALSE(encodePng(PixelImage(0, 5, 0), file));
  EXPECT_TRUE(file.empty());
}

TEST(Png, WriteFailuresSayWhy) {
  RasterPresSpace empty(0, 0);
  EXPECT_EQ(writePng(empty, "/nonexistent-corvala-dir/x.png"), std::errc::invalid_argument);
  RasterPresSpace ps(4, 4);
  EXPECT_EQ(writePng(ps, "/nonexistent-corvala-dir/x.png"), std::errc::no_such_file_or_directory);
  if (const testnode::Node full(::testing::TempDir(), testnode::kFull); full) {
    EXPECT_EQ(writePng(ps, full.path()), std::errc::no_space_on_device);
  }
}

// The window shows the surface's own pixels, not a copy of them.
TEST(Png, WindowViewSharesThePixels) {
  RasterPresSpace ps(5, 3);
  ps.setColor(CLR_RED);
  ps.move({0, 0});
  ps.line({0, 0});
  ps.withImage([](const PixelImage& picture) {
    const QImage view = layer::imageView(picture);
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar*>(picture.pixels.data()));
    EXPECT_EQ(view.bytesPerLine(), 5 * 4);
    EXPECT_EQ(view.pixel(0, 2), 0xffff0000u);  // device (0, 0) is the bottom row
  });
  EXPECT_TRUE(layer::imageView(PixelImage()).isNull());
}

}  // namespace
