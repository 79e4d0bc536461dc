// Logarithmic axes in a pass: powers of ten evenly spaced, values at or below
// 0 left out with the line broken there, the heading's range that of the
// values above 0, and ticks on the powers of ten.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display_support.h"
#include "plot/plotsettings.h"

namespace {

using C = GpiCall;

// The calls after the box and the heading: the series' moves and lines.
std::vector<GpiCall> seriesCalls(const std::vector<GpiCall>& calls) {
  constexpr std::size_t kStart = 8;
  if (calls.size() < kStart) return {};
  return {calls.begin() + kStart, calls.end()};
}

class LogAxes : public ::testing::Test {
 protected:
  void SetUp() override {
    store.initialize();
    store.checkCol(1);
  }
  std::vector<GpiCall> pass(bool logX, bool logY) {
    APlotSettings s;
    s.x.logarithmic = logX;
    s.y.logarithmic = logY;
    store.setPlotSettings(s);
    record.clear();
    store.drawPass(&record);
    return record.calls();
  }
  RecordingPresSpace record;
  NotingRenderer store{&record};  // 101 x 51: 100 and 50 steps
};

// y from 1 to 1000 over 50 steps: a decade every 50/3 pixels; x linear 1 to
// 5, 25 pixels a unit. The row with y = 0 is left out and breaks the line.
TEST_F(LogAxes, ValuesAtOrBelowZeroBreakTheLine) {
  addSet(store, {{1, 1}, {2, 10}, {3, 0}, {4, 100}, {5, 1000}});
  const std::vector<GpiCall> calls = seriesCalls(pass(false, true));
  std::vector<GpiCall> lines;
  for (const GpiCall& c : calls)
    if (c.kind == GpiCall::Line) lines.push_back(c);
  EXPECT_EQ(lines, (std::vector<GpiCall>{C::line(4, 4), C::line(29, 20), C::line(104, 54)}))
      << RecordingPresSpace::dump(calls);
  // The pen is lifted from the point before the gap to the one after it.
  const auto after = std::find(calls.begin(), calls.end(), C::line(29, 20));
  ASSERT_NE(after, calls.end());
  ASSERT_NE(after + 1, calls.end());
  EXPECT_EQ(*(after + 1), C::move(79, 37)) << RecordingPresSpace::dump(calls);
}

TEST_F(LogAxes, HeadingShowsTheRangeAboveZero) {
  addSet(store, {{1, -4}, {2, 0.5}, {3, 0}, {4, 200}});
  const std::vector<GpiCall> calls = pass(false, true);
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(calls[7], C::chars(cHeading(0.5f, 200.0f)));
}

TEST_F(LogAxes, BothAxesLogarithmicDrawAPowerLawStraight) {
  // y = x^2 from 1 to 100: x 0..2 decades over 100 pixels, y 0..4 over 50.
  addSet(store, {{1, 1}, {10, 100}, {100, 10000}});
  std::vector<GpiCall> lines;
  for (const GpiCall& c : seriesCalls(pass(true, true)))
    if (c.kind == GpiCall::Line) lines.push_back(c);
  EXPECT_EQ(lines, (std::vector<GpiCall>{C::line(4, 4), C::line(54, 29), C::line(104, 54)}));
}

TEST_F(LogAxes, NothingAboveZeroDrawsNoLineAndNoError) {
  addSet(store, {{1, -1}, {2, 0}, {3, -5}});
  for (const GpiCall& c : seriesCalls(pass(false, true))) EXPECT_NE(c.kind, GpiCall::Line) << c.toString();
}

TEST_F(LogAxes, TicksOnThePowersOfTen) {
  store.setPlotSize({301, 201});
  addSet(store, {{1, 0.01}, {1000, 100}});
  APlotSettings s;
  s.x.logarithmic = true;
  s.y.logarithmic = true;
  s.ticks = true;
  store.setPlotSettings(s);
  record.clear();
  store.drawPass(&record);
  std::vector<std::string> texts;
  for (const GpiCall& c : record.calls())
    if (c.kind == GpiCall::Text) texts.push_back(c.text);
  for (const char* t : {"1", "10", "100", "1000", "0.1"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << "no tick number " << t;
  // Across: 1 at the first pixel, 10 a third of the way, 1000 at the last.
  EXPECT_NE(std::find(record.calls().begin(), record.calls().end(), C::move(104, 4)), record.calls().end());
}

}  // namespace
