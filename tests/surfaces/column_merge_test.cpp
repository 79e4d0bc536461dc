// Joining the lines of one pixel column leaves the raster picture exactly as
// drawing every line does, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <random>

#include "surfaces/columnmerge.h"
#include "platform/qt/imageview.h"
#include "surfaces/raster.h"
#include "surfaces/recording.h"
#include "plot/plotrender.h"

namespace {

constexpr int kW = 200, kH = 120;

QImage pixelsOf(const RasterPresSpace& ps) {
  QImage copy;
  ps.withImage([&](const PixelImage& image) { copy = layer::imageView(image).copy(); });
  return copy;
}

// Number of pixels that differ, and the first of them, for the failure message.
::testing::AssertionResult samePixels(const QImage& want, const QImage& got) {
  if (want.size() != got.size()) return ::testing::AssertionFailure() << "sizes differ";
  long differ = 0;
  int fx = -1, fy = -1;
  for (int y = 0; y < want.height(); ++y) {
    for (int x = 0; x < want.width(); ++x) {
      if (want.pixel(x, y) != got.pixel(x, y)) {
        if (differ++ == 0) {
          fx = x;
          fy = want.height() - 1 - y;
        }
      }
    }
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ, the first at (" << fx << ", " << fy << ")";
}

// Draws the same calls on two surfaces: one directly, one through the merge.
class Both {
 public:
  Both() : direct(kW, kH), merged(kW, kH), merge(merged) {}
  template <class Fn>
  void draw(Fn fn) {
    fn(static_cast<PresSpace&>(direct));
    fn(static_cast<PresSpace&>(merge));
  }
  ::testing::AssertionResult same() {
    merge.flush();
    return samePixels(pixelsOf(direct), pixelsOf(merged));
  }
  RasterPresSpace direct, merged;
  ColumnMergePresSpace merge;
};

}  // namespace

// Random drawing, weighted toward runs of lines in one column, with points
// off the picture and at the ends of the coordinate range.
class RandomDrawing : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomDrawing, SamePixelsAsEveryLine) {
  std::mt19937 rng(GetParam());
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto coord = [&](int size) -> std::int32_t {
    switch (pick(0, 40)) {
      case 0: return INT32_MIN;
      case 1: return INT32_MAX;
      case 2: return pick(-100000, 100000);
      default: return pick(-10, size + 10);
    }
  };
  Both b;
  POINTL pen{};
  for (int step = 0; step < 20000; ++step) {
    const int what = pick(0, 99);
    POINTL pt{coord(kW), coord(kH)};
    if (what < 70) pt.x = pen.x;                    // same column
    if (what >= 70 && what < 80) {  // a neighbouring one
      pt.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{pen.x} + pick(-1, 1), INT32_MIN, INT32_MAX));
    }
    if (what < 88) {
      b.draw([&](PresSpace& ps) { ps.line(pt); });
      pen = pt;
    } else if (what < 94) {
      b.draw([&](PresSpace& ps) { ps.move(pt); });
      pen = pt;
    } else if (what < 97) {
      const long colour = pick(-2, 15);
      b.draw([&](PresSpace& ps) { ps.setColor(colour); });
    } else if (what < 98) {
      const POINTL corner{pick(0, kW - 1), pick(0, kH - 1)};
      b.draw([&](PresSpace& ps) { ps.box(DRO_FILL, corner); });
    } else {
      // Text leaves the pen where the surface puts it; the merge must not guess.
      // (The next lines still aim at the column before the text, to catch it.)
      b.draw([&](PresSpace& ps) { ps.charString(3, "a.1"); });
    }
  }
  EXPECT_TRUE(b.same());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomDrawing, ::testing::Values(1u, 2u, 3u, 42u, 2024u, 99991u));

TEST(ColumnMerge, SinglePointsAndTurnsInOneColumn) {
  // Up, down past the start, back up: the span is from the lowest to the highest.
  for (const auto& ys : std::vector<std::vector<std::int32_t>>{
           {50}, {50, 50}, {50, 60}, {50, 40}, {50, 60, 40, 55}, {50, 40, 60, 60}, {50, 50, 50, 70}}) {
    Both b;
    b.draw([&](PresSpace& ps) {
      ps.setColor(CLR_RED);
      ps.move({10, ys[0]});
      for (std::int32_t y : ys) ps.line({10, y});
      ps.line({30, 20});  // and on to the next column from where the pen really is
    });
    EXPECT_TRUE(b.same()) << "ys starting " << ys[0] << ", " << ys.size() << " points";
  }
}

// Whole passes of the renderer, both ways.
struct PassCase {
  const char* name;
  int rows;
  int columns;  // values per row, the abscissa included
  int sets;
  bool sweeps;  // abscissae run 0..99 again and again
};

class RendererPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(RendererPass, SamePixelsAsEveryLine) {
  const PassCase& c = GetParam();
  const std::int64_t need = std::int64_t{c.rows} * c.columns * c.sets;
  if (need > APlotStore::kPool) GTEST_SKIP() << "needs a pool of " << need << " values";
  APlotRenderer r;
  r.initialize();
  std::mt19937 rng(7);
  std::normal_distribution<double> step(0.0, 1.0);
  for (int s = 0; s < c.sets; ++s) {
    ASSERT_TRUE(r.newBuffer());
    std::vector<double> walk(static_cast<std::size_t>(c.columns), 0.0);
    for (int i = 0; i < c.rows; ++i) {
      ASSERT_TRUE(r.appendPoint(i, 0, static_cast<double>(c.sweeps ? i % 100 : i)));
      for (int j = 1; j < c.columns; ++j) {
        walk[static_cast<std::size_t>(j)] += step(rng);
        ASSERT_TRUE(r.appendPoint(i, j, walk[static_cast<std::size_t>(j)]));
      }
    }
  }
  for (unsigned long col = 0; col < APlotStore::kFlags; ++col) r.checkCol(col);
  r.setRetracePauses(false);
  r.setPlotSize(ISize{kW - 8, kH - 8});
  Both b;
  b.draw([&](PresSpace& ps) { r.drawPass(&ps); });
  EXPECT_TRUE(b.same());
}

INSTANTIATE_TEST_SUITE_P(
    Passes, RendererPass,
    ::testing::Values(PassCase{"dense", 1900, 2, 1, false},     // fits the default pool
                      PassCase{"threeSeries", 990, 4, 1, false},
                      PassCase{"twoSets", 600, 3, 2, false},
                      PassCase{"sweeps", 1900, 2, 1, true},
                      PassCase{"single", 1, 2, 1, false},
                      PassCase{"million", 1'000'000, 2, 1, false}),  // with a large pool
    [](const auto& p) { return std::string(p.param.name); });

TEST(ColumnMerge, DenseSeriesReachesTheSurfaceAsAFewLinesPerColumn) {
  RecordingPresSpace rec;
  {
    ColumnMergePresSpace merge(rec);
    merge.move({4, 4});
    // 2000 points over 20 columns, 100 to a column, wandering up and down.
    for (int i = 0; i < 2000; ++i) merge.line({4 + i / 100, 4 + (i * 37) % 50});
  }
  std::size_t lines = 0;
  for (const GpiCall& call : rec.calls()) lines += call.kind == GpiCall::Line;
  EXPECT_LE(lines, 20u * 4u) << rec.dump();
  EXPECT_GE(lines, 20u);
}
