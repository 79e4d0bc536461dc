// Extending the picture as rows are appended: after each extension the
// window's picture is, pixel for pixel, that of a whole pass over the same
// store on a fresh picture; where a whole pass is needed (the view moved, a
// step back, rows dropped) one is drawn, with the same pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "display_support.h"
#include "platform/dos.h"
#include "platform/thread.h"
#include "surfaces/columnmerge.h"
#include "surfaces/raster.h"

namespace {

constexpr long kW = 300, kH = 160;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A row of set k: abscissa and ordinates.
using Row = std::vector<double>;
using Rows = std::function<Row(int i)>;

struct Case {
  const char* what;
  ASeriesStyle style = ASeriesStyle::sweeps;
  AAxisRange x{false, 0, 0, false};
  AAxisRange y{false, 0, 0, false};
  bool legend = false;
  bool merge = true;        // through the window's column merge
  Rows rows;                // the followed set
  int first = 0, steps = 3, each = 0;  // rows at first, then steps appends of each rows
  Rows reference = {};      // a set read before, spanning the view
  int referenceRows = 0;
  bool extends = true;      // every append extends rather than draws whole
};

// The window as far as drawing goes: the store, its loop on a thread and the picture it keeps.
class Window {
 public:
  explicit Window(const Case& c) : picture_(kW + 8, kH + 8), merge_(picture_) {
    store_.initialize();
    store_.setPlotSize({kW, kH});
    store_.setRetracePauses(false);
    APlotSettings s;
    s.style = c.style;
    s.x = c.x;
    s.y = c.y;
    s.legend = c.legend;
    s.ticks = true;
    s.title = "extend";
    store_.setPlotSettings(s);
    store_.checkCol(1);
    store_.checkCol(2);
    if (c.reference) {
      addRows(c.reference, 0, c.referenceRows);
      store_.endSet();
      store_.checkCol(4);
    }
    EXPECT_TRUE(store_.newBuffer());
    set_ = store_.NumBuf - 1;
    thread_.start(std::make_shared<LoopFn>(store_, c.merge ? IPresSpaceHandle(&merge_) : IPresSpaceHandle(&picture_)));
  }
  ~Window() {
    store_.SetThreadMessage(TM_STOP);
    TID id = thread_.id();
    DosWaitThread(&id, DCWW_WAIT);
  }
  // Rows from..to of the followed set, stored as the follower stores them.
  void append(const Rows& rows, int from, int to) {
    for (int i = from; i < to; ++i) {
      const Row r = rows(i);
      ASSERT_TRUE(store_.appendRow(store_.Buf[set_].maxRow, r.data(), r.size()));
    }
    store_.endSet();
  }
  void addRows(const Rows& rows, int from, int to) {
    ASSERT_TRUE(store_.newBuffer());
    const int set = store_.NumBuf - 1;
    for (int i = from; i < to; ++i) {
      const Row r = rows(i);
      ASSERT_TRUE(store_.appendRow(store_.Buf[set].maxRow, r.data(), r.size()));
    }
  }
  void draw(bool whole) {
    const std::uint32_t n = store_.passes();
    if (whole)
      store_.redrawWhenDone();
    else
      store_.extendWhenDone();
    store_.waitForPasses(n + 1);
  }
  std::vector<std::uint32_t> pixels() const {
    std::vector<std::uint32_t> px;
    picture_.withImage([&](const PixelImage& img) { px.assign(img.pixels.begin(), img.pixels.end()); });
    return px;
  }
  // A whole pass over the same store on a picture of its own.
  std::vector<std::uint32_t> whole(bool merge) {
    RasterPresSpace fresh(kW + 8, kH + 8);
    ColumnMergePresSpace join(fresh);
    if (merge) {
      store_.drawPass(&join);
      join.flush();
    } else {
      store_.drawPass(&fresh);
    }
    std::vector<std::uint32_t> px;
    fresh.withImage([&](const PixelImage& img) { px.assign(img.pixels.begin(), img.pixels.end()); });
    return px;
  }
  const APlotRenderer& store() const { return store_; }

 private:
  APlotRenderer store_{4'000'000};
  RasterPresSpace picture_;
  ColumnMergePresSpace merge_;
  IThread thread_;
  int set_ = 0;
};

// Where the two pictures differ, for the message.
std::string firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  std::string out;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i] && n++ < 8)
      out += "pixel (" + std::to_string(i % (kW + 8)) + ", row " + std::to_string(i / (kW + 8)) + " from the top: " +
             std::to_string(a[i] & 0xFFFFFF) + " not " + std::to_string(b[i] & 0xFFFFFF) + ") ";
  if (n > 8) out += "and " + std::to_string(n - 8) + " more";
  return a.size() == b.size() ? out : "the sizes";
}

std::size_t lit(const std::vector<std::uint32_t>& px) {
  std::size_t n = 0;
  for (std::uint32_t p : px) n += (p & 0xFFFFFFu) != 0;
  return n;
}

class Extend : public ::testing::TestWithParam<Case> {};

TEST_P(Extend, EachAppendGivesThePixelsOfAWholePass) {
  const Case& c = GetParam();
  Window win(c);
  win.append(c.rows, 0, c.first);
  win.draw(true);
  const std::vector<std::uint32_t> start = win.pixels();
  int at = c.first;
  for (int step = 0; step < c.steps; ++step) {
    const std::uint32_t extended = win.store().extendedPasses();
    win.append(c.rows, at, at + c.each);
    at += c.each;
    win.draw(false);
    EXPECT_EQ(win.store().extendedPasses(), extended + (c.extends ? 1u : 0u)) << "append " << step;
    const std::vector<std::uint32_t> shown = win.pixels(), whole = win.whole(c.merge);
    if (const char* dump = std::getenv("EXTEND_DUMP")) {
      for (const auto& [name, px] : {std::pair{"shown", &shown}, std::pair{"whole", &whole}}) {
        FILE* f = std::fopen((std::string(dump) + "/" + c.what + "-" + std::to_string(step) + "-" + name + ".ppm").c_str(), "wb");
        std::fprintf(f, "P6 %ld %ld 255\n", kW + 8, kH + 8);
        for (std::uint32_t p : *px) {
          const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)};
          std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
      }
    }
    ASSERT_TRUE(shown == whole) << "append " << step << ": the extended picture differs from a whole pass at "
                                << firstDifference(shown, whole);
  }
  EXPECT_NE(win.pixels(), start) << "the appends drew nothing: the case shows no extension";
  EXPECT_GT(lit(win.pixels()), 0u);
}

// A sine that rises along the abscissa, a second series crossing it.
Row wave(int i) { return {i * 0.5, std::sin(i * 0.05) * 10, std::cos(i * 0.031) * 9}; }
// Dense: many rows in each pixel column.
Row dense(int i) { return {i * 0.001, std::sin(i * 0.0013) * 10 + ((i * 7919) % 13) * 0.3, std::cos(i * 0.0007) * 8}; }
// Gaps in the ordinates.
Row gappy(int i) { return {i * 0.5, i % 17 == 5 || i % 29 == 0 ? kNaN : std::sin(i * 0.05) * 10, i % 11 == 3 ? kNaN : 2.0}; }
// Values above 0 for a logarithmic axis.
Row positive(int i) { return {1.0 + i * 0.5, std::exp(std::sin(i * 0.05) * 4), 1.0 + (i % 37)}; }
// A sweep back to the start after row 250.
Row back(int i) { return {(i % 250) * 0.5, std::sin(i * 0.05) * 10, 1.0}; }
// A reference read before: the whole view wide.
Row reference(int i) { return {i * 1.0, std::cos(i * 0.02) * 11, 0.0}; }

const AAxisRange kFixedX{true, 0, 300, false};
const AAxisRange kFixedY{true, -12, 12, false};

INSTANTIATE_TEST_SUITE_P(
    Pictures, Extend,
    ::testing::Values(
        Case{"sweeps", ASeriesStyle::sweeps, kFixedX, kFixedY, false, true, wave, 100, 4, 37},
        Case{"lines", ASeriesStyle::lines, kFixedX, kFixedY, false, true, wave, 100, 4, 37},
        Case{"points", ASeriesStyle::points, kFixedX, kFixedY, false, true, wave, 100, 4, 37},
        Case{"linesAndPoints", ASeriesStyle::linesAndPoints, kFixedX, kFixedY, false, true, wave, 100, 4, 37},
        Case{"steps", ASeriesStyle::steps, kFixedX, kFixedY, false, true, wave, 100, 4, 37},
        Case{"everyLine", ASeriesStyle::sweeps, kFixedX, kFixedY, false, false, wave, 100, 4, 37},
        Case{"pointsEveryMark", ASeriesStyle::points, kFixedX, kFixedY, false, false, wave, 100, 4, 37},
        Case{"oneRowAtATime", ASeriesStyle::sweeps, kFixedX, kFixedY, false, true, wave, 100, 12, 1},
        Case{"legend", ASeriesStyle::sweeps, kFixedX, kFixedY, true, true, wave, 100, 4, 120},
        Case{"dense", ASeriesStyle::sweeps, {true, 0, 300, false}, kFixedY, false, true, dense, 60000, 3, 20000},
        Case{"densePoints", ASeriesStyle::points, {true, 0, 300, false}, kFixedY, false, true, dense, 60000, 3, 20000},
        Case{"gaps", ASeriesStyle::sweeps, kFixedX, kFixedY, false, true, gappy, 100, 4, 40},
        Case{"logarithmicY", ASeriesStyle::sweeps, kFixedX, {true, 0.01, 100, true}, false, true, positive, 100, 4, 40},
        Case{"logarithmicX", ASeriesStyle::lines, {true, 1, 1000, true}, {true, 0.01, 100, true}, false, true, positive,
             100, 4, 90},
        // The data's own range, held by a set read before that spans it.
        Case{"referenceSet", ASeriesStyle::sweeps, {}, {}, false, true, wave, 100, 4, 40, reference, 401},
        // Zoomed in: the new rows lie right of the view.
        Case{"pastTheView", ASeriesStyle::sweeps, {true, 0, 60, false}, kFixedY, false, true, wave, 100, 4, 40},
        // Whole passes, the same pixels: the data's own range widens with
        // every row; a sweep back; a follow-up past the box.
        Case{"rangeWidens", ASeriesStyle::sweeps, {}, {}, false, true, wave, 100, 3, 40, {}, 0, false},
        Case{"sweepBack", ASeriesStyle::sweeps, kFixedX, kFixedY, false, true, back, 240, 1, 40, {}, 0, false}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.what); });

// A redraw asked for by anything but an append (a paint, a setting) draws
// the whole picture, even when an extension could do.
TEST(ExtendRequests, AnyOtherRedrawIsAWholePass) {
  Case c{"asked", ASeriesStyle::sweeps, kFixedX, kFixedY, false, true, wave, 100, 1, 10};
  Window win(c);
  win.append(wave, 0, 100);
  win.draw(true);
  win.append(wave, 100, 110);
  win.draw(true);
  EXPECT_EQ(win.store().extendedPasses(), 0u);
  win.append(wave, 110, 120);
  win.draw(false);
  EXPECT_EQ(win.store().extendedPasses(), 1u);
  EXPECT_TRUE(win.pixels() == win.whole(true));
}

}  // namespace
