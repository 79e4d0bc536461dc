// The printout: the plot as it was when Print was chosen, drawn by the
// renderer into a PDF page (answered through the seam), whatever the plot
// does meanwhile. The page is read back as pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_support.h"
#include "platform/window.h"
#include "printout.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

struct PrintPerson : Person {
  std::optional<std::string> printTo;
  std::vector<std::string> asked;
  std::optional<std::string> printDialog(const std::string& title) override {
    asked.push_back(title);
    return printTo;
  }
};

// The page at 40 dots per inch; null when it could not be rendered.
QImage renderPage(const fs::path& pdf, int* pages) {
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
  if (!info.waitForFinished(20000) || info.exitCode() != 0) return {};
  for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
    if (line.startsWith("Pages:")) *pages = line.mid(6).trimmed().toInt();
  const fs::path prefix = pdf.parent_path() / "page";
  if (QProcess::execute(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                         QString::fromStdString(pdf.string()), QString::fromStdString(prefix.string())}) != 0)
    return {};
  return QImage(QString::fromStdString(prefix.string() + ".png"));
}

// Pixels of a colour inside a rectangle of the page.
int count(const QImage& img, QRect r, bool (*is)(QRgb)) {
  int n = 0;
  r = r.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += is(img.pixel(x, y));
  return n;
}

bool blue(QRgb c) { return qBlue(c) > 160 && qRed(c) < 100 && qGreen(c) < 100; }
bool red(QRgb c) { return qRed(c) > 160 && qBlue(c) < 100 && qGreen(c) < 100; }
bool black(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }
bool white(QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; }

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
      ASSERT_TRUE(plot.appendPoint(i, 0, static_cast<float>(i % 3 == 0 ? 0 : i)));
      ASSERT_TRUE(plot.appendPoint(i, 1, static_cast<float>(i)));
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

  // Where the picture lies on the page: the width between 15 mm margins, the
  // height in the picture's proportions, from the top margin down.
  static QRect pictureOn(const QImage& page, ISize picture) {
    const int margin = static_cast<int>(15 * 40 / 25.4);
    const int w = page.width() - 2 * margin;
    return {margin, margin, w, static_cast<int>(w * picture.h / picture.w)};
  }

  TempFolder folder;
  PrintPerson person;
  APlotRenderer plot;
};

TEST_F(PrintoutTest, PageShowsTheBoxTheSeriesAndTheHeading) {
  rising(30);
  person.printTo = (folder.path() / "plot.pdf").string();
  APrintout out(nullptr, plot);
  ASSERT_TRUE(out.chosen());
  EXPECT_EQ(person.asked, std::vector<std::string>{kPrintTitle});
  const QImage page = printAndRender(out);
  ASSERT_FALSE(page.isNull());
  const QRect pic = pictureOn(page, APrintout::pictureOf({300, 200}));
  EXPECT_GT(page.width(), page.height()) << "a wide plot is printed in landscape";
  const QRect inner = pic.adjusted(pic.width() / 10, pic.height() / 10, -pic.width() / 10, -pic.height() / 10);
  EXPECT_GT(count(page, inner, black), inner.width() * inner.height() / 2) << "no black plot box";
  // The series rises across the box in blue: some in its lower left and upper right quarters.
  const QRect lowerLeft(pic.left(), pic.center().y(), pic.width() / 2, pic.height() / 2);
  const QRect upperRight(pic.center().x(), pic.top(), pic.width() / 2, pic.height() / 2);
  EXPECT_GT(count(page, lowerLeft, blue), 5);
  EXPECT_GT(count(page, upperRight, blue), 5);
  EXPECT_EQ(count(page, pic, red), 0);
  // The white heading sits in the box's upper left corner.
  const QRect headingCorner(pic.left(), pic.top(), pic.width() / 3, pic.height() / 10);
  EXPECT_GT(count(page, headingCorner, white), 3) << "no heading";
  EXPECT_EQ(count(page, QRect(0, pic.bottom() + 10, page.width(), 50), blue), 0) << "drawn below the picture";
}

TEST_F(PrintoutTest, PrintsThePlotAsItWasWhenChosen) {
  rising(30);
  APlotSettings s;
  s.title = "Printed title";
  plot.setPlotSettings(s);
  person.printTo = (folder.path() / "plot.pdf").string();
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
  EXPECT_GT(count(page, pic, blue), 20) << "the series went with the store";
  const QRect titleBand(pic.left() + pic.width() / 3, pic.top(), pic.width() / 3, pic.height() / 8);
  EXPECT_GT(count(page, titleBand, white), 3) << "the title went with the settings";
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

}  // namespace
