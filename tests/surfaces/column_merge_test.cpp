// Joining the lines of one pixel column leaves the raster picture exactly as
// drawing every line does, pixel for pixel.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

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

// Whole passes of the renderer, three ways: every segment; through a merge
// the renderer sees (it joins the columns itself); and through a merge it does
// not see, which joins the calls of every point.
struct PassCase {
  const char* name;
  int rows;
  int columns;  // values per row, the abscissa included
  int sets;
  bool sweeps;   // abscissae run 0..99 again and again
  bool zoomed;   // fixed ranges showing part of the data
  bool odd;      // values that are not numbers, infinite or far off among them
  bool log = false;    // logarithmic vertical axis
  bool edges = false;  // abscissae on and beside the edges between pixel columns
  bool gaps = false;   // values that are not numbers here and there, the axes the data's
  bool smooth = false;  // waves instead of random walks: lines cross the box's edges in mid-column
};
// A case in test lists by its name.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// On, just below and just above every edge between the box's pixel columns
// for abscissae from 0 to 3, in order.
std::vector<double> edgeAbscissae() {
  const double last = kW - 9;
  std::vector<double> xs;
  for (int k = 0; k <= kW - 9; ++k) {
    const double edge = 3.0 * k / last;
    for (const double v : {std::nextafter(edge, -1.0), edge, std::nextafter(edge, 4.0)}) {
      if (v >= 0 && v <= 3.0) xs.push_back(v);
    }
  }
  return xs;
}

// Hides a surface's type from the renderer: it draws point by point.
class Unseen : public PresSpace {
 public:
  explicit Unseen(PresSpace& target) : target_(target) {}
  void move(POINTL pt) override { target_.move(pt); }
  void line(POINTL pt) override { target_.line(pt); }
  void box(long control, POINTL corner) override { target_.box(control, corner); }
  void setColor(long colour) override { target_.setColor(colour); }
  void charString(long count, const char* text) override { target_.charString(count, text); }

 private:
  PresSpace& target_;
};

// Values a case stores: its store is made that large, whatever the build's pool.
std::int64_t valuesOf(const PassCase& c) { return std::int64_t{c.rows} * c.columns * c.sets; }

class RendererPass : public ::testing::TestWithParam<PassCase> {
 protected:
  RendererPass() : r(std::max(valuesOf(GetParam()), APlotStore::kPool)) {}
  void SetUp() override {
    const PassCase& c = GetParam();
    ASSERT_GE(r.poolSize(), valuesOf(c));
    r.initialize();
    std::mt19937 rng(7);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_int_distribution<int> oddOne(0, 200);
    const std::vector<double> edges = edgeAbscissae();
    for (int s = 0; s < c.sets; ++s) {
      ASSERT_TRUE(r.newBuffer());
      std::vector<double> walk(static_cast<std::size_t>(c.columns), 0.0);
      for (int i = 0; i < c.rows; ++i) {
        double x = static_cast<double>(c.sweeps ? i % 100 : i);
        if (c.edges) x = edges[static_cast<std::size_t>(i) % edges.size()];
        if (c.gaps && i > 0 && oddOne(rng) == 0) x = std::nan("");
        ASSERT_TRUE(r.appendPoint(i, 0, x));
        for (int j = 1; j < c.columns; ++j) {
          double& w = walk[static_cast<std::size_t>(j)];
          w += step(rng);
          double value = c.log ? std::exp(w / 10) : w;
          if (c.smooth) value = 10 * std::sin(i / 50.0 + 2 * j);
          if (c.gaps && i > 0 && oddOne(rng) < 8) value = std::nan("");
          if (c.odd) {
            switch (oddOne(rng)) {
              case 0: value = std::nan(""); break;
              case 1: value = std::numeric_limits<double>::infinity(); break;
              case 2: value = -1e300; break;
              case 3: value = 1e12; break;
              default: break;
            }
          }
          ASSERT_TRUE(r.appendPoint(i, j, value));
        }
      }
    }
    for (unsigned long col = 0; col < APlotStore::kFlags; ++col) r.checkCol(col);
    r.setRetracePauses(false);
    r.setPlotSize(ISize{kW - 8, kH - 8});
    if (c.zoomed || c.odd || c.log) {
      APlotSettings s;
      s.x = {true, c.rows * 0.3, c.rows * 0.6, false};
      if (c.sweeps) s.x = {true, 20, 70, false};
      if (c.edges) s.x = {true, 0.9, 1.8, false};
      // The middle half of the heights: lines leave and enter the box at its top and bottom.
      const double low = r.MinY, high = r.MaxY;
      s.y = {true, low + (high - low) / 4, high - (high - low) / 4, false};
      if (c.log) s.y = {true, std::sqrt(std::max(low, 1e-3) * high) / 2, std::sqrt(std::max(low, 1e-3) * high) * 2, true};
      if (!c.zoomed) s.x.fixed = s.y.fixed = false;  // the data's range, odd values and all
      r.setPlotSettings(s);
    }
  }
  APlotRenderer r;
};

TEST_P(RendererPass, SamePixelsAsEveryLine) {
  Both b;
  b.draw([&](PresSpace& ps) { r.drawPass(&ps); });
  EXPECT_TRUE(b.same());
}

TEST_P(RendererPass, SameCallsAsTheMergeOfEveryPoint) {
  RecordingPresSpace joined, merged;
  {
    ColumnMergePresSpace merge(joined);
    r.drawPass(&merge);
  }
  std::size_t lines = 0;
  for (const GpiCall& call : joined.calls()) lines += call.kind == GpiCall::Line;
  EXPECT_GE(lines, static_cast<std::size_t>(std::min(GetParam().rows, 20))) << "too little of the series is drawn to tell";
  {
    ColumnMergePresSpace merge(merged);
    Unseen unseen(merge);
    r.drawPass(&unseen);
  }
  EXPECT_EQ(joined.calls(), merged.calls()) << "joined:\n" << joined.dump() << "merged:\n" << merged.dump();
}

// A long series shared among threads in stretches: the surface gets exactly
// the calls of one pass over every row, however the stretches fall.
TEST_P(RendererPass, SameCallsOnSeveralThreads) {
  RecordingPresSpace one;
  {
    ColumnMergePresSpace merge(one);
    r.drawPass(&merge);
  }
  for (const unsigned threads : {2u, 3u, 8u}) {
    for (const std::int64_t each : {1, 7, 100, 1000}) {
      r.setPassThreads(threads, each);
      RecordingPresSpace shared;
      {
        ColumnMergePresSpace merge(shared);
        r.drawPass(&merge);
      }
      EXPECT_EQ(shared.calls(), one.calls()) << threads << " threads, stretches of " << each << " rows";
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, RendererPass,
    ::testing::Values(PassCase{"dense", 1900, 2, 1, false, false, false},  // fits the default pool
                      PassCase{"threeSeries", 990, 4, 1, false, false, false},
                      PassCase{"twoSets", 600, 3, 2, false, false, false},
                      PassCase{"sweeps", 1900, 2, 1, true, false, false},
                      PassCase{"single", 1, 2, 1, false, false, false},
                      PassCase{"zoomed", 1900, 2, 1, false, true, false},
                      PassCase{"zoomedSweeps", 1900, 2, 1, true, true, false},
                      PassCase{"zoomedSeveral", 600, 3, 2, false, true, false},
                      PassCase{"oddValues", 1300, 3, 1, false, false, true},
                      PassCase{"oddValuesZoomed", 1300, 3, 1, false, true, true},
                      PassCase{"logarithmic", 1900, 2, 1, false, true, false, true},
                      PassCase{"pixelEdges", 1900, 2, 1, false, false, false, false, true},
                      PassCase{"pixelEdgesZoomed", 1900, 2, 1, false, true, false, false, true},
                      PassCase{"notNumbers", 1300, 3, 1, false, false, false, false, false, true},
                      PassCase{"zoomedWaves", 1900, 2, 1, false, true, false, false, false, false, true},
                      PassCase{"million", 1'000'000, 2, 1, false, false, false},  // in a store of its own size
                      PassCase{"millionZoomed", 1'000'000, 2, 1, false, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A request made while a joined pass draws: it draws nothing more than the
// rest of what it was drawing when the request came, and what it drew is the
// start of what the whole pass draws.
struct AbandonCase {
  const char* name;
  bool zoomed;
  long request;
  std::size_t atLine;  // the surface's line call during which the request comes
  bool otherThread = false;  // the pass runs on a thread of its own, the request comes from this one
};
// A case in test lists by its name.
void PrintTo(const AbandonCase& c, std::ostream* os) { *os << c.name; }

class JoinedAbandon : public ::testing::TestWithParam<AbandonCase> {};

TEST_P(JoinedAbandon, EndsWithinTheColumnItWasDrawing) {
  const AbandonCase& c = GetParam();
  APlotRenderer r;
  r.initialize();
  ASSERT_TRUE(r.newBuffer());
  const int rows = static_cast<int>(std::min<std::int64_t>(1900, APlotStore::kPool / 2));
  for (int i = 0; i < rows; ++i) {
    ASSERT_TRUE(r.appendPoint(i, 0, i));
    ASSERT_TRUE(r.appendPoint(i, 1, (i * 37) % 101));
  }
  r.checkCol(1);
  r.setRetracePauses(false);
  r.setPlotSize(ISize{kW - 8, kH - 8});
  if (c.zoomed) {
    APlotSettings s;
    s.x = {true, rows * 0.25, rows * 0.75, false};
    s.y = {true, 10, 90, false};
    r.setPlotSettings(s);
  }

  RecordingPresSpace whole;
  {
    ColumnMergePresSpace merge(whole);
    ASSERT_TRUE(r.drawPass(&merge));
  }

  RecordingPresSpace cut;
  std::size_t lines = 0, requestedAt = 0;
  std::mutex m;
  std::condition_variable cv;
  bool reached = false, posted = false;
  cut.setObserver([&](const GpiCall& call, std::size_t n) {
    if (call.kind != GpiCall::Line || ++lines != c.atLine) return;
    requestedAt = n;
    if (!c.otherThread) {
      r.SetThreadMessage(c.request);
      return;
    }
    std::unique_lock<std::mutex> g(m);
    reached = true;
    cv.notify_all();
    cv.wait(g, [&] { return posted; });
  });
  bool finished = true;
  std::thread drawing([&] {
    ColumnMergePresSpace merge(cut);
    finished = r.drawPass(&merge);
  });
  if (c.otherThread) {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [&] { return reached; });
    r.SetThreadMessage(c.request);
    posted = true;
    cv.notify_all();
  }
  drawing.join();
  EXPECT_FALSE(finished);
  const auto drawn = cut.calls();
  const auto all = whole.calls();
  ASSERT_GT(requestedAt, 0u) << "the pass drew fewer lines than the request waits for";
  ASSERT_LE(drawn.size(), all.size());
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), all.begin())) << cut.dump();
  // The rest of a column's span (two lines at most) and the line into the next point.
  EXPECT_LE(drawn.size() - requestedAt, 3u) << cut.dump();
}

INSTANTIATE_TEST_SUITE_P(Requests, JoinedAbandon,
                         ::testing::Values(AbandonCase{"redraw", false, TM_REDRAW, 100},
                                           AbandonCase{"stop", false, TM_STOP, 101},
                                           AbandonCase{"early", false, TM_REDRAW, 2},
                                           AbandonCase{"zoomedRedraw", true, TM_REDRAW, 100},
                                           AbandonCase{"zoomedStop", true, TM_STOP, 333},
                                           AbandonCase{"fromTheFirstThread", false, TM_REDRAW, 150, true},
                                           AbandonCase{"zoomedFromTheFirstThread", true, TM_STOP, 120, true}),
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
