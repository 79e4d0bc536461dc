// What the plot settings add to a pass: title and labels, fixed ranges that
// cut the series off at the box, tick marks with numbers. Without settings a
// pass draws what it always drew.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "display_support.h"
#include "platform/dos.h"
#include "platform/thread.h"
#include "plot/plotsettings.h"

namespace {

using namespace std::chrono_literals;
using C = GpiCall;
using Rows = std::vector<std::vector<double>>;

std::vector<GpiCall> passOf(NotingRenderer& store, RecordingPresSpace& record) {
  record.clear();
  store.drawPass(&record);
  return record.calls();
}

// The calls after the heading's text: what the settings added, then the series.
std::vector<GpiCall> afterHeading(const std::vector<GpiCall>& calls) {
  constexpr std::size_t kStart = 8;  // box, blue pen home, heading
  if (calls.size() < kStart) return {};
  return {calls.begin() + kStart, calls.end()};
}

// ---- Defaults

struct Fixture {
  const char* name;
  Rows rows;
  std::vector<unsigned long> columns;
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

const std::vector<Fixture> kFixtures = {
    {"OneSeries", {{0, 0}, {1, 10}, {2, 5}}, {1}},
    {"TwoSeries", {{0, 0, 10}, {2, 10, 0}, {3, 4, 4}}, {1, 2}},
    {"Sweep", {{0, 0}, {1, 2}, {2, 4}, {0, 6}, {1, 8}, {2, 10}}, {1}},
    {"Steps", {{0, 3}, {0.5, 3}, {0.5, 7}, {3, 7}, {3, -1}}, {1}},
};

class DefaultsTest : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override {
    for (NotingRenderer* r : {&plain, &reset, &fixed}) {
      r->initialize();
      addSet(*r, GetParam().rows);
      for (unsigned long c : GetParam().columns) r->checkCol(c);
    }
  }
  RecordingPresSpace record;
  NotingRenderer plain{&record}, reset{&record}, fixed{&record};
};

// Settings made and taken back leave no trace in the picture.
TEST_P(DefaultsTest, SettingsTakenBackDrawTheSameCalls) {
  const auto before = passOf(plain, record);
  APlotSettings s;
  s.title = "Title";
  s.xLabel = "x";
  s.yLabel = "y";
  s.x = {true, -1, 1};
  s.ticks = true;
  reset.setPlotSettings(s);
  passOf(reset, record);
  reset.setPlotSettings(APlotSettings{});
  EXPECT_EQ(passOf(reset, record), before) << record.dump();
}

// Fixed ranges equal to the data's own: nothing lies outside, so cutting
// the series at the box must change nothing either.
TEST_P(DefaultsTest, FixedRangesOfTheDataDrawLikeAutomaticOnes) {
  const auto automatic = passOf(plain, record);
  APlotSettings s;
  s.x = {true, double{fixed.MinX}, double{fixed.MaxX}};
  s.y = {true, double{fixed.MinY}, double{fixed.MaxY}};
  fixed.setPlotSettings(s);
  EXPECT_EQ(passOf(fixed, record), automatic) << record.dump();
}

INSTANTIATE_TEST_SUITE_P(Settings, DefaultsTest, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& row) { return std::string(row.param.name); });

// ---- Fixed ranges

struct ClipCase {
  const char* name;
  Rows rows;
  AAxisRange x, y;
  std::string heading;
  std::vector<GpiCall> series;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

// A plot of 101 x 51: x from pixel 4 to 104, y from 4 to 54.
TEST_P(ClipTest, SeriesIsCutAtTheBox) {
  const ClipCase& p = GetParam();
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  addSet(store, p.rows);
  store.checkCol(1);
  APlotSettings s;
  s.x = p.x;
  s.y = p.y;
  store.setPlotSettings(s);
  const auto calls = passOf(store, record);
  EXPECT_EQ(calls, concat(passStart(101, 51, p.heading), p.series)) << record.dump();
  for (const GpiCall& c : afterHeading(calls)) {
    if (c.kind != GpiCall::Line && c.kind != GpiCall::Move) continue;
    EXPECT_TRUE(c.pt.x >= 4 && c.pt.x <= 104 && c.pt.y >= 4 && c.pt.y <= 54) << c.toString();
  }
}

const AAxisRange kAuto{};

INSTANTIATE_TEST_SUITE_P(
    Settings, ClipTest,
    ::testing::Values(
        // The peak at 20 is above 0..10: the line leaves the top edge at x =
        // 0.5 and comes back at 1.5; the heading shows the range on show.
        ClipCase{"PeakAboveTheTop",
                 {{0, 0}, {1, 20}, {2, 0}},
                 kAuto,
                 {true, 0, 10},
                 "     0.00     10.00  ",
                 {C::move(4, 4), C::color(1), C::line(4, 4), C::line(29, 54), C::move(79, 54), C::line(104, 4)}},
        // Both ends left and right of 0.5..1.5: the first point gets no move.
        ClipCase{"EndsOutsideLeftAndRight",
                 {{0, 0}, {1, 10}, {2, 0}},
                 {true, 0.5, 1.5},
                 kAuto,
                 "     0.00     10.00  ",
                 {C::color(1), C::move(4, 29), C::line(54, 54), C::line(104, 29)}},
        // A segment wholly above the box draws nothing.
        ClipCase{"SegmentWhollyOutside",
                 {{0, 0}, {1, 20}, {2, 30}, {3, 0}},
                 kAuto,
                 {true, 0, 10},
                 "     0.00     10.00  ",
                 {C::move(4, 4), C::color(1), C::line(4, 4), C::line(20, 54), C::move(92, 54), C::line(104, 4)}},
        // Through the box from corner to corner, with both ranges fixed.
        ClipCase{"DiagonalThroughBothRanges",
                 {{-5, -5}, {15, 15}},
                 {true, 0, 10},
                 {true, 0, 10},
                 "     0.00     10.00  ",
                 {C::color(1), C::move(4, 4), C::line(104, 54)}},
        // A point right of the range, then a new sweep back at the left.
        ClipCase{"RetraceAfterAPointOutside",
                 {{0, 0}, {1, 5}, {3, 5}, {0, 10}},
                 {true, 0, 2},
                 kAuto,
                 "     0.00     10.00  ",
                 {C::move(4, 4), C::color(1), C::line(4, 4), C::line(54, 29), C::line(104, 29), C::move(4, 54),
                  C::note("pause")}},
        // A huge ordinate against a range of one: no overflow, the lines
        // still end on the top edge.
        ClipCase{"HugeValue",
                 {{0, 0}, {1, 3e38}, {2, 0.5}},
                 kAuto,
                 {true, 0, 1},
                 "     0.00      1.00  ",
                 {C::move(4, 4), C::color(1), C::line(4, 4), C::line(4, 54), C::move(104, 54), C::line(104, 29)}},
        // A missing number leaves a gap: no line to it or from it.
        ClipCase{"NotANumberLeavesAGap",
                 {{0, 0}, {1, std::numeric_limits<double>::quiet_NaN()}, {2, 10}, {3, 0}},
                 kAuto,
                 {true, 0, 10},
                 "     0.00     10.00  ",
                 {C::move(4, 4), C::color(1), C::line(4, 4), C::move(70, 54), C::line(104, 4)}},
        // A fixed vertical range below the data: every point is above it.
        ClipCase{"AllAbove",
                 {{0, 5}, {1, 6}},
                 kAuto,
                 {true, -2.5, 2.25},
                 "    -2.50      2.25  ",
                 {C::color(1)}}),
    [](const ::testing::TestParamInfo<ClipCase>& row) { return std::string(row.param.name); });

TEST(FixedRange, HeadingShowsTheFixedVerticalRangeWithNoData) {
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  APlotSettings s;
  s.y = {true, -1e6, 12345.678};
  store.setPlotSettings(s);
  EXPECT_EQ(passOf(store, record), passStart(101, 51, "-1000000.00  12345.68  ")) << record.dump();
}

// The heading a pass over two rows (y from -3 to 4) draws with these ranges.
GpiCall headingWith(const AAxisRange& x, const AAxisRange& y) {
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  addSet(store, {{0, -3}, {1, 4}});
  store.checkCol(1);
  APlotSettings s;
  s.x = x;
  s.y = y;
  store.setPlotSettings(s);
  const auto calls = passOf(store, record);
  return calls.size() >= 8 ? calls[7] : GpiCall{};
}

TEST(FixedRange, HeadingShowsEveryWideRange) {
  struct Wide {
    double lo, hi;
    const char* heading;
  };
  for (const Wide& w : {Wide{-1e61, 1e61, "-1.00e+61  1.00e+61  "}, Wide{-1e300, 1e300, "-1.00e+300 1.00e+300  "},
                        Wide{-1.5e15, 2.5e14, "-1.50e+15 250000000000000.00  "},
                        Wide{1e-300, 1.7976931348623157e308, "     0.00 1.80e+308  "}})
    EXPECT_EQ(headingWith({}, {true, w.lo, w.hi}), C::chars(w.heading)) << w.lo << ".." << w.hi;
}

TEST(FixedRange, HorizontalRangeAloneKeepsTheDataHeading) {
  EXPECT_EQ(headingWith({true, 0, 100}, {}), C::chars(cHeading(-3, 4)));
}

// ---- Title and labels

struct TextCase {
  const char* name;
  long w;
  std::string title, xLabel, yLabel;
  bool ticks;
  std::vector<GpiCall> added;  // what follows the heading (ticks not counted)
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextTest : public ::testing::TestWithParam<TextCase> {};

// A plot 101 high: the heading's line has its baseline at 86, the next lines
// at 74 and 62. Texts advance 6 pixels a character; the heading is 21 long.
TEST_P(TextTest, TextsArePlaced) {
  const TextCase& p = GetParam();
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  store.setPlotSize({p.w, 101});
  APlotSettings s;
  s.title = p.title;
  s.xLabel = p.xLabel;
  s.yLabel = p.yLabel;
  s.ticks = p.ticks;
  store.setPlotSettings(s);
  const auto calls = passOf(store, record);
  ASSERT_GE(calls.size(), 8u) << record.dump();
  EXPECT_EQ(std::vector<GpiCall>(calls.begin(), calls.begin() + 8), passStart(p.w, 101, cHeading(0, 0)));
  // An empty store has no range to put ticks on: only the texts follow.
  EXPECT_EQ(afterHeading(calls), p.added) << record.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TextTest,
    ::testing::Values(
        TextCase{"Nothing", 401, "", "", "", false, {}},
        // "Sales" is 29 pixels wide: centred in 401 it starts at 4 + 186.
        TextCase{"TitleBesideTheHeading", 401, "Sales", "", "", false, {C::move(190, 86), C::chars("Sales")}},
        // In 201 the centred title would run into the heading: a line lower.
        TextCase{"TitleBelowTheHeading", 201, "Sales", "", "", false, {C::move(90, 74), C::chars("Sales")}},
        TextCase{"AllThree",
                 401,
                 "Sales",
                 "Time",
                 "Volts",
                 false,
                 {C::move(190, 86), C::chars("Sales"), C::move(4, 74), C::chars("Volts"), C::move(193, 6),
                  C::chars("Time")}},
        TextCase{"LabelsOnlyWithTitlePushedDown",
                 201,
                 "Sales",
                 "",
                 "Volts",
                 false,
                 {C::move(90, 74), C::chars("Sales"), C::move(4, 62), C::chars("Volts")}},
        // With ticks the label along the bottom makes room for their numbers.
        TextCase{"LabelsBesideTicks",
                 401,
                 "",
                 "Time",
                 "Volts",
                 true,
                 {C::move(4, 74), C::chars("Volts"), C::move(193, 24), C::chars("Time")}},
        // Two bytes, one character: centred as one.
        TextCase{"CharactersNotBytes", 401, "\xc2\xb0""C", "", "", false,
                 {C::move(199, 86), C::chars("\xc2\xb0""C")}}),
    [](const ::testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

// ---- Ticks

struct Tick {
  std::int32_t at;    // pixel along the edge
  std::string label;  // empty: a mark without a number
  bool operator==(const Tick&) const = default;
};

void PrintTo(const Tick& t, std::ostream* os) { *os << t.at << " \"" << t.label << '"'; }

// Marks along the bottom (move (x, 4), line (x, 8)) and along the left
// (move (4, y), line (8, y)), each with the text drawn next after it, if any.
struct Ticks {
  std::vector<Tick> bottom, left;
};

Ticks ticksIn(const std::vector<GpiCall>& calls) {
  Ticks t;
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    const GpiCall &a = calls[i], &b = calls[i + 1];
    if (a.kind != GpiCall::Move || b.kind != GpiCall::Line) continue;
    std::string label;
    if (i + 3 < calls.size() && calls[i + 2].kind == GpiCall::Move && calls[i + 3].kind == GpiCall::Text)
      label = calls[i + 3].text;
    if (a.pt.y == 4 && b.pt == POINTL{a.pt.x, 8}) t.bottom.push_back({a.pt.x, label});
    if (a.pt.x == 4 && b.pt == POINTL{8, a.pt.y}) t.left.push_back({a.pt.y, label});
  }
  return t;
}

struct TickCase {
  const char* name;
  AAxisRange x, y;
  std::vector<Tick> bottom, left;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class TickTest : public ::testing::TestWithParam<TickCase> {};

// A plot of 201 x 101: 200 pixel steps across, 100 up. Numbers across need
// two characters of room beside them; numbers up need 16 pixels.
TEST_P(TickTest, MarksAndNumbersAtRoundSteps) {
  const TickCase& p = GetParam();
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  store.setPlotSize({201, 101});
  APlotSettings s;
  s.x = p.x;
  s.y = p.y;
  s.ticks = true;
  store.setPlotSettings(s);
  const Ticks t = ticksIn(passOf(store, record));
  EXPECT_EQ(t.bottom, p.bottom) << record.dump();
  EXPECT_EQ(t.left, p.left) << record.dump();
}

const AAxisRange kNone{};  // an empty store's range: nothing to mark

INSTANTIATE_TEST_SUITE_P(
    Settings, TickTest,
    ::testing::Values(
        // 20 pixels a unit: steps of 1 leave no room for "10", steps of 2 do.
        // Up, 10 pixels a unit: steps of 2. The numbers up stay clear of the
        // numbers along the bottom and of the heading.
        TickCase{"ZeroToTen",
                 {true, 0, 10},
                 {true, 0, 10},
                 {{4, "0"}, {44, "2"}, {84, "4"}, {124, "6"}, {164, "8"}, {204, "10"}},
                 {{4, ""}, {24, "2"}, {44, "4"}, {64, "6"}, {84, ""}, {104, ""}}},
        TickCase{"MinusOneToOne",
                 {true, -1, 1},
                 kNone,
                 {{4, "-1.0"}, {54, "-0.5"}, {104, "0.0"}, {154, "0.5"}, {204, "1.0"}},
                 {}},
        // The first and last ticks off the range's ends: 0.25 is not a step.
        TickCase{"OffTheEnds",
                 {true, 0.25, 4.75},
                 kNone,
                 {{37, "1"}, {81, "2"}, {126, "3"}, {170, "4"}},
                 {}},
        TickCase{"Thousandths",
                 {true, 0.001, 0.004},
                 kNone,
                 {{4, "0.001"}, {70, "0.002"}, {137, "0.003"}, {204, "0.004"}},
                 {}},
        TickCase{"LargeNumbersInScientificForm",
                 {true, 0, 5e8},
                 kNone,
                 {{4, "0"}, {84, "2e+08"}, {164, "4e+08"}},
                 {}},
        // Numbers so large against their range that no step can be told
        // from the next: no ticks, and the pass still ends.
        TickCase{"TooLargeForTheirRange", {true, 1e17, 1e17 + 1000}, kNone, {}, {}},
        TickCase{"NegativeRangeUp",
                 kNone,
                 {true, -700, -200},
                 {},
                 {{4, "-700"}, {24, "-600"}, {44, "-500"}, {64, "-400"}, {84, ""}, {104, ""}}}),
    [](const ::testing::TestParamInfo<TickCase>& row) { return std::string(row.param.name); });

TEST(Ticks, FollowTheDataWhenTheRangeIsAutomatic) {
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  store.setPlotSize({201, 101});
  addSet(store, {{0, 0}, {10, 10}});
  store.checkCol(1);
  APlotSettings s;
  s.ticks = true;
  store.setPlotSettings(s);
  const auto calls = passOf(store, record);
  const Ticks t = ticksIn(calls);
  const std::vector<Tick> bottom{{4, "0"}, {44, "2"}, {84, "4"}, {124, "6"}, {164, "8"}, {204, "10"}};
  EXPECT_EQ(t.bottom, bottom) << record.dump();
  EXPECT_EQ(t.left.size(), 6u) << record.dump();
  // Marks and numbers come before the series, so the data is drawn over them.
  ASSERT_GE(calls.size(), 4u);
  const std::vector<GpiCall> series{C::move(4, 4), C::color(1), C::line(4, 4), C::line(204, 104)};
  EXPECT_EQ(std::vector<GpiCall>(calls.end() - 4, calls.end()), series) << record.dump();
}

TEST(Ticks, NoneWhenSwitchedOff) {
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  store.setPlotSize({201, 101});
  APlotSettings s;
  s.x = {true, 0, 10};
  s.y = {true, 0, 10};
  store.setPlotSettings(s);
  const Ticks t = ticksIn(passOf(store, record));
  EXPECT_TRUE(t.bottom.empty());
  EXPECT_TRUE(t.left.empty());
}

// Numbers in ticks carry a decimal point in any locale.
TEST(Ticks, DecimalPointWhateverTheLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  store.setPlotSize({201, 101});
  APlotSettings s;
  s.x = {true, -1, 1};
  s.ticks = true;
  store.setPlotSettings(s);
  const Ticks t = ticksIn(passOf(store, record));
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_EQ(t.bottom.size(), 5u);
  EXPECT_EQ(t.bottom[1].label, "-0.5");
}

// ---- Copies and threads

TEST(Copy, DrawsLikeTheOriginalAndKeepsItsOwnData) {
  RecordingPresSpace record;
  NotingRenderer original(&record), copy(&record);
  original.initialize();
  original.setPlotSize({301, 151});
  addSet(original, {{0, 0, 5}, {1, 10, 0}, {2, 4, 4}});
  original.checkCol(2);
  APlotSettings s;
  s.title = "T";
  s.y = {true, 0, 8};
  s.ticks = true;
  original.setPlotSettings(s);
  copy.copyFrom(original);
  const auto expected = passOf(original, record);
  original.initialize();
  original.setPlotSettings(APlotSettings{});
  original.setPlotSize({50, 50});
  EXPECT_EQ(passOf(copy, record), expected) << record.dump();
}

// A copy for a picture, made by copying the values or by reading them where
// they are: the same pass as the original's, a logarithmic axis included
// (its extents come with the copy); the shared one takes no pool memory of
// its own and stores nothing.
TEST(Copy, CopiedOrSharedDrawsLikeTheOriginalOnALogarithmicAxis) {
  RecordingPresSpace record;
  NotingRenderer original(&record);
  original.setPlotSize({301, 151});
  addSet(original, {{1, 0.5, 5}, {10, 100, -3}, {100, 4, 4e3}});
  original.checkCol(1);
  original.checkCol(2);
  APlotSettings s;
  s.x = {false, 0, 0, true};
  s.y = {false, 0, 0, true};
  s.ticks = true;
  original.setPlotSettings(s);
  const auto expected = passOf(original, record);
  for (const bool share : {false, true}) {
    NotingRenderer copy(&record);
    copy.copyFrom(original, share);
    EXPECT_EQ(passOf(copy, record), expected) << (share ? "shared" : "copied") << record.dump();
    if (share) {
      EXPECT_EQ(copy.usedCells(), 0);
      EXPECT_FALSE(copy.appendPoint(3, 0, 7.0));
      EXPECT_EQ(original.valueAt(0, 2, 2), 4e3);
    }
  }
}

// The first thread changes the settings while passes run; every pass uses
// one set of them throughout, and the last pass the last set.
TEST(SettingsThread, PassesSeeWholeSettingsAndTheLatest) {
  RecordingPresSpace record;
  NotingRenderer store(&record);
  store.initialize();
  store.setPlotSize({201, 101});
  addSet(store, {{0, 0}, {10, 10}});
  store.checkCol(1);
  IThread thread;
  thread.start(std::make_shared<LoopFn>(store, &record));

  for (int i = 0; i < 200; ++i) {
    APlotSettings s;
    s.title = i % 2 ? "odd" : "even";
    s.xLabel = s.title;
    store.setPlotSettings(s);
    store.SetThreadMessage(TM_REDRAW);
  }
  // Wait until a pass has begun after the last request and finished.
  for (int spins = 0; spins < 2000 && store.GetThreadMessage() != TM_IDLE; ++spins) std::this_thread::sleep_for(1ms);
  const std::uint32_t seen = store.passes();
  store.SetThreadMessage(TM_REDRAW);
  store.waitForPasses(seen + 1);
  store.SetThreadMessage(TM_STOP);
  TID tid = thread.id();
  DosWaitThread(&tid, DCWW_WAIT);

  // Each pass (from one box to the next) draws a title and a label that agree.
  const auto calls = record.calls();
  std::string title, last;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind == GpiCall::Box) title.clear();
    if (calls[i].kind != GpiCall::Text || calls[i].text.find('.') != std::string::npos) continue;
    if (title.empty()) {
      title = calls[i].text;
    } else {
      EXPECT_EQ(calls[i].text, title) << "a pass mixed two settings";
    }
    last = calls[i].text;
  }
  EXPECT_EQ(last, "odd");
}

// ---- Numbers typed for a range

struct NumberCase {
  const char* text;
  std::optional<double> value;
};
// A case in test lists by the text it reads.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumberTest, ReadsWhatAPersonTypes) {
  const auto got = parseNumber(GetParam().text);
  ASSERT_EQ(got.has_value(), GetParam().value.has_value()) << GetParam().text;
  if (got) {
    EXPECT_EQ(*got, *GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, ParseNumberTest,
                         ::testing::Values(NumberCase{"1.5", 1.5}, NumberCase{"  -2e3 ", -2000.0}, NumberCase{"+4", 4.0},
                                           NumberCase{".25", 0.25}, NumberCase{"1,5", std::nullopt},
                                           NumberCase{"1.5x", std::nullopt}, NumberCase{"", std::nullopt},
                                           NumberCase{"+-1", std::nullopt}, NumberCase{"0x10", std::nullopt},
                                           NumberCase{"1 2", std::nullopt}));

struct RangeCase {
  const char* name;
  const char* lo;
  const char* hi;
  std::string problem;  // empty: accepted
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RangeProblemTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeProblemTest, RefusesWithOneSentence) {
  const RangeCase& p = GetParam();
  AAxisRange range{false, 7, 8};
  EXPECT_EQ(fixedRangeProblem("horizontal", p.lo, p.hi, range), p.problem);
  if (p.problem.empty()) {
    EXPECT_EQ(range, (AAxisRange{true, *parseNumber(p.lo), *parseNumber(p.hi)}));
  } else {
    EXPECT_EQ(range, (AAxisRange{false, 7, 8})) << "a refused range must change nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RangeProblemTest,
    ::testing::Values(
        RangeCase{"Accepted", "-1.5", "2e2", ""},
        RangeCase{"NotANumber", "abc", "10", "The lower end of the horizontal axis is not a number."},
        RangeCase{"DecimalComma", "0", "1,5",
                  "The upper end of the horizontal axis is not a number (use a point, not a comma, before the "
                  "decimals)."},
        RangeCase{"Empty", "", "1", "Type a number for the lower end of the horizontal axis."},
        RangeCase{"Infinite", "0", "inf", "The upper end of the horizontal axis must be a finite number."},
        RangeCase{"NotFinite", "nan", "1", "The lower end of the horizontal axis must be a finite number."},
        RangeCase{"OutOfRange", "1e999", "2",
                  "The lower end of the horizontal axis is outside the numbers Corvala can use."},
        RangeCase{"Equal", "5", "5", "The lower end of the horizontal axis must be below its upper end."},
        RangeCase{"Reversed", "10", "0", "The lower end of the horizontal axis must be below its upper end."},
        RangeCase{"TooWide", "-1.7e308", "1.7e308", "The range of the horizontal axis is too wide."}),
    [](const ::testing::TestParamInfo<RangeCase>& row) { return std::string(row.param.name); });

TEST(RangeProblem, PointIsTheSeparatorInAnyLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const auto point = parseNumber("1.5");
  const auto comma = parseNumber("1,5");
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_TRUE(point.has_value());
  EXPECT_EQ(*point, 1.5);
  EXPECT_FALSE(comma.has_value());
}

// Where a command line's range is cut in two: ".." always; else the colon
// with numbers, or times of one kind, on both sides; one colon whatever its
// ends (they are refused later with their own sentence).
TEST(SplitRange, AtDotsOrTheOneColonBetweenTwoValuesOfAKind) {
  struct Case {
    const char* text;
    const char* lo;  // null: not split
    const char* hi;
  } const cases[] = {
      {"0:10", "0", "10"},
      {"-2.5e3:1e-7", "-2.5e3", "1e-7"},
      {"1:2,5", "1", "2,5"},
      {"a:b", "a", "b"},
      {"2024-01-05:2024-01-06", "2024-01-05", "2024-01-06"},
      {"2024-01-05 13:00:2024-01-06", "2024-01-05 13:00", "2024-01-06"},
      {"2024-01-05T13:00:00Z:2024-01-06T01:30:00.25Z", "2024-01-05T13:00:00Z", "2024-01-06T01:30:00.25Z"},
      {"2024-01-05 13:00:00:2024-01-05 14:00", "2024-01-05 13:00:00", "2024-01-05 14:00"},
      {"13:00:14:30", "13:00", "14:30"},
      {"2024-01-05 13:00..2024-01-06", "2024-01-05 13:00", "2024-01-06"},
      {"13:00:00.5..14:00", "13:00:00.5", "14:00"},
      {"-5..1e3", "-5", "1e3"},
      {"1704434400..2024-01-06", "1704434400", "2024-01-06"},
      {"5", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"13:00:14", nullptr, nullptr},        // 13 to 00:14, or 13:00 to 14? neither kind on both sides
      {"00:00:00:00:00", nullptr, nullptr},  // 00:00 to 00:00:00 and 00:00:00 to 00:00 both read
  };
  for (const Case& c : cases) {
    std::string_view lo, hi;
    const bool split = splitRange(c.text, lo, hi);
    EXPECT_EQ(split, c.lo != nullptr) << c.text;
    if (!split || !c.lo) continue;
    EXPECT_EQ(lo, c.lo) << c.text;
    EXPECT_EQ(hi, c.hi) << c.text;
  }
}

TEST(FormatNumber, ReadsBackTheSame) {
  for (const double v : {0.0, -2.5, 1e-7, 123456789.125, 0.1, 3.4e38}) {
    const std::string text = formatNumber(v);
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(parseNumber(text), v) << text;
  }
}

}  // namespace
