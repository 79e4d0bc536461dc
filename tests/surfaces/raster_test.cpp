// The raster surface: pixels in device coordinates (origin lower left).
#include <gtest/gtest.h>

#include <QImage>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/imageview.h"
#include "surfaces/raster.h"

namespace {

using Pixel = std::pair<std::int64_t, std::int64_t>;

std::uint32_t rgb(long colour) { return colourOf(colour); }

QImage snapshot(const RasterPresSpace& ps) {
  QImage copy;
  ps.withImage([&](const PixelImage& image) { copy = layer::imageView(image).copy(); });
  return copy;
}

// Colour at device point (x, y).
std::uint32_t at(const QImage& image, int x, int y) { return image.pixel(x, image.height() - 1 - y) & 0xFFFFFFu; }

// Every device point that is not black.
std::set<Pixel> lit(const QImage& image) {
  std::set<Pixel> points;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (at(image, x, y) != 0) points.insert({x, y});
    }
  }
  return points;
}

void drawLine(RasterPresSpace& ps, POINTL a, POINTL b, long colour = CLR_WHITE) {
  ps.setColor(colour);
  ps.move(a);
  ps.line(b);
}

TEST(Raster, StartsBlack) {
  RasterPresSpace ps(8, 5);
  EXPECT_EQ(ps.width(), 8);
  EXPECT_EQ(ps.height(), 5);
  EXPECT_TRUE(lit(snapshot(ps)).empty());
  EXPECT_EQ(snapshot(ps).format(), QImage::Format_RGB32);
}

TEST(Raster, BoxFillsBothCornersInclusiveInItsColour) {
  for (const auto& [from, to] : {std::pair{POINTL{2, 3}, POINTL{5, 6}}, std::pair{POINTL{5, 6}, POINTL{2, 3}}}) {
    RasterPresSpace ps(10, 10);
    ps.setColor(CLR_RED);
    ps.move(from);
    ps.box(DRO_FILL, to);
    const QImage image = snapshot(ps);
    std::set<Pixel> expected;
    for (int x = 2; x <= 5; ++x) {
      for (int y = 3; y <= 6; ++y) expected.insert({x, y});
    }
    EXPECT_EQ(lit(image), expected);
    EXPECT_EQ(at(image, 2, 3), rgb(CLR_RED));
    EXPECT_EQ(at(image, 5, 6), rgb(CLR_RED));
  }
}

TEST(Raster, BoxOutlineLeavesTheInsideAlone) {
  RasterPresSpace ps(10, 10);
  ps.setColor(CLR_GREEN);
  ps.move({1, 1});
  ps.box(DRO_OUTLINE, {4, 4});
  const auto points = lit(snapshot(ps));
  EXPECT_EQ(points.size(), 12u);
  EXPECT_FALSE(points.count({2, 2}));
  EXPECT_TRUE(points.count({4, 1}));
}

TEST(Raster, BoxBeyondTheEdgesIsClipped) {
  RasterPresSpace ps(6, 4);
  ps.setColor(CLR_YELLOW);
  ps.move({INT32_MIN, -50});
  ps.box(DRO_FILL, {INT32_MAX, 100});
  const QImage image = snapshot(ps);
  EXPECT_EQ(lit(image).size(), 24u);
  EXPECT_EQ(at(image, 5, 3), rgb(CLR_YELLOW));
}

// A plot box wider than a tiny window lies wholly to one side of it.
TEST(Raster, BoxWhollyOutsideDrawsNothing) {
  const POINTL starts[] = {{4, 1}, {-9, 1}, {1, 4}, {1, -9}};
  const POINTL corners[] = {{10, 2}, {-2, 2}, {2, 10}, {2, -2}};
  for (int i = 0; i < 4; ++i) {
    RasterPresSpace ps(3, 3);
    ps.setColor(CLR_WHITE);
    ps.move(starts[i]);
    ps.box(DRO_FILL, corners[i]);
    EXPECT_TRUE(lit(snapshot(ps)).empty()) << "case " << i;
  }
}

TEST(Raster, OriginIsTheLowerLeftCorner) {
  RasterPresSpace ps(7, 4);
  drawLine(ps, {0, 0}, {0, 0}, CLR_BLUE);
  drawLine(ps, {6, 3}, {6, 3}, CLR_RED);
  QImage image = snapshot(ps);
  EXPECT_EQ(image.pixel(0, 3) & 0xFFFFFFu, rgb(CLR_BLUE));  // image row 3 is the bottom
  EXPECT_EQ(image.pixel(6, 0) & 0xFFFFFFu, rgb(CLR_RED));
}

struct LineCase {
  POINTL a, b;
  std::set<Pixel> pixels;
};
// A case in test lists by its ends.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.a.x << ',' << c.a.y << "_to_" << c.b.x << ',' << c.b.y; }

class LinePixels : public ::testing::TestWithParam<LineCase> {};

// 1-pixel lines, both ends drawn, the minor coordinate rounded half up.
TEST_P(LinePixels, AreExactlyThese) {
  RasterPresSpace ps(12, 12);
  drawLine(ps, GetParam().a, GetParam().b, CLR_CYAN);
  const QImage image = snapshot(ps);
  EXPECT_EQ(lit(image), GetParam().pixels);
  for (const Pixel& p : GetParam().pixels) {
    EXPECT_EQ(at(image, static_cast<int>(p.first), static_cast<int>(p.second)), rgb(CLR_CYAN));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Raster, LinePixels,
    ::testing::Values(LineCase{{1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
                      LineCase{{3, 7}, {3, 4}, {{3, 4}, {3, 5}, {3, 6}, {3, 7}}},
                      LineCase{{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      LineCase{{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
                      LineCase{{4, 2}, {0, 0}, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
                      LineCase{{2, 9}, {3, 5}, {{2, 9}, {2, 8}, {3, 7}, {3, 6}, {3, 5}}},
                      LineCase{{6, 6}, {6, 6}, {{6, 6}}},
                      // Far outside on both sides: the part inside the image only.
                      LineCase{{INT32_MIN, 5}, {INT32_MAX, 5}, {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5},
                                                                {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}}},
                      LineCase{{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {{0, 0}, {1, 1}, {2, 2}, {3, 3},
                               {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}}},
                      LineCase{{-5, -5}, {-1, -20}, {}}, LineCase{{20, 3}, {40, 9}, {}}));

// The pixels of a line by its definition, walking every step from end to end.
std::set<Pixel> walkWhole(POINTL a, POINTL b, int w, int h) {
  const std::int64_t dx = std::int64_t{b.x} - a.x;
  const std::int64_t dy = std::int64_t{b.y} - a.y;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  std::set<Pixel> out;
  for (std::int64_t i = 0; i <= n; ++i) {
    // Minor offset i * d / n, rounded half up, by exact integer arithmetic.
    const auto minor = [&](std::int64_t d) {
      const std::int64_t s = d < 0 ? -1 : 1;
      const std::int64_t num = 2 * i * std::llabs(d) + n;
      return n == 0 ? 0 : s * (num / (2 * n));
    };
    const std::int64_t x = std::llabs(dx) == n ? a.x + (dx < 0 ? -i : i) : a.x + minor(dx);
    const std::int64_t y = std::llabs(dx) == n ? a.y + minor(dy) : a.y + (dy < 0 ? -i : i);
    if (x >= 0 && y >= 0 && x < w && y < h) out.insert({x, y});
  }
  return out;
}

// Lines that start and end far outside give the very pixels the whole walk gives.
TEST(Raster, ClippedLinesMatchTheWholeWalk) {
  const std::vector<std::pair<POINTL, POINTL>> lines{
      {{-300000, -7}, {400123, 61}},   {{400123, 61}, {-300000, -7}},    {{-999, 1700001}, {31, -2000003}},
      {{17, -5}, {23, 3000017}},       {{-1234567, 1234567}, {50, 2}},   {{63, 31}, {-2100000, -1000001}},
      {{-40, 10}, {100, 20}},          {{10, -40}, {20, 100}},           {{-7, -3}, {70, 36}}};
  for (const auto& [a, b] : lines) {
    RasterPresSpace ps(64, 32);
    drawLine(ps, a, b);
    EXPECT_EQ(lit(snapshot(ps)), walkWhole(a, b, 64, 32))
        << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
  }
}

TEST(Raster, LineStartsAtTheCurrentPositionAndEndsThere) {
  RasterPresSpace ps(10, 10);
  ps.setColor(CLR_WHITE);
  ps.move({1, 1});
  ps.line({1, 3});
  ps.line({3, 3});
  EXPECT_EQ(lit(snapshot(ps)), (std::set<Pixel>{{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}}));
}

TEST(Raster, TextIsInkInsideItsCellFromTheBaseline) {
  RasterPresSpace ps(40, 30);
  ps.setColor(CLR_WHITE);
  ps.move({10, 10});
  ps.charString(2, "8g");
  const QImage image = snapshot(ps);
  const auto points = lit(image);
  ASSERT_FALSE(points.empty());
  bool onBaseline = false;
  bool below = false;
  for (const Pixel& p : points) {
    // Two cells of 6 pixels from x = 10; 7 rows up from the baseline, 2 below.
    EXPECT_GE(p.first, 10);
    EXPECT_LT(p.first, 22);
    EXPECT_GE(p.second, 8);
    EXPECT_LE(p.second, 16);
    EXPECT_EQ(at(image, static_cast<int>(p.first), static_cast<int>(p.second)), rgb(CLR_WHITE));
    onBaseline = onBaseline || (p.second == 10 && p.first < 15);
    below = below || p.second < 10;
  }
  EXPECT_TRUE(onBaseline) << "the 8 rests on the baseline";
  EXPECT_TRUE(below) << "the g descends below it";
}

TEST(Raster, TextLeavesThePenAfterIt) {
  RasterPresSpace ps(40, 20);
  ps.setColor(CLR_WHITE);
  ps.move({2, 5});
  ps.charString(3, "   ");
  ps.line({20, 5});
  EXPECT_EQ(*lit(snapshot(ps)).begin(), (Pixel{20, 5}));
}

std::set<Pixel> glyphOf(char c) {
  RasterPresSpace ps(8, 12);
  ps.setColor(CLR_WHITE);
  ps.move({1, 3});
  ps.charString(1, &c);
  return lit(snapshot(ps));
}

// Every printable character has a glyph of its own; a space has none.
TEST(Raster, FontHasADistinctGlyphForEveryPrintableCharacter) {
  EXPECT_TRUE(glyphOf(' ').empty());
  std::vector<std::set<Pixel>> glyphs;
  for (char c = '!'; c <= '~'; ++c) {
    glyphs.push_back(glyphOf(c));
    EXPECT_FALSE(glyphs.back().empty()) << "'" << c << "' draws nothing";
  }
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
      EXPECT_NE(glyphs[i], glyphs[j]) << "'" << static_cast<char>('!' + i) << "' and '" << static_cast<char>('!' + j)
                                      << "' look the same";
    }
  }
  const std::set<Pixel> other = glyphOf('\x01');
  EXPECT_FALSE(other.empty()) << "an unknown character still shows";
  EXPECT_EQ(other, glyphOf('\xe9'));
}

// A UTF-8 character is one character: one hollow box, one advance.
TEST(Raster, AUtf8CharacterTakesOneCell) {
  RasterPresSpace ps(40, 12);
  ps.setColor(CLR_WHITE);
  ps.move({1, 3});
  ps.charString(5, "\xc2\xb0" "C\xe9");  // degree sign, C, a Latin-1 byte
  ps.line({30, 3});  // from where the pen ended
  const std::set<Pixel> px = lit(snapshot(ps));
  const std::set<Pixel> box = glyphOf('\x01');
  for (const Pixel& p : box) EXPECT_TRUE(px.count(p)) << "no box in the first cell";
  for (const Pixel& p : glyphOf('C')) EXPECT_TRUE(px.count({p.first + 6, p.second})) << "C is not in the second cell";
  for (const Pixel& p : box) EXPECT_TRUE(px.count({p.first + 12, p.second})) << "no box in the third cell";
  EXPECT_TRUE(px.count({19, 3})) << "the pen did not end after three cells";
  EXPECT_FALSE(px.count({18, 3}));
}

TEST(Raster, ResizeKeepsTheLowerLeftAndBlackensTheRest) {
  RasterPresSpace ps(6, 4);
  drawLine(ps, {1, 1}, {1, 1}, CLR_RED);
  drawLine(ps, {5, 3}, {5, 3}, CLR_GREEN);
  ps.resize(9, 7);
  EXPECT_EQ(ps.width(), 9);
  EXPECT_EQ(ps.height(), 7);
  EXPECT_EQ(lit(snapshot(ps)), (std::set<Pixel>{{1, 1}, {5, 3}}));
  EXPECT_EQ(at(snapshot(ps), 5, 3), rgb(CLR_GREEN));
  ps.resize(3, 2);
  EXPECT_EQ(lit(snapshot(ps)), (std::set<Pixel>{{1, 1}}));
  EXPECT_EQ(at(snapshot(ps), 1, 1), rgb(CLR_RED));
}

// ---- At a scale: two device pixels to each of the program's, each way

// Level and upright lines, single points and boxes at scale 2 have the
// shape they have at scale 1: every lit device pixel lies in the block of a
// pixel lit in its colour at scale 1, and every such block has some lit.
TEST(RasterScale, DrawsTheSameShapesAtDevicePixels) {
  const auto draw = [](RasterPresSpace& ps) {
    drawLine(ps, {1, 1}, {17, 1});
    drawLine(ps, {17, 1}, {17, 11}, CLR_RED);
    drawLine(ps, {9, 2}, {9, 2}, CLR_GREEN);
    ps.setColor(CLR_BLUE);
    ps.move({12, 9});
    ps.box(DRO_FILL, {14, 10});
    ps.move({2, 4});
    ps.box(DRO_OUTLINE, {6, 8});
  };
  RasterPresSpace one(20, 12), two(20, 12, ATheme::dark, 2);
  draw(one);
  draw(two);
  EXPECT_EQ(two.width(), 20);
  EXPECT_EQ(two.height(), 12);
  EXPECT_EQ(two.scale(), 2);
  const QImage small = snapshot(one), large = snapshot(two);
  ASSERT_EQ(large.size(), QSize(40, 24));
  const std::set<Pixel> before = lit(small), after = lit(large);
  std::set<Pixel> blocks;
  for (const Pixel& p : after) {
    blocks.insert({p.first / 2, p.second / 2});
    EXPECT_EQ(at(large, int(p.first), int(p.second)), at(small, int(p.first / 2), int(p.second / 2)))
        << p.first << "," << p.second;
  }
  EXPECT_EQ(blocks, before);
  // A filled box covers its blocks whole; a single point is one device pixel.
  for (int x = 24; x <= 29; ++x)
    for (int y = 18; y <= 21; ++y) EXPECT_EQ(at(large, x, y), rgb(CLR_BLUE)) << x << "," << y;
  EXPECT_EQ(at(large, 18, 4), rgb(CLR_GREEN));
  EXPECT_EQ(at(large, 19, 4) + at(large, 18, 5) + at(large, 19, 5), 0u);
}

// A slanting line is walked on the device's pixels: one pixel a device
// column, from the one end point to the other.
TEST(RasterScale, ASlantingLineIsOneDevicePixelAColumn) {
  RasterPresSpace ps(20, 10, ATheme::dark, 2);
  drawLine(ps, {2, 1}, {15, 8});
  std::map<std::int64_t, int> perColumn;
  for (const Pixel& p : lit(snapshot(ps))) ++perColumn[p.first];
  ASSERT_EQ(perColumn.size(), 27u);
  EXPECT_EQ(perColumn.begin()->first, 4);
  EXPECT_EQ(perColumn.rbegin()->first, 30);
  for (const auto& [x, n] : perColumn) EXPECT_EQ(n, 1) << "column " << x;
  EXPECT_EQ(at(snapshot(ps), 4, 2), rgb(CLR_WHITE));
  EXPECT_EQ(at(snapshot(ps), 30, 16), rgb(CLR_WHITE));
}

// Text is the font enlarged at device pixels with its diagonals smoothed, not
// each pixel doubled: the ink differs from the doubled glyphs but keeps to
// their cells and their weight.
TEST(RasterScale, TextIsSmoothedNotDoubled) {
  RasterPresSpace one(30, 14), two(30, 14, ATheme::dark, 2);
  for (RasterPresSpace* ps : {&one, &two}) {
    ps->setColor(CLR_WHITE);
    ps->move({3, 4});
    ps->charString(3, "2Av");
  }
  std::set<Pixel> doubledInk;
  for (const Pixel& p : lit(snapshot(one)))
    for (int dx = 0; dx < 2; ++dx)
      for (int dy = 0; dy < 2; ++dy) doubledInk.insert({2 * p.first + dx, 2 * p.second + dy});
  const std::set<Pixel> ink = lit(snapshot(two));
  EXPECT_NE(ink, doubledInk);
  EXPECT_GT(ink.size(), doubledInk.size() * 3 / 4);
  EXPECT_LT(ink.size(), doubledInk.size() * 5 / 4);
  for (const Pixel& p : ink) {
    // Three cells from x = 3, rows from 2 below the baseline at 4 to 6 above.
    EXPECT_GE(p.first, 6);
    EXPECT_LT(p.first, 42);
    EXPECT_GE(p.second, 4);
    EXPECT_LE(p.second, 21);
  }
}

TEST(RasterScale, ANewScaleIsABlankPictureOfTheSameSize) {
  RasterPresSpace ps(8, 6);
  drawLine(ps, {1, 1}, {6, 4});
  ps.setScale(2);
  EXPECT_EQ(ps.width(), 8);
  EXPECT_EQ(ps.height(), 6);
  EXPECT_EQ(snapshot(ps).size(), QSize(16, 12));
  EXPECT_TRUE(lit(snapshot(ps)).empty());
  ps.resize(10, 7);
  EXPECT_EQ(snapshot(ps).size(), QSize(20, 14));
  ps.setScale(1);
  EXPECT_EQ(snapshot(ps).size(), QSize(10, 7));
}

// A fill in the colour a new picture has may be skipped only while nothing
// else was drawn: after each of these, a black fill over everything must
// leave no pixel lit.
struct BeforeTheFill {
  const char* name;
  void (*draw)(RasterPresSpace&);
};
// A case in test lists by its name.
void PrintTo(const BeforeTheFill& c, std::ostream* os) { *os << c.name; }

class BlackFill : public ::testing::TestWithParam<BeforeTheFill> {};

TEST_P(BlackFill, ClearsWhatWasDrawnBefore) {
  RasterPresSpace ps(12, 9);
  GetParam().draw(ps);
  ASSERT_FALSE(lit(snapshot(ps)).empty()) << "the step drew nothing";
  ps.setColor(CLR_BLACK);
  ps.move({-1, -1});
  ps.box(DRO_FILL, {20, 20});
  EXPECT_TRUE(lit(snapshot(ps)).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Raster, BlackFill,
    ::testing::Values(
        BeforeTheFill{"line", [](RasterPresSpace& ps) { drawLine(ps, {0, 0}, {11, 8}); }},
        BeforeTheFill{"text", [](RasterPresSpace& ps) {
                        ps.setColor(CLR_YELLOW);
                        ps.move({1, 2});
                        ps.charString(2, "Ab");
                      }},
        BeforeTheFill{"fill", [](RasterPresSpace& ps) {
                        ps.setColor(CLR_BLUE);
                        ps.move({2, 2});
                        ps.box(DRO_FILL, {5, 5});
                      }},
        BeforeTheFill{"outline", [](RasterPresSpace& ps) {
                        ps.setColor(CLR_GREEN);
                        ps.move({2, 2});
                        ps.box(DRO_OUTLINE, {5, 5});
                      }},
        BeforeTheFill{"blackFillThenLine", [](RasterPresSpace& ps) {
                        ps.setColor(CLR_BLACK);
                        ps.move({0, 0});
                        ps.box(DRO_FILL, {11, 8});
                        drawLine(ps, {3, 0}, {3, 8}, CLR_RED);
                      }},
        BeforeTheFill{"lineKeptThroughAResize", [](RasterPresSpace& ps) {
                        drawLine(ps, {1, 1}, {1, 1}, CLR_RED);
                        ps.resize(4, 4);
                        ps.resize(12, 9);
                      }}),
    [](const auto& row) { return std::string(row.param.name); });

// Pictures of a megabyte and more live in memory of their own: every pixel
// up to the last is there, through a resize and a copy. At exactly 2 and
// 4 MB, the bottom row's last pixel is the memory's last word.
TEST(Raster, LargePicturesKeepEveryPixel) {
  RasterPresSpace ps(1024, 512);
  drawLine(ps, {0, 0}, {1023, 0}, CLR_RED);
  drawLine(ps, {0, 511}, {0, 511}, CLR_GREEN);
  EXPECT_EQ(lit(snapshot(ps)).size(), 1024u + 1u);
  EXPECT_EQ(at(snapshot(ps), 1023, 0), rgb(CLR_RED));
  ps.resize(1024, 1024);
  drawLine(ps, {1023, 1023}, {1023, 1023}, CLR_BLUE);
  PixelImage copy;
  ps.withImage([&](const PixelImage& image) { copy = image; });
  ASSERT_EQ(copy.pixels.size(), 1024u * 1024u);
  const QImage view = layer::imageView(copy);
  EXPECT_EQ(at(view, 1023, 0), rgb(CLR_RED));
  EXPECT_EQ(at(view, 0, 511), rgb(CLR_GREEN));
  EXPECT_EQ(at(view, 1023, 1023), rgb(CLR_BLUE));
  EXPECT_EQ(lit(view).size(), 1024u + 2u);
}

TEST(Raster, EmptySurfaceDrawsNothingAndSavesNothing) {
  RasterPresSpace ps(0, 0);
  drawLine(ps, {0, 0}, {10, 10});
  ps.box(DRO_FILL, {3, 3});
  ps.charString(1, "x");
  EXPECT_EQ(ps.width(), 0);
  EXPECT_EQ(ps.savePng((std::filesystem::temp_directory_path() / "corvala-empty.png").string()), std::errc::invalid_argument);
  ps.resize(4, 4);
  drawLine(ps, {0, 0}, {3, 0});
  EXPECT_EQ(lit(snapshot(ps)).size(), 4u);
}

TEST(Raster, SavedPngHoldsThePicture) {
  RasterPresSpace ps(30, 20);
  ps.setColor(CLR_PINK);
  ps.move({3, 2});
  ps.box(DRO_FILL, {12, 9});
  drawLine(ps, {0, 19}, {29, 0}, CLR_DARKCYAN);
  const auto path = std::filesystem::temp_directory_path() / ("corvala-raster-" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(ps.savePng(path.string()), std::error_code());
  QImage back(QString::fromStdString(path.string()));
  std::filesystem::remove(path);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), snapshot(ps));
}

TEST(Raster, NotifierHearsOfEveryDrawingCall) {
  RasterPresSpace ps(10, 10);
  std::atomic<int> calls{0};
  ps.setChangeNotifier([&] { ++calls; });
  ps.move({1, 1});
  ps.setColor(CLR_RED);
  EXPECT_EQ(calls, 0);
  ps.line({3, 3});
  ps.box(DRO_FILL, {5, 5});
  ps.charString(1, "a");
  EXPECT_EQ(calls, 3);
  ps.setChangeNotifier({});
  ps.line({0, 0});
  EXPECT_EQ(calls, 3);
}

// Held, the notifier hears of a pass once, when it is let go; the part
// drawn on is told once and then forgotten.
TEST(Raster, HeldChangesAreToldOnceWithThePartDrawnOn) {
  RasterPresSpace ps(40, 30);
  std::atomic<int> calls{0};
  ps.setChangeNotifier([&] { ++calls; });
  ps.takeChanged();  // the new picture
  ps.holdChanges(true);
  drawLine(ps, {3, 4}, {10, 7});
  ps.move({20, 2});
  ps.box(DRO_FILL, {22, 5});
  EXPECT_EQ(calls, 0) << "told before the pass was let go";
  ps.holdChanges(false);
  EXPECT_EQ(calls, 1);
  const IRectangle r = ps.takeChanged();
  EXPECT_EQ(r.minX, 3);
  EXPECT_EQ(r.minY, 2);
  EXPECT_EQ(r.maxX, 23);
  EXPECT_EQ(r.maxY, 8);
  EXPECT_TRUE(ps.takeChanged().isEmpty()) << "told twice";
  ps.holdChanges(true);
  ps.holdChanges(false);
  EXPECT_EQ(calls, 1) << "told of a pass that drew nothing";
  // Text reaches two rows below its baseline and six above; a line off the
  // picture is cut to it.
  ps.move({5, 10});
  ps.charString(2, "Ag");
  const IRectangle t = ps.takeChanged();
  EXPECT_EQ(t.minY, 8);
  EXPECT_EQ(t.maxY, 17);
  EXPECT_LE(t.minX, 5);
  EXPECT_GE(t.maxX, 17);
  drawLine(ps, {-50, -50}, {100, 10});
  const IRectangle c = ps.takeChanged();
  EXPECT_EQ(c.minX, 0);
  EXPECT_EQ(c.maxX, 40);
  EXPECT_EQ(c.minY, 0);
  EXPECT_EQ(c.maxY, 11);
  ps.resize(50, 30);
  const IRectangle all = ps.takeChanged();
  EXPECT_EQ(all.maxX - all.minX, 50);
  EXPECT_EQ(all.maxY - all.minY, 30);
}

// Drawing limited to some columns sets exactly the pixels of drawing on the
// whole picture there, and leaves every other column as it was.
TEST(Raster, LimitedColumnsGetThePixelsOfTheWholeDrawing) {
  const auto draw = [](RasterPresSpace& ps) {
    drawLine(ps, {-30, 3}, {90, 40}, CLR_RED);     // shallow, from off the picture
    drawLine(ps, {17, -5}, {23, 60}, CLR_GREEN);   // steep, across the edge
    drawLine(ps, {19, 11}, {19, 11}, CLR_YELLOW);  // a single pixel
    drawLine(ps, {25, 20}, {25, 20}, CLR_YELLOW);
    drawLine(ps, {21, 30}, {21, 2}, CLR_CYAN);     // upright, in the edge column
    ps.setColor(CLR_BLUE);
    ps.move({10, 25});
    ps.box(DRO_FILL, {30, 28});
    ps.move({12, 33});
    ps.setColor(CLR_WHITE);
    ps.charString(4, "W8#x");
  };
  for (const int scale : {1, 2})
  for (const auto& [x0, x1] : {std::pair{20L, 1000L}, std::pair{-5L, 19L}, std::pair{21L, 21L}, std::pair{19L, 25L}}) {
    RasterPresSpace whole(48, 44, ATheme::dark, scale), limited(48, 44, ATheme::dark, scale);
    for (RasterPresSpace* ps : {&whole, &limited}) drawLine(*ps, {0, 0}, {47, 43}, CLR_PINK);  // what was there
    const QImage before = snapshot(limited);
    draw(whole);
    limited.limitColumns(std::pair{x0, x1});
    draw(limited);
    limited.limitColumns(std::nullopt);
    const QImage a = snapshot(whole), b = snapshot(limited);
    int inside = 0;
    for (int y = 0; y < 44 * scale; ++y)
      for (int x = 0; x < 48 * scale; ++x) {
        const bool in = x >= x0 * scale && x <= x1 * scale + scale - 1;
        inside += in && at(a, x, y) != at(before, x, y);
        ASSERT_EQ(at(b, x, y), in ? at(a, x, y) : at(before, x, y))
            << x << "," << y << " limited to " << x0 << ".." << x1 << " at scale " << scale;
      }
    EXPECT_GT(inside, 0) << "nothing drawn inside " << x0 << ".." << x1;
  }
}

// Drawing on one thread while another resizes, reads and saves the surface.
TEST(Raster, DrawingAndReadingOnTwoThreads) {
  RasterPresSpace ps(64, 48);
  std::atomic<int> notified{0};
  ps.setChangeNotifier([&] { ++notified; });
  std::thread drawer([&] {
    for (int i = 0; i < 20000; ++i) {
      ps.setColor(i % 15 + 1);
      ps.move({i % 70, i % 50});
      ps.line({(i * 7) % 80 - 5, (i * 3) % 60 - 5});
      if (i % 1000 == 0) ps.charString(4, "1.25");
    }
  });
  for (int i = 0; i < 50; ++i) {
    ps.resize(64 + i % 5, 48 - i % 3);
    ps.withImage([](const PixelImage& image) { (void)layer::imageView(image).pixel(0, 0); });
    (void)snapshot(ps);
  }
  drawer.join();
  EXPECT_GT(notified, 20000);
}

}  // namespace
