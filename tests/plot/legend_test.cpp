// The legend, read back call by call: which series it names and in which
// colours, what it says for columns without a name, where it goes, and that
// without it a pass draws exactly what it always drew.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/plotrender.h"
#include "surfaces/recording.h"

namespace {

// Two sets: the first with names for its two ordinates, the second without.
void load(APlotRenderer& r) {
  r.initialize();
  ASSERT_TRUE(r.newBuffer());
  r.setSetFile(0, "first.dat");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(r.appendPoint(i, 0, i));
    ASSERT_TRUE(r.appendPoint(i, 1, i * 2.0));
    ASSERT_TRUE(r.appendPoint(i, 2, 5.0 - i));
  }
  r.setColumnNames(0, {"", "pressure", "temperature"});
  ASSERT_TRUE(r.newBuffer());
  r.setSetFile(1, "second.dat");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(r.appendPoint(i, 0, i));
    ASSERT_TRUE(r.appendPoint(i, 1, 1.0));
  }
  r.endSet();
  r.setPlotSize({300, 200});
  r.setRetracePauses(false);
}

void legendOn(APlotRenderer& r, bool on) {
  APlotSettings s = r.plotSettings();
  s.legend = on;
  r.setPlotSettings(s);
}

std::vector<GpiCall> pass(APlotRenderer& r) {
  RecordingPresSpace record;
  r.drawPass(&record);
  return record.calls();
}

// The texts drawn after the last series' points, each with the colour set before it.
std::vector<std::pair<long, std::string>> legendTexts(const std::vector<GpiCall>& calls) {
  std::vector<std::pair<long, std::string>> out;
  long colour = 0;
  bool inLegend = false;
  for (const GpiCall& c : calls) {
    if (c.kind == GpiCall::Box && c.value == DRO_OUTLINE) inLegend = true;
    if (c.kind == GpiCall::Color) colour = c.value;
    if (inLegend && c.kind == GpiCall::Text) out.emplace_back(colour, c.text);
  }
  return out;
}

TEST(Legend, NamesEachDrawnSeriesInItsColour) {
  APlotRenderer r;
  load(r);
  r.checkCol(1);
  r.checkCol(2);
  r.checkCol(4);
  r.checkCol(3);  // the second set's abscissa: never drawn, never named
  legendOn(r, true);
  const std::vector<std::pair<long, std::string>> want{
      {CLR_BLUE, "pressure (first.dat)"}, {CLR_RED, "temperature (first.dat)"}, {CLR_PINK, "column 4 (second.dat)"}};
  EXPECT_EQ(legendTexts(pass(r)), want);
}

TEST(Legend, OneSetNamesNoFileAndHiddenColumnsAreLeftOut) {
  APlotRenderer r;
  load(r);
  r.initialize();
  ASSERT_TRUE(r.newBuffer());
  r.setSetFile(0, "first.dat");
  ASSERT_TRUE(r.appendPoint(0, 0, 0.0));
  ASSERT_TRUE(r.appendPoint(0, 1, 1.0));
  ASSERT_TRUE(r.appendPoint(0, 2, 2.0));
  r.endSet();
  r.uncheckCol(1);
  r.checkCol(2);
  legendOn(r, true);
  EXPECT_EQ(legendTexts(pass(r)), (std::vector<std::pair<long, std::string>>{{CLR_BLUE, "column 2"}}));
}

TEST(Legend, SitsAtTheTopRightBelowTheHeadingAndCutsLongNames) {
  APlotRenderer r;
  load(r);
  r.setColumnNames(0, {"", std::string(80, 'n'), "t"});
  r.checkCol(1);
  APlotSettings s;
  s.legend = true;
  s.title = "A title";
  s.yLabel = "volts";
  r.setPlotSettings(s);
  const std::vector<GpiCall> calls = pass(r);
  // The lowest baseline of the texts at the top, and the legend's box.
  std::int32_t lowestTop = 1000;
  POINTL lo{}, hi{};
  bool box = false;
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    if (calls[i].kind == GpiCall::Move && calls[i + 1].kind == GpiCall::Text &&
        (calls[i + 1].text == "A title" || calls[i + 1].text == "volts"))
      lowestTop = std::min(lowestTop, calls[i].pt.y);
    if (calls[i].kind == GpiCall::Move && calls[i + 1].kind == GpiCall::Box && calls[i + 1].value == DRO_OUTLINE) {
      lo = calls[i].pt;
      hi = calls[i + 1].pt;
      box = true;
    }
  }
  ASSERT_TRUE(box) << RecordingPresSpace::dump(calls);
  EXPECT_EQ(hi.x, 303) << "the right edge of the plot box";
  EXPECT_LT(hi.y, lowestTop - 2) << "the box reaches into the texts at the top";
  EXPECT_GT(lo.x, 4);
  const auto texts = legendTexts(calls);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].second, std::string(37, 'n') + "...");
  EXPECT_LE(lo.x + 3 + 12 + 3 + static_cast<std::int32_t>(texts[0].second.size()) * 6, hi.x);
}

TEST(Legend, OffByDefaultAndThePassIsAsBefore) {
  APlotRenderer with, without;
  load(with);
  load(without);
  with.checkCol(1);
  without.checkCol(1);
  EXPECT_FALSE(APlotSettings{}.legend);
  const std::vector<GpiCall> plain = pass(without);
  EXPECT_TRUE(legendTexts(plain).empty());
  legendOn(with, true);
  const std::vector<GpiCall> legend = pass(with);
  ASSERT_GT(legend.size(), plain.size());
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), legend.begin())) << "the legend comes after everything else";
}

TEST(Legend, TooSmallAPlotDrawsNone) {
  APlotRenderer r;
  load(r);
  r.checkCol(1);
  legendOn(r, true);
  r.setPlotSize({300, 20});
  EXPECT_TRUE(legendTexts(pass(r)).empty());
  r.setPlotSize({30, 200});
  EXPECT_TRUE(legendTexts(pass(r)).empty());
}

// Seventeen series with names of two or three characters: every one named,
// in the colours the pass draws them, the sixteenth and seventeenth in
// colours past the table's fifteen.
TEST(Legend, ShortNamesAndSeriesPastTheTableAreNamed) {
  APlotRenderer r;
  r.initialize();
  ASSERT_TRUE(r.newBuffer());
  std::vector<std::string> names{"x"};
  for (int c = 1; c <= 17; ++c) names.push_back("v" + std::to_string(c));
  for (int i = 0; i < 2; ++i)
    for (int c = 0; c <= 17; ++c) ASSERT_TRUE(r.appendPoint(i, c, c + i));
  r.endSet();
  r.setColumnNames(0, names);
  r.setPlotSize({300, 300});
  r.setRetracePauses(false);
  for (unsigned long c = 1; c <= 17; ++c) r.checkCol(c);
  legendOn(r, true);
  std::vector<std::pair<long, std::string>> want;
  for (int c = 1; c <= 17; ++c) want.emplace_back(c, names[static_cast<std::size_t>(c)]);
  EXPECT_EQ(legendTexts(pass(r)), want);
}

TEST(Legend, ACopyHasTheNamesAndTheSetting) {
  APlotRenderer r;
  load(r);
  r.checkCol(1);
  legendOn(r, true);
  APlotRenderer copy;
  copy.copyFrom(r);
  copy.setRetracePauses(false);
  r.initialize();  // the copy keeps its own
  EXPECT_EQ(legendTexts(pass(copy)), (std::vector<std::pair<long, std::string>>{{CLR_BLUE, "pressure (first.dat)"}}));
}

}  // namespace
