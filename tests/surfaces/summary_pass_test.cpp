// Passes that take dense series in blocks from their summary give the surface
// exactly the calls (so exactly the pixels) of passes that take every row,
// for every style, range and kind of abscissa, and keep doing so as the
// store grows, drops rows from the front or rewrites its rows; and they take
// a number of rows one by one that follows the picture's width, not the rows.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/imageview.h"
#include "plot/plotrender.h"
#include "plot/rolling.h"
#include "surfaces/columnmerge.h"
#include "surfaces/raster.h"
#include "surfaces/recording.h"

namespace {

constexpr int kW = 400, kH = 240;
constexpr int kMore = 70'001;  // rows added after a first pass

enum class Abscissa { rising, repeated, sweeps, falling, scattered, pixelEdges };
enum class Range { data, zoomed, panned, narrow, heights };

struct SummaryCase {
  const char* name;
  int rows;
  Abscissa x = Abscissa::rising;
  Range range = Range::data;
  ASeriesStyle style = ASeriesStyle::sweeps;
  bool gaps = false;
  bool logX = false, logY = false;
  bool copied = false;  // drawn from a copy of the store, which knows it holds no gaps
};
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

double abscissa(const SummaryCase& c, int i) {
  switch (c.x) {
    case Abscissa::rising: return c.logX ? i + 1.0 : i;
    case Abscissa::repeated: return i / 7;  // several points on one abscissa
    case Abscissa::sweeps: return i % (c.rows / 5);
    case Abscissa::falling: return c.rows - i;
    case Abscissa::scattered: return std::fmod(i * 0.618033988749895, 1.0) * c.rows;
    case Abscissa::pixelEdges: {
      // Runs of points on, just below and just above the edges between pixel columns.
      const double edge = std::floor(i / 3000.0) * (c.rows - 1.0) / (kW - 9);
      const int k = i % 3;
      return k == 0 ? edge : k == 1 ? std::nextafter(edge, -1.0) : std::nextafter(edge, 1e300);
    }
  }
  return i;
}

// A random walk with a slow swing, as measured data looks.
void fill(APlotRenderer& r, const SummaryCase& c, int from, int to, std::uint64_t seed) {
  double y = 0.0;
  for (int i = from; i < to; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    y += static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5;
    double v = y + 20 * std::sin(i / 20000.0);
    if (c.logY) v = std::exp(v / 8);
    double x = abscissa(c, i);
    if (c.gaps && (seed >> 40) % 5000 == 0) v = APlotStore::kMissing;
    if (c.gaps && (seed >> 40) % 9000 == 1) x = APlotStore::kMissing;
    const double row[2] = {x, v};
    ASSERT_TRUE(r.appendRow(i, row, 2));
  }
}

// What a pass through a column merge gives the surface, with the summaries or without.
std::vector<GpiCall> joinedCalls(APlotRenderer& r, bool summaries) {
  r.setSummaries(summaries);
  RecordingPresSpace rec;
  {
    ColumnMergePresSpace merge(rec);
    EXPECT_TRUE(r.drawPass(&merge));
  }
  return rec.calls();
}

// The calls differ from the first one on, for the failure message.
std::string firstDifference(const std::vector<GpiCall>& want, const std::vector<GpiCall>& got) {
  std::size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  std::string text = std::to_string(want.size()) + " calls against " + std::to_string(got.size()) + ", first differing at " +
                     std::to_string(i) + ":";
  for (std::size_t k = i; k < i + 4; ++k) {
    text += "\n  " + (k < want.size() ? want[k].toString() : std::string("-")) + "   |   " +
            (k < got.size() ? got[k].toString() : std::string("-"));
  }
  return text;
}

::testing::AssertionResult sameWithAndWithout(APlotRenderer& r) {
  const std::vector<GpiCall> every = joinedCalls(r, false), blocks = joinedCalls(r, true);
  if (every == blocks) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << firstDifference(every, blocks);
}

// A renderer drawing series 1 of a store of its own size at the tests' picture size.
void prepare(APlotRenderer& r) {
  r.checkCol(1);
  r.setRetracePauses(false);
  r.setPlotSize(ISize{kW - 8, kH - 8});
}

APlotSettings settingsOf(const SummaryCase& c, const APlotRenderer& r) {
  APlotSettings s;
  s.style = c.style;
  // Parts of the abscissae's extent.
  const double x0 = r.MinX, n = r.MaxX - r.MinX;
  switch (c.range) {
    case Range::data: break;
    case Range::zoomed: s.x = {true, x0 + n * 0.3, x0 + n * 0.6, false}; break;
    case Range::panned: s.x = {true, x0 - n * 0.2, x0 + n * 0.35, false}; break;
    case Range::narrow: s.x = {true, x0 + n * 0.5, x0 + n * 0.5 + n / 500, false}; break;
    case Range::heights: {
      const double low = r.MinY, high = r.MaxY;
      s.x = {true, x0 + n * 0.1, x0 + n * 0.9, false};
      s.y = {true, low + (high - low) / 4, high - (high - low) / 4, false};
      break;
    }
  }
  s.x.logarithmic = c.logX;
  s.y.logarithmic = c.logY;
  if (c.logX && s.x.fixed) s.x.lo = std::max(s.x.lo, 1.0);
  return s;
}

class SummaryPass : public ::testing::TestWithParam<SummaryCase> {
 protected:
  SummaryPass() : r((std::int64_t{GetParam().rows} + kMore) * 2 + 64) {}
  void SetUp() override {
    const SummaryCase& c = GetParam();
    r.initialize();
    ASSERT_TRUE(r.newBuffer());
    fill(r, c, 0, c.rows, 6);
    prepare(r);
    r.setPlotSettings(settingsOf(c, r));
    if (c.copied) {
      copy = std::make_unique<APlotRenderer>(r.poolSize());
      copy->copyFrom(r, true);
      copy->setRetracePauses(false);
    }
  }
  std::vector<GpiCall> pass(bool summaries) { return joinedCalls(copy ? *copy : r, summaries); }
  APlotRenderer r;
  std::unique_ptr<APlotRenderer> copy;
};

TEST_P(SummaryPass, SameCallsAsEveryRow) {
  const std::vector<GpiCall> every = pass(false);
  const std::vector<GpiCall> blocks = pass(true);
  std::size_t lines = 0;
  for (const GpiCall& call : every) lines += call.kind == GpiCall::Line;
  ASSERT_GE(lines, 50u) << "too little is drawn to tell";
  EXPECT_TRUE(every == blocks) << firstDifference(every, blocks);
  // Once more from the summary as kept: the same again.
  EXPECT_TRUE(every == pass(true));
}

// Rows added after a pass: the summary grows with them, one by one as the
// window stores a growing file and in bulk as the reader does.
TEST_P(SummaryPass, SameCallsAfterMoreRows) {
  const SummaryCase& c = GetParam();
  if (c.copied) GTEST_SKIP() << "a copy is read only";
  if (c.rows > 1'000'000) GTEST_SKIP() << "the million-point cases cover growth";
  pass(true);
  SummaryCase more = c;
  more.rows = c.rows;  // the same abscissae, continued
  const int extra = kMore;
  APlotRenderer bigger(std::int64_t{c.rows + extra} * 2 + 64);
  bigger.initialize();
  ASSERT_TRUE(bigger.newBuffer());
  fill(bigger, more, 0, c.rows + extra, 6);
  // Now the same rows into r, after its summary was made.
  std::vector<double> rows;
  for (int i = c.rows; i < c.rows + extra; ++i) {
    rows.push_back(bigger.valueAt(0, i, 0));
    rows.push_back(bigger.valueAt(0, i, 1));
  }
  const int half = extra / 2;
  for (int i = 0; i < half; ++i) ASSERT_TRUE(r.appendRow(c.rows + i, &rows[2 * static_cast<std::size_t>(i)], 2));
  APlotStore::Span x, y;
  for (int i = half; i < extra; ++i) {
    x.add(rows[2 * static_cast<std::size_t>(i)]);
    y.add(rows[2 * static_cast<std::size_t>(i) + 1]);
  }
  ASSERT_TRUE(r.appendRows(c.rows + half, &rows[2 * static_cast<std::size_t>(half)], static_cast<std::size_t>(extra - half),
                           2, x, y));
  EXPECT_TRUE(sameWithAndWithout(r));
}

const SummaryCase kMillion[] = {
    {"sweeps", 1'000'000},
    {"lines", 1'000'000, Abscissa::rising, Range::data, ASeriesStyle::lines},
    {"steps", 1'000'000, Abscissa::rising, Range::data, ASeriesStyle::steps},
    {"linesAndPoints", 1'000'000, Abscissa::rising, Range::data, ASeriesStyle::linesAndPoints},
    {"points", 1'000'000, Abscissa::rising, Range::zoomed, ASeriesStyle::points},
    {"zoomed", 1'000'000, Abscissa::rising, Range::zoomed},
    {"zoomedSteps", 1'000'000, Abscissa::rising, Range::zoomed, ASeriesStyle::steps},
    {"panned", 1'000'000, Abscissa::rising, Range::panned},
    {"narrow", 1'000'000, Abscissa::rising, Range::narrow, ASeriesStyle::lines},
    {"heights", 1'000'000, Abscissa::rising, Range::heights},
    {"heightsSteps", 1'000'000, Abscissa::rising, Range::heights, ASeriesStyle::steps},
    {"gaps", 1'000'000, Abscissa::rising, Range::data, ASeriesStyle::sweeps, true},
    {"gapsZoomed", 1'000'000, Abscissa::rising, Range::zoomed, ASeriesStyle::lines, true},
    {"logHeights", 1'000'000, Abscissa::rising, Range::data, ASeriesStyle::sweeps, false, false, true},
    {"logBoth", 1'000'000, Abscissa::rising, Range::zoomed, ASeriesStyle::lines, false, true, true},
    {"logAbscissaSweeps", 1'000'000, Abscissa::rising, Range::panned, ASeriesStyle::sweeps, false, true},
    {"repeated", 1'000'000, Abscissa::repeated, Range::zoomed},
    {"sweepsWithin", 1'000'000, Abscissa::sweeps, Range::data},
    {"sweepsWithinZoomed", 1'000'000, Abscissa::sweeps, Range::zoomed},
    {"wrapsAsLines", 1'000'000, Abscissa::sweeps, Range::zoomed, ASeriesStyle::lines},  // lines across the box at each wrap
    {"falling", 1'000'000, Abscissa::falling, Range::data},
    {"fallingZoomed", 1'000'000, Abscissa::falling, Range::zoomed, ASeriesStyle::lines},
    {"scattered", 1'000'000, Abscissa::scattered, Range::zoomed, ASeriesStyle::lines},
    {"pixelEdges", 1'000'000, Abscissa::pixelEdges, Range::data},
    {"pixelEdgesZoomed", 1'000'000, Abscissa::pixelEdges, Range::zoomed, ASeriesStyle::steps},
    {"copied", 1'000'000, Abscissa::rising, Range::data, ASeriesStyle::sweeps, false, false, false, true},
    {"copiedSteps", 1'000'000, Abscissa::rising, Range::data, ASeriesStyle::steps, false, false, false, true},
    {"copiedSweepsWithin", 1'000'000, Abscissa::sweeps, Range::data, ASeriesStyle::sweeps, false, false, false, true},
    {"copiedEdges", 1'000'000, Abscissa::pixelEdges, Range::data, ASeriesStyle::lines, false, false, false, true},
};
INSTANTIATE_TEST_SUITE_P(Million, SummaryPass, ::testing::ValuesIn(kMillion),
                         [](const auto& p) { return std::string(p.param.name); });

const SummaryCase kTenMillion[] = {
    {"sweeps", 10'000'000},
    {"copied", 10'000'000, Abscissa::rising, Range::data, ASeriesStyle::lines, false, false, false, true},
    {"zoomedSteps", 10'000'000, Abscissa::rising, Range::zoomed, ASeriesStyle::steps},
    {"heightsGaps", 10'000'000, Abscissa::rising, Range::heights, ASeriesStyle::lines, true},
    {"logBoth", 10'000'000, Abscissa::rising, Range::panned, ASeriesStyle::sweeps, false, true, true},
};
INSTANTIATE_TEST_SUITE_P(TenMillion, SummaryPass, ::testing::ValuesIn(kTenMillion),
                         [](const auto& p) { return std::string(p.param.name); });

QImage pixelsOf(const RasterPresSpace& ps) {
  QImage copy;
  ps.withImage([&](const PixelImage& image) { copy = layer::imageView(image).copy(); });
  return copy;
}

// A renderer of its own size holding the case's rows, ready to draw them.
std::unique_ptr<APlotRenderer> made(const SummaryCase& c) {
  auto r = std::make_unique<APlotRenderer>(std::int64_t{c.rows} * 2 + 64);
  r->initialize();
  EXPECT_TRUE(r->newBuffer());
  fill(*r, c, 0, c.rows, 6);
  prepare(*r);
  r->setPlotSettings(settingsOf(c, *r));
  return r;
}

// On a raster surface: the blocks give the pixels of every segment drawn one by one.
TEST(SummaryPixels, SameAsEverySegment) {
  for (const SummaryCase& c : {kMillion[0], kMillion[9], kMillion[11], kMillion[14]}) {
    const auto kept = made(c);
    APlotRenderer& r = *kept;
    RasterPresSpace every(kW, kH), blocks(kW, kH);
    r.drawPass(&every);  // no merge: every segment
    {
      ColumnMergePresSpace merge(blocks);
      r.drawPass(&merge);
    }
    EXPECT_GT(r.summaryBytes(), 0u) << c.name;
    EXPECT_TRUE(pixelsOf(every) == pixelsOf(blocks)) << c.name;
  }
}

// What a pass takes one by one follows the width: ten times the rows, not
// ten times the work. The summary costs at most an eighth of the values.
TEST(SummaryCost, RowsOneByOneFollowThePixels) {
  std::int64_t taken[2] = {};
  for (const int k : {0, 1}) {
    const SummaryCase c{"cost", k == 0 ? 1'000'000 : 10'000'000};
    for (const Range range : {Range::data, Range::zoomed}) {
      SummaryCase one = c;
      one.range = range;
      const auto kept = made(one);
      APlotRenderer& r = *kept;
      RecordingPresSpace rec;
      ColumnMergePresSpace merge(rec);
      ASSERT_TRUE(r.drawPass(&merge));
      EXPECT_LT(r.rowsTakenOneByOne(), c.rows / 10) << c.rows << " rows";
      if (range == Range::data) taken[k] = r.rowsTakenOneByOne();
      const double values = 2.0 * c.rows * sizeof(double);
      EXPECT_LE(static_cast<double>(r.summaryBytes()), values / 8) << c.rows << " rows";
    }
  }
  EXPECT_LT(taken[1], 2 * taken[0]) << taken[0] << " rows one by one at a million, " << taken[1] << " at ten million";
}

// A request while a pass takes blocks, made on a team as the window makes
// them: the pass ends before its next block or point, what it drew is the
// start of the whole pass, and the pass after it (from a summary perhaps
// made only in part) draws the whole again. The request comes while the
// black box is drawn (before the summary is made) or at a line.
TEST(SummaryRequest, StopsThePassBeforeItsNextBlock) {
  const SummaryCase c{"request", 1'000'000, Abscissa::rising, Range::zoomed};
  const std::vector<GpiCall> whole = joinedCalls(*made(c), false);
  for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{60}}) {
    const auto kept = made(c);
    APlotRenderer& r = *kept;
    r.setPassThreads(3);
    RecordingPresSpace cut;
    std::size_t lines = 0, requestedAt = 0;
    cut.setObserver([&](const GpiCall& call, std::size_t n) {
      const bool now = at == 0 ? call.kind == GpiCall::Box && requestedAt == 0 : call.kind == GpiCall::Line && ++lines == at;
      if (!now) return;
      requestedAt = n;
      r.SetThreadMessage(TM_REDRAW);
    });
    {
      ColumnMergePresSpace merge(cut);
      EXPECT_FALSE(r.drawPass(&merge)) << at;
    }
    const std::vector<GpiCall> drawn = cut.calls();
    ASSERT_GT(requestedAt, 0u) << at;
    ASSERT_LE(drawn.size(), whole.size()) << at;
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), whole.begin())) << at << "\n" << cut.dump();
    // The rest of a column's span and the line into the next point, no more
    // (after the box come the heading and the ticks, which no request cuts).
    if (at > 0) {
      EXPECT_LE(drawn.size() - requestedAt, 3u) << at << "\n" << cut.dump();
    }
    r.SetThreadMessage(TM_IDLE);
    EXPECT_TRUE(joinedCalls(r, true) == whole) << at;
  }
}

// The store changing under a kept summary: every way it rewrites rows.
TEST(SummaryStore, FollowsRewrites) {
  const SummaryCase c{"rewrites", 200'000};
  APlotRenderer r(std::int64_t{c.rows} * 6);
  r.initialize();
  ASSERT_TRUE(r.newBuffer());
  fill(r, c, 0, c.rows, 6);
  prepare(r);
  r.checkCol(2);
  const auto same = [&](const char* what) { EXPECT_TRUE(sameWithAndWithout(r)) << what; };
  same("first");
  // A value into a settled row, then a third column (the table moves to a wider stride).
  ASSERT_TRUE(r.appendPoint(100, 1, 1e3));
  same("a settled row changed");
  ASSERT_TRUE(r.appendPoint(c.rows - 1, 2, 5.0));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(r.appendPoint(i * 150, 2, std::cos(i)));
  same("a column more");
  // Emptied and read again with other values.
  r.emptyLastSet();
  fill(r, c, 0, c.rows, 99);
  same("read again");
  // A second set after this one, packed at its end.
  ASSERT_TRUE(r.newBuffer());
  fill(r, c, 0, c.rows / 2, 5);
  r.endSet();
  r.checkCol(3);
  same("two sets");
  r.initialize();
  ASSERT_TRUE(r.newBuffer());
  fill(r, c, 0, c.rows, 7);
  r.checkCol(1);
  same("cleared and read");
}

// A rolling set: rows leave from the front and the rows held move back now
// and then; every pass as every row would draw it.
TEST(SummaryStore, FollowsARollingSet) {
  APlotRenderer r(400'000);
  r.initialize();
  ASSERT_TRUE(r.newBuffer());
  prepare(r);
  ARollingRows rolling;
  rolling.choose({ARollingChoice::Kind::lastRows, 50'000, 0.0});
  rolling.restart(r, 0);
  std::uint64_t seed = 3;
  double y = 0;
  int n = 0;
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < 23'457; ++i, ++n) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      y += static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5;
      const double row[2] = {static_cast<double>(n), y};
      ASSERT_TRUE(rolling.append(r, 0, row, 2));
    }
    rolling.settle(r, 0);
    ASSERT_TRUE(sameWithAndWithout(r)) << "round " << round;
  }
}

}  // namespace
