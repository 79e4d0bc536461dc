// Printing: the painter surface draws what the raster surface draws, and a
// print job answered through the seam puts one page into a PDF file, drawn
// on a thread of its own while the first thread goes on.
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "layer_fixture.h"
#include "platform/qt/painter.h"
#include "platform/print.h"
#include "platform/qt/imageview.h"
#include "surfaces/raster.h"

namespace layertest {
namespace {

namespace fs = std::filesystem;

// The same calls on the raster surface and on a painter over an image of
// the same size, 1:1.
QImage painted(int w, int h, const std::function<void(IPresSpaceHandle)>& draw) {
  // A new QImage holds undefined pixels, so the fill is needed: the comparison covers pixels no
  // call touches, and those must be as black as the raster surface's background.
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  PainterPresSpace ps(p, w, h);
  draw(&ps);
  // Painting ends before the image is handed out, so nothing still draws into it when the caller
  // reads it.
  p.end();
  return img;
}

QImage rastered(int w, int h, const std::function<void(IPresSpaceHandle)>& draw) {
  RasterPresSpace ps(w, h);
  draw(&ps);
  QImage out;
  // copy() gives the result pixels of its own. Without it the image could still point into ps,
  // which is gone once this function returns.
  ps.withImage([&](const PixelImage& img) { out = layer::imageView(img).copy(); });
  return out;
}

// Text needs the application's fonts.
class PainterPresSpaceTest : public LayerTest {};

// Each GpiLine starts where the last one ended, so the blue path runs (0,0), (20,0), (20,15),
// (5,15). All edges are level or upright, which is why both surfaces can be held to the same
// pixels; a slanted line gets a looser test below.
void boxesAndStraightLines(IPresSpaceHandle hps) {
  const POINTL a{2, 3}, b{10, 8}, c{0, 0}, d{20, 0}, e{20, 15}, f{5, 15}, g{30, 2}, h{35, 12};
  GpiSetColor(hps, CLR_RED);
  GpiMove(hps, &a);
  GpiBox(hps, DRO_FILL, &b, 0, 0);
  GpiSetColor(hps, CLR_BLUE);
  GpiMove(hps, &c);
  GpiLine(hps, &d);
  GpiLine(hps, &e);
  GpiLine(hps, &f);
  GpiSetColor(hps, CLR_GREEN);
  GpiMove(hps, &g);
  GpiBox(hps, DRO_OUTLINE, &h, 0, 0);
}

TEST_F(PainterPresSpaceTest, BoxesAndStraightLinesLandOnTheRasterSurfacesPixels) {
  const QImage want = rastered(40, 20, boxesAndStraightLines);
  const QImage got = painted(40, 20, boxesAndStraightLines);
  // The loops take their bounds from want and read both images, so a smaller got would be read
  // outside its edges.
  ASSERT_EQ(got.size(), want.size());
  int differ = 0;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y)) {
        // Image rows count from the top, drawing coordinates from the bottom: row 19 of 20 is
        // reported as y 0, so the message can be compared with the points drawn.
        ADD_FAILURE() << "pixel " << x << "," << (want.height() - 1 - y) << " (from the bottom) is "
                      << std::hex << got.pixel(x, y) << " not " << want.pixel(x, y);
        // Gives up at the eleventh difference, so that a shifted picture does not flood the log.
        if (++differ > 10) return;
      }
}

TEST_F(PainterPresSpaceTest, SlantedLineEndsOnItsEndPixels) {
  const auto draw = [](IPresSpaceHandle hps) {
    const POINTL a{1, 1}, b{30, 12};
    GpiSetColor(hps, CLR_WHITE);
    GpiMove(hps, &a);
    GpiLine(hps, &b);
  };
  const QImage got = painted(32, 14, draw);
  // Takes y from the bottom, as the drawing calls do: y 1 in 14 rows is image row 12. A pixel
  // counts as lit from about half brightness, so a faint edge does not.
  const auto lit = [&](int x, int y) { return qRed(got.pixel(x, got.height() - 1 - y)) > 128; };
  EXPECT_TRUE(lit(1, 1));
  EXPECT_TRUE(lit(30, 12));
  // The two other corners of the line's rectangle stay dark; a picture drawn upside down would
  // light them.
  EXPECT_FALSE(lit(30, 1));
  EXPECT_FALSE(lit(1, 12));
  // The line goes 29 across and 11 up, so an unbroken one lights at least one pixel in each column
  // from 1 to 30.
  int columns = 0;
  for (int x = 1; x <= 30; ++x) {
    bool any = false;
    for (int y = 0; y < got.height(); ++y) any = any || lit(x, y);
    columns += any;
  }
  EXPECT_EQ(columns, 30) << "the line has gaps";
}

TEST_F(PainterPresSpaceTest, TextSitsOnTheBaselineInSixPixelCells) {
  const auto draw = [](IPresSpaceHandle hps) {
    // Three cells of six pixels from x 4 put the pen at 4 + 18 = 22.
    const POINTL at{4, 5}, penAfter{22, 5};
    GpiSetColor(hps, CLR_WHITE);
    GpiMove(hps, &at);
    GpiCharString(hps, 3, "E8H");
    // One pixel where the pen should be after three cells; a line if it is not.
    GpiLine(hps, &penAfter);
  };
  const QImage got = painted(40, 20, draw);
  const auto lit = [&](int x, int up) { return qRed(got.pixel(x, got.height() - 1 - up)) > 128; };
  // The starting values lie outside the 40 x 20 image, so the first lit pixel replaces them all.
  // The scan stops before x 22 to leave out the pen's own pixel.
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int up = 0; up < got.height(); ++up)
    for (int x = 0; x < 22; ++x) {
      if (!lit(x, up)) continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, up), maxY = std::max(maxY, up);
    }
  // Must come first: with nothing drawn the minimums stay at 99 and would pass their checks.
  ASSERT_GE(maxX, 0) << "no text drawn";
  EXPECT_GE(minX, 4);
  EXPECT_LE(maxX, 4 + 3 * 6 - 1);
  EXPECT_GE(minY, 5) << "capitals reach below the baseline";
  EXPECT_LE(maxY, 5 + 7) << "capitals are much taller than the raster font's";
  EXPECT_GE(maxY, 5 + 5) << "capitals are much smaller than the raster font's";
  EXPECT_TRUE(lit(22, 5));
  // A pen that stopped short would draw a line along the baseline up to x 22. The H may light some
  // of these three pixels itself, so only all three together count as that line.
  EXPECT_FALSE(lit(21, 5) && lit(20, 5) && lit(19, 5)) << "the pen did not end after the third cell";
}

// ---- Print jobs

class Printing : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // Process id and test name keep runs side by side out of each other's folder; what an earlier
    // process with the same id left is removed first.
    dir = fs::temp_directory_path() /
          ("corvala-print-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    seam::install(&person);
  }
  void TearDown() override {
    fs::remove_all(dir);
    LayerTest::TearDown();
  }

  // Answers the print dialog in the person's place: a path in printTo is the file chosen, no value
  // is Cancel. The titles asked with are kept for the test to check.
  struct Person : Recorder {
    std::optional<std::string> printTo;
    std::vector<std::string> printAsks;
    std::optional<std::string> printDialog(const std::string& title) override {
      printAsks.push_back(title);
      return printTo;
    }
  } person;
  fs::path dir;
};

// The picture: a black box with a blue line across its middle, on 208 x 108.
void plotLike(IPresSpaceHandle hps) {
  // The box goes from the current position to the corner given, so the move comes first. The line
  // is drawn after the fill, which would otherwise cover it.
  const POINTL p0{4, 4}, corner{203, 103}, left{4, 54}, right{203, 54};
  GpiMove(hps, &p0);
  GpiSetColor(hps, CLR_BLACK);
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  GpiSetColor(hps, CLR_BLUE);
  GpiMove(hps, &left);
  GpiLine(hps, &right);
}

// Returns -1 when pdfinfo cannot be started, takes over 20 seconds, fails or names no page count,
// so no failure can pass for a count of 1.
int pagesOf(const fs::path& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return -1;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

// With -singlefile the tool adds only ".png" to the prefix and no page number, which is the name
// read back here. A failed run gives a null image.
QImage pageImage(const fs::path& pdf, const fs::path& prefix) {
  const int status = QProcess::execute(QStringLiteral("pdftoppm"),
                                       {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                        QStringLiteral("-singlefile"), QString::fromStdString(pdf.string()),
                                        QString::fromStdString(prefix.string())});
  if (status != 0) return {};
  return QImage(QString::fromStdString(prefix.string() + ".png"));
}

// Ranges, not exact colours, because the page is rendered at another scale and edges blend with
// their neighbours. A mid grey is neither black nor white.
bool isBlue(QRgb c) { return qBlue(c) > 160 && qRed(c) < 100 && qGreen(c) < 100; }
bool isBlack(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40; }
bool isWhite(QRgb c) { return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230; }

TEST_F(Printing, PageInAPdfShowsThePicture) {
  const fs::path pdf = dir / "plot.pdf";
  person.printTo = pdf.string();
  IPrintJob job(nullptr, "Print", ISize{208, 108});
  ASSERT_TRUE(job.pressedOK());
  EXPECT_EQ(person.printAsks, std::vector<std::string>{"Print"});
  EXPECT_EQ(job.destination(), pdf.string());
  // Empty until the callback has run, which tells "not finished yet" from "finished and failed".
  std::optional<bool> printed;
  ASSERT_TRUE(job.start(plotLike, [&](bool ok) { printed = ok; }));
  ASSERT_TRUE(waitUntil([&] { return printed.has_value(); }, 20000));
  EXPECT_TRUE(*printed);
  EXPECT_FALSE(job.isPrinting());

  ASSERT_EQ(pagesOf(pdf), 1);
  const QImage page = pageImage(pdf, dir / "page");
  ASSERT_FALSE(page.isNull());
  // A4 in landscape at 40 dpi, 15 mm margins: the picture fills the width
  // between the margins, from the top margin down.
  EXPECT_GT(page.width(), page.height());
  // At 40 dpi a millimetre is about 1.57 pixels, so the margin is 23 and a page about 468 wide has
  // the picture from 23 to 445.
  const double mm = 40 / 25.4;
  const int left = static_cast<int>(15 * mm), right = page.width() - left;
  const int top = static_cast<int>(15 * mm);
  // Multiplied before dividing, as 108 / 208 alone is 0 in integers: 422 * 108 / 208 = 219 rows.
  const int bottom = top + (right - left) * 108 / 208;
  // Both black samples keep clear of the middle, where the blue line runs.
  EXPECT_TRUE(isBlack(page.pixel((left + right) / 2, top + (bottom - top) / 4)));
  EXPECT_TRUE(isBlack(page.pixel(left + (right - left) / 4, bottom - (bottom - top) / 5)));
  EXPECT_TRUE(isWhite(page.pixel((left + right) / 2, bottom + 20))) << "below the picture";
  EXPECT_TRUE(isWhite(page.pixel(left / 2, (top + bottom) / 2))) << "in the margin";
  // Counts the rows with any blue and the longest run of blue pixels in one row. A picture pixel
  // is about two page pixels, hence at most three rows; the line covers 200 of 208 columns, hence
  // more than nine tenths.
  int blueRows = 0, blueAcross = 0;
  for (int y = top; y < bottom; ++y) {
    int n = 0;
    for (int x = left; x < right; ++x) n += isBlue(page.pixel(x, y));
    if (n > 0) ++blueRows;
    blueAcross = std::max(blueAcross, n);
  }
  EXPECT_GE(blueRows, 1);
  EXPECT_LE(blueRows, 3) << "the line is far thicker than a pixel of the picture";
  EXPECT_GT(blueAcross, (right - left) * 9 / 10) << "the line does not cross the picture";
}

TEST_F(Printing, CancelPrintsNothing) {
  person.printTo = std::nullopt;
  IPrintJob job(nullptr, "Print", ISize{208, 108});
  EXPECT_FALSE(job.pressedOK());
  bool called = false;
  EXPECT_FALSE(job.start(plotLike, [&](bool) { called = true; }));
  // Lets pending events run, so that a callback arriving late would be seen.
  settle();
  EXPECT_FALSE(called);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(Printing, FileThatCannotBeWrittenIsReported) {
  // The folder does not exist. start() still accepts the job, and the failure arrives as false in
  // the callback.
  person.printTo = (dir / "no such folder" / "plot.pdf").string();
  IPrintJob job(nullptr, "Print", ISize{208, 108});
  ASSERT_TRUE(job.pressedOK());
  std::optional<bool> printed;
  ASSERT_TRUE(job.start(plotLike, [&](bool ok) { printed = ok; }));
  ASSERT_TRUE(waitUntil([&] { return printed.has_value(); }, 20000));
  EXPECT_FALSE(*printed);
}

// The page is drawn off the first thread, which keeps taking events meanwhile.
TEST_F(Printing, FirstThreadGoesOnWhileThePageIsDrawn) {
  person.printTo = (dir / "slow.pdf").string();
  IPrintJob job(nullptr, "Print", ISize{208, 108});
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<bool> drawing{false};
  std::thread::id drewOn;
  std::optional<bool> printed;
  ASSERT_TRUE(job.start(
      [&](IPresSpaceHandle hps) {
        // Needs no lock: it is written before drawing is set, and the first thread reads it only
        // after seeing that flag.
        drewOn = std::this_thread::get_id();
        drawing = true;
        std::unique_lock<std::mutex> g(m);
        // The condition is checked under the mutex, so a release that comes before the wait is not
        // missed.
        cv.wait(g, [&] { return release; });
        plotLike(hps);
      },
      [&](bool ok) { printed = ok; }));
  // From here the page is held open until release, so the checks below surely run during the
  // drawing.
  ASSERT_TRUE(waitUntil([&] { return drawing.load(); }, 20000));
  EXPECT_TRUE(job.isPrinting());
  bool timerRan = false;
  // Runs only if this thread's event loop still turns.
  QTimer::singleShot(0, [&] { timerRan = true; });
  EXPECT_TRUE(waitUntil([&] { return timerRan; }));
  EXPECT_FALSE(job.start(plotLike, {})) << "a second page on the same job";
  {
    std::lock_guard<std::mutex> g(m);
    release = true;
  }
  cv.notify_all();
  ASSERT_TRUE(waitUntil([&] { return printed.has_value(); }, 20000));
  EXPECT_TRUE(*printed);
  EXPECT_NE(drewOn, std::this_thread::get_id());
}

// A job that goes before its page is done waits for it and tells nobody.
TEST_F(Printing, JobGoneBeforeThePageTellsNobody) {
  person.printTo = (dir / "gone.pdf").string();
  bool called = false;
  {
    IPrintJob job(nullptr, "Print", ISize{208, 108});
    ASSERT_TRUE(job.start(plotLike, [&](bool) { called = true; }));
  }
  // Checked without waiting, since the job's destructor has already waited for the page.
  EXPECT_TRUE(fs::exists(dir / "gone.pdf"));
  settle(100);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace layertest
