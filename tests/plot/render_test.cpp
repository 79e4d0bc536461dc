// The drawing pass, read back call by call from a recording surface.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plot/datafiles.h"
#include "display_support.h"

namespace {

using C = GpiCall;

class PassTest : public ::testing::Test {
 protected:
  void SetUp() override { store.initialize(); }

  std::vector<GpiCall> pass() {
    record.clear();
    store.drawPass(&record);
    return record.calls();
  }

  RecordingPresSpace record;
  NotingRenderer store{&record};
};

TEST_F(PassTest, EmptyStoreDrawsBoxAndHeadingOnly) {
  store.checkCol(1);
  const auto calls = pass();
  EXPECT_EQ(calls, passStart(101, 51, "     0.00      0.00  ")) << RecordingPresSpace::dump(calls);
  EXPECT_FALSE(store.drawGraph(&record));
}

// Sets, the columns checked, and what the pass draws after the box: x 0..2
// onto 4..104 and y 0..10 onto 4..54 unless the case says otherwise.
struct SeriesCase {
  const char* name;
  std::vector<std::vector<std::vector<double>>> sets;
  std::vector<unsigned long> columns;
  std::string heading;
  std::vector<GpiCall> series;
};

void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }

class SeriesTest : public PassTest, public ::testing::WithParamInterface<SeriesCase> {};

TEST_P(SeriesTest, DrawsTheSeriesCallByCall) {
  for (const auto& rows : GetParam().sets) addSet(store, rows);
  for (unsigned long c : GetParam().columns) store.checkCol(c);
  const auto calls = pass();
  EXPECT_EQ(calls, concat(passStart(101, 51, GetParam().heading), GetParam().series)) << RecordingPresSpace::dump(calls);
  EXPECT_TRUE(store.drawGraph(&record));
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Pass, SeriesTest,
    ::testing::Values(
        // The start point carries the same offset as every other point, so
        // the series starts without a retrace.
        SeriesCase{"OneSeriesIsOnePolylineInsideTheBox",
                   {{{0, 0}, {1, 10}, {2, 5}}},
                   {1},
                   cHeading(0, 10),
                   {C::move(4, 4), C::color(1), C::line(4, 4), C::line(54, 54), C::line(104, 29)}},
        SeriesCase{"TwoSeriesInBlueThenRed",
                   {{{0, 0, 10}, {2, 10, 0}}},
                   {1, 2},
                   cHeading(0, 10),
                   {C::move(4, 4), C::color(CLR_BLUE), C::line(4, 4), C::line(104, 54),  //
                    C::move(4, 54), C::color(CLR_RED), C::line(4, 54), C::line(104, 4)}},
        SeriesCase{"HiddenColumnsAreNotDrawnAndDoNotUseAColour",
                   {{{0, 1, 2, 3}, {2, 3, 4, 5}}},
                   {3},
                   cHeading(1, 5),
                   {C::move(4, 29), C::color(CLR_BLUE), C::line(4, 29), C::line(104, 54)}},
        SeriesCase{"SweepRetracesWithAMoveAndAPause",
                   {{{0, 0}, {1, 2}, {2, 4}, {0, 6}, {1, 8}, {2, 10}}},
                   {1},
                   cHeading(0, 10),
                   {C::move(4, 4), C::color(1), C::line(4, 4), C::line(54, 14), C::line(104, 24),  //
                    C::move(4, 34), C::note("pause"), C::line(54, 44), C::line(104, 54)}},
        SeriesCase{"TimesASecondApartAreDistinctAbscissae",
                   {{{1700000000, 0}, {1700000001, 10}, {1700000002, 5}}},
                   {1},
                   cHeading(0, 10),
                   {C::move(4, 4), C::color(1), C::line(4, 4), C::line(54, 54), C::line(104, 29)}},
        // Global columns 0, 1 in the first set, 2, 3, 4 in the second.
        SeriesCase{"ColumnOnlyInSecondSetIsDrawnFromItsOwnRows",
                   {{{0, 0}, {2, 10}}, {{0, 5, 10}, {1, 5, 0}}},
                   {1, 4},
                   cHeading(0, 10),
                   {C::move(4, 4), C::color(1), C::line(4, 4), C::line(104, 54),  //
                    C::move(4, 54), C::color(2), C::line(4, 54), C::line(54, 4)}},
        // A file with no numbers first: set 1's column 1 is global column 1.
        SeriesCase{"EmptyFirstSetDoesNotHideALaterOne",
                   {{}, {{0, 0}, {2, 10}}},
                   {1},
                   cHeading(0, 10),
                   {C::move(4, 4), C::color(1), C::line(4, 4), C::line(104, 54)}},
        // MinY is -inf: no usable vertical scale, so the series sits at mid
        // height; the abscissae still spread across the box.
        SeriesCase{"NonFiniteExtentsNeverReachTheConversion",
                   {{{0, -kInf}, {2, 10}, {1, kNaN}}},
                   {1},
                   cHeading(-kInf, 10),
                   {C::color(1), C::note("pause")}},
        // A NaN is a gap: no point, and the line breaks there.
        SeriesCase{"NaNAbscissaIsAGap",
                   {{{0, 0}, {kNaN, 5}, {2, 10}, {3, 10}}},
                   {1},
                   cHeading(0, 10),
                   {C::move(4, 4), C::color(1), C::line(4, 4), C::move(70, 54), C::line(104, 54)}},
        // A range of zero puts the data in the middle of the box on that axis
        // (x: 4 + 100 / 2, y: 4 + 50 / 2); the heading keeps the true extents.
        SeriesCase{"SingleRow", {{{3, 7}}}, {1}, "     7.00      7.00  ", {C::move(54, 29), C::color(1), C::line(54, 29)}},
        SeriesCase{"EqualOrdinates",
                   {{{0, -2}, {1, -2}, {2, -2}}},
                   {1},
                   "    -2.00     -2.00  ",
                   {C::move(4, 29), C::color(1), C::line(4, 29), C::line(54, 29), C::line(104, 29)}},
        SeriesCase{"EqualAbscissae",
                   {{{5, 0}, {5, 10}}},
                   {1},
                   "     0.00     10.00  ",
                   {C::move(54, 4), C::color(1), C::line(54, 4), C::line(54, 54)}}),
    [](const ::testing::TestParamInfo<SeriesCase>& row) { return std::string(row.param.name); });

TEST_F(PassTest, AMissingAbscissaIsAGapInNoRange) {
  // Row 1 has no abscissa: a gap, which neither widens the range nor draws.
  ASSERT_TRUE(store.newBuffer());
  ASSERT_TRUE(store.appendPoint(0, 0, 10));
  ASSERT_TRUE(store.appendPoint(0, 1, 0));
  ASSERT_TRUE(store.appendPoint(1, 1, 5));
  ASSERT_TRUE(store.appendPoint(2, 0, 12));
  ASSERT_TRUE(store.appendPoint(2, 1, 10));
  store.checkCol(1);
  EXPECT_EQ(store.MinX, 10.0);
  const auto calls = pass();
  const auto expected = concat(passStart(101, 51, cHeading(0, 10)), {C::move(4, 4), C::color(1), C::line(4, 4)});
  EXPECT_EQ(calls, expected) << RecordingPresSpace::dump(calls);
}

// Files read as the reader reads them, with cells their rows lack: those
// are gaps in no range, and every point drawn lies inside the box.
class RaggedTest : public PassTest, public ::testing::WithParamInterface<std::pair<const char*, double>> {};

TEST_P(RaggedTest, MissingCellsAreGaps) {
  const std::string text = GetParam().first;
  std::size_t at = 0;
  datafile::LineReader lines([&](char* buf, std::size_t size) -> long {
    const std::size_t n = std::min(size, text.size() - at);
    std::memcpy(buf, text.data() + at, n);
    at += n;
    return static_cast<long>(n);
  });
  ASSERT_TRUE(store.newBuffer());
  ASSERT_EQ(datafile::readRows(store, lines), datafile::ReadOutcome::done);
  for (unsigned long c = 1; c < 4; ++c) store.checkCol(c);
  EXPECT_GT(store.MinY, 0.0);
  EXPECT_EQ(store.MaxY, GetParam().second);
  const auto calls = pass();
  const std::size_t series = passStart(101, 51, "").size();  // the box and the heading come first
  ASSERT_GT(calls.size(), series);
  int points = 0;
  for (std::size_t i = series; i < calls.size(); ++i) {
    const GpiCall& c = calls[i];
    if (c.kind != GpiCall::Move && c.kind != GpiCall::Line) continue;
    ++points;
    EXPECT_TRUE(c.pt.x >= 4 && c.pt.x <= 104 && c.pt.y >= 4 && c.pt.y <= 54) << c.toString();
  }
  EXPECT_GE(points, 4);
}

INSTANTIATE_TEST_SUITE_P(Pass, RaggedTest,
                         ::testing::Values(std::pair{"0\t100\n1\t200\n2\n3\t300\n4\t250\n", 300.0},
                                           std::pair{"0\t100\n1\t200\n2\t150\t300\n3\t120\t250\n", 300.0},
                                           std::pair{"0\t100\t50\n1\t200\t60\n2\t300", 300.0}));

// Every column checked is drawn, each in the next colour: past the
// table's fifteen the counter goes on (16, 17, ...). Only global columns
// past the flag table, which no box or -c can choose, are never drawn.
TEST_F(PassTest, EveryCheckedColumnIsDrawnUpToTheFlagTable) {
  std::vector<double> row(18);
  for (std::size_t c = 0; c < row.size(); ++c) row[c] = static_cast<double>(c);
  std::vector<double> row2 = row;
  row2[0] = 1;
  addSet(store, {row, row2});
  for (unsigned long c = 0; c < 20; ++c) store.checkCol(c);
  store.uncheckCol(5);
  const auto colours = [](const std::vector<GpiCall>& calls) {
    std::vector<long> out;
    for (const GpiCall& c : calls)
      if (c.kind == GpiCall::Color && c.value > 0) out.push_back(c.value);
    return out;
  };
  // Blue after the box, then one colour per drawn column: 1 to 4, 6 to 17.
  std::vector<long> expected{CLR_BLUE};
  for (long c = 1; c <= 16; ++c) expected.push_back(c);
  const auto calls = pass();
  EXPECT_EQ(colours(calls), expected) << RecordingPresSpace::dump(calls);

  const std::int64_t pool = APlotStore::defaultPoolSize();
  APlotStore::setDefaultPoolSize(3 * std::int64_t{APlotStore::kFlags});
  NotingRenderer wide(&record);
  APlotStore::setDefaultPoolSize(pool);
  wide.initialize();
  std::vector<double> wideRow(APlotStore::kFlags + 2, 1.0);
  wideRow[0] = 0;
  std::vector<double> wideRow2 = wideRow;
  wideRow2[0] = 1;
  addSet(wide, {wideRow, wideRow2});
  for (unsigned long c = 0; c < wideRow.size(); ++c) wide.checkCol(c);
  record.clear();
  wide.drawPass(&record);
  const std::vector<long> drawn = colours(record.calls());
  ASSERT_EQ(drawn.size(), static_cast<std::size_t>(APlotStore::kFlags)) << "columns past the flag table drawn";
  EXPECT_EQ(drawn.back(), APlotStore::kFlags - 1);
}

// The smallest value of each axis lands on the box's first pixel and the
// largest on its last, for awkward sizes and ranges.
struct EndsCase {
  long w, h;
  double lo, hi;
};

void PrintTo(const EndsCase& c, std::ostream* os) {
  *os << c.w << "x" << c.h << " from " << c.lo << " to " << c.hi;
}

class BoxEndsTest : public ::testing::TestWithParam<EndsCase> {};

TEST_P(BoxEndsTest, ExtremesOnFirstAndLastPixel) {
  const EndsCase p = GetParam();
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  store.setPlotSize({p.w, p.h});
  const auto mid = static_cast<double>(p.lo + (double{p.hi} - double{p.lo}) / 3);
  addSet(store, {{p.lo, p.hi}, {mid, mid}, {p.hi, p.lo}});
  store.checkCol(1);
  store.drawGraph(&record);
  std::vector<POINTL> points;
  for (const GpiCall& c : record.calls()) {
    if (c.kind == GpiCall::Line || c.kind == GpiCall::Move) points.push_back(c.pt);
  }
  ASSERT_EQ(points.size(), 4u) << record.dump();
  const auto right = static_cast<std::int32_t>(p.w + 3);
  const auto top = static_cast<std::int32_t>(p.h + 3);
  EXPECT_EQ(points[0], (POINTL{4, top}));
  EXPECT_EQ(points[3], (POINTL{right, 4}));
  EXPECT_GE(points[2].x, 4);
  EXPECT_LE(points[2].x, right);
  EXPECT_GE(points[2].y, 4);
  EXPECT_LE(points[2].y, top);
}

INSTANTIATE_TEST_SUITE_P(Pass, BoxEndsTest,
                         ::testing::Values(EndsCase{640, 480, 0, 7}, EndsCase{7, 3, -1e-3, 3.3e-3},
                                           EndsCase{1023, 767, 1.7e9, 1.7e9 + 4096},
                                           EndsCase{333, 211, -3e38, 3e38}, EndsCase{2, 2, 0.1, 0.7},
                                           EndsCase{1, 1, -5, 5}));

class HeadingTest : public ::testing::TestWithParam<std::pair<double, double>> {};

// The heading is printf's "%9.2f %9.2f  ", both numbers whole however long;
// from 1e15 on a number takes the exponent form of "%9.2e".
TEST_P(HeadingTest, ShowsBothNumbersWhole) {
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.MinY = GetParam().first;
  store.MaxY = GetParam().second;
  store.drawHeadings(&record);
  const auto calls = record.calls();
  const std::vector<GpiCall> expected{C::move(4, 36), C::color(CLR_WHITE),
                                      C::chars(cHeading(GetParam().first, GetParam().second))};
  EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Pass, HeadingTest,
                         ::testing::Values(std::pair{0.0, 0.0}, std::pair{-0.004, 0.005},
                                           std::pair{1000000.0, -1000000.0}, std::pair{1234567.9, 99999.995},
                                           std::pair{-3.4e38, 3.4e38}, std::pair{1e-7, -123.456},
                                           std::pair{0.125, -0.375}, std::pair{1700000000.0, 1700000060.0},
                                           std::pair{999999999999999.9, 1e15}, std::pair{-1e61, 1e61},
                                           std::pair{-1e300, 1e300}, std::pair{-DBL_MAX, DBL_MAX}));

// A range too narrow for two decimals is drawn with the digits that tell
// its ends apart, each still at least nine wide.
TEST(HeadingNarrow, DrawsTheDigitsThatTellTheEndsApart) {
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.MinY = 1e-5;
  store.MaxY = 2e-5;
  store.drawHeadings(&record);
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record.calls()[2].text, "  0.00001   0.00002  ");
}

TEST(HeadingLocale, DecimalPointWhateverTheLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.MinY = -1.5;
  store.MaxY = 1234.25;
  store.drawHeadings(&record);
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record.calls()[2].text, "    -1.50   1234.25  ");
}

// A new request made while a series is drawn ends the pass before its next point.
class AbandonTest : public PassTest, public ::testing::WithParamInterface<long> {};

TEST_P(AbandonTest, RequestInMidSeriesStopsBeforeTheNextPoint) {
  addSet(store, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
  store.checkCol(1);
  store.checkCol(2);
  int lines = 0;
  record.setObserver([&](const GpiCall& call, std::size_t) {
    if (call.kind == GpiCall::Line && ++lines == 3) store.SetThreadMessage(GetParam());
  });
  EXPECT_FALSE(store.drawGraph(&record));
  const auto calls = record.calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), C::line(54, 29)) << record.dump();
  EXPECT_EQ(lines, 3);
}

INSTANTIATE_TEST_SUITE_P(Pass, AbandonTest, ::testing::Values(TM_REDRAW, TM_STOP));

TEST(PassSize, BoxFollowsThePlotSize) {
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  store.setPlotSize({640, 400});
  store.drawPass(&record);
  EXPECT_EQ(record.calls(), passStart(640, 400, cHeading(0, 0)));
}

TEST(PassSize, NoSurfaceIsHarmless) {
  NotingRenderer store;
  store.initialize();
  addSet(store, {{0, 0}, {1, 1}});
  store.checkCol(1);
  store.drawPass(IPresSpaceHandle());
  EXPECT_TRUE(store.drawGraph(IPresSpaceHandle()));
}

}  // namespace

// Values on and beside the edges between pixels land where the division
// (v - lo) / range * (pixels - 1) + 4, truncated, puts them, whatever the
// pass computes them with.
class PixelEdges : public ::testing::TestWithParam<std::pair<double, double>> {};

TEST_P(PixelEdges, EveryPointOnThePixelTheDivisionGives) {
  const auto [lo, hi] = GetParam();
  for (const long pixels : {101L, 640L, 997L}) {
    const double last = static_cast<double>(pixels - 1);
    std::vector<double> xs;
    const long edges = std::min(pixels, 600L);
    for (long k = 0; k < edges; ++k) {
      const double edge = lo + (hi - lo) * static_cast<double>(k) / last;
      for (const double v : {std::nextafter(edge, -INFINITY), edge, std::nextafter(edge, INFINITY)}) {
        if (v >= lo && v <= hi) xs.push_back(v);
      }
    }
    xs.push_back(hi);
    APlotRenderer r;
    r.initialize();
    ASSERT_TRUE(r.newBuffer());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      ASSERT_TRUE(r.appendPoint(static_cast<int>(i), 0, xs[i]));
      ASSERT_TRUE(r.appendPoint(static_cast<int>(i), 1, xs[xs.size() - 1 - i]));
    }
    r.checkCol(1);
    r.setRetracePauses(false);
    r.setPlotSize(ISize{pixels, pixels});
    RecordingPresSpace record;
    ASSERT_TRUE(r.drawGraph(&record));
    const auto pixel = [&](double v) { return static_cast<std::int32_t>((v - lo) / (hi - lo) * last + 4); };
    std::vector<GpiCall> points;
    for (const GpiCall& call : record.calls()) {
      if (call.kind == GpiCall::Line) points.push_back(call);
    }
    ASSERT_EQ(points.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      ASSERT_EQ(points[i].pt.x, pixel(xs[i])) << "x = " << xs[i] << " of " << lo << ".." << hi << ", " << pixels;
      ASSERT_EQ(points[i].pt.y, pixel(xs[xs.size() - 1 - i])) << "y of point " << i << ", " << pixels << " pixels";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pass, PixelEdges,
                         ::testing::Values(std::pair{0.0, 3.0}, std::pair{-1.0, 1.0}, std::pair{0.1, 0.7},
                                           std::pair{-3.3e-3, 7.7e-3}, std::pair{1.7e9, 1.7e9 + 4096},
                                           std::pair{123.456, 789.012}, std::pair{-1e20, 3e20}));

// A line from far left of a fixed range to just short of its start: its cut
// lands on the range's start (the distances from far away round alike), and
// the pass draws that point as the cut gives it.
TEST(ClippedEdge, LineEndingJustShortOfTheRangeTouchesItsEdge) {
  APlotRenderer r;
  r.initialize();
  ASSERT_TRUE(r.newBuffer());
  for (const auto& [row, x] : {std::pair{0, -1e20}, std::pair{1, -1e-5}}) {
    ASSERT_TRUE(r.appendPoint(row, 0, x));
    ASSERT_TRUE(r.appendPoint(row, 1, 5.0));
  }
  r.checkCol(1);
  r.setPlotSize(ISize{101, 51});
  APlotSettings s;
  s.x = {true, 0, 10, false};
  s.y = {true, 0, 10, false};
  r.setPlotSettings(s);
  RecordingPresSpace record;
  ASSERT_TRUE(r.drawGraph(&record));
  const std::vector<GpiCall> expected{C::color(CLR_BLUE), C::move(4, 29), C::line(4, 29)};
  EXPECT_EQ(record.calls(), expected) << record.dump();
}
