// Mouse and keys as the platform's messages: the widget's events reach the
// window's handlers as WM_BUTTON1DOWN ..., WM_MOUSEMOVE, WM_MOUSEWHEEL,
// WM_MOUSELEAVE and WM_CHAR, with the pointer in window pixels from the
// lower left; a handler that declines passes the message on; the rubber
// band shows over the picture and goes again.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>

#include <vector>

#include "layer_fixture.h"

namespace layertest {
namespace {

// One mouse message as a handler saw it, held as plain values so that a test can look at it after
// the event itself is gone.
struct Heard {
  unsigned long msg;
  POINTL at;
  bool shift, ctrl;
  int wheel;
};

class MouseLog : public IMouseHandler {
 public:
  explicit MouseLog(bool takes = true) : takes_(takes) {}
  // Logs first and answers after, so a handler that declines still leaves a trace. The answer is
  // the constructor's choice for every event: true takes the message, false lets the next handler
  // have it.
  bool mouse(IMouseEvent& e) override {
    heard.push_back({e.eventId(), e.position(), e.isShiftKeyDown(), e.isCtrlKeyDown(),
                     e.eventId() == WM_MOUSEWHEEL ? e.wheelDelta() : 0});
    return takes_;
  }
  std::vector<Heard> heard;

 private:
  bool takes_;
};

class KeyLog : public IKeyboardHandler {
 public:
  bool key(IKeyboardEvent& e) override {
    // Typed as unsigned short to match the other branch of each conditional. A literal 0 there
    // would make the result an int, which the braces of push_back refuse to narrow.
    const unsigned short none = 0;
    // Each value is read only when the event says that it has one; otherwise the log holds 0,
    // which the tests read as "none".
    keys.push_back({e.isVirtual() ? e.virtualKey() : none, e.isCharacter() ? e.character() : none, e.isShiftDown()});
    return true;
  }
  struct Key {
    unsigned short vk, ch;
    bool shift;
  };
  std::vector<Key> keys;
};

class InputTest : public LayerTest {
 protected:
  // The frame is shown and the loop run before a test starts, so that the layout is done and
  // widget->height() is the height the messages are counted from.
  void SetUp() override {
    LayerTest::SetUp();
    frame = std::make_unique<IFrameWindow>(FRAME_ID);
    canvas = std::make_unique<ICanvas>(201, frame.get(), frame.get());
    frame->setClient(canvas.get());
    frame->show();
    settle();
    widget = widgetOf(*canvas);
  }
  // The canvas goes before the frame that is its parent, and both go before the base class takes
  // the resource bundle away.
  void TearDown() override {
    canvas.reset();
    frame.reset();
    LayerTest::TearDown();
  }
  void press(Qt::MouseButton b, QPoint at, QEvent::Type type = QEvent::MouseButtonPress,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), widget->mapToGlobal(QPointF(at)), b, b, mods);
    // sendEvent delivers at once and not through the queue, so the handlers have run when press
    // returns and the tests need no waiting.
    QApplication::sendEvent(widget, &e);
  }
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<ICanvas> canvas;
  QWidget* widget = nullptr;
};

TEST_F(InputTest, ButtonsMovesAndTheWheelArriveAsMessagesWithTheOriginLowerLeft) {
  MouseLog log;
  log.handleEventsFor(canvas.get());
  // Qt counts rows from the top and the messages count from the bottom, so row y arrives as h - 1
  // - y: 0 becomes h - 1, 30 becomes h - 31, and the last row h - 1 becomes 0.
  const int h = widget->height();
  press(Qt::LeftButton, {10, 0});
  press(Qt::LeftButton, {10, 0}, QEvent::MouseButtonRelease);
  press(Qt::LeftButton, {3, h - 1}, QEvent::MouseButtonDblClick);
  press(Qt::MiddleButton, {20, 30}, QEvent::MouseButtonPress, Qt::ShiftModifier);
  press(Qt::MiddleButton, {20, 30}, QEvent::MouseButtonRelease);
  press(Qt::RightButton, {1, 1});
  // The x of -5 lies left of the widget. It must arrive as it is, neither clamped to 0 nor
  // dropped.
  QMouseEvent move(QEvent::MouseMove, QPointF(-5, 40), widget->mapToGlobal(QPointF(-5, 40)), Qt::NoButton,
                   Qt::NoButton, Qt::ControlModifier);
  QApplication::sendEvent(widget, &move);
  QWheelEvent wheel(QPointF(7, 8), widget->mapToGlobal(QPointF(7, 8)), QPoint(), QPoint(0, -240), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(widget, &leave);

  // Six button events, a move, a wheel turn and a leave make nine. The test stops here on any
  // other count, because the checks below index the log up to 8.
  ASSERT_EQ(log.heard.size(), 9u);
  const auto is = [&](std::size_t i, unsigned long msg, std::int32_t x, std::int32_t y) {
    EXPECT_EQ(log.heard[i].msg, msg) << i;
    // A leave is checked by its message alone; the 0, 0 given for it below are not compared.
    if (msg != WM_MOUSELEAVE) {
      EXPECT_EQ(log.heard[i].at, (POINTL{x, y})) << i;
    }
  };
  is(0, WM_BUTTON1DOWN, 10, h - 1);
  is(1, WM_BUTTON1UP, 10, h - 1);
  is(2, WM_BUTTON1DBLCLK, 3, 0);
  // The numbers don't follow Qt's order: the middle button is button 3 and the right one is button
  // 2.
  is(3, WM_BUTTON3DOWN, 20, h - 31);
  EXPECT_TRUE(log.heard[3].shift);
  is(4, WM_BUTTON3UP, 20, h - 31);
  is(5, WM_BUTTON2DOWN, 1, h - 2);
  is(6, WM_MOUSEMOVE, -5, h - 41);
  EXPECT_TRUE(log.heard[6].ctrl);
  is(7, WM_MOUSEWHEEL, 7, h - 9);
  EXPECT_EQ(log.heard[7].wheel, -240);
  EXPECT_TRUE(log.heard[7].ctrl);
  is(8, WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(widget->hasMouseTracking()) << "moves without a button are told only with tracking on";
}

TEST_F(InputTest, TheLastHandlerIsAskedFirstAndFalsePassesOn) {
  MouseLog first, declines(false);
  first.handleEventsFor(canvas.get());
  declines.handleEventsFor(canvas.get());
  press(Qt::LeftButton, {1, 1});
  EXPECT_EQ(declines.heard.size(), 1u);
  // This also proves the order. The first handler takes what it hears, so the declining one can
  // have logged the press only by being asked before it.
  EXPECT_EQ(first.heard.size(), 1u);
  declines.stopHandlingEventsFor(canvas.get());
  press(Qt::LeftButton, {1, 1});
  EXPECT_EQ(declines.heard.size(), 1u);
  EXPECT_EQ(first.heard.size(), 2u);
}

TEST_F(InputTest, KeysArriveAsCharMessagesWithVirtualKeysAndCharacters) {
  KeyLog log;
  log.handleEventsFor(canvas.get());
  EXPECT_EQ(widget->focusPolicy(), Qt::StrongFocus);
  // The rows cover the kinds of key: cursor keys without text, a control character, printable
  // characters with and without Shift, and a modifier alone, which must leave no entry.
  const struct {
    int key;
    QString text;
    Qt::KeyboardModifiers mods;
  } sent[] = {{Qt::Key_Home, "", Qt::NoModifier},   {Qt::Key_Backspace, "\b", Qt::NoModifier},
              {Qt::Key_Left, "", Qt::ShiftModifier}, {Qt::Key_Plus, "+", Qt::ShiftModifier},
              {Qt::Key_Minus, "-", Qt::NoModifier},  {Qt::Key_Shift, "", Qt::ShiftModifier}};
  for (const auto& k : sent) {
    QKeyEvent e(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(widget, &e);
  }
  ASSERT_EQ(log.keys.size(), 5u) << "a key with neither a character nor a virtual key is not told";
  EXPECT_EQ(log.keys[0].vk, VK_HOME);
  EXPECT_EQ(log.keys[1].vk, VK_BACKSPACE);
  EXPECT_EQ(log.keys[1].ch, 0) << "a control character is no character";
  EXPECT_EQ(log.keys[2].vk, VK_LEFT);
  EXPECT_TRUE(log.keys[2].shift);
  EXPECT_EQ(log.keys[3].ch, '+');
  EXPECT_EQ(log.keys[3].vk, 0);
  EXPECT_EQ(log.keys[4].ch, '-');
}

TEST_F(InputTest, TheRubberBandShowsOverThePictureAndGoes) {
  const int h = widget->height();
  // The rectangle is left, bottom, right, top, counted from the lower left. Here it is 110 - 10 =
  // 100 wide and 70 - 20 = 50 high, and its top edge at 70 becomes row h - 70 in Qt's count.
  canvas->showTrackRect({10, 20, 110, 70});
  const auto bands = widget->findChildren<QRubberBand*>();
  ASSERT_EQ(bands.size(), 1);
  EXPECT_TRUE(bands[0]->isVisible());
  EXPECT_EQ(bands[0]->geometry(), QRect(10, h - 70, 100, 50));
  // An empty rectangle takes the band off the screen. The widget is hidden and not deleted, since
  // bands[0] is still asked afterwards.
  canvas->showTrackRect({});
  EXPECT_FALSE(bands[0]->isVisible());
}

}  // namespace
}  // namespace layertest
