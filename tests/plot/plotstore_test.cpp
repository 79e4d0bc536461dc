// The plot data store: extents, addresses in the pool, ragged rows, data-set
// records, visibility flags and the walk the writer uses.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles_support.h"
#include "plot/plotstore.h"

namespace {

using namespace testing_support;

// ---------------------------------------------------------------- extents

struct ExtentCase {
  std::string name;
  std::vector<Table> sets;
  double minX, maxX, minY, maxY;
};
// A case in test lists by its name.
void PrintTo(const ExtentCase& c, std::ostream* os) { *os << c.name; }

class Extents : public ::testing::TestWithParam<ExtentCase> {};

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
  const int rows = store.Buf[0].maxRow, cols = store.Buf[0].maxCol;
  const double minX = store.MinX, maxX = store.MaxX, minY = store.MinY, maxY = store.MaxY;
  const std::vector<double> before = pool(store);

  EXPECT_EQ(store.appendPoint(c.row, c.col, 12345.0), c.stored);
  if (c.stored) {
    EXPECT_EQ(store.valueAt(0, c.row, c.col), 12345.0);
    EXPECT_GT(store.Buf[0].maxRow, c.row);
    EXPECT_GT(store.Buf[0].maxCol, c.col);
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
static_assert(kP % 4 == 0, "the stride cases below assume a pool divisible by 4");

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
  EXPECT_EQ(store.Buf[1].StartBuf, 6);
  EXPECT_EQ(store.Buf[1].StartCol, 3);
  EXPECT_TRUE(store.appendPoint(0, kP - 7, 1.0));  // the pool's last cell
  EXPECT_FALSE(store.appendPoint(0, kP - 6, 1.0));
  EXPECT_EQ(store.Buf[1].maxCol, kP - 6);
}

// -------------------------------------------------------------- ragged rows

TEST(Store, AWiderRowKeepsEarlierRowsAndZeroFillsTheirNewCells) {
  APlotStore store;
  store.initialize();
  fill(store, {{{1, 2}, {3, 4, 5}, {6}}});
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 2, 0}, {3, 4, 5}, {6, 0, 0}}))
      << show(tableOf(store, 0));
}

TEST(Store, AShortLastRowIsNotSharedWithTheNextSet) {
  APlotStore store;
  store.initialize();
  fill(store, {{{1, 2, 3}, {4, 5}}, {{7, 8}, {9, 10}}});
  EXPECT_EQ(store.Buf[1].StartBuf, 6);
  EXPECT_EQ(store.Buf[1].StartCol, 3);
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 2, 3}, {4, 5, 0}})) << show(tableOf(store, 0));
  EXPECT_PRED2(sameBits, tableOf(store, 1), (Table{{7, 8}, {9, 10}})) << show(tableOf(store, 1));
}

TEST(Store, NoValueOfAnEarlierFileReadsBackInANewSet) {
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  for (int i = 0; i < kP; ++i) ASSERT_TRUE(store.appendPoint(i, 0, 9.0));
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  ASSERT_TRUE(store.appendPoint(0, 0, 1));
  ASSERT_TRUE(store.appendPoint(2, 0, 3));  // row 1 is skipped
  ASSERT_TRUE(store.appendPoint(2, 1, 4));  // and the stride grows
  ASSERT_TRUE(store.appendPoint(4, 2, 5));  // row 3 skipped, stride grows again
  EXPECT_PRED2(sameBits, tableOf(store, 0), (Table{{1, 0, 0}, {0, 0, 0}, {3, 4, 0}, {0, 0, 0}, {0, 0, 5}}))
      << show(tableOf(store, 0));
}

TEST(Store, AWideningThatWouldNotFitIsRefusedAndKeepsTheSet) {
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  for (int r = 0; r < kP / 2 + 1; ++r) ASSERT_TRUE(store.appendPoint(r, 0, static_cast<double>(r)));
  const std::vector<double> before = pool(store);
  // Two columns would need one cell more than the pool for the rows already stored.
  EXPECT_FALSE(store.appendPoint(0, 1, -1.0));
  EXPECT_EQ(store.Buf[0].maxCol, 1);
  EXPECT_EQ(store.Buf[0].maxRow, kP / 2 + 1);
  EXPECT_EQ(pool(store), before);
  EXPECT_EQ(store.MaxY, 0.0);
}

TEST(Store, AWideningThatFitsMovesEveryRow) {
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  for (int r = 0; r < 2000; ++r) ASSERT_TRUE(store.appendPoint(r, 0, static_cast<double>(r)));
  ASSERT_TRUE(store.appendPoint(0, 1, -1.0));
  EXPECT_EQ(store.Buf[0].maxCol, 2);
  for (int r = 0; r < 2000; ++r) {
    ASSERT_EQ(store.valueAt(0, r, 0), static_cast<double>(r)) << "row " << r;
    ASSERT_EQ(store.valueAt(0, r, 1), r == 0 ? -1.0 : 0.0) << "row " << r;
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
  EXPECT_EQ(store.Buf[1].StartBuf, 2);
  EXPECT_EQ(store.Buf[2].StartBuf, 2);
  EXPECT_EQ(store.Buf[1].StartCol, 2);
  EXPECT_EQ(store.Buf[2].StartCol, 2);
  EXPECT_EQ(store.globalColumns(), 3);
}

TEST(Store, AnEleventhSetIsRefusedAndChangesNothing) {
  APlotStore store;
  store.initialize();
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
  int buf, row, col;
  double val;
  bool operator==(const Step&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "(set " << s.buf << " row " << s.row << " col " << s.col << " = " << s.val << ")";
}

std::vector<Step> walk(const APlotStore& store) {
  std::vector<Step> steps;
  int b = 0, r = 0, c = 0;
  double v = -1;
  while (store.getPoint(b, r, c, v) && steps.size() < 100000) {
    steps.push_back({b, r, c, v});
    ++c;
  }
  return steps;
}

// Cell values name their place: 100 * set + 10 * row + column.
Table named(int set, int rows, int cols) {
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
        WalkCase{"RaggedRowsReadAsZero",
                 {{{1, 2}, {3}}},
                 {{0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 0, 3}, {0, 1, 1, 0}}},
        WalkCase{"OnlyEmptySets", {{}, {}}, {}},
        WalkCase{"NoSets", {}, {}}),
    CaseName());

TEST(Store, TheWalkEndsOnANewRowWithTheCursorAtItsStart) {
  APlotStore store;
  store.initialize();
  int b = 0, r = 0, c = 0;
  double v = -1;
  EXPECT_FALSE(store.getPoint(b, r, c, v));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(v, -1);

  fill(store, {named(0, 2, 2), named(1, 3, 1)});
  b = r = c = 0;
  int steps = 0;
  while (store.getPoint(b, r, c, v)) {
    ++c;
    ++steps;
  }
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(c, 0);
}

}  // namespace
