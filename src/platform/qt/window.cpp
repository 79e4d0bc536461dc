// Windows and their handles, event handlers, the desktop window.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/qt/layer.h"

namespace {

// Maps handles to windows for the whole process. The map and the counter are touched only under
// the lock, and handles count upwards, so an unregistered one is not handed out again.
struct Registry {
  std::mutex lock;
  std::map<HWND, IWindow*> entries;  // a dialog's entry holds null
  HWND next = HWND_DESKTOP + 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Compares as IHandler, since the caller knows only the base while each list holds its own derived
// type. A handler not in the list changes nothing.
template <class H>
void eraseHandler(std::vector<H*>& list, IHandler* handler) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [handler](H* h) { return static_cast<IHandler*>(h) == handler; }),
             list.end());
}

// Adding a handler twice keeps its first place, so it is called once per event.
template <class H>
void addHandler(std::vector<H*>& list, H* handler) {
  if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

// Compares addresses only and never follows the pointer, so it may be asked about a handler that
// has since been deleted.
template <class H>
bool stillAttached(const std::vector<H*>& list, H* handler) {
  return std::find(list.begin(), list.end(), handler) != list.end();
}

// The handle is set here so that the IWindow constructor does not draw a new one. The size is read
// once, from the primary screen, and is not updated when the screen changes.
struct DesktopImpl : IWindow::Impl {
  DesktopImpl() {
    hwnd = HWND_DESKTOP;
    if (QScreen* s = QGuiApplication::primaryScreen()) setSize(s->size().width(), s->size().height());
  }
  void show(bool) override {}
  void setFocus() override {}
};

class DesktopWindow : public IWindow {
 public:
  DesktopWindow() : IWindow(std::make_unique<DesktopImpl>()) {}
};

}  // namespace

namespace layer {

HWND newHandle() {
  std::lock_guard<std::mutex> g(registry().lock);
  return registry().next++;
}

void registerWindow(HWND hwnd, IWindow* window) {
  std::lock_guard<std::mutex> g(registry().lock);
  registry().entries[hwnd] = window;
}

void unregister(HWND hwnd) {
  std::lock_guard<std::mutex> g(registry().lock);
  registry().entries.erase(hwnd);
}

bool isRegistered(HWND hwnd) {
  std::lock_guard<std::mutex> g(registry().lock);
  return registry().entries.count(hwnd) != 0;
}

// Null means either an unknown handle or a dialog's entry; isRegistered() tells the two apart.
IWindow* lookup(HWND hwnd) {
  std::lock_guard<std::mutex> g(registry().lock);
  auto it = registry().entries.find(hwnd);
  return it == registry().entries.end() ? nullptr : it->second;
}

}  // namespace layer

// ---- IWindow::Impl

IWindow::Impl::Impl() = default;

IWindow::Impl::~Impl() {
  // Handlers outliving the window must not reach back into it.
  for (ICommandHandler* h : commandHandlers) static_cast<IHandler*>(h)->window_ = nullptr;
  for (IPaintHandler* h : paintHandlers) static_cast<IHandler*>(h)->window_ = nullptr;
  for (IHelpHandler* h : helpHandlers) static_cast<IHandler*>(h)->window_ = nullptr;
  for (IDropHandler* h : dropHandlers) static_cast<IHandler*>(h)->window_ = nullptr;
  for (IMouseHandler* h : mouseHandlers) static_cast<IHandler*>(h)->window_ = nullptr;
  for (IKeyboardHandler* h : keyboardHandlers) static_cast<IHandler*>(h)->window_ = nullptr;
  delete widget.data();
}

// Both sides travel in one atomic value, width in the upper 32 bits and height in the lower, so a
// reader on another thread cannot get a new width with an old height. For 640 x 480 that is (640
// << 32) | 480. The height goes through uint32_t first, or a negative one would spread its sign
// bits over the width.
void IWindow::Impl::setSize(int w, int h) {
  const auto pack = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(w)) << 32) |
                    static_cast<std::uint32_t>(h);
  size_.store(pack, std::memory_order_relaxed);
}

ISize IWindow::Impl::size() const {
  const std::uint64_t v = size_.load(std::memory_order_relaxed);
  return {static_cast<std::int32_t>(v >> 32), static_cast<std::int32_t>(v & 0xFFFFFFFFu)};
}

// Asks the handlers from the last attached to the first and stops at the one that returns true.
// The result is false if none did, or if the window is already being destroyed and self is null.
bool IWindow::Impl::dispatchCommand(unsigned long commandId, unsigned short source) {
  if (!self) return false;
  ICommandEvent event(self, WM_COMMAND, MPFROMLONG(commandId), MPFROM2SHORT(source, 0));
  // A copy: a command may run dialogs during which handlers come and go.
  const std::vector<ICommandHandler*> handlers = commandHandlers;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (!stillAttached(commandHandlers, *it)) continue;
    if ((*it)->command(event)) return true;
  }
  return false;
}

bool IWindow::Impl::dispatchDrop(const std::vector<IString>& files, bool withModifier) {
  if (!self || files.empty()) return false;
  IDropEvent event(self, files, withModifier);
  const std::vector<IDropHandler*> handlers = dropHandlers;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (!stillAttached(dropHandlers, *it)) continue;
    if ((*it)->filesDropped(event)) return true;
  }
  return false;
}

// A copy of the handlers for each message: a handler may come or go meanwhile.
template <class H, class Call>
bool dispatchTo(const std::vector<H*>& attached, Call call) {
  const std::vector<H*> handlers = attached;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    // attached refers to the window's live list, not the copy, so a handler removed by one called
    // before it is skipped.
    if (!stillAttached(attached, *it)) continue;
    if (call(**it)) return true;
  }
  return false;
}

bool IWindow::Impl::dispatchMouse(unsigned long msg, MPARAM mp1, MPARAM mp2) {
  if (!self) return false;
  IMouseEvent event(self, msg, mp1, mp2);
  return dispatchTo(mouseHandlers, [&](IMouseHandler& h) { return h.mouse(event); });
}

bool IWindow::Impl::dispatchKey(MPARAM mp1, MPARAM mp2) {
  if (!self) return false;
  IKeyboardEvent event(self, WM_CHAR, mp1, mp2);
  return dispatchTo(keyboardHandlers, [&](IKeyboardHandler& h) { return h.key(event); });
}

// Gathers any number of requests into one paint on the next turn of the event loop. The widget is
// the timer's context, so the call is dropped if the widget goes first.
void IWindow::Impl::schedulePaint() {
  if (paintPending_ || !widget) return;
  paintPending_ = true;
  QTimer::singleShot(0, widget.data(), [this] {
    // Cleared before painting, so that a handler may ask for the next paint while it draws.
    paintPending_ = false;
    dispatchPaint();
  });
}

void IWindow::Impl::dispatchPaint() {
  // A paint due while the widget is hidden is dropped, not kept for later.
  if (!self || !widget || !widget->isVisible()) return;
  IPaintEvent event(self, 0x0023 /* WM_PAINT */);
  const std::vector<IPaintHandler*> handlers = paintHandlers;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (!stillAttached(paintHandlers, *it)) continue;
    if ((*it)->paintWindow(event)) return;
  }
}

// The base pointer does not tell which kind of handler this is, so every list is searched.
void IWindow::Impl::removeHandler(IHandler* handler) {
  eraseHandler(commandHandlers, handler);
  eraseHandler(paintHandlers, handler);
  eraseHandler(helpHandlers, handler);
  eraseHandler(dropHandlers, handler);
  eraseHandler(mouseHandlers, handler);
  eraseHandler(keyboardHandlers, handler);
  // Drops are refused again once the last drop handler is gone; IDropHandler::handleEventsFor()
  // turns them on.
  if (widget && dropHandlers.empty()) widget->setAcceptDrops(false);
}

// Only these two messages have an effect. Closing goes through the widget's close event, which can
// still refuse it; a command's id is the low 16 bits of mp1.
void IWindow::Impl::posted(unsigned long msg, MPARAM mp1, MPARAM) {
  if (msg == WM_CLOSE && widget) widget->close();
  if (msg == WM_COMMAND) dispatchCommand(SHORT1FROMMP(mp1), CMDSRC_OTHER);
}

void IWindow::Impl::show(bool visible) {
  if (widget) widget->setVisible(visible);
}

void IWindow::Impl::setFocus() {
  if (widget) widget->setFocus(Qt::OtherFocusReason);
}

// ---- IWindow

IWindow::IWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // The way back to the window is set before the handle is registered, so a window found by
  // lookup() can already dispatch.
  impl_->self = this;
  if (!impl_->hwnd) impl_->hwnd = layer::newHandle();
  layer::registerWindow(impl_->hwnd, this);
}

IWindow::~IWindow() {
  // Taken off the registry first, so no lookup finds a window half gone. With self null, events
  // that still arrive during the widget's destruction are not dispatched.
  layer::unregister(impl_->hwnd);
  impl_->self = nullptr;
}

HWND IWindow::handle() const { return impl_->hwnd; }
unsigned long IWindow::id() const { return impl_->id; }

IWindow& IWindow::show(bool visible) {
  impl_->show(visible);
  return *this;
}

IWindow& IWindow::setFocus() {
  impl_->setFocus();
  return *this;
}

ISize IWindow::size() const { return impl_->size(); }

// A rate below 1, or no screen at all, counts as 60, so callers can divide by the result.
double IWindow::refreshRate() const {
  QScreen* screen = impl_->widget ? impl_->widget->screen() : QGuiApplication::primaryScreen();
  const double rate = screen ? screen->refreshRate() : 0.0;
  return rate >= 1.0 ? rate : 60.0;
}

IPresSpaceHandle IWindow::presSpace() const { return impl_->presSpace(); }

// The frame keeps its picture for its whole life; nothing to give back.
void IWindow::releasePresSpace(IPresSpaceHandle) const {}

IWindow* IWindow::desktopWindow() {
  // The application must exist first, because DesktopImpl asks it for the primary screen.
  layer::ensureApplication();
  static DesktopWindow* desktop = new DesktopWindow;  // lives until the process ends
  return desktop;
}

IWindow* IWindow::windowWithHandle(HWND hwnd) {
  // Checked before the registry, which has no desktop entry until desktopWindow() has run once.
  if (hwnd == HWND_DESKTOP) return desktopWindow();
  return layer::lookup(hwnd);
}

// ---- handlers

IHandler::~IHandler() {
  // window_ is null here if the window went first, since ~Impl clears it.
  if (window_) detach(window_);
}

void IHandler::stopHandlingEvents() {
  if (window_) detach(window_);
}

// A handler serves one window at a time: attaching it to another takes it off the lists of the
// first, and attaching to null just detaches it. The caller still has to add it to the new
// window's list.
void IHandler::attach(IWindow* window) {
  if (window_ && window_ != window) detach(window_);
  window_ = window;
}

void IHandler::detach(IWindow* window) {
  // A window other than the current one is ignored, so stopping events for an earlier window does
  // not cut the present tie.
  if (!window || window != window_) return;
  if (IWindow::Impl* impl = window->impl()) impl->removeHandler(this);
  window_ = nullptr;
}

ICommandHandler& ICommandHandler::handleEventsFor(IWindow* window) {
  // Must come before addHandler(): it removes the handler from the old window's lists.
  attach(window);
  if (window && window->impl()) addHandler(window->impl()->commandHandlers, this);
  return *this;
}

ICommandHandler& ICommandHandler::stopHandlingEventsFor(IWindow* window) {
  detach(window);
  return *this;
}

IPaintHandler& IPaintHandler::handleEventsFor(IWindow* window) {
  attach(window);
  if (window && window->impl()) addHandler(window->impl()->paintHandlers, this);
  return *this;
}

IPaintHandler& IPaintHandler::stopHandlingEventsFor(IWindow* window) {
  detach(window);
  return *this;
}

IHelpHandler& IHelpHandler::handleEventsFor(IWindow* window) {
  attach(window);
  if (window && window->impl()) addHandler(window->impl()->helpHandlers, this);
  return *this;
}

IHelpHandler& IHelpHandler::stopHandlingEventsFor(IWindow* window) {
  detach(window);
  return *this;
}

bool IHelpHandler::keysHelpId(IEvent&) { return false; }

IDropHandler& IDropHandler::handleEventsFor(IWindow* window) {
  attach(window);
  if (window && window->impl()) {
    addHandler(window->impl()->dropHandlers, this);
    // Qt sends drag and drop events only to widgets that accept them.
    if (window->impl()->widget) window->impl()->widget->setAcceptDrops(true);
  }
  return *this;
}

IDropHandler& IDropHandler::stopHandlingEventsFor(IWindow* window) {
  detach(window);
  return *this;
}

IMouseHandler& IMouseHandler::handleEventsFor(IWindow* window) {
  attach(window);
  if (window && window->impl()) {
    addHandler(window->impl()->mouseHandlers, this);
    // Runs at each call, even for a handler already on the list, so it has to bear repetition.
    layer::watchInput(window->impl());
  }
  return *this;
}

IMouseHandler& IMouseHandler::stopHandlingEventsFor(IWindow* window) {
  detach(window);
  return *this;
}

IKeyboardHandler& IKeyboardHandler::handleEventsFor(IWindow* window) {
  attach(window);
  if (window && window->impl()) {
    addHandler(window->impl()->keyboardHandlers, this);
    layer::watchInput(window->impl());
  }
  return *this;
}

IKeyboardHandler& IKeyboardHandler::stopHandlingEventsFor(IWindow* window) {
  detach(window);
  return *this;
}
