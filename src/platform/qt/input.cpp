// The mouse and the keyboard as the platform's messages: a window's widget
// events become WM_BUTTON1DOWN ..., WM_MOUSEMOVE, WM_MOUSEWHEEL,
// WM_MOUSELEAVE and WM_CHAR for its handlers; and the rubber band a window
// shows over its picture.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QWheelEvent>

#include <algorithm>

#include "platform/qt/layer.h"

namespace {

unsigned short keyFlags(Qt::KeyboardModifiers mods) {
  unsigned short f = 0;
  if (mods & Qt::ShiftModifier) f |= KC_SHIFT;
  if (mods & Qt::ControlModifier) f |= KC_CTRL;
  if (mods & Qt::AltModifier) f |= KC_ALT;
  return f;
}

// Clamps before narrowing, so a large value stops at the limit instead of wrapping: 40000 becomes
// 32767. A negative one keeps its sign in the bits: -5 becomes 0xFFFB.
unsigned short signedShort(int v) {
  return static_cast<unsigned short>(static_cast<std::int16_t>(std::clamp(v, -32768, 32767)));
}

// Widget pixels (y down) to window pixels (y up), packed as a mouse message's first parameter.
MPARAM pointerAt(const QWidget* w, QPointF at) {
  // In a widget 100 pixels high, Qt's row 0 becomes 99 and row 99 becomes 0. During a drag the
  // pointer can leave the widget, so either coordinate may be negative.
  const QPoint p = at.toPoint();
  return MPFROM2SHORT(signedShort(p.x()), signedShort(w->height() - 1 - p.y()));
}

// The message of a button going down, up or clicked twice; 0 for a button without one.
unsigned long buttonMessage(Qt::MouseButton button, QEvent::Type type) {
  unsigned long first = 0;
  if (button == Qt::LeftButton) first = WM_BUTTON1DOWN;
  if (button == Qt::RightButton) first = WM_BUTTON2DOWN;
  if (button == Qt::MiddleButton) first = WM_BUTTON3DOWN;
  if (first == 0) return 0;
  // Counts on the up and double-click messages of each button being numbered one and two after its
  // down message.
  if (type == QEvent::MouseButtonRelease) return first + 1;
  if (type == QEvent::MouseButtonDblClick) return first + 2;
  return first;
}

unsigned short virtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACKSPACE;
    case Qt::Key_Escape:
      return VK_ESC;
    case Qt::Key_PageUp:
      return VK_PAGEUP;
    case Qt::Key_PageDown:
      return VK_PAGEDOWN;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      return 0;
  }
}

// Sees the widget's events before the widget does. Returning true, when a handler took the
// message, keeps the event from the widget; false lets Qt go on with it. The filter is a child of
// the widget and is destroyed with it.
class InputFilter : public QObject {
 public:
  InputFilter(IWindow::Impl* impl, QWidget* widget) : QObject(widget), impl_(impl), widget_(widget) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != widget_) return false;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        const unsigned long msg = buttonMessage(m->button(), e->type());
        // With keyboard handlers attached, a press of any button moves the focus here before the
        // message goes out, even if no handler takes it.
        if (e->type() == QEvent::MouseButtonPress && !impl_->keyboardHandlers.empty())
          widget_->setFocus(Qt::MouseFocusReason);
        return msg != 0 && mouse(msg, m->position(), m->modifiers(), 0);
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        return mouse(WM_MOUSEMOVE, m->position(), m->modifiers(), 0);
      }
      case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        // Some desktops turn a wheel with Shift held into a sideways one.
        const QPoint turn = w->angleDelta();
        // Vertical movement wins; the sideways amount counts only when there is none, so (120, 0)
        // gives 120.
        const int delta = turn.y() != 0 ? turn.y() : turn.x();
        if (delta == 0) return false;
        return mouse(WM_MOUSEWHEEL, w->position(), w->modifiers(), delta);
      }
      case QEvent::Leave:
        return impl_->dispatchMouse(WM_MOUSELEAVE, nullptr, nullptr);
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        unsigned short flags = keyFlags(k->modifiers());
        const unsigned short vk = virtualKeyOf(k->key());
        unsigned short ch = 0;
        const QString text = k->text();
        // The message has room for one 16-bit unit. Control characters and characters that need
        // two units leave ch at 0.
        if (text.size() == 1 && text[0].isPrint()) ch = text[0].unicode();
        if (vk) flags |= KC_VIRTUALKEY;
        if (ch) flags |= KC_CHAR;
        // An arrow key goes out with a virtual key and no character, a letter with a character and
        // no virtual key. A key with neither is left to Qt.
        if (!vk && !ch) return false;
        return impl_->dispatchKey(MPFROM2SHORT(flags, 0), MPFROM2SHORT(ch, vk));
      }
      default:
        return false;
    }
  }

 private:
  bool mouse(unsigned long msg, QPointF at, Qt::KeyboardModifiers mods, int wheel) {
    // The second parameter carries the wheel's turn first and the modifier flags second; the turn
    // is 0 for messages other than the wheel's.
    return impl_->dispatchMouse(msg, pointerAt(widget_, at), MPFROM2SHORT(signedShort(wheel), keyFlags(mods)));
  }

  IWindow::Impl* impl_;
  QWidget* widget_;
};

}  // namespace

namespace layer {

void watchInput(IWindow::Impl* impl) {
  QWidget* w = impl->widget;
  if (!w) return;
  // Later calls reuse the filter, so an event is not delivered twice; they still run the steps
  // below, since handlers may have been added.
  if (!impl->input) {
    impl->input = new InputFilter(impl, w);
    w->installEventFilter(impl->input);
  }
  // Without tracking, Qt reports moves only while a button is held.
  if (!impl->mouseHandlers.empty()) w->setMouseTracking(true);
  if (!impl->keyboardHandlers.empty() && w->focusPolicy() != Qt::StrongFocus) {
    w->setFocusPolicy(Qt::StrongFocus);
    // Takes the focus only if no widget in the window has it, so attaching a handler does not pull
    // it away from another.
    if (!w->window()->focusWidget()) w->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace layer

void IWindow::showTrackRect(const IRectangle& rect) {
  QWidget* w = impl()->widget;
  if (!w) return;
  // An empty rectangle hides the band but keeps it for the next call.
  if (rect.isEmpty()) {
    if (impl()->trackRect) impl()->trackRect->hide();
    return;
  }
  if (!impl()->trackRect) {
    auto* band = new QRubberBand(QRubberBand::Rectangle, w);
    // The band lies over the widget; without this it would receive the mouse events meant for the
    // widget below.
    band->setAttribute(Qt::WA_TransparentForMouseEvents);
    impl()->trackRect = band;
  }
  const ISize s = rect.size();
  // Qt wants the top edge measured downwards: with a height of 100, a maxY of 30 puts the top at
  // 70.
  impl()->trackRect->setGeometry(static_cast<int>(rect.minX), static_cast<int>(w->height() - rect.maxY),
                                 static_cast<int>(s.w), static_cast<int>(s.h));
  impl()->trackRect->show();
}
