// The rolling window: rows past its capacity drop the oldest, the pool's
// part in use stays flat, the extents are those of the rows held (and of the
// sets before), and what reads the store (values, names, the saved text)
// sees just the rows held, also after the ring has wrapped.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/datafiles.h"
#include "plot/plotstore.h"
#include "plot/plotview.h"
#include "plot/rolling.h"

namespace {

using Kind = ARollingChoice::Kind;

// A store whose last set is filled through the ring.
struct Ring {
  explicit Ring(ARollingChoice choice, std::int64_t pool = 100000) : store(pool) {
    store.initialize();
    rows.choose(choice);
  }
  void begin() {
    EXPECT_TRUE(store.newBuffer());
    set = store.NumBuf - 1;
    rows.restart(store, set);
  }
  bool add(std::vector<double> values) {
    const bool ok = rows.append(store, set, values.data(), values.size());
    store.endSet();
    rows.settle(store, set);
    return ok;
  }
  int held() const { return store.Buf[set].maxRow; }

  APlotStore store;
  ARollingRows rows;
  int set = 0;
};

TEST(Rolling, RowsPastTheCapacityDropTheOldestAndThePoolStaysFlat) {
  Ring ring({Kind::lastRows, 50, 0.0});
  ring.begin();
  std::int64_t usedAt1000 = 0;
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(ring.add({double(i), double(i % 7), -double(i)})) << i;
    if (i == 1000) usedAt1000 = ring.store.usedCells();
  }
  ASSERT_EQ(ring.held(), 50);
  for (int r = 0; r < 50; ++r) {
    ASSERT_EQ(ring.store.valueAt(0, r, 0), 19950.0 + r) << r;
    ASSERT_EQ(ring.store.valueAt(0, r, 2), -(19950.0 + r)) << r;
  }
  EXPECT_EQ(ring.rows.dropped(), 19950);
  // Held rows and the room behind them at most half again as much.
  EXPECT_LE(ring.store.usedCells(), 3 * 75 + 3);
  EXPECT_EQ(ring.store.usedCells(), usedAt1000) << "the pool's part in use grew";
  EXPECT_EQ(ring.store.MinX, 19950.0);
  EXPECT_EQ(ring.store.MaxX, 19999.0);
  EXPECT_EQ(ring.store.MinY, -19999.0);
  EXPECT_EQ(ring.store.MaxY, 6.0);
}

// The extreme of the rows held, not of all the rows seen: a spike goes
// out of the extents once its row has left the window.
TEST(Rolling, ExtentsAreThoseOfTheRowsHeldAndOfTheSetsBefore) {
  Ring ring({Kind::lastRows, 10, 0.0});
  ASSERT_TRUE(ring.store.newBuffer());  // a set before, read whole
  ASSERT_TRUE(ring.store.appendRow(0, std::vector<double>{-5.0, 2.0}.data(), 2));
  ASSERT_TRUE(ring.store.appendRow(1, std::vector<double>{-4.0, 3.0}.data(), 2));
  ring.store.endSet();
  ring.begin();
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(ring.add({double(i), i == 25 ? 1000.0 : 10.0 + i % 3}));
  EXPECT_EQ(ring.store.MaxY, 1000.0) << "the spike is still held";
  for (int i = 30; i < 40; ++i) ASSERT_TRUE(ring.add({double(i), 10.0 + i % 3}));
  EXPECT_EQ(ring.store.MaxY, 12.0) << "a dropped row's value still in the extents";
  EXPECT_EQ(ring.store.MinY, 2.0) << "the set before left out";
  EXPECT_EQ(ring.store.MinX, -5.0);
  EXPECT_EQ(ring.store.MaxX, 39.0);
  EXPECT_EQ(ring.store.valueAt(0, 1, 1), 3.0) << "the set before was moved";
}

// What a logarithmic axis shows over the ring: the values above 0 among
// the rows held, not among all rows ever read; none once only values at or
// below 0 are held.
TEST(Rolling, PositiveExtentsAreThoseOfTheRowsHeld) {
  Ring ring({Kind::lastRows, 10, 0.0});
  ring.begin();
  // Early rows reach far (1e-3 and 1e6), the later ones 1 to 3 only.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(ring.add({i == 0 ? 1e-3 : double(i), i == 5 ? 1e6 : 2.0, i == 3 ? 1e-4 : -1.0}));
  double lo = 0.0, hi = 0.0;
  ASSERT_TRUE(ring.store.positiveExtent(false, lo, hi));
  EXPECT_EQ(lo, 1e-4);
  EXPECT_EQ(hi, 1e6);
  for (int i = 10; i < 30; ++i) ASSERT_TRUE(ring.add({double(i), 1.0 + i % 3, -1.0}));
  ASSERT_TRUE(ring.store.positiveExtent(true, lo, hi));
  EXPECT_EQ(lo, 20.0) << "a dropped row's abscissa still in the positive extents";
  EXPECT_EQ(hi, 29.0);
  ASSERT_TRUE(ring.store.positiveExtent(false, lo, hi));
  EXPECT_EQ(lo, 1.0) << "a dropped row's ordinate still in the positive extents";
  EXPECT_EQ(hi, 3.0);
  const AAxisRange shown = shownRange({false, 0.0, 0.0, true}, ring.store, false);
  EXPECT_EQ(shown.lo, 1.0);
  EXPECT_EQ(shown.hi, 3.0);
  for (int i = 30; i < 40; ++i) ASSERT_TRUE(ring.add({-double(i), 0.0, -2.0}));
  EXPECT_FALSE(ring.store.positiveExtent(false, lo, hi)) << lo << " " << hi;
  EXPECT_FALSE(ring.store.positiveExtent(true, lo, hi)) << lo << " " << hi;
}

TEST(Rolling, ASpanHoldsTheRowsWithinItOfTheNewest) {
  Ring ring({Kind::lastSpan, 0, 10.0});
  ring.begin();
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(ring.add({i * 0.5, 1.0}));
  // 499.5 back to 489.5, both ends held.
  ASSERT_EQ(ring.held(), 21);
  EXPECT_EQ(ring.store.valueAt(0, 0, 0), 489.5);
  EXPECT_EQ(ring.store.MinX, 489.5);
  // A jump far ahead leaves the newest row alone.
  ASSERT_TRUE(ring.add({1e6, 2.0}));
  EXPECT_EQ(ring.held(), 1);
  EXPECT_EQ(ring.store.MinX, 1e6);
}

// A row wider than the rest widens the whole ring; cells the older rows
// lack are gaps and count in no extent, as in any set.
TEST(Rolling, AWiderRowWidensTheRowsHeld) {
  Ring ring({Kind::lastRows, 4, 0.0});
  ring.begin();
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(ring.add({double(i), 5.0}));
  ASSERT_TRUE(ring.add({9.0, 5.0, 7.0}));
  ASSERT_EQ(ring.held(), 4);
  EXPECT_EQ(ring.store.Buf[0].maxCol, 3);
  EXPECT_EQ(ring.store.valueAt(0, 0, 0), 6.0);
  EXPECT_TRUE(std::isnan(ring.store.valueAt(0, 0, 2)));
  EXPECT_EQ(ring.store.valueAt(0, 3, 2), 7.0);
  EXPECT_EQ(ring.store.MinY, 5.0);
  EXPECT_EQ(ring.store.MaxY, 7.0);
}

// Save As writes the rows held, once the ring has wrapped many times; the
// names stay.
TEST(Rolling, TheSavedTextIsTheRowsHeld) {
  Ring ring({Kind::lastRows, 3, 0.0});
  ring.begin();
  ring.store.setColumnNames(0, {"t", "v"});
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(ring.add({double(i), i * 2.0}));
  std::string text;
  ASSERT_TRUE(datafile::writeText(ring.store, [&](std::string_view part) {
    text += part;
    return true;
  }));
  EXPECT_EQ(text.substr(text.find('\n') + 1), "\t997.000000\t1994.000000\n\t998.000000\t1996.000000\n\t999.000000\t1998.000000")
      << text;
  EXPECT_EQ(ring.store.columnName(0, 1), "v");
}

TEST(Rolling, APoolTooSmallForTheRingSaysSo) {
  Ring ring({Kind::lastRows, 1000, 0.0}, 100);
  ring.begin();
  int added = 0;
  while (added < 200 && ring.add({double(added), 1.0})) ++added;
  EXPECT_EQ(added, 50) << "the rows fitting the pool";
}

// A choice made while following: the rows read so far go into the ring at
// once, as if they had come through it, and later rows go on through it.
TEST(Rolling, RowsHeldBeforeTheChoiceGoIntoTheRing) {
  struct Case {
    const char* what;
    ARollingChoice choice;
    int held;           // rows kept of the 100 read before
    double firstX;      // the oldest kept
  };
  for (const Case& c : {Case{"last rows", {Kind::lastRows, 30, 0.0}, 30, 70.0},
                        Case{"more rows than read", {Kind::lastRows, 500, 0.0}, 100, 0.0},
                        Case{"last span", {Kind::lastSpan, 0, 9.5}, 10, 90.0}}) {
    SCOPED_TRACE(c.what);
    Ring ring({Kind::everything, 0, 0.0}, 1000);
    ring.begin();
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(ring.add({double(i), i < 50 ? 1000.0 : double(i % 5)}));
    const std::int64_t usedBefore = ring.store.usedCells();
    ring.rows.choose(c.choice);
    ring.rows.hold(ring.store, ring.set);
    ASSERT_EQ(ring.held(), c.held);
    EXPECT_EQ(ring.store.valueAt(0, 0, 0), c.firstX);
    EXPECT_EQ(ring.store.valueAt(0, c.held - 1, 0), 99.0);
    EXPECT_EQ(ring.store.MinX, c.firstX);
    EXPECT_EQ(ring.store.MaxY, c.held == 100 ? 1000.0 : 4.0) << "the dropped rows' values still in the extents";
    EXPECT_EQ(ring.rows.dropped(), 100 - c.held);
    // The 900 rows more fit a pool of 1000 values only in a ring that
    // reuses the room of the rows dropped.
    for (int i = 100; i < 1000 && c.held < 100; ++i) ASSERT_TRUE(ring.add({double(i), 1.0})) << i;
    if (c.held < 100) {
      EXPECT_EQ(ring.held(), c.held);
      EXPECT_EQ(ring.store.valueAt(0, c.held - 1, 0), 999.0);
      EXPECT_LE(ring.store.usedCells(), usedBefore);
    }
  }
}

TEST(Rolling, ChoicesAreKeptAsWordsAndReadBack) {
  for (const ARollingChoice& c : {ARollingChoice{}, ARollingChoice{Kind::lastRows, 1000, 0.0},
                                  ARollingChoice{Kind::lastSpan, 0, 600.0}, ARollingChoice{Kind::lastSpan, 0, 0.25}}) {
    const std::optional<ARollingChoice> back = rollingFromWord(rollingWord(c));
    ASSERT_TRUE(back) << rollingWord(c);
    EXPECT_EQ(*back, c) << rollingWord(c);
  }
  EXPECT_EQ(rollingWord({Kind::lastSpan, 0, 600.0}), "span 10m");
  for (const char* bad : {"", "rows", "rows 0", "rows -5", "rows 1e3", "span", "span 0", "span 10x", "all", "Rows 10"})
    EXPECT_FALSE(rollingFromWord(bad)) << bad;
}

TEST(Rolling, SpansAreReadWithTheirUnits) {
  struct Case {
    const char* text;
    bool ok;
    double span;
  };
  for (const Case& c : {Case{"90s", true, 90}, Case{"10m", true, 600}, Case{"2h", true, 7200}, Case{"1d", true, 86400},
                        Case{"0.5", true, 0.5}, Case{"250", true, 250}, Case{"1.5h", true, 5400}, Case{"0", false, 0},
                        Case{"-3m", false, 0}, Case{"10x", false, 0}, Case{"m", false, 0}, Case{"", false, 0},
                        Case{"10mm", false, 0}}) {
    double span = -1.0;
    EXPECT_EQ(parseSpan(c.text, span), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(span, c.span) << c.text;
      double back = 0.0;
      EXPECT_TRUE(parseSpan(spanText(span), back)) << spanText(span);
      EXPECT_EQ(back, span) << spanText(span);
    }
  }
}

}  // namespace
