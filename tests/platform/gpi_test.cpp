// The Gpi calls: forwarded to the surface, refused without one; the colour table.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "plot/display_support.h"

namespace {

using C = GpiCall;

TEST(Gpi, CallsReachTheSurfaceInOrder) {
  RecordingPresSpace record;
  const POINTL a{3, 4};
  const POINTL b{-7, 90};
  EXPECT_TRUE(GpiMove(&record, &a));
  EXPECT_TRUE(GpiSetColor(&record, CLR_CYAN));
  EXPECT_EQ(GpiLine(&record, &b), GPI_OK);
  EXPECT_EQ(GpiBox(&record, DRO_FILL, &a, 0, 0), GPI_OK);
  EXPECT_EQ(GpiCharString(&record, 3, "12345"), GPI_OK);
  const std::vector<GpiCall> expected{C::move(3, 4), C::color(CLR_CYAN), C::line(-7, 90), C::box(DRO_FILL, 3, 4),
                                      C::chars("123")};
  EXPECT_EQ(record.calls(), expected) << record.dump();
}

TEST(Gpi, NoSurfaceOrBadArgumentsGiveAnError) {
  const POINTL a{1, 1};
  EXPECT_FALSE(GpiMove(IPresSpaceHandle(), &a));
  EXPECT_EQ(GpiLine(IPresSpaceHandle(), &a), GPI_ERROR);
  EXPECT_EQ(GpiBox(IPresSpaceHandle(), DRO_FILL, &a, 0, 0), GPI_ERROR);
  EXPECT_FALSE(GpiSetColor(IPresSpaceHandle(), CLR_RED));
  EXPECT_EQ(GpiCharString(IPresSpaceHandle(), 1, "x"), GPI_ERROR);

  RecordingPresSpace record;
  EXPECT_FALSE(GpiMove(&record, nullptr));
  EXPECT_EQ(GpiLine(&record, nullptr), GPI_ERROR);
  EXPECT_EQ(GpiBox(&record, 0, &a, 0, 0), GPI_ERROR);
  EXPECT_EQ(GpiCharString(&record, -1, "x"), GPI_ERROR);
  EXPECT_EQ(GpiCharString(&record, 2, nullptr), GPI_ERROR);
  EXPECT_EQ(record.size(), 0u) << record.dump();
}

TEST(ColourTable, SeriesColoursAreDistinctAndShowOnBlack) {
  std::set<std::uint32_t> seen;
  for (long c = CLR_BLUE; c <= CLR_PALEGRAY; ++c) {
    EXPECT_NE(colourOf(c), colourOf(CLR_BLACK)) << "colour " << c << " vanishes on the black box";
    EXPECT_NE(colourOf(c), colourOf(CLR_WHITE)) << "colour " << c << " looks like the heading";
    seen.insert(colourOf(c));
  }
  EXPECT_EQ(seen.size(), 15u);
  EXPECT_EQ(colourOf(CLR_WHITE), 0xFFFFFFu);
  EXPECT_EQ(colourOf(CLR_BLACK), 0x000000u);
}

TEST(ColourTable, PrimaryColoursAreWhatTheirNamesSay) {
  EXPECT_EQ(colourOf(CLR_BLUE), 0x0000FFu);
  EXPECT_EQ(colourOf(CLR_RED), 0xFF0000u);
  EXPECT_EQ(colourOf(CLR_GREEN), 0x00FF00u);
}

TEST(ColourTable, IndicesOutsideTheTableAreBlack) {
  for (long c : {-3L, 16L, 1000L, -1000L}) EXPECT_EQ(colourOf(c), 0u) << c;
}

}  // namespace
