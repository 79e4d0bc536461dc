// The frame's picture: what another thread draws reaches the client on the
// screen without the program's paint handler; real paint events reach it.
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>

#include <atomic>
#include <thread>

#include "layer_fixture.h"
#include "platform/gpi.h"
#include "surfaces/raster.h"

namespace layertest {
namespace {

// A canvas that is its own paint handler. The count tells a paint the program was asked for from
// an update made out of the picture alone.
class Client : public ICanvas, public IPaintHandler {
 public:
  explicit Client(IWindow* parent) : ICanvas(201, parent, parent) { handleEventsFor(this); }
  bool paintWindow(IPaintEvent& e) override {
    EXPECT_EQ(e.window(), this);
    ++paints;
    return true;
  }
  int paints = 0;
};

class PictureTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // Starts with no size at all; the window gives it one, as the tests below check against the
    // client's size.
    picture = std::make_shared<RasterPresSpace>(0, 0);
    frame = std::make_unique<IFrameWindow>(FRAME_ID, IFrameWindow::defaultStyle, picture);
    client = std::make_unique<Client>(frame.get());
    frame->setClient(client.get());
    frame->show();
    // Waits for the first paint and then lets late ones pass, so that a count taken at the start
    // of a test isn't raised by the showing of the window.
    ASSERT_TRUE(waitUntil([this] { return client->paints > 0; }));
    settle();
  }
  void TearDown() override {
    client.reset();
    frame.reset();
    LayerTest::TearDown();
  }

  // The client as it is on the screen.
  QImage onScreen() const {
    QWidget* top = widgetOf(*frame);
    QWidget* c = widgetOf(*client);
    // Reads the real screen. Rendering the widget into an image would itself cause a paint and so
    // spoil the counts.
    const QImage all = top->screen()->grabWindow(top->winId()).toImage();
    return all.copy(QRect(c->mapTo(top, QPoint(0, 0)), c->size()));
  }

  // Draws on the drawing thread, as the program does.
  void drawFromAnotherThread(const std::function<void(IPresSpaceHandle)>& draw) {
    std::thread t([&] {
      IPresSpaceHandle hps = frame->presSpace();
      draw(hps);
      frame->releasePresSpace(hps);
    });
    // The first thread stands still in join and runs no events, so drawing must not wait for it.
    // The result reaches the screen only when the loop runs again, hence waitUntil in the tests.
    t.join();
  }

  std::shared_ptr<RasterPresSpace> picture;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<Client> client;
};

// The screen image has opaque pixels, so the alpha byte is set before comparing.
QRgb rgbOf(long colour) { return 0xFF000000u | colourOf(colour); }

TEST_F(PictureTest, FirstShowIsARealPaint) { EXPECT_GE(client->paints, 1); }

TEST_F(PictureTest, PictureIsTheClientPlusAFourPixelBorder) {
  const ISize s = client->size();
  auto* raster = static_cast<RasterPresSpace*>(frame->presSpace().get());
  ASSERT_NE(raster, nullptr);
  // Four pixels on each side make 8 in each direction.
  EXPECT_EQ(raster->width(), s.w + 8);
  EXPECT_EQ(raster->height(), s.h + 8);
  EXPECT_EQ(s, (ISize{widgetOf(*client)->width(), widgetOf(*client)->height()}));
  // The client fills the frame below the menu bar (there is none here).
  EXPECT_EQ(widgetOf(*client)->size(), widgetOf(*frame)->size());
}

TEST_F(PictureTest, DrawingReachesTheScreenWithoutThePaintHandler) {
  const int before = client->paints;
  const ISize s = client->size();
  const auto w = static_cast<std::int32_t>(s.w), h = static_cast<std::int32_t>(s.h);
  drawFromAnotherThread([&](IPresSpaceHandle hps) {
    // The plot box over the whole client, and a line along its bottom row.
    GpiSetColor(hps, CLR_BLUE);
    // The border shifts the client, so its lower left pixel is 4, 4 in the picture. Both corners
    // belong to the box: from 4 to w + 3 is w pixels.
    const POINTL lowerLeft{4, 4}, upperRight{w + 3, h + 3};
    GpiMove(hps, &lowerLeft);
    GpiBox(hps, DRO_FILL, &upperRight, 0, 0);
    GpiSetColor(hps, CLR_RED);
    const POINTL right{w + 3, 4};
    GpiMove(hps, &lowerLeft);
    GpiLine(hps, &right);
  });
  ASSERT_TRUE(waitUntil([&] { return onScreen().pixel(w / 2, h / 2) == rgbOf(CLR_BLUE); }));
  const QImage img = onScreen();
  EXPECT_EQ(img.pixel(0, 0), rgbOf(CLR_BLUE));
  EXPECT_EQ(img.pixel(w - 1, 0), rgbOf(CLR_BLUE));
  // The red line on picture row 4 is the client's last row, h - 1 in Qt's count, so h - 2 is the
  // lowest row still blue.
  EXPECT_EQ(img.pixel(w - 1, h - 2), rgbOf(CLR_BLUE));
  EXPECT_EQ(img.pixel(0, h - 1), rgbOf(CLR_RED));
  EXPECT_EQ(img.pixel(w - 1, h - 1), rgbOf(CLR_RED));
  // Gives a late paint time to arrive; without it the count could look unchanged too early.
  settle();
  EXPECT_EQ(client->paints, before);
}

TEST_F(PictureTest, ManyDrawingCallsGiveFewScreenUpdates) {
  int updates = 0;
  struct Counter : QObject {
    int* n;
    explicit Counter(int* c) : n(c) {}
    // Counts Qt's paint events, not calls of the program's handler, and returns false so that the
    // widget still gets them.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&updates);
  widgetOf(*client)->installEventFilter(&counter);
  drawFromAnotherThread([](IPresSpaceHandle hps) {
    GpiSetColor(hps, CLR_GREEN);
    for (std::int32_t i = 0; i < 2000; ++i) {
      // The lines sweep x from 4 to 303 and start over, nearly seven times in 2000 steps. Picture
      // column 4 is client column 0, the one the wait below looks at.
      const POINTL a{4 + i % 300, 4}, b{4 + i % 300, 200};
      GpiMove(hps, &a);
      GpiLine(hps, &b);
    }
  });
  // Client row h - 51 is picture row 54, counted up from the bottom.
  const int row = static_cast<int>(client->size().h) - 51;
  ASSERT_TRUE(waitUntil([&] { return onScreen().pixel(0, row) == rgbOf(CLR_GREEN); }));
  settle();
  EXPECT_GE(updates, 1);
  // The bound leaves room for stray paints, yet is far below 2000, so one update for each drawing
  // call would fail.
  EXPECT_LT(updates, 20);
  widgetOf(*client)->removeEventFilter(&counter);
}

TEST_F(PictureTest, ResizeIsARealPaintAndResizesThePicture) {
  const int before = client->paints;
  widgetOf(*frame)->resize(500, 300);
  ASSERT_TRUE(waitUntil([&] { return client->paints > before; }));
  EXPECT_EQ(client->size(), (ISize{500, 300}));
  auto* raster = static_cast<RasterPresSpace*>(frame->presSpace().get());
  EXPECT_EQ(raster->width(), 508);
  EXPECT_EQ(raster->height(), 308);
}

TEST_F(PictureTest, SizeMayBeReadOnAnotherThreadWhileTheWindowIsResized) {
  std::atomic<bool> stop{false};
  std::atomic<long> seen{0};
  std::thread reader([&] {
    while (!stop.load()) {
      // Read without taking turns with the first thread, which changes the size at the same time.
      const ISize s = client->size();
      if (s.w > 0 && s.h > 0) seen.store(s.w);
    }
  });
  for (int i = 0; i < 20; ++i) {
    widgetOf(*frame)->resize(300 + 10 * i, 200 + 5 * i);
    // Runs the loop briefly so that each resize is handled while the reader is at work. The last
    // step, i = 19, gives 300 + 190 = 490 by 200 + 95 = 295.
    settle(1);
  }
  stop.store(true);
  reader.join();
  EXPECT_GE(seen.load(), 300);
  EXPECT_EQ(client->size(), (ISize{490, 295}));
}

// The drawing thread keeps drawing while the first thread resizes the
// window and copies the picture to the screen; the last picture shows.
TEST_F(PictureTest, DrawingGoesOnWhileTheWindowIsResized) {
  std::atomic<bool> stop{false};
  std::atomic<int> passes{0};
  std::thread drawer([&] {
    // One handle is kept over all the resizes, so it must stay usable while the picture behind it
    // changes size.
    IPresSpaceHandle hps = frame->presSpace();
    while (!stop.load()) {
      // The size can be out of date before the box is drawn. That is allowed during the loop; only
      // the last pass has to fit.
      const ISize s = client->size();
      const POINTL lowerLeft{4, 4};
      const POINTL upperRight{static_cast<std::int32_t>(s.w + 3), static_cast<std::int32_t>(s.h + 3)};
      GpiSetColor(hps, passes.load() % 2 ? CLR_RED : CLR_GREEN);
      GpiMove(hps, &lowerLeft);
      GpiBox(hps, DRO_FILL, &upperRight, 0, 0);
      passes.fetch_add(1);
    }
    GpiSetColor(hps, CLR_YELLOW);
    // stop is set after the last resize, so the size read here is the final one and the yellow box
    // covers the whole client.
    const ISize s = client->size();
    const POINTL lowerLeft{4, 4};
    const POINTL upperRight{static_cast<std::int32_t>(s.w + 3), static_cast<std::int32_t>(s.h + 3)};
    GpiMove(hps, &lowerLeft);
    GpiBox(hps, DRO_FILL, &upperRight, 0, 0);
    frame->releasePresSpace(hps);
  });
  for (int i = 0; i < 30; ++i) {
    widgetOf(*frame)->resize(320 + 7 * i, 240 + 3 * i);
    settle(2);
  }
  // Makes sure the drawer really ran for a while before it is told to stop.
  ASSERT_TRUE(waitUntil([&] { return passes.load() > 10; }));
  stop.store(true);
  drawer.join();
  ASSERT_TRUE(waitUntil([&] {
    const QImage img = onScreen();
    // Opposite corners together show that the picture has the final size; one corner could match
    // with a picture that is too small.
    return img.pixel(0, 0) == rgbOf(CLR_YELLOW) && img.pixel(img.width() - 1, img.height() - 1) == rgbOf(CLR_YELLOW);
  }));
}

TEST_F(PictureTest, OnlyAFrameHandedAPictureHasOne) {
  EXPECT_EQ(frame->presSpace().get(), picture.get());
  EXPECT_FALSE(client->presSpace());
  EXPECT_FALSE(IWindow::desktopWindow()->presSpace());
  IFrameWindow bare(FRAME_ID + 1);
  EXPECT_FALSE(bare.presSpace());
}

TEST_F(PictureTest, ReplacedClientIsKeptAndNoLongerShowsThePicture) {
  Client second(frame.get());
  frame->setClient(&second);
  EXPECT_EQ(frame->client(), &second);
  ASSERT_NE(widgetOf(*client), nullptr);  // the program still owns the old one
  // The frame's picture goes with its client: the old one loses it and the new one gets it.
  EXPECT_FALSE(client->impl()->picture);
  EXPECT_TRUE(second.impl()->picture);
  // second is a local and dies at the end of the test, so the frame gets its first client back
  // before that.
  frame->setClient(client.get());
  EXPECT_EQ(frame->client(), client.get());
}

}  // namespace
}  // namespace layertest
