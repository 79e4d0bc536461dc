// The frame window: a QMainWindow with a client, a menu bar, accelerator
// keys, an icon, and the picture the drawing thread draws into.
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QShortcut>

#include "platform/qt/layer.h"
#include "platform/picture.h"
#include "platform/resource.h"
#include "platform/seam.h"

namespace {

// The client area a frame starts with, in pixels.
constexpr int firstClientWidth = 640;
constexpr int firstClientHeight = 480;
// CustomizeWindowHint switches off the title bar and buttons Qt would add by itself, so a frame
// gets just the decorations its style bits ask for. The sizing border has no flag here; show()
// deals with it by fixing the size.
Qt::WindowFlags windowFlagsOf(IWindow::Style style) {
  Qt::WindowFlags f = Qt::Window | Qt::CustomizeWindowHint;
  if (style & IFrameWindow::titleBar) f |= Qt::WindowTitleHint;
  if (style & IFrameWindow::systemMenu) f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & IFrameWindow::minimizeButton) f |= Qt::WindowMinimizeButtonHint;
  if (style & IFrameWindow::maximizeButton) f |= Qt::WindowMaximizeButtonHint;
  return f;
}

// The local files a drag carries; none when it carries anything else too.
std::vector<IString> localFiles(const QMimeData* data) {
  std::vector<IString> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files.emplace_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return files;
}

QIcon iconOf(const IconRes& res) {
  // The pixel count must match the size exactly: a 32 by 32 icon needs 1024 entries, and anything
  // else gives a null icon. The factors are widened before multiplying so that a large size cannot
  // overflow an int.
  if (res.width <= 0 || res.height <= 0 ||
      res.argb.size() != static_cast<std::size_t>(res.width) * static_cast<std::size_t>(res.height))
    return {};
  QImage img(res.width, res.height, QImage::Format_ARGB32);
  for (int y = 0; y < res.height; ++y) {
    // ARGB32 keeps one 32-bit QRgb for each pixel, so a row can be filled through this pointer.
    // Each row is fetched afresh from the image instead of being worked out from the one before.
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < res.width; ++x)
      row[x] = res.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(res.width) +
                        static_cast<std::size_t>(x)];
  }
  return QIcon(QPixmap::fromImage(img));
}

}  // namespace

namespace layer {

// One accelerator may become several key sequences, since a desktop can bind more than one key to
// a standard action. An unknown virtual key gives an empty list, and init() then makes no shortcut
// for it.
QList<QKeySequence> keysOf(const AccelRes& key) {
  if (!key.virtualKey) {
    if (!key.control) return {QKeySequence(QChar(key.key))};
    // Ctrl with a letter is the letter's key, whatever the case given.
    const QChar c = QChar(key.key).toUpper();
    // Qt numbers its letter keys by their capitals, so both 'o' and 'O' end up as Ctrl+O.
    return {QKeySequence(QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(c.unicode())))};
  }
  constexpr int lastF = VK_F1 + 23;  // F1 to F24 follow each other
  // Qt's function keys are consecutive too, so the distance from F1 carries over: VK_F1 + 2
  // becomes Qt::Key_F1 + 2, which is F3.
  if (key.key >= VK_F1 && key.key <= lastF) return {QKeySequence(Qt::Key_F1 + (key.key - VK_F1))};
  // The desktop's own keys; where it has none (no desktop at all, or one
  // without a key for this), the key most desktops use, so that what the
  // menu shows always works.
  const auto desktopOr = [](QKeySequence::StandardKey standard, QKeyCombination fallback) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    // Empty bindings go first, so that a list holding nothing else counts as no key and the
    // fallback is used.
    keys.removeIf([](const QKeySequence& k) { return k.isEmpty(); });
    return keys.isEmpty() ? QList<QKeySequence>{QKeySequence(fallback)} : keys;
  };
  switch (key.key) {
    case VK_STD_OPEN:
      return desktopOr(QKeySequence::Open, Qt::CTRL | Qt::Key_O);
    case VK_STD_SAVEAS:
      return desktopOr(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    case VK_STD_QUIT:
      return desktopOr(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
    case VK_STD_REFRESH:
      return desktopOr(QKeySequence::Refresh, QKeyCombination(Qt::Key_F5));
    default:
      return {};
  }
}

// Passes Qt's window events on to the FrameImpl. The widget can outlive that object, so every
// handler tests impl_ before using it.
class FrameWidget : public QMainWindow {
 public:
  FrameWidget(FrameImpl* impl, Qt::WindowFlags flags) : QMainWindow(nullptr, flags), impl_(impl) {}
  // Called from the FrameImpl destructor; events that arrive later find a null impl_ and stop
  // there.
  void forget() { impl_ = nullptr; }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    if (impl_) impl_->onClosed();
  }
  void showEvent(QShowEvent* e) override {
    QMainWindow::showEvent(e);
    if (impl_) impl_->onShown();
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    // This is the whole inside of the main window, menu bar included, not the size of the client.
    if (impl_) impl_->setSize(width(), height());
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    // Accepting here is what makes Qt go on to offer the drop. It takes at least one drop handler
    // and a drag made up of local files alone.
    if (impl_ && !impl_->dropHandlers.empty() && !localFiles(e->mimeData()).empty())
      e->acceptProposedAction();
    else
      e->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* e) override { dragEnterEvent(static_cast<QDragEnterEvent*>(e)); }
  void dropEvent(QDropEvent* e) override {
    // Copied out as plain names now, because the mime data belongs to the drag and cannot be
    // relied on once this event has returned.
    const std::vector<IString> files = localFiles(e->mimeData());
    if (!impl_ || impl_->dropHandlers.empty() || files.empty()) {
      e->ignore();
      return;
    }
    // Copy, not move: the file stays where the person dragged it from.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    // The handlers run once the drop is over: what they do may take a while
    // or ask the person something, and the desktop waits for the drop's end.
    const bool modifier = (e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    QMetaObject::invokeMethod(
        this, [this, files, modifier] {
          // Tested again because the FrameImpl may have gone while the call was queued. If the
          // widget itself has gone, Qt drops the call, as the widget is its context object.
          if (impl_) impl_->dispatchDrop(files, modifier);
        },
        Qt::QueuedConnection);
  }

 private:
  FrameImpl* impl_;
};

// Gives null for a null window and also for a window that is not a frame, so callers can use it as
// a test.
FrameImpl* frameImpl(IWindow* window) {
  return window ? dynamic_cast<FrameImpl*>(window->impl()) : nullptr;
}

FrameImpl* frameImpl(HWND hwnd) { return frameImpl(lookup(hwnd)); }

// The raster may be null, for a frame without a picture. The pending flag is held by shared
// pointer because the notifier set in init() keeps its own copy and may run on the drawing thread.
FrameImpl::FrameImpl(unsigned long resourceId, IWindow::Style s, std::shared_ptr<IWindowPicture> shown)
    : style(s), raster(std::move(shown)), pictureUpdatePending(std::make_shared<std::atomic<bool>>(false)) {
  if (raster) raster->resize(firstClientWidth + 2 * kPlotBorder, firstClientHeight + 2 * kPlotBorder);
  // Qt needs its application object before the first widget is made, so this must stay ahead of
  // the FrameWidget.
  ensureApplication();
  id = resourceId;
  frame = new FrameWidget(this, windowFlagsOf(style));
  widget = frame;
  setSize(frame->width(), frame->height());
}

// The notifier is taken away first, so that later drawing no longer posts to this frame. The
// widget is then told to forget this object before its members go.
FrameImpl::~FrameImpl() {
  if (raster) raster->setChangeNotifier({});
  if (frame) static_cast<FrameWidget*>(frame)->forget();
  if (mainFrame() == this) setMainFrame(nullptr);
}

// Runs from the body of the IFrameWindow constructor, after the IWindow base has been built. The
// notifier copies hwnd here, so the handle must be set by now. The first frame made becomes the
// main frame.
void FrameImpl::init() {
  if (!mainFrame()) setMainFrame(this);

  // Called on the drawing thread after each drawing call: at most one
  // update waits in the mailbox at a time.
  if (raster) {
    // Captures the flag and the handle, not this, so a call on the drawing thread touches no
    // member of the frame.
    raster->setChangeNotifier([pending = pictureUpdatePending, h = hwnd] {
      if (pending->load()) return;
      // The load above is only a quick way out; the exchange decides. If two calls both see false,
      // one of them gets false back here and posts, the other gets true and does not. A hundred
      // drawing calls before the message is handled thus post once.
      if (!pending->exchange(true)) post(h, WM_PICTURECHANGED, nullptr, nullptr);
    });
  }

  const ResourceBundle* bundle = ResourceBundle::current();
  // Without resources a frame has no accelerators or icon, but it still needs the main frame and
  // notifier steps above, so those come first.
  if (!bundle) return;
  if (style & IFrameWindow::accelerator) {
    if (const AccelTableRes* table = bundle->acceleratorTable(id)) {
      for (const AccelRes& key : table->keys) {
        for (const QKeySequence& seq : keysOf(key)) {
          if (seq.isEmpty()) continue;
          auto* sc = new QShortcut(seq, frame);
          // The shortcut works only while this window is the active one, so two frames can use the
          // same key for different commands.
          sc->setContext(Qt::WindowShortcut);
          // Copied by value because the lambda lives on after this loop, with its reference into
          // the table, has ended.
          const unsigned long command = key.command;
          QObject::connect(sc, &QShortcut::activated, frame,
                           [this, command] { dispatchCommand(command, CMDSRC_ACCELERATOR); });
        }
      }
    }
  }
  if (style & IFrameWindow::windowIcon) {
    if (const IconRes* icon = bundle->icon(id)) frame->setWindowIcon(iconOf(*icon));
  }
}

IPresSpaceHandle FrameImpl::presSpace() const { return raster.get(); }

void FrameImpl::posted(unsigned long msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PICTURECHANGED) {
    // Cleared before the copy, so anything drawn after it asks again.
    pictureUpdatePending->store(false);
    // Looked up by handle each time, since the client may have been destroyed after the message
    // was posted.
    if (IWindow* client = lookup(clientHwnd)) {
      // Only the part drawn on goes to the screen again.
      const IRectangle changed = raster ? raster->takeChanged() : IRectangle{};
      if (client->impl() && client->impl()->widget && !changed.isEmpty()) {
        // The picture counts y upwards from its bottom edge, the widget downwards from its top, so
        // the upper edge of the area comes from maxY. With a height of 500 and a change from y 100
        // to 140, top is 360 and the area is 40 high; the border is then taken off.
        const long top = raster->height() - changed.maxY;
        client->impl()->widget->update(static_cast<int>(changed.minX - kPlotBorder), static_cast<int>(top - kPlotBorder),
                                       static_cast<int>(changed.maxX - changed.minX),
                                       static_cast<int>(changed.maxY - changed.minY));
      }
      // Done even when the changed area is empty.
      if (client->impl()) client->impl()->refreshDescription();
    }
    return;
  }
  Impl::posted(msg, mp1, mp2);
}

void FrameImpl::show(bool visible) {
  // The size is chosen on the first show only; hiding and showing again leaves it alone.
  if (visible && !sized) {
    sized = true;
    // The menu bar has not been laid out yet, so its height comes from the size hint. A bar of 25
    // makes the frame 505 high and leaves the client its 480.
    const int bar = frame->menuWidget() ? frame->menuWidget()->sizeHint().height() : 0;
    if (!remembersPlace() || !restoreWindowPlace(frame, placeGroup(), true))
      frame->resize(firstClientWidth, firstClientHeight + bar);
    // Must follow the sizing above, as it freezes whatever size the frame has now.
    if (!(style & IFrameWindow::sizingBorder)) frame->setFixedSize(frame->size());
  }
  frame->setVisible(visible);
  if (visible && wantsFocus) {
    frame->raise();
    frame->activateWindow();
  }
}

void FrameImpl::setFocus() {
  // Kept for a frame that is still hidden: show() brings it to the front when it appears.
  wantsFocus = true;
  if (frame->isVisible()) {
    frame->raise();
    frame->activateWindow();
  }
}

// Lets the next close store the place again; see onClosed().
void FrameImpl::onShown() { closed = false; }

// A frame the person can size, placed by the layer, opens where it was left.
bool FrameImpl::remembersPlace() const {
  return (style & IFrameWindow::shellPosition) && (style & IFrameWindow::sizingBorder);
}

// A frame with id 12 uses "window12", so frames with the same id share one remembered place.
QString FrameImpl::placeGroup() const { return QStringLiteral("window%1").arg(id); }

void FrameImpl::onClosed() {
  // The closed flag keeps a second close event from storing the place again, and sized leaves out
  // a frame that was never shown. The place is stored before mainFrameClosed() is called.
  if (!closed && sized && remembersPlace()) keepWindowPlace(frame, placeGroup(), true);
  closed = true;
  hideHelpWindowsOf(hwnd);
  if (mainFrame() == this) mainFrameClosed();
}

void FrameImpl::setClient(IWindow* client) {
  IWindow* old = lookup(clientHwnd);
  // Setting the same client again skips this release. A different old client loses its share of
  // the picture, and its widget is taken out because setCentralWidget() would otherwise delete it.
  if (old && old != client && old->impl()) {
    old->impl()->picture.reset();
    if (old->impl()->widget && frame->centralWidget() == old->impl()->widget)
      frame->takeCentralWidget()->hide();  // the program still owns it
  }
  // Cleared before the checks, so a null client, or one without a widget, leaves the frame with no
  // client.
  clientHwnd = 0;
  if (!client || !client->impl() || !client->impl()->widget) return;
  clientHwnd = client->handle();
  Impl* c = client->impl();
  c->picture = raster;
  QWidget* w = c->widget;
  if (frame->centralWidget() != w) frame->setCentralWidget(w);
  // The picture is the client area plus a border on both sides, as in the constructor.
  if (raster) raster->resize(w->width() + 2 * kPlotBorder, w->height() + 2 * kPlotBorder);
  w->update();
}

}  // namespace layer

// ---- IFrameWindow

IFrameWindow::IFrameWindow(unsigned long resourceId, Style style, std::shared_ptr<IWindowPicture> picture)
    : IWindow(std::make_unique<layer::FrameImpl>(resourceId, style, std::move(picture))) {
  static_cast<layer::FrameImpl*>(impl())->init();
}

IFrameWindow::~IFrameWindow() = default;

IFrameWindow& IFrameWindow::setClient(IWindow* client) {
  static_cast<layer::FrameImpl*>(impl())->setClient(client);
  return *this;
}

// Goes through the handle, so the answer is null when lookup() finds no such window.
IWindow* IFrameWindow::client() const {
  return layer::lookup(static_cast<layer::FrameImpl*>(impl())->clientHwnd);
}

IFrameWindow& IFrameWindow::setTitle(const IString& title) {
  if (QWidget* w = impl()->widget) w->setWindowTitle(layer::shown(title.str()));
  return *this;
}

namespace seam {

// Plays a drag through the same event handlers a real one uses. True means the drop was accepted;
// the frame's drop handlers have not run yet, since dropEvent() queues them for the event loop.
bool dropFiles(HWND window, const std::vector<std::string>& paths, bool withModifier) {
  IWindow* w = layer::lookup(window);
  QWidget* widget = w && w->impl() ? w->impl()->widget.data() : nullptr;
  if (!widget) return false;
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QFile::decodeName(p.c_str())));
  data.setUrls(urls);
  const Qt::KeyboardModifiers mods = withModifier ? Qt::ControlModifier : Qt::NoModifier;
  const QPoint centre = widget->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
  // sendEvent() returns after the widget has handled the event, so the mime data can live on the
  // stack and the answer can be read at once.
  QApplication::sendEvent(widget, &enter);
  // As in a real drag, a widget that refuses the enter event is sent no drop.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

}  // namespace seam

IString IFrameWindow::title() const {
  QWidget* w = impl()->widget;
  return w ? IString(layer::utf8(w->windowTitle())) : IString();
}
