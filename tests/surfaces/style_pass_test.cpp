// Each series style on the shapes that tell them apart (a circle, a
// scatter, two sweeps, a series sorted newest first, a step function): what
// each draws, read back as pixels; and the fast passes (through a surface
// that joins pixel columns, on several threads, cut to a fixed range) give
// the very pixels of drawing every segment and mark.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/imageview.h"
#include "plot/plotrender.h"
#include "surfaces/columnmerge.h"
#include "surfaces/raster.h"
#include "surfaces/recording.h"

namespace {

constexpr int kW = 208, kH = 128;  // a plot box of 200 x 120 pixels
constexpr double kPi = 3.14159265358979323846;

using Rows = std::vector<std::vector<double>>;

Rows circle(int n) {
  Rows rows;
  for (int i = 0; i <= n; ++i) rows.push_back({std::cos(2 * kPi * i / n), std::sin(2 * kPi * i / n)});
  return rows;
}
Rows scatter(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> d(0.0, 1.0);
  Rows rows;
  for (int i = 0; i < n; ++i) rows.push_back({d(rng), d(rng)});
  return rows;
}
Rows twoSweeps() {
  Rows rows;
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 50; ++i) rows.push_back({double(i), s * 10.0 + std::sin(i / 5.0)});
  return rows;
}
Rows newestFirst() {
  Rows rows;
  for (int i = 60; i >= 0; --i) rows.push_back({double(i), std::cos(i / 7.0)});
  return rows;
}
Rows stepFunction() { return {{0, 0}, {1, 4}, {2, 1}, {3, 3}, {4, 0}}; }

struct Shape {
  const char* name;
  std::function<Rows()> rows;
};
const Shape kShapes[] = {{"circle", [] { return circle(400); }},
                         {"scatter", [] { return scatter(3000, 5); }},
                         {"twoSweeps", twoSweeps},
                         {"newestFirst", newestFirst},
                         {"steps", stepFunction},
                         {"denseScatter", [] { return scatter(60000, 9); }}};

QImage pixelsOf(const RasterPresSpace& ps) {
  QImage copy;
  ps.withImage([&](const PixelImage& image) { copy = layer::imageView(image).copy(); });
  return copy;
}

class Plot {
 public:
  explicit Plot(const Rows& rows, ASeriesStyle style, bool zoomed = false)
      : r(std::max<std::int64_t>(2 * static_cast<std::int64_t>(rows.size()), APlotStore::kPool)) {
    r.initialize();
    r.newBuffer();
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t c = 0; c < rows[i].size(); ++c) r.appendPoint(static_cast<int>(i), static_cast<int>(c), rows[i][c]);
    r.endSet();
    r.checkCol(1);
    r.setRetracePauses(false);
    r.setPlotSize({kW - 8, kH - 8});
    APlotSettings s;
    s.style = style;
    if (zoomed) {
      // Part of both ranges, one end beyond the data: lines and points leave the box.
      const double x0 = r.MinX, x1 = r.MaxX, y0 = r.MinY, y1 = r.MaxY;
      s.x = {true, x0 + (x1 - x0) * 0.3, x1 + (x1 - x0) * 0.1, false};
      s.y = {true, y0 + (y1 - y0) * 0.05, y1 - (y1 - y0) * 0.3, false};
    }
    r.setPlotSettings(s);
  }
  // Every segment and mark straight onto the raster.
  QImage every() {
    RasterPresSpace ps(kW, kH);
    r.drawPass(&ps);
    return pixelsOf(ps);
  }
  // Through a surface that joins pixel columns, as the window and the exporter draw.
  QImage joined(unsigned threads = 1, std::int64_t rowsEach = APlotRenderer::kPassRowsEach) {
    r.setPassThreads(threads, rowsEach);
    RasterPresSpace ps(kW, kH);
    {
      ColumnMergePresSpace merge(ps);
      r.drawPass(&merge);
    }
    r.setPassThreads(1);
    return pixelsOf(ps);
  }
  APlotRenderer r;
};

long seriesPixels(const QImage& img, QRect area = {}) {
  if (area.isNull()) area = QRect(4, 4, kW - 8, kH - 8);
  long n = 0;
  // The heading's rows at the top are white; the series blue.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += img.pixel(x, y) == qRgb(0, 0, 255);
  return n;
}

::testing::AssertionResult samePixels(const QImage& want, const QImage& got) {
  if (want.size() != got.size()) return ::testing::AssertionFailure() << "sizes differ";
  long differ = 0;
  QPoint first;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (want.pixel(x, y) != got.pixel(x, y) && differ++ == 0) first = {x, want.height() - 1 - y};
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ, the first at (" << first.x() << ", " << first.y()
                                       << ")";
}

const ASeriesStyle kStyles[] = {ASeriesStyle::sweeps, ASeriesStyle::lines, ASeriesStyle::points,
                                ASeriesStyle::linesAndPoints, ASeriesStyle::steps};

struct Proof {
  Shape shape;
  ASeriesStyle style;
  bool zoomed;
};
void PrintTo(const Proof& p, std::ostream* os) {
  *os << p.shape.name << "_" << styleWord(p.style) << (p.zoomed ? "_zoomed" : "");
}

std::vector<Proof> proofs() {
  std::vector<Proof> all;
  for (const Shape& shape : kShapes)
    for (const ASeriesStyle style : kStyles)
      for (const bool zoomed : {false, true}) all.push_back({shape, style, zoomed});
  return all;
}

class StyleProof : public ::testing::TestWithParam<Proof> {};

TEST_P(StyleProof, FastPassesGiveThePixelsOfEverySegmentAndMark) {
  const Proof& p = GetParam();
  Plot plot(p.shape.rows(), p.style, p.zoomed);
  const QImage want = plot.every();
  EXPECT_GT(seriesPixels(want), 8) << "too little drawn to tell";
  EXPECT_TRUE(samePixels(want, plot.joined())) << "joined, one thread";
  for (const std::int64_t each : {7, 100})
    EXPECT_TRUE(samePixels(want, plot.joined(3, each))) << "three threads, stretches of " << each;
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleProof, ::testing::ValuesIn(proofs()), [](const auto& p) {
  std::string name = std::string(p.param.shape.name) + "_" + std::string(styleWord(p.param.style));
  for (char& c : name)
    if (c == '-') c = '_';
  return name + (p.param.zoomed ? "_zoomed" : "");
});

// The middle halves across of the upper and lower halves of the box.
const QRect kUpper(kW / 4, 4, kW / 2, (kH - 8) / 2 - 10), kLower(kW / 4, kH / 2 + 10, kW / 2, (kH - 8) / 2 - 10);

TEST(Styles, ACircleIsWholeInLinesAndHalfInSweeps) {
  const QImage sweeps = Plot(circle(400), ASeriesStyle::sweeps).every();
  const QImage lines = Plot(circle(400), ASeriesStyle::lines).every();
  // It ends where it began: it sweeps to the right, over the lower half, as
  // it always has; every step left over the upper half starts a sweep.
  EXPECT_EQ(seriesPixels(sweeps, kUpper), 0);
  EXPECT_GT(seriesPixels(sweeps, kLower), 80);
  EXPECT_GT(seriesPixels(lines, kUpper), 80);
  EXPECT_GT(seriesPixels(lines, kLower), 80);
  // Steps and points go all round too.
  EXPECT_GT(seriesPixels(Plot(circle(400), ASeriesStyle::steps).every(), kLower), 80);
  EXPECT_GT(seriesPixels(Plot(circle(60), ASeriesStyle::points).every(), kLower), 40);
}

TEST(Styles, ASeriesSortedNewestFirstSweepsAsOneLine) {
  const QImage sweeps = Plot(newestFirst(), ASeriesStyle::sweeps).every();
  EXPECT_TRUE(samePixels(Plot(newestFirst(), ASeriesStyle::lines).every(), sweeps));
  // Across the whole box, as the same series in rising order is; and so
  // when its first step goes the other way.
  Rows first = newestFirst();
  std::swap(first[0], first[1]);
  EXPECT_GT(seriesPixels(Plot(first, ASeriesStyle::sweeps).every()), seriesPixels(sweeps) - 20);
  EXPECT_GT(seriesPixels(sweeps, QRect(4, 4, 20, kH - 8)), 10);
  EXPECT_GT(seriesPixels(sweeps, QRect(kW - 24, 4, 20, kH - 8)), 10);
}

// Two sweeps, 0 to 49 twice, the second higher up: Sweeps moves back to the
// left without a line; Lines draws the line back across the box.
TEST(Styles, TwoSweepsAreJoinedOnlyInLines) {
  const QImage sweeps = Plot(twoSweeps(), ASeriesStyle::sweeps).every();
  const QImage lines = Plot(twoSweeps(), ASeriesStyle::lines).every();
  // The line back runs from the first sweep's end (lower right) to the
  // second's start (upper left), through the middle of the box.
  const QRect middle(kW / 2 - 10, kH / 2 - 12, 20, 24);
  EXPECT_EQ(seriesPixels(sweeps, middle), 0);
  EXPECT_GT(seriesPixels(lines, middle), 5);
}

// Steps: level from each point to the next one's abscissa, then straight up
// or down; Lines goes straight from point to point.
TEST(Styles, StepsAreLevelThenUpright) {
  const QImage steps = Plot(stepFunction(), ASeriesStyle::steps).every();
  const QImage lines = Plot(stepFunction(), ASeriesStyle::lines).every();
  // From (0, 0) to (1, 4): along the bottom row over the first quarter, then up.
  const int bottom = kH - 5, quarter = 4 + (kW - 9) / 4;
  for (int x = 5; x < quarter; x += 7) {
    EXPECT_EQ(steps.pixel(x, bottom), qRgb(0, 0, 255)) << x;
    EXPECT_NE(lines.pixel(x + 2, bottom), qRgb(0, 0, 255)) << x;
  }
  for (int y = 10; y < bottom; y += 9) EXPECT_EQ(steps.pixel(quarter, y), qRgb(0, 0, 255)) << y;
}

// Points: a mark of 3 x 3 pixels where no other point is near, the pixel
// alone where marks would cover each other.
TEST(Styles, PointsAreMarksOrPixelsWhereCrowded) {
  Rows rows = {{0, 0}, {10, 10}, {5, 5}, {5.05, 5.0}};  // the last two one pixel apart
  const QImage img = Plot(rows, ASeriesStyle::points).every();
  const auto blueAround = [&](int cx, int cy) {
    int n = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 2; x <= cx + 2; ++x) n += img.valid(x, y) && img.pixel(x, y) == qRgb(0, 0, 255);
    return n;
  };
  // (10, 10) at the box's top right corner: its mark is cut to the box (2 x 2).
  EXPECT_EQ(blueAround(kW - 5, 4), 4);
  const int cx = 4 + (kW - 9) / 2, cy = 4 + (kH - 9) / 2;  // (5, 5), with (5.05, 5) beside it
  EXPECT_EQ(blueAround(cx, kH - 1 - cy), 2) << "two crowded points are two pixels";
  EXPECT_EQ(seriesPixels(img), 4 + 4 + 2) << "nothing drawn between the points";
  // Lines and points: the same marks over the lines.
  const QImage both = Plot(rows, ASeriesStyle::linesAndPoints).every();
  EXPECT_GT(seriesPixels(both), seriesPixels(img) + 100);
}

// A new request while a series is drawn in any style ends the pass before
// the series' next point.
TEST(Styles, ARequestStopsEveryStyleBeforeItsNextPoint) {
  for (const ASeriesStyle style : kStyles) {
    Plot plot(scatter(500, 3), style);
    RecordingPresSpace record;
    std::size_t calls = 0, when = 0;
    record.setObserver([&](const GpiCall& call, std::size_t) {
      ++calls;
      if ((call.kind == GpiCall::Line || call.kind == GpiCall::Box) && calls > 30 && when == 0) {
        when = calls;
        plot.r.SetThreadMessage(TM_REDRAW);
      }
    });
    EXPECT_FALSE(plot.r.drawGraph(&record)) << styleWord(style);
    EXPECT_GT(when, 0u) << styleWord(style);
    EXPECT_LE(calls, when + 1) << styleWord(style) << ": drew on after the request";
  }
}

}  // namespace
