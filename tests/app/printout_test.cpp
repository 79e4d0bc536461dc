// The printout: the plot as it was when Print was chosen, drawn by the
// renderer into a PDF page (answered through the seam), whatever the plot
// does meanwhile. The page is read back as pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_support.h"
#include "pdf_pages.h"
#include "platform/window.h"
#include "app/printout.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

class PrintoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IApplication::current();
    seam::install(&person);
    plot.initialize();
    plot.setPlotSize({300, 200});
  }
  void TearDown() override { seam::install(nullptr); }

  // Rows rising from the lower left to the upper right, in sweeps of three
  // so the screen pass would pause at every retrace.
  void rising(int rows) {
    ASSERT_TRUE(plot.newBuffer());
    for (int i = 0; i < rows; ++i) {
      ASSERT_TRUE(plot.appendPoint(i, 0, static_cast<double>(i % 3 == 0 ? 0 : i)));
      ASSERT_TRUE(plot.appendPoint(i, 1, static_cast<double>(i)));
    }
    plot.checkCol(1);
  }

  // Prints and waits for the page; the rendered page, or null.
  QImage printAndRender(APrintout& out) {
    std::optional<bool> printed;
    EXPECT_TRUE(out.start([&](bool ok) { printed = ok; }));
    EXPECT_TRUE(pumpUntil([&] { return printed.has_value(); }, 60s));
    EXPECT_TRUE(printed.value_or(false));
    int pages = 0;
    QImage page = renderPage(folder.path() / "plot.pdf", &pages);
    EXPECT_EQ(pages, 1);
    return page;
  }

  static QRect pictureOn(const QImage& page, ISize picture) { return pictureOnPage(page, picture.w, picture.h); }

  TempFolder folder;
  Person person;
  APlotRenderer plot;
};

TEST_F(PrintoutTest, PageShowsTheBoxTheSeriesAndTheHeading) {
  rising(30);
  person.printTo = (folder.path() / "plot.pdf").string();
  person.printChoice = 0;  // dark, as the window
  APrintout out(nullptr, plot);
  ASSERT_TRUE(out.chosen());
  EXPECT_EQ(person.printDialogs, std::vector<std::string>{kPrintTitle});
  const QImage page = printAndRender(out);
  ASSERT_FALSE(page.isNull());
  const QRect pic = pictureOn(page, APrintout::pictureOf({300, 200}));
  EXPECT_GT(page.width(), page.height()) << "a wide plot is printed in landscape";
  const QRect inner = pic.adjusted(pic.width() / 10, pic.height() / 10, -pic.width() / 10, -pic.height() / 10);
  EXPECT_GT(countPixels(page, inner, isBlack), inner.width() * inner.height() / 2) << "no black plot box";
  // The series rises across the box in blue: some in its lower left and upper right quarters.
  const QRect lowerLeft(pic.left(), pic.center().y(), pic.width() / 2, pic.height() / 2);
  const QRect upperRight(pic.center().x(), pic.top(), pic.width() / 2, pic.height() / 2);
  EXPECT_GT(countPixels(page, lowerLeft, isBlue), 5);
  EXPECT_GT(countPixels(page, upperRight, isBlue), 5);
  EXPECT_EQ(countPixels(page, pic, isRed), 0);
  // The white heading sits in the box's upper left corner.
  const QRect headingCorner(pic.left(), pic.top(), pic.width() / 3, pic.height() / 10);
  EXPECT_GT(countPixels(page, headingCorner, isWhite), 3) << "no heading";
  EXPECT_EQ(countPixels(page, QRect(0, pic.bottom() + 10, page.width(), 50), isBlue), 0) << "drawn below the picture";
}

// Paper is white: unless dark is chosen, the page is light, with the series
// in a dark blue and the heading nearly black.
TEST_F(PrintoutTest, PageIsLightUnlessDarkIsChosen) {
  rising(30);
  person.printTo = (folder.path() / "plot.pdf").string();
  APrintout out(nullptr, plot);
  ASSERT_TRUE(out.chosen());
  EXPECT_EQ(person.printChoices, (std::vector<std::string>{kThemeChoices[0], kThemeChoices[1]}));
  EXPECT_EQ(person.printSelected, 1u) << "light is offered first";
  const QImage page = printAndRender(out);
  ASSERT_FALSE(page.isNull());
  const QRect pic = pictureOn(page, APrintout::pictureOf({300, 200}));
  const QRect inner = pic.adjusted(pic.width() / 10, pic.height() / 10, -pic.width() / 10, -pic.height() / 10);
  EXPECT_LT(countPixels(page, inner, isBlack), inner.width() * inner.height() / 100) << "a black box on white paper";
  EXPECT_GT(countPixels(page, inner, isWhite), inner.width() * inner.height() / 2) << "not a white page";
  const auto isDarkBlue = [](QRgb c) { return qBlue(c) > 120 && qRed(c) < 90 && qGreen(c) < 120; };
  EXPECT_GT(countPixels(page, pic, isDarkBlue), 20) << "no series in the light theme's blue";
  const auto isInk = [](QRgb c) { return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80; };
  const QRect headingCorner(pic.left(), pic.top(), pic.width() / 3, pic.height() / 10);
  EXPECT_GT(countPixels(page, headingCorner, isInk), 3) << "no dark heading";
}

TEST_F(PrintoutTest, PrintsThePlotAsItWasWhenChosen) {
  rising(30);
  APlotSettings s;
  s.title = "Printed title";
  plot.setPlotSettings(s);
  person.printTo = (folder.path() / "plot.pdf").string();
  person.printChoice = 0;
  APrintout out(nullptr, plot);
  ASSERT_TRUE(out.chosen());
  // What happens to the window's plot from now on does not reach the page:
  // its store is emptied, a second series shown, and redraws are asked for.
  plot.initialize();
  plot.setPlotSettings(APlotSettings{});
  plot.SetThreadMessage(TM_REDRAW);
  const QImage page = printAndRender(out);
  ASSERT_FALSE(page.isNull());
  const QRect pic = pictureOn(page, APrintout::pictureOf({300, 200}));
  EXPECT_GT(countPixels(page, pic, isBlue), 20) << "the series went with the store";
  const QRect titleBand(pic.left() + pic.width() / 3, pic.top(), pic.width() / 3, pic.height() / 8);
  EXPECT_GT(countPixels(page, titleBand, isWhite), 3) << "the title went with the settings";
}

TEST_F(PrintoutTest, CancelledDialogPrintsNothing) {
  rising(3);
  person.printTo = std::nullopt;
  APrintout out(nullptr, plot);
  EXPECT_FALSE(out.chosen());
  EXPECT_FALSE(out.start([](bool) { ADD_FAILURE() << "told about a page never printed"; }));
  pumpFor(50ms);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

// With the legend on, the page has it: its grey-rimmed box at the picture's
// top right, with the series' blue stroke and name inside.
TEST_F(PrintoutTest, PageHasTheLegendWhenItIsOn) {
  rising(30);
  plot.setColumnNames(0, {"", "rising"});
  APlotSettings s;
  s.legend = true;
  plot.setPlotSettings(s);
  person.printTo = (folder.path() / "plot.pdf").string();
  person.printChoice = 0;
  APrintout out(nullptr, plot);
  ASSERT_TRUE(out.chosen());
  plot.setPlotSettings(APlotSettings{});  // the page keeps what was chosen
  const QImage page = printAndRender(out);
  ASSERT_FALSE(page.isNull());
  const QRect pic = pictureOn(page, APrintout::pictureOf({300, 200}));
  const auto isGrey = [](QRgb c) {
    const auto mid = [](int v) { return v > 150 && v < 230; };
    return mid(qRed(c)) && mid(qGreen(c)) && mid(qBlue(c));
  };
  const QRect topRight(pic.left() + pic.width() * 2 / 3, pic.top(), pic.width() / 3, pic.height() / 3);
  const QRect rest(pic.left(), pic.top() + pic.height() / 3, pic.width(), pic.height() * 2 / 3);
  EXPECT_GT(countPixels(page, topRight, isGrey), 20) << "no legend box at the top right";
  EXPECT_EQ(countPixels(page, rest, isGrey), 0) << "grey below the legend";
}

}  // namespace
