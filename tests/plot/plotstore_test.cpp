// The plot data store: extents, addresses in the pool, ragged rows, data-set
// records, visibility flags and the walk the writer uses.
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <cmath>

#include <gtest/gtest.h>

#include "datafiles_support.h"
#include "plot/plotstore.h"

namespace {

using namespace testing_support;

// ---------------------------------------------------------------- extents

struct ExtentCase {
  std::string name;
  // One table for each data set, in storing order. The first cell of a row is its abscissa, the
  // cells after it are ordinates.
  std::vector<Table> sets;
  // An axis that got no value is expected to read 0 to 0, as SingleAbscissa does for Y.
  double minX, maxX, minY, maxY;
};
// A case in test lists by its name.
void PrintTo(const ExtentCase& c, std::ostream* os) { *os << c.name; }

class Extents : public ::testing::TestWithParam<ExtentCase> {};

// The extents are compared exactly because they are copies of stored values, not results of
// arithmetic.
TEST_P(Extents, CoverExactlyTheValuesStored) {
  const ExtentCase& c = GetParam();
  APlotStore store;
  store.initialize();
  fill(store, c.sets);
  EXPECT_EQ(store.MinX, c.minX);
  EXPECT_EQ(store.MaxX, c.maxX);
  EXPECT_EQ(store.MinY, c.minY);
  EXPECT_EQ(store.MaxY, c.maxY);
}

// The cases far from zero show that the extents begin with the first value stored and not with a
// fixed start. In AllBelowMinusAMillion the abscissae are -2e6 and -5e6, so MaxX must be -2e6; a
// maximum begun at 0 would stay at 0.
INSTANTIATE_TEST_SUITE_P(
    Store, Extents,
    ::testing::Values(
        ExtentCase{"NothingStored", {}, 0, 0, 0, 0},
        ExtentCase{"EmptySet", {{}}, 0, 0, 0, 0},
        ExtentCase{"SingleAbscissa", {{{5}}}, 5, 5, 0, 0},
        ExtentCase{"OnlyAbscissae", {{{3}, {-1}, {2}}}, -1, 3, 0, 0},
        ExtentCase{"UnixTimestamps", {{{1.7e9, 10}, {1.7000002e9, 20}}}, 1.7e9, 1.7000002e9, 10, 20},
        ExtentCase{"AllBelowMinusAMillion", {{{-2e6, -3e6}, {-5e6, -4e6}}}, -5e6, -2e6, -4e6, -3e6},
        ExtentCase{"AboveAMillionFirstValue", {{{2e6, 1}}}, 2e6, 2e6, 1, 1},
        ExtentCase{"EmptyFirstSetThenImport", {{}, {{1, 2}, {3, 4}}}, 1, 3, 2, 4},
        ExtentCase{"LaterSetOrdinatesWidenY", {{{0, 1}, {10, 2}}, {{5, 1.5, 100}}}, 0, 10, 1, 100},
        ExtentCase{"LaterSetAbscissaWidensX", {{{0, 1}}, {{-50, 1}}}, -50, 0, 1, 1},
        ExtentCase{"RaggedRows", {{{1, 9}, {2, -9, 4}}}, 1, 2, -9, 9}),
    CaseName());

// Each axis starts on its own first value. The 0 in MinX and MaxX before any abscissa is a
// placeholder, so the 40 stored afterwards must give 40 to 40 and not 0 to 40.
TEST(Store, OrdinateBeforeAnyAbscissaSetsOnlyTheOrdinateRange) {
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  ASSERT_TRUE(store.appendPoint(0, 1, 7));
  EXPECT_EQ(store.MinY, 7);
  EXPECT_EQ(store.MaxY, 7);
  EXPECT_EQ(store.MinX, 0);
  EXPECT_EQ(store.MaxX, 0);
  ASSERT_TRUE(store.appendPoint(0, 0, 40));
  EXPECT_EQ(store.MinX, 40);
  EXPECT_EQ(store.MaxX, 40);
}

// The first fill spans -100 to 100, which would swallow the 3 and 4 of the second fill if
// initialize left the old extents in force.
TEST(Store, InitializeStartsTheExtentsAfresh) {
  APlotStore store;
  store.initialize();
  fill(store, {{{-100, -100}, {100, 100}}});
  store.initialize();
  EXPECT_EQ(store.MinX, 0);
  EXPECT_EQ(store.MaxY, 0);
  fill(store, {{{3, 4}}});
  EXPECT_EQ(store.MinX, 3);
  EXPECT_EQ(store.MaxX, 3);
  EXPECT_EQ(store.MinY, 4);
  EXPECT_EQ(store.MaxY, 4);
}

// ---------------------------------------------------------- pool addresses

struct AddressCase {
  std::string name;
  int rowsBefore;  // rows of one column stored first
  int row, col;
  // Whether appendPoint is expected to accept the value at row, col.
  bool stored;
};
// A case in test lists by its name.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class Addresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, AreFullWidthAndARefusedValueChangesNothing) {
  const AddressCase& c = GetParam();
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  for (int r = 0; r < c.rowsBefore; ++r) ASSERT_TRUE(store.appendPoint(r, 0, static_cast<double>(r)));
  // The state before the append under test. A refused value has to leave the counts, the extents
  // and the pool as they are here, so the address must be checked before anything is written or
  // widened.
  const int rows = store.Buf[0].maxRow, cols = store.Buf[0].maxCol;
  const double minX = store.MinX, maxX = store.MaxX, minY = store.MinY, maxY = store.MaxY;
  const std::vector<double> before = pool(store);

  EXPECT_EQ(store.appendPoint(c.row, c.col, 12345.0), c.stored);
  if (c.stored) {
    EXPECT_EQ(store.valueAt(0, c.row, c.col), 12345.0);
    // maxRow and maxCol are counts, so they lie at least one above the highest index stored.
    EXPECT_GT(store.Buf[0].maxRow, c.row);
    EXPECT_GT(store.Buf[0].maxCol, c.col);
    // An accepted value changes the counts and the extents, so the comparisons with the earlier
    // state below hold for refused ones only.
    return;
  }
  EXPECT_EQ(store.Buf[0].maxRow, rows);
  EXPECT_EQ(store.Buf[0].maxCol, cols);
  EXPECT_EQ(store.MinX, minX);
  EXPECT_EQ(store.MaxX, maxX);
  EXPECT_EQ(store.MinY, minY);
  EXPECT_EQ(store.MaxY, maxY);
  EXPECT_EQ(pool(store), before);
}

// Cases in terms of the pool size, so a build with a larger pool checks the same edges.
constexpr int kP = static_cast<int>(APlotStore::kPool);
// Past the pool, but a 16-bit address would wrap back to 5, inside it.
constexpr int kWraps16 = (kP + 65535) / 65536 * 65536 + 5;
// With the pool divisible by 4, kP/4 rows of four columns end exactly on its last cell: 4 * (kP/4
// - 1) + 3 = kP - 1. A remainder would leave cells over and move the edge away from the case that
// tests it.
static_assert(kP % 4 == 0, "the stride cases below assume a pool divisible by 4");

// A cell's address is row * stride + column, and a new column raises the stride first. Column 4 in
// row kP/4 - 1 gives 5 * (kP/4 - 1) + 4 = 5 * kP/4 - 1, past the pool. The INT_MAX cases need
// arithmetic wider than int: for column INT_MAX even the width, column + 1, does not fit in one.
INSTANTIATE_TEST_SUITE_P(
    Store, Addresses,
    ::testing::Values(AddressCase{"LastCellOfRow0", 0, 0, kP - 1, true},
                      AddressCase{"PastThePoolInRow0", 0, 0, kP, false},
                      AddressCase{"LastRow", 0, kP - 1, 0, true},
                      AddressCase{"FirstRowPastThePool", 0, kP, 0, false},
                      AddressCase{"WouldWrapIn16Bits", 0, kWraps16, 0, false},
                      AddressCase{"ColumnWouldWrapIn16Bits", 0, 0, kWraps16, false},
                      AddressCase{"LargestRow", 0, INT_MAX, 0, false},
                      AddressCase{"LargestColumn", 0, 0, INT_MAX, false},
                      AddressCase{"LargestBoth", 0, INT_MAX, INT_MAX, false},
                      AddressCase{"NegativeRow", 0, -1, 0, false},
                      AddressCase{"NegativeColumn", 0, 0, -1, false},
                      // kP/4 one-column rows widened to 5 columns no longer fit; to 4 they just do.
                      AddressCase{"StrideTimesRowPastThePool", kP / 4, kP / 4 - 1, 4, false},
                      AddressCase{"StrideTimesRowInThePool", kP / 4, kP / 4 - 1, 3, true}),
    CaseName());

// There is no current set until newBuffer has been called, so the value has nowhere to go. The
// unused first record must not pick up a row either.
TEST(Store, AppendBeforeAnySetIsRefused) {
  APlotStore store;
  store.initialize();
  EXPECT_FALSE(store.appendPoint(0, 0, 1.0));
  EXPECT_EQ(store.NumBuf, 0);
  EXPECT_EQ(store.Buf[0].maxRow, 0);
  EXPECT_EQ(store.MaxX, 0.0);
}

TEST(Store, SecondSetBeginsAfterTheFirstAndRefusesPastThePool) {
  APlotStore store;
  store.initialize();
  fill(store, {{{1, 2, 3}, {4, 5, 6}}});
  ASSERT_TRUE(store.newBuffer());
  // Two rows of three columns take cells 0 to 5, so the second set begins at 6. StartCol counts
  // columns across the sets in the same way: the first set has 0 to 2.
  EXPECT_EQ(store.Buf[1].StartBuf, 6);
  EXPECT_EQ(store.Buf[1].StartCol, 3);
  // Cell 6 + (kP - 7) = kP - 1. One column further would be address kP, and the refusal must leave
  // maxCol at the kP - 6 reached here.
  EXPECT_TRUE(store.appendPoint(0, kP - 7, 1.0));  // the pool's last cell
  EXPECT_FALSE(store.appendPoint(0, kP - 6, 1.0));
  EXPECT_EQ(store.Buf[1].maxCol, kP - 6);
}

// -------------------------------------------------------------- ragged rows

TEST(Store, AWiderRowKeepsEarlierRowsAndGivesThemGaps) {
  APlotStore store;
  store.initialize();
  fill(store, {{{1, 2}, {3, 4, 5}, {6}}});
  // Gaps are NaN, which == does not match even with itself, so whole tables are compared with
  // sameBits.
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 2, kGap}, {3, 4, 5}, {6, kGap, kGap}}))
      << show(tableOf(store, 0));
}

TEST(Store, AShortLastRowIsNotSharedWithTheNextSet) {
  APlotStore store;
  store.initialize();
  fill(store, {{{1, 2, 3}, {4, 5}}, {{7, 8}, {9, 10}}});
  // The first set was given five values but owns 2 * 3 = 6 cells. Starting the next set at 5 would
  // put its 7 where the gap of the short row belongs.
  EXPECT_EQ(store.Buf[1].StartBuf, 6);
  EXPECT_EQ(store.Buf[1].StartCol, 3);
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 2, 3}, {4, 5, kGap}})) << show(tableOf(store, 0));
  EXPECT_PRED2(sameBits, tableOf(store, 1), (Table{{7, 8}, {9, 10}})) << show(tableOf(store, 1));
}

TEST(Store, NoValueOfAnEarlierFileReadsBackInANewSet) {
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  // Fills the whole pool with 9.0, so that any cell the next set skips without marking it as a gap
  // would show up as a 9.0 below.
  for (int i = 0; i < kP; ++i) ASSERT_TRUE(store.appendPoint(i, 0, 9.0));
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  ASSERT_TRUE(store.appendPoint(0, 0, 1));
  ASSERT_TRUE(store.appendPoint(2, 0, 3));  // row 1 is skipped
  // Widening has to give the new column a gap in the rows before it, including row 1, which was
  // never written at all.
  ASSERT_TRUE(store.appendPoint(2, 1, 4));  // and the stride grows
  ASSERT_TRUE(store.appendPoint(4, 2, 5));  // row 3 skipped, stride grows again
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, kGap, kGap}, {kGap, kGap, kGap}, {3, 4, kGap}, {kGap, kGap, kGap}, {kGap, kGap, 5}}))
      << show(tableOf(store, 0));
}

TEST(Store, AWideningThatWouldNotFitIsRefusedAndKeepsTheSet) {
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  // With two columns the last of these rows, row kP/2, would begin at 2 * (kP/2) = kP, the first
  // address past the pool.
  for (int r = 0; r < kP / 2 + 1; ++r) ASSERT_TRUE(store.appendPoint(r, 0, static_cast<double>(r)));
  const std::vector<double> before = pool(store);
  // Two columns would need one cell more than the pool for the rows already stored.
  EXPECT_FALSE(store.appendPoint(0, 1, -1.0));
  EXPECT_EQ(store.Buf[0].maxCol, 1);
  EXPECT_EQ(store.Buf[0].maxRow, kP / 2 + 1);
  EXPECT_EQ(pool(store), before);
  // The only ordinate offered was the refused -1.0. Had it counted, it would have been the first
  // one and MaxY would be -1.
  EXPECT_EQ(store.MaxY, 0.0);
}

TEST(Store, AWideningThatFitsMovesEveryRow) {
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  for (int r = 0; r < 2000; ++r) ASSERT_TRUE(store.appendPoint(r, 0, static_cast<double>(r)));
  // Every row but the first now starts at a higher address than before. Rows moved in the wrong
  // order would overwrite ones still to be moved, which is why each of the 2000 is read back
  // below.
  ASSERT_TRUE(store.appendPoint(0, 1, -1.0));
  EXPECT_EQ(store.Buf[0].maxCol, 2);
  for (int r = 0; r < 2000; ++r) {
    ASSERT_EQ(store.valueAt(0, r, 0), static_cast<double>(r)) << "row " << r;
    if (r == 0) ASSERT_EQ(store.valueAt(0, r, 1), -1.0);
    else ASSERT_TRUE(std::isnan(store.valueAt(0, r, 1))) << "row " << r;
  }
}

// ---------------------------------------------------------- set records

TEST(Store, AnEmptySetPassesItsStartOn) {
  APlotStore store;
  store.initialize();
  fill(store, {{{1, 2}}, {}, {{3}}});
  EXPECT_EQ(store.NumBuf, 3);
  EXPECT_EQ(store.Buf[1].maxRow, 0);
  EXPECT_EQ(store.Buf[1].maxCol, 0);
  // The first set takes two cells and two columns. The empty one adds nothing to either, so the
  // set after it has the same StartBuf and StartCol.
  EXPECT_EQ(store.Buf[1].StartBuf, 2);
  EXPECT_EQ(store.Buf[2].StartBuf, 2);
  EXPECT_EQ(store.Buf[1].StartCol, 2);
  EXPECT_EQ(store.Buf[2].StartCol, 2);
  EXPECT_EQ(store.globalColumns(), 3);
}

TEST(Store, AnEleventhSetIsRefusedAndChangesNothing) {
  APlotStore store;
  store.initialize();
  // Ten sets are all the records there are. The refused eleventh must also leave the tenth as the
  // current set, or the append at the end would go astray.
  for (int k = 0; k < 10; ++k) {
    ASSERT_TRUE(store.newBuffer());
    ASSERT_TRUE(store.appendPoint(0, 0, static_cast<double>(k)));
  }
  const int start = store.Buf[9].StartBuf, startCol = store.Buf[9].StartCol;
  EXPECT_FALSE(store.newBuffer());
  EXPECT_EQ(store.NumBuf, 10);
  EXPECT_EQ(store.Buf[9].StartBuf, start);
  EXPECT_EQ(store.Buf[9].StartCol, startCol);
  EXPECT_EQ(store.Buf[9].maxRow, 1);
  // Values still go to the tenth set.
  EXPECT_TRUE(store.appendPoint(1, 0, 42.0));
  EXPECT_EQ(store.valueAt(9, 1, 0), 42.0);
}

TEST(Store, InitializeEmptiesTheSetsButKeepsTheFlags) {
  APlotStore store;
  store.initialize();
  // The flags belong to what the user has chosen to see and not to the data, so they must outlast
  // initialize, while the set records go back to zero.
  store.checkCol(1);
  store.checkCol(14);
  fill(store, {{{1, 2}}, {{3}}});
  EXPECT_TRUE(store.initialize());
  EXPECT_EQ(store.NumBuf, 0);
  for (const auto& b : store.Buf) {
    EXPECT_EQ(b.maxRow, 0);
    EXPECT_EQ(b.maxCol, 0);
    EXPECT_EQ(b.StartBuf, 0);
  }
  EXPECT_TRUE(store.checked[1]);
  EXPECT_TRUE(store.checked[14]);
  EXPECT_FALSE(store.checked[0]);
  ASSERT_TRUE(store.newBuffer());
  EXPECT_EQ(store.Buf[0].StartBuf, 0);
  EXPECT_EQ(store.Buf[0].StartCol, 0);
}

// ------------------------------------------------------------------ flags

TEST(Store, FlagsOutsideTheTableAreIgnored) {
  APlotStore store;
  // Index 14 is the last flag in the table; 15, in the second loop, is the first one past it.
  for (unsigned long id : {0ul, 5ul, 14ul}) {
    store.checkCol(id);
    EXPECT_TRUE(store.checked[id]) << id;
    store.uncheckCol(id);
    EXPECT_FALSE(store.checked[id]) << id;
  }
  // Out of range: nothing happens (the sanitizers catch a write past the table).
  for (unsigned long id : {15ul, 16ul, 1000ul, ULONG_MAX}) {
    store.checkCol(id);
    store.uncheckCol(id);
  }
  for (int i = 0; i < APlotStore::kFlags; ++i) EXPECT_FALSE(store.checked[i]) << i;
}

// ------------------------------------------------------------------- walk

struct Step {
  // The column counts across all sets, not within one. In the first walk case below, column 2 is
  // the first column of set 1, because set 0 has two.
  int buf, row, col;
  double val;
  bool operator==(const Step&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "(set " << s.buf << " row " << s.row << " col " << s.col << " = " << s.val << ")";
}

// A gap as the walk shows it, so steps compare with ==.
constexpr double kWalkGap = -7777.25;

// The caller keeps the cursor. getPoint takes it by reference, moves it on to the next stored cell
// when it stands past the end of a set or row, and returns false when no row is left.
std::vector<Step> walk(const APlotStore& store) {
  std::vector<Step> steps;
  int b = 0, r = 0, c = 0;
  double v = -1;
  // The limit on steps ends the loop if the cursor ever stops advancing, so such a mistake fails
  // the comparison instead of hanging.
  while (store.getPoint(b, r, c, v) && steps.size() < 100000) {
    steps.push_back({b, r, c, v != v ? kWalkGap : v});
    // Only the column is stepped here; changing set and row is left to getPoint.
    ++c;
  }
  return steps;
}

// Cell values name their place: 100 * set + 10 * row + column.
Table named(int set, int rows, int cols) {
  // named(1, 2, 3) holds 112 in its last cell: set 1, row 1, column 2. The names stay distinct
  // while rows and columns are below ten.
  Table t(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(cols)));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) t[r][c] = static_cast<double>(100 * set + 10 * r + c);
  return t;
}

struct WalkCase {
  std::string name;
  std::vector<Table> sets;
  std::vector<Step> steps;
};
// A case in test lists by its name.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, VisitsRowByRowAcrossEverySet) {
  APlotStore store;
  store.initialize();
  fill(store, GetParam().sets);
  EXPECT_EQ(walk(store), GetParam().steps);
}

// Row r of every set comes before row r + 1 of any. A set without that row is passed over, but the
// columns keep their numbers: in MiddleSetShortest row 1 goes from column 0 straight to column 2.
INSTANTIATE_TEST_SUITE_P(
    Store, Walk,
    ::testing::Values(
        WalkCase{"TwoByTwoThenTwoByThree",
                 {named(0, 2, 2), named(1, 2, 3)},
                 {{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 2, 100}, {1, 0, 3, 101}, {1, 0, 4, 102},
                  {0, 1, 0, 10}, {0, 1, 1, 11}, {1, 1, 2, 110}, {1, 1, 3, 111}, {1, 1, 4, 112}}},
        WalkCase{"LaterSetHasFewerRows",
                 {named(0, 3, 2), named(1, 1, 1)},
                 {{0, 0, 0, 0}, {0, 0, 1, 1}, {1, 0, 2, 100},
                  {0, 1, 0, 10}, {0, 1, 1, 11},
                  {0, 2, 0, 20}, {0, 2, 1, 21}}},
        WalkCase{"FirstSetHasFewerRows",
                 {named(0, 1, 1), named(1, 3, 2)},
                 {{0, 0, 0, 0}, {1, 0, 1, 100}, {1, 0, 2, 101},
                  {1, 1, 1, 110}, {1, 1, 2, 111},
                  {1, 2, 1, 120}, {1, 2, 2, 121}}},
        WalkCase{"MiddleSetShortest",
                 {named(0, 2, 1), named(1, 1, 1), named(2, 2, 1)},
                 {{0, 0, 0, 0}, {1, 0, 1, 100}, {2, 0, 2, 200},
                  {0, 1, 0, 10}, {2, 1, 2, 210}}},
        WalkCase{"EmptySetInTheMiddle",
                 {named(0, 1, 1), {}, named(2, 1, 2)},
                 {{0, 0, 0, 0}, {2, 0, 1, 200}, {2, 0, 2, 201}}},
        WalkCase{"RaggedRowsReadAsGaps",
                 {{{1, 2}, {3}}},
                 {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 0, 3}, {0, 1, 1, kWalkGap}}},
        WalkCase{"OnlyEmptySets", {{}, {}}, {}},
        WalkCase{"NoSets", {}, {}}),
    CaseName());

TEST(Store, TheWalkEndsOnANewRowWithTheCursorAtItsStart) {
  APlotStore store;
  store.initialize();
  int b = 0, r = 0, c = 0;
  double v = -1;
  EXPECT_FALSE(store.getPoint(b, r, c, v));
  // Even an empty store moves the cursor on to the next row before the walk ends, and the value is
  // left untouched.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(v, -1);

  fill(store, {named(0, 2, 2), named(1, 3, 1)});
  // The cursor still stands where the last walk ended, so it has to be set back by hand.
  b = r = c = 0;
  int steps = 0;
  while (store.getPoint(b, r, c, v)) {
    ++c;
    ++steps;
  }
  // Two rows of two cells and three rows of one make seven. The walk then ends on row 3, the first
  // that neither set has.
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 0);
}

}  // namespace

// ------------------------------------------------------- widening rows

namespace widening {

// Rows of widths given, each cell numbered so that a moved one shows.
Table rowsOfWidths(const std::vector<int>& widths) {
  Table t;
  for (std::size_t r = 0; r < widths.size(); ++r) {
    Row row;
    // Row 2, column 0 becomes 2001. The added 1 keeps 0.0 out of the table, since that is what an
    // unwritten pool cell reads as.
    for (int c = 0; c < widths[r]; ++c) row.push_back(static_cast<double>(r) * 1000.0 + c + 1);
    t.push_back(row);
  }
  return t;
}

// The table as it reads back: every row as wide as the widest, the cells a row lacks gaps.
Table padded(Table t) {
  std::size_t widest = 0;
  for (const Row& r : t) widest = std::max(widest, r.size());
  for (Row& r : t) r.resize(widest, kGap);
  return t;
}

// Returns void because ASSERT_TRUE leaves its function with a plain return; rows after a refused
// one are not tried.
void storeRows(APlotStore& store, const Table& t) {
  for (std::size_t r = 0; r < t.size(); ++r)
    ASSERT_TRUE(store.appendRow(static_cast<int>(r), t[r].data(), t[r].size())) << "row " << r;
}

}  // namespace widening

struct WideningCase {
  std::string name;
  // The number of values in each row, in storing order.
  std::vector<int> widths;
};

class Widening : public ::testing::TestWithParam<WideningCase> {};

// Rows that widen as they come read back as stored, while the set is filled
// (as the drawing thread sees it) and once it is complete, and the set after
// it begins right after its table.
TEST_P(Widening, RowsReadBackAsStoredAndTheNextSetFollowsTheTable) {
  Table t = widening::rowsOfWidths(GetParam().widths);
  // The widest case ends as 251 rows of 150 columns, 37650 cells, which this pool holds with room
  // to spare.
  APlotStore store(200000);
  ASSERT_TRUE(store.newBuffer());
  widening::storeRows(store, t);
  // Then a row as wide as the widest, and many more like it at once.
  const int widest = store.Buf[0].maxCol;
  std::vector<double> more;
  const int rows = static_cast<int>(t.size());
  for (int r = rows; r < rows + 101; ++r) {
    Row row;
    // Negative values cannot be mistaken for the positive ones of the earlier rows, and they move
    // MinY as well.
    for (int c = 0; c < widest; ++c) row.push_back(-(r * 1000.0 + c));
    more.insert(more.end(), row.begin(), row.end());
    t.push_back(row);
  }
  ASSERT_TRUE(store.appendRow(rows, more.data(), static_cast<std::size_t>(widest)));
  APlotStore::Span x, y;
  // appendRows is handed the extents of its rows by the caller, the first column in x and the
  // others in y. The first row of the block is left out because appendRow has stored it already.
  for (std::size_t i = static_cast<std::size_t>(widest); i < more.size(); ++i)
    (i % static_cast<std::size_t>(widest) == 0 ? x : y).add(more[i]);
  ASSERT_TRUE(store.appendRows(rows + 1, more.data() + widest, 100, static_cast<std::size_t>(widest), x, y));
  const Table want = widening::padded(t);
  EXPECT_PRED2(sameBits, tableOf(store, 0), want) << "while filled";
  // Beginning another set completes the first one. From here on its stride must equal its column
  // count and the new set must start right behind rows * columns: 110 rows of 17 give 1870 in the
  // second case.
  ASSERT_TRUE(store.newBuffer());
  EXPECT_PRED2(sameBits, tableOf(store, 0), want) << "once complete";
  const std::int64_t cells = static_cast<std::int64_t>(want.size() * want[0].size());
  EXPECT_EQ(store.Buf[0].stride, store.Buf[0].maxCol);
  EXPECT_EQ(store.Buf[1].StartBuf, cells);
  ASSERT_TRUE(store.appendPoint(0, 0, -5.0));
  EXPECT_EQ(store.valueAt(1, 0, 0), -5.0);
  EXPECT_PRED2(sameBits, tableOf(store, 0), want) << "after the next set's first value";
  // The extents: those of the cells, the gaps rows lack in none.
  APlotStore::Span y0;
  for (const Row& r : want)
    for (std::size_t c = 1; c < r.size(); ++c)
      if (!std::isnan(r[c])) y0.add(r[c]);
  EXPECT_EQ(store.MinY, y0.lo);
  EXPECT_EQ(store.MaxY, y0.hi);
}

// The cases widen at every row, widen again after narrower rows, and jump once from 2 to 40
// columns with several rows already stored.
INSTANTIATE_TEST_SUITE_P(Store, Widening,
                         ::testing::Values(WideningCase{"OneWiderEachRow", [] {
                                             std::vector<int> w;
                                             for (int i = 1; i <= 150; ++i) w.push_back(i);
                                             return w;
                                           }()},
                                           WideningCase{"WiderThenNarrowerThenWider", {2, 5, 1, 3, 9, 4, 9, 17, 2}},
                                           WideningCase{"OneWideRowLate", {2, 2, 2, 2, 2, 2, 40, 2, 2}}),
                         CaseName());

// A set that has widened fills the pool to its last cell: the room kept for
// more widening is given up rather than refusing rows that fit.
TEST(Store, AWidenedSetStillFillsThePoolToItsEnd) {
  APlotStore store;
  ASSERT_TRUE(store.newBuffer());
  const double two[] = {1, 2}, three[] = {3, 4, 5};
  ASSERT_TRUE(store.appendRow(0, two, 2));
  int rows = 1;
  while (store.appendRow(rows, three, 3)) ++rows;
  // Whole rows up to the pool's end, then as much of one as fits.
  EXPECT_EQ(rows, kP / 3);
  // A refused appendRow may still keep the values that fit. The row at index kP/3 starts at cell 3
  // * (kP/3), so there is a part of it to keep only if the pool size is not a multiple of 3.
  EXPECT_EQ(store.Buf[0].maxRow, kP / 3 + 1);
  EXPECT_EQ(store.Buf[0].stride, 3);
  EXPECT_TRUE(std::isnan(store.valueAt(0, 0, 2)));
  EXPECT_EQ(store.valueAt(0, rows - 1, 2), 5.0);
  EXPECT_EQ(store.valueAt(0, rows, 0), 3.0);
}

// The pool is taken in steps: rows stored across a step's edge, one by one
// and many at once, read back whole; what lies past the last step written
// reads 0.0.
TEST(Store, RowsAcrossTheEdgeOfAPoolStepReadBack) {
  const std::int64_t pool = 3 * APool::kStep;
  APlotStore store(pool);
  ASSERT_TRUE(store.newBuffer());
  std::vector<double> v;
  // Three cells a row take the data some 3000 cells past the first step and leave the last step
  // unwritten.
  const int rows = static_cast<int>(APool::kStep / 3 + 1000);
  for (int r = 0; r < rows; ++r) v.insert(v.end(), {double(r), r + 0.5, -double(r)});
  ASSERT_TRUE(store.appendRow(0, v.data(), 3));
  APlotStore::Span x, y;
  for (int r = 1; r < rows; ++r) {
    x.add(v[3 * r]);
    y.add(v[3 * r + 1]);
    y.add(v[3 * r + 2]);
  }
  ASSERT_TRUE(store.appendRows(1, v.data() + 3, static_cast<std::size_t>(rows - 1), 3, x, y));
  // Sampling every 997th row is enough: about 1000 rows lie beyond the edge, so at least one of
  // them is read.
  for (int r = 0; r < rows; r += 997) {
    ASSERT_EQ(store.valueAt(0, r, 1), r + 0.5) << r;
    ASSERT_EQ(store.valueAt(0, r, 2), -double(r)) << r;
  }
  const std::int64_t edge = APool::kStep;  // the first cell of the second step
  // The set starts at cell 0 and its stride is 3 from the first row on, so a pool address is also
  // the index into v.
  EXPECT_EQ(store.buffer[edge], v[static_cast<std::size_t>(edge)]);
  EXPECT_EQ(store.buffer[pool - 1], 0.0);
  EXPECT_EQ(store.MaxX, rows - 1.0);
  EXPECT_EQ(store.MinY, -(rows - 1.0));
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A pool larger than the memory the process may have fills up where the
// memory ends, as a full pool does, and what was stored stays.
TEST(Store, APoolTheSystemCannotGiveFillsUpInsteadOfFailing) {
  // The memory limit holds for a whole process and could not be raised again, so it is set in a
  // child. Each exit code other than 0 names the step that went wrong.
  const int code = inChild([] {
    // Room for some 256 MiB more than the process has mapped already.
    std::ifstream statm("/proc/self/statm");
    // The first number in statm is the total size of the address space, in pages.
    std::uint64_t pages = 0;
    if (!(statm >> pages)) return 9;
    const std::uint64_t bytes = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + (std::uint64_t{256} << 20);
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 10;
    // Creating the store must not claim the whole pool, as that alone would exceed the limit;
    // memory has to be taken as rows arrive.
    APlotStore store(INT32_MAX);  // 16 GiB of cells
    if (!store.newBuffer()) return 11;
    const double row[] = {1, 2};
    int r = 0;
    while (store.appendRow(r, row, 2)) ++r;
    if (!store.poolRanShort()) return 12;
    // Two cells a row, so r must cover at least four steps and yet stay short of the pool. The
    // product is taken in 64 bits because twice r can exceed an int.
    if (r < 4 * APool::kStep / 2 || std::int64_t{r} * 2 >= store.poolSize()) return 13;  // some steps, not the pool
    // The last accepted row must be readable, and maxRow must equal r: the row refused for lack of
    // memory adds nothing to the count.
    if (store.valueAt(0, r - 1, 1) != 2.0 || store.Buf[0].maxRow != r) return 14;
    return 0;
  });
  EXPECT_EQ(code, 0);
}
#endif

// ------------------------------------------------------- positive extents

struct PositiveCase {
  std::string name;
  std::vector<Table> sets;
  // What positiveExtent should return for each axis. Where it is false, the limits below are only
  // fillers and are not compared.
  bool anyX, anyY;
  double loX, hiX, loY, hiY;
};

class PositiveExtents : public ::testing::TestWithParam<PositiveCase> {};

// The extents a logarithmic axis shows, kept as values arrive: cell by cell,
// rows many at once, and after the last set is emptied.
TEST_P(PositiveExtents, AreTheFinitePositiveValuesStored) {
  const PositiveCase& c = GetParam();
  const auto check = [&](const APlotStore& store, const char* how) {
    double lo = 0, hi = 0;
    EXPECT_EQ(store.positiveExtent(true, lo, hi), c.anyX) << how;
    if (c.anyX) {
      EXPECT_EQ(std::pair(lo, hi), std::pair(c.loX, c.hiX)) << how;
    }
    EXPECT_EQ(store.positiveExtent(false, lo, hi), c.anyY) << how;
    if (c.anyY) {
      EXPECT_EQ(std::pair(lo, hi), std::pair(c.loY, c.hiY)) << how;
    }
  };
  APlotStore cells;
  fill(cells, c.sets);
  check(cells, "cell by cell");

  APlotStore bulk;
  for (const Table& t : c.sets) {
    ASSERT_TRUE(bulk.newBuffer());
    if (t.empty()) continue;
    // The first row goes in alone and sets the width; the others follow as one block. The block
    // has a single width for all its rows, so the tables in these cases must not be ragged.
    ASSERT_TRUE(bulk.appendRow(0, t[0].data(), t[0].size()));
    APlotStore::Span x, y;
    std::vector<double> v;
    for (std::size_t r = 1; r < t.size(); ++r) {
      for (std::size_t k = 0; k < t[r].size(); ++k) (k == 0 ? x : y).add(t[r][k]);
      v.insert(v.end(), t[r].begin(), t[r].end());
    }
    if (t.size() > 1) {
      ASSERT_TRUE(bulk.appendRows(1, v.data(), t.size() - 1, t[0].size(), x, y));
    }
  }
  check(bulk, "rows at once");

  APlotStore emptied;
  fill(emptied, c.sets);
  ASSERT_TRUE(emptied.newBuffer());
  // These values would stretch most extents: with MixedSigns hiX would go from 4 to 1e300 and loY
  // from 1e-3 to 1e-300. Emptying the set has to bring back the limits of the sets before it.
  fill(emptied, {{{1e300, 1e-300}}});
  emptied.emptyLastSet();
  check(emptied, "after the last set is emptied");
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Zero counts as not positive, and infinities are left out on either side. In InfinityIsNotShown
// only 3 remains of the ordinates, so both limits are 3. AcrossSets takes loX 0.1 from the second
// set and hiX 2 from the first.
INSTANTIATE_TEST_SUITE_P(
    Store, PositiveExtents,
    ::testing::Values(PositiveCase{"NothingStored", {}, false, false, 0, 0, 0, 0},
                      PositiveCase{"NoneAboveZero", {{{-1, 0}, {0, -5}}}, false, false, 0, 0, 0, 0},
                      PositiveCase{"MixedSigns", {{{-3, 2}, {0.5, -7}, {4, 1e-3}}}, true, true, 0.5, 4, 1e-3, 2},
                      PositiveCase{"InfinityIsNotShown", {{{kInf, kInf}, {2, 3}, {1, -kInf}}}, true, true, 1, 2, 3, 3},
                      PositiveCase{"ManyDecades", {{{1e-300, 1e300}, {1e300, 1e-300}}}, true, true, 1e-300, 1e300,
                                   1e-300, 1e300},
                      PositiveCase{"AcrossSets", {{{1, 5}, {2, 6}}, {{0.1, 50}, {-1, 0.01}}}, true, true, 0.1, 2, 0.01,
                                   50}),
    CaseName());
