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

#include "surfaces/png.h"
#include "platform/qt/imageview.h"
#include "surfaces/raster.h"

namespace {

// The first pixel (x, y from the top) where the file differs from the picture.
::testing::AssertionResult decodesTo(const std::vector<unsigned char>& file, const PixelImage& picture) {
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
  EXPECT_EQ(writePng(ps, "/dev/full"), std::errc::no_space_on_device);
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
