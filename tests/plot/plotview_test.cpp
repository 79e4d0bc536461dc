// The arithmetic of exploring the plot: a rectangle of pixels to ranges, the
// wheel about a point, panning, logarithmic axes, the limits of the numbers,
// the readout's digits, the history of views and the range an axis shows.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

#include "datafiles_support.h"
#include "plot/plotstore.h"
#include "plot/plotview.h"

namespace {

using namespace testing_support;

// 101 pixels: one per hundredth of the range from lo to hi.
AAxisView axis(double lo, double hi, bool log = false, long pixels = 101) {
  // The ends are data units on a logarithmic axis too, so axis(1, 1e4, true) spreads four decades
  // over 100 steps, 25 pixels to a decade.
  return AAxisView::of({true, lo, hi, log}, pixels);
}

// Picks the function a case calls, and with it what a and b mean; a pan leaves b unread.
enum class Op { rect, about, pan };

struct ViewCase {
  const char* name;
  AAxisView view;
  Op op;
  double a;  // rect: from pixel; about: pixel; pan: pixels
  double b;  // rect: to pixel; about: factor
  // Empty where the operation must refuse and leave the caller without a new range.
  std::optional<AAxisRange> expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure; without it the
// struct would come out as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class ViewArithmetic : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewArithmetic, GivesTheRangeInDataUnits) {
  const ViewCase& c = GetParam();
  std::optional<AAxisRange> got;
  switch (c.op) {
    case Op::rect:
      got = zoomedTo(c.view, c.a, c.b);
      break;
    case Op::about:
      got = zoomedAbout(c.view, c.a, c.b);
      break;
    case Op::pan:
      got = panned(c.view, c.a);
      break;
  }
  // Has to be an ASSERT: the lines below dereference both optionals, and only equal presence here,
  // with the return that follows, makes that valid.
  ASSERT_EQ(got.has_value(), c.expected.has_value());
  if (!got) return;
  EXPECT_TRUE(got->fixed);
  EXPECT_EQ(got->logarithmic, c.expected->logarithmic);
  // Relative to the larger end, since logarithmic results pass through powers of ten and are not
  // exact. For 10 to 1e5 it allows 1e-4 at either end.
  const double tolerance = 1e-9 * std::max(std::fabs(c.expected->lo), std::fabs(c.expected->hi));
  EXPECT_NEAR(got->lo, c.expected->lo, tolerance);
  EXPECT_NEAR(got->hi, c.expected->hi, tolerance);
}

// Worked cases: on four decades, pixels 25 and 75 are decades 1 and 3, so 10 to 1000. Factor 2
// about pixel 25 makes the width 200 and keeps a quarter of it to the left of 25, giving -25 to
// 175. Panning by 10 pixels takes 10 from both ends. The refusals include 1e301, which a double
// could still hold, 800 decades, which it could not, and a rectangle one pixel wide that spans
// only 1e-7 near 1e6.
INSTANTIATE_TEST_SUITE_P(
    PlotView, ViewArithmetic,
    ::testing::Values(
        ViewCase{"RectangleLeftToRight", axis(0, 100), Op::rect, 20, 50, AAxisRange{true, 20, 50}},
        ViewCase{"RectangleRightToLeft", axis(0, 100), Op::rect, 50, 20, AAxisRange{true, 20, 50}},
        ViewCase{"RectangleOfAnOffsetRange", axis(-1, 1), Op::rect, 0, 25, AAxisRange{true, -1, -0.5}},
        ViewCase{"RectangleOnALogAxis", axis(1, 1e4, true), Op::rect, 25, 75, AAxisRange{true, 10, 1000, true}},
        ViewCase{"RectangleOfNothingOnShow", axis(3, 3), Op::rect, 0, 50, std::nullopt},
        ViewCase{"RectangleTooNarrowForTheNumbers", axis(1e6, 1e6 + 1e-5), Op::rect, 10, 11, std::nullopt},
        ViewCase{"WheelInAboutTheMiddle", axis(0, 100), Op::about, 50, 0.5, AAxisRange{true, 25, 75}},
        ViewCase{"WheelInAboutTheLeftEnd", axis(0, 100), Op::about, 0, 0.5, AAxisRange{true, 0, 50}},
        ViewCase{"WheelOutAboutAQuarter", axis(0, 100), Op::about, 25, 2, AAxisRange{true, -25, 175}},
        ViewCase{"WheelOnALogAxis", axis(1, 1e4, true), Op::about, 50, 0.5, AAxisRange{true, 10, 1000, true}},
        ViewCase{"WheelOutPastTheNumbers", axis(-1e299, 1e299), Op::about, 50, 100, std::nullopt},
        ViewCase{"WheelOutPastTheLogLimit", axis(1e-200, 1e200, true), Op::about, 50, 2, std::nullopt},
        ViewCase{"WheelWithNoFactor", axis(0, 100), Op::about, 50, 0, std::nullopt},
        ViewCase{"PanRightMovesTheRangeLeft", axis(0, 100), Op::pan, 10, 0, AAxisRange{true, -10, 90}},
        ViewCase{"PanLeft", axis(0, 100), Op::pan, -30, 0, AAxisRange{true, 30, 130}},
        ViewCase{"PanOnALogAxisByDecades", axis(1, 1e4, true), Op::pan, -25, 0, AAxisRange{true, 10, 1e5, true}},
        ViewCase{"PanWithOnePixel", axis(0, 100, false, 1), Op::pan, 1, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<ViewCase>& row) { return std::string(row.param.name); });

// The value at the pointer keeps its pixel however far the wheel goes.
TEST(PlotView, WheelKeepsThePointUnderThePointer) {
  for (const bool log : {false, true}) {
    AAxisView v = axis(log ? 0.5 : -3, log ? 2e3 : 7, log, 640);
    const double pixel = 123;
    // In the axis's own scale, so the logarithm on a logarithmic axis; that is the form pixelOf
    // takes back below.
    const double before = v.at(pixel);
    for (int notch = 0; notch < 20; ++notch) {
      // Two notches in, then one out, so both directions are mixed while the view still ends eight
      // notches further in than it began.
      const auto r = zoomedAbout(v, pixel, wheelFactor(notch % 3 == 2 ? -120 : 120));
      ASSERT_TRUE(r.has_value());
      // Each step starts from the range the last one gave, so rounding errors add up over the
      // twenty notches and a drift of the point would show.
      v = AAxisView::of(*r, 640);
      EXPECT_NEAR(v.pixelOf(before), pixel, 1e-6) << "log " << log << " notch " << notch;
    }
  }
}

TEST(PlotView, PixelsAndValuesRoundTrip) {
  const AAxisView v = axis(0.01, 1e3, true, 500);
  EXPECT_DOUBLE_EQ(dataValue(v.at(0), true), 0.01);
  EXPECT_NEAR(dataValue(v.at(499), true), 1e3, 1e-9);
  // 1.0 lies two of the five decades above 0.01, and 500 pixels have 499 steps between them:
  // 199.6. The result is not rounded to a whole pixel.
  EXPECT_NEAR(v.pixelOf(scaledValue(1.0, true)), 499.0 * 2 / 5, 1e-9);
}

TEST(PlotView, LogScaleLeavesOutValuesAtOrBelowZero) {
  EXPECT_DOUBLE_EQ(scaledValue(1000, true), 3);
  EXPECT_DOUBLE_EQ(scaledValue(-2, false), -2);
  // NaN marks a value with no place on the scale. It never compares equal, even to itself, hence
  // isnan.
  EXPECT_TRUE(std::isnan(scaledValue(0, true)));
  EXPECT_TRUE(std::isnan(scaledValue(-1e-30, true)));
  // A fixed range that reaches below zero makes the whole logarithmic view unusable, although its
  // upper end is positive.
  EXPECT_FALSE(axis(-1, 10, true).usable());
}

TEST(PlotView, WheelNotchesAndClicks) {
  EXPECT_DOUBLE_EQ(wheelFactor(120), kWheelFactor);
  EXPECT_DOUBLE_EQ(wheelFactor(-120), 1 / kWheelFactor);
  // Notches multiply: a delta of 240 is the factor squared, and -120 is the inverse of 120, so a
  // notch in and a notch out cancel.
  EXPECT_DOUBLE_EQ(wheelFactor(240), kWheelFactor * kWheelFactor);
  EXPECT_TRUE(isClick(0, 0));
  EXPECT_TRUE(isClick(4, -4));
  // One short side is enough for a click, whatever the length of the other. Direction plays no
  // part, and 5 pixels both ways is already a rectangle.
  EXPECT_TRUE(isClick(200, 3)) << "a band too flat to be meant";
  EXPECT_FALSE(isClick(5, -5));
}

struct ReadoutCase {
  const char* name;
  AAxisView view;
  double pixel;
  // The exact text, since the number of digits is what is under test; empty for a view that shows
  // nothing.
  std::string text;
};

void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }

class Readout : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(Readout, ShowsTheDigitsOnePixelTellsApart) {
  const ReadoutCase& c = GetParam();
  EXPECT_EQ(readoutNumber(c.view, c.pixel), c.text);
}

// The step of one pixel decides the digits. -1 to 1 over 479 steps is about 0.004 a pixel, so
// pixel 220, at -0.0814, reads -0.081. On the logarithmic axis of 600 decades, pixel 101 is at
// -300 + 101 * 1.5 = -148.5, which is 3.16e-149 and reads 3e-149.
INSTANTIATE_TEST_SUITE_P(
    PlotView, Readout,
    ::testing::Values(
        // 10 over 640 pixels: hundredths.
        ReadoutCase{"Hundredths", axis(0, 10, false, 640), 144, "2.25"},
        ReadoutCase{"ThousandthsNegative", axis(-1, 1, false, 480), 220, "-0.081"},
        ReadoutCase{"NoMinusZero", axis(-1, 1, false, 101), 50, "0.00"},
        ReadoutCase{"WholeNumbers", axis(0, 5000, false, 101), 33, "1650"},
        ReadoutCase{"LargeInScientific", axis(0, 1e9, false, 101), 37, "3.7e+08"},
        ReadoutCase{"TinyStepInScientific", axis(1, 1 + 1e-7, false, 101), 50, "1.000000050e+00"},
        ReadoutCase{"LogSmallValues", axis(1e-3, 1e-1, true, 201), 0, "0.00100"},
        ReadoutCase{"LogLargeValues", axis(1, 1e4, true, 401), 400, "10000"},
        // 600 decades over 401 pixels: one and a half a pixel, the first digit kept.
        ReadoutCase{"LogDecadesAQuarterUp", axis(1e-300, 1e300, true, 401), 100, "1e-150"},
        ReadoutCase{"LogDecadesHalfWay", axis(1e-300, 1e300, true, 401), 200, "1"},
        ReadoutCase{"LogDecadesThreeQuarters", axis(1e-300, 1e300, true, 401), 300, "1e+150"},
        ReadoutCase{"LogDecadesBetween", axis(1e-300, 1e300, true, 401), 101, "3e-149"},
        ReadoutCase{"LogDecadesTop", axis(1e-300, 1e300, true, 401), 400, "1e+300"},
        ReadoutCase{"NothingOnShow", axis(2, 2), 0, ""}),
    [](const ::testing::TestParamInfo<ReadoutCase>& row) { return std::string(row.param.name); });

struct HeadingCase {
  const char* name;
  double lo, hi;
  const char* lowText;
  const char* highText;
};

void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class HeadingDigits : public ::testing::TestWithParam<HeadingCase> {};

// Two decimals where they tell the ends apart; as many more as it takes where not.
TEST_P(HeadingDigits, TellTheEndsApart) {
  const HeadingCase& c = GetParam();
  // Both ends go in together because the digits of one depend on the other: they grow until the
  // two texts differ.
  const AHeadingNumbers n = headingNumbers(c.lo, c.hi);
  EXPECT_EQ(n.lo, c.lowText);
  EXPECT_EQ(n.hi, c.highText);
}

// 0.1251 and 0.1254 both round to 0.13 and then to 0.125, so four decimals are needed. Equal ends
// can never be told apart and stay at two. Very small or very large numbers change to scientific
// form, where 1e5 on top of 1e20 takes fifteen decimals.
INSTANTIATE_TEST_SUITE_P(
    PlotView, HeadingDigits,
    ::testing::Values(HeadingCase{"Ordinary", -1.5, 1234.25, "-1.50", "1234.25"},
                      HeadingCase{"OneValue", 0.13, 0.13, "0.13", "0.13"},
                      HeadingCase{"RoundedToTheSame", 0.1251, 0.1254, "0.1251", "0.1254"},
                      HeadingCase{"DeepestZoom", 0.13, 0.13 + 1e-12, "0.130000000000", "0.130000000001"},
                      HeadingCase{"SmallNumbers", 1e-5, 2e-5, "0.00001", "0.00002"},
                      HeadingCase{"FarBelowOne", 1e-300, 2e-300, "1.00e-300", "2.00e-300"},
                      HeadingCase{"LargeAndNarrow", 1e20, 1e20 + 1e5, "1.000000000000000e+20",
                                  "1.000000000000001e+20"},
                      HeadingCase{"Wide", -1e300, 1e300, "-1.00e+300", "1.00e+300"}),
    [](const ::testing::TestParamInfo<HeadingCase>& row) { return std::string(row.param.name); });

TEST(PlotView, ReadoutHasAPointWhateverTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string that the pointer
  // refers to.
  const std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so skipping here needs no restoring.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  EXPECT_EQ(readoutNumber(axis(0, 10, false, 640), 144), "2.25");
  // The locale belongs to the whole process and would carry over into later tests. The check above
  // is an EXPECT, so this line is reached even when it fails.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(PlotView, HistoryGivesBackTheLatestFirstAndForgetsTheOldest) {
  APlotHistory h;
  EXPECT_FALSE(h.back().has_value());
  // The upper end numbers the views from 1 to kDepth + 5, so each can be recognised when it comes
  // back.
  for (std::size_t i = 0; i < APlotHistory::kDepth + 5; ++i)
    h.push({{true, 0, static_cast<double>(i + 1)}, {}});
  EXPECT_EQ(h.size(), APlotHistory::kDepth);
  const auto latest = h.back();
  ASSERT_TRUE(latest.has_value());
  EXPECT_EQ(latest->x.hi, APlotHistory::kDepth + 5);
  std::optional<APlotView> oldest;
  while (const auto v = h.back()) oldest = v;
  ASSERT_TRUE(oldest.has_value());
  // Views 1 to 5 were pushed out, which leaves number 6 as the last to come back.
  EXPECT_EQ(oldest->x.hi, 6) << "the five oldest went";
  EXPECT_TRUE(h.empty());
}

// ---- the range an axis shows

TEST(PlotView, ShownRangeIsTheFixedOneOrTheDataExtents) {
  APlotStore store;
  store.initialize();
  // Each set is a list of rows with the abscissa first: set 0 has abscissae -2 and 3, set 1 has
  // 10.
  fill(store, {{{-2, 5, -1}, {3, 0, 8}}, {{10, 0.5}}});
  EXPECT_EQ(shownRange({true, 1, 2}, store, true), (AAxisRange{true, 1, 2}));
  // The 7 and 9 of a setting that is not fixed are ignored; the abscissae of both sets give -2 to
  // 10.
  EXPECT_EQ(shownRange({false, 7, 9}, store, true), (AAxisRange{false, -2, 10}));
  EXPECT_EQ(shownRange({false, 7, 9}, store, false), (AAxisRange{false, -1, 8}));
  // Logarithmic: only values above 0, of every set and column.
  EXPECT_EQ(shownRange({false, 7, 9, true}, store, true), (AAxisRange{false, 3, 10, true}));
  EXPECT_EQ(shownRange({false, 7, 9, true}, store, false), (AAxisRange{false, 0.5, 8, true}));
}

TEST(PlotView, ShownLogRangeOfNoPositiveValuesShowsNothing) {
  APlotStore store;
  store.initialize();
  fill(store, {{{-2, 0}, {-1, -4}}});
  const AAxisRange r = shownRange({false, 0, 1, true}, store, false);
  // Checks only that the view cannot be used, not which ends come back for it.
  EXPECT_FALSE(AAxisView::of(r, 100).usable());
}

}  // namespace

// Fitted to the columns drawn: only their values count, and the abscissae of
// the sets they are in; with none drawn, every column does.
TEST(PlotView, ShownRangeOfTheColumnsDrawn) {
  APlotStore store;
  store.initialize();
  // Set 0 holds global columns 1 and 2 (0 its abscissa), set 1 global column 4.
  fill(store, {{{-2, 5, -1}, {3, 0, 80}}, {{10, 0.5}, {20, 2}}});
  // Clears every flag first, so the result does not depend on which columns were checked after
  // filling.
  for (unsigned long c = 0; c < APlotStore::kFlags; ++c) store.uncheckCol(c);
  const auto drawn = [&](AAxisRange setting, bool abscissa) {
    return shownRange(setting, store, abscissa, ARangeFit::drawn);
  };
  store.checkCol(1);
  // Set 1 has no drawn column yet, so its abscissae 10 and 20 do not count.
  EXPECT_EQ(drawn({false, 7, 9}, true), (AAxisRange{false, -2, 3}));
  EXPECT_EQ(drawn({false, 7, 9}, false), (AAxisRange{false, 0, 5}));
  EXPECT_EQ(drawn({true, 1, 2}, false), (AAxisRange{true, 1, 2})) << "a fixed range stays";
  // Logarithmic: the drawn column's values above 0.
  EXPECT_EQ(drawn({false, 7, 9, true}, false), (AAxisRange{false, 5, 5, true}));
  store.checkCol(4);
  EXPECT_EQ(drawn({false, 7, 9}, true), (AAxisRange{false, -2, 20}));
  EXPECT_EQ(drawn({false, 7, 9}, false), (AAxisRange{false, 0, 5}));
  store.uncheckCol(1);
  EXPECT_EQ(drawn({false, 7, 9}, true), (AAxisRange{false, 10, 20})) << "set 0's abscissae without its columns";
  EXPECT_EQ(drawn({false, 7, 9}, false), (AAxisRange{false, 0.5, 2}));
  store.uncheckCol(4);
  // With no column drawn the fit falls back to all of them, here -1 to 80, rather than to an empty
  // range.
  EXPECT_EQ(drawn({false, 7, 9}, false), shownRange({false, 7, 9}, store, false)) << "none drawn: every column";
}

// A set still being filled whose rows widened lies in the pool with room to
// spare in each row: the drawn column's range is still that of its values.
TEST(PlotView, ShownRangeOfTheColumnsDrawnWhileRowsWiden) {
  APlotStore store;
  ASSERT_TRUE(store.newBuffer());
  // Each row is longer than the one before, which makes the set widen while it is being filled.
  const double a[] = {1, 7}, b[] = {2, 8, 100}, c[] = {3, 9, 200, 300}, d[] = {4, 6, 1, 1, 1};
  ASSERT_TRUE(store.appendRow(0, a, 2));
  ASSERT_TRUE(store.appendRow(1, b, 3));
  ASSERT_TRUE(store.appendRow(2, c, 4));
  ASSERT_TRUE(store.appendRow(3, d, 5));
  // Guards the case itself: with stride equal to maxCol, stepping through the pool by the wrong
  // one would go unnoticed.
  ASSERT_GT(store.Buf[0].stride, store.Buf[0].maxCol) << "no room to spare: the case shows nothing";
  for (unsigned long col = 0; col < APlotStore::kFlags; ++col) store.uncheckCol(col);
  store.checkCol(1);
  // Column 1 holds 7, 8, 9 and 6. A walk out of step with the rows would pick up neighbours such
  // as 100 or 300.
  EXPECT_EQ(shownRange({false, 0, 1}, store, false, ARangeFit::drawn), (AAxisRange{false, 6, 9}));
  EXPECT_EQ(shownRange({false, 0, 1}, store, true, ARangeFit::drawn), (AAxisRange{false, 1, 4}));
}
