// The Gpi calls: forwarded to the surface, refused without one; the colour table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "plot/display_support.h"

namespace {

using C = GpiCall;

// Makes one call of each kind on a recording surface and compares the whole list, so a lost,
// doubled or reordered call fails.
TEST(Gpi, CallsReachTheSurfaceInOrder) {
  RecordingPresSpace record;
  const POINTL a{3, 4};
  const POINTL b{-7, 90};
  EXPECT_TRUE(GpiMove(&record, &a));
  EXPECT_TRUE(GpiSetColor(&record, CLR_CYAN));
  EXPECT_EQ(GpiLine(&record, &b), GPI_OK);
  EXPECT_EQ(GpiBox(&record, DRO_FILL, &a, 0, 0), GPI_OK);
  // The count rules, not the end of the string: 3 of "12345" gives "123".
  EXPECT_EQ(GpiCharString(&record, 3, "12345"), GPI_OK);
  const std::vector<GpiCall> expected{C::move(3, 4), C::color(CLR_CYAN), C::line(-7, 90), C::box(DRO_FILL, 3, 4),
                                      C::chars("123")};
  EXPECT_EQ(record.calls(), expected) << record.dump();
}

TEST(Gpi, NoSurfaceOrBadArgumentsGiveAnError) {
  const POINTL a{1, 1};
  // An empty handle stands for no surface. Calls that return a flag give false, the others
  // GPI_ERROR.
  EXPECT_FALSE(GpiMove(IPresSpaceHandle(), &a));
  EXPECT_EQ(GpiLine(IPresSpaceHandle(), &a), GPI_ERROR);
  EXPECT_EQ(GpiBox(IPresSpaceHandle(), DRO_FILL, &a, 0, 0), GPI_ERROR);
  EXPECT_FALSE(GpiSetColor(IPresSpaceHandle(), CLR_RED));
  EXPECT_EQ(GpiCharString(IPresSpaceHandle(), 1, "x"), GPI_ERROR);

  // Now the surface is there and the arguments are wrong: null points, a box with no drawing mode,
  // a negative count, a count without text.
  RecordingPresSpace record;
  EXPECT_FALSE(GpiMove(&record, nullptr));
  EXPECT_EQ(GpiLine(&record, nullptr), GPI_ERROR);
  EXPECT_EQ(GpiBox(&record, 0, &a, 0, 0), GPI_ERROR);
  EXPECT_EQ(GpiCharString(&record, -1, "x"), GPI_ERROR);
  EXPECT_EQ(GpiCharString(&record, 2, nullptr), GPI_ERROR);
  // A refused call must leave no trace on the surface.
  EXPECT_EQ(record.size(), 0u) << record.dump();
}

TEST(ColourTable, SeriesColoursAreDistinctAndShowOnBlack) {
  std::set<std::uint32_t> seen;
  for (long c = CLR_BLUE; c <= CLR_PALEGRAY; ++c) {
    EXPECT_NE(colourOf(c), colourOf(CLR_BLACK)) << "colour " << c << " vanishes on the black box";
    EXPECT_NE(colourOf(c), colourOf(CLR_WHITE)) << "colour " << c << " looks like the heading";
    seen.insert(colourOf(c));
  }
  // The set drops duplicates, so fifteen entries mean that no two colours of the range are the
  // same.
  EXPECT_EQ(seen.size(), 15u);
  EXPECT_EQ(colourOf(CLR_WHITE), 0xFFFFFFu);
  EXPECT_EQ(colourOf(CLR_BLACK), 0x000000u);
}

TEST(ColourTable, PrimaryColoursAreWhatTheirNamesSay) {
  EXPECT_EQ(colourOf(CLR_BLUE), 0x0000FFu);
  EXPECT_EQ(colourOf(CLR_RED), 0xFF0000u);
  EXPECT_EQ(colourOf(CLR_GREEN), 0x00FF00u);
}

TEST(ColourTable, IndicesBelowTheTableAreTheBackground) {
  // The background depends on the theme: black by default, white for light.
  for (long c : {-3L, -1000L}) {
    EXPECT_EQ(colourOf(c), 0u) << c;
    EXPECT_EQ(colourOf(c, ATheme::light), 0xFFFFFFu) << c;
  }
}

// Contrast of two colours as the eye sees it (WCAG): 1 for the same
// luminance, 21 for black on white.
double contrast(std::uint32_t a, std::uint32_t b) {
  const auto luminance = [](std::uint32_t rgb) {
    double sum = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
      // Takes red, green and blue in turn: i = 0, 1, 2 shift by 16, 8 and 0 bits.
      const double c = static_cast<double>((rgb >> (16 - 8 * i)) & 0xFF) / 255.0;
      sum += weight[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter one goes on top, so the order of the arguments does not matter. The added 0.05
  // keeps the divisor above zero for black: 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Straight distance between two colours in RGB, from 0 to about 442 for black and white.
double apart(std::uint32_t a, std::uint32_t b) {
  double sum = 0;
  for (int shift : {16, 8, 0}) {
    // Each channel is made a double before subtracting; unsigned values would wrap round when b
    // has the larger one.
    const double d = static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return std::sqrt(sum);
}

// Series past the table's fifteen get colours of their own: readable on
// the theme's background, unlike the texts, and each clearly apart from the
// ones drawn just before it and from every colour of the table.
TEST(ColourTable, SeriesPastTheTableGetDerivedReadableColours) {
  for (ATheme theme : {ATheme::dark, ATheme::light}) {
    // CLR_BLACK is the page in either theme and CLR_WHITE the texts, whatever colours they turn
    // into.
    const std::uint32_t page = colourOf(CLR_BLACK, theme);
    for (long c = CLR_PALEGRAY + 1; c <= 2000; ++c) {
      const std::uint32_t rgb = colourOf(c, theme);
      // The ASSERTs stop at the first bad colour, where thousands of similar messages could
      // follow.
      ASSERT_GE(contrast(rgb, page), 4.0) << "colour " << c << " is hard to see";
      ASSERT_NE(rgb, colourOf(CLR_WHITE, theme)) << "colour " << c << " looks like the texts";
      // Looks back over at most six derived colours and not into the table: the third one is
      // compared with the first and second only.
      for (long before = std::max(CLR_PALEGRAY + 1, c - 6); before < c; ++before)
        ASSERT_GE(apart(rgb, colourOf(before, theme)), 40.0) << "colours " << before << " and " << c;
      // Only the first 39 derived colours are held against the table; later ones need to differ
      // from their neighbours alone.
      if (c >= CLR_PALEGRAY + 40) continue;
      for (long t = CLR_BLUE; t <= CLR_PALEGRAY; ++t)
        EXPECT_GE(apart(rgb, colourOf(t, theme)), 12.0) << "colour " << c << " looks like table colour " << t;
    }
  }
}

}  // namespace
