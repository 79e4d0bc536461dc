// The application object, the message loop and the mailbox that carries
// posted messages (and the drawing thread's "picture changed") to the first
// thread.
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QMessageBox>
#include <QShortcut>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/msgbox.h"
#include "platform/qt/layer.h"
#include "platform/seam.h"

namespace {

// Posted messages wait here; an eventfd wakes the first thread's event loop.
// Only standard and system primitives are used across threads, so the hand
// over is visible to the thread checker.
class Mailbox {
 public:
  struct Posted {
    HWND hwnd;
    unsigned long msg;
    MPARAM mp1;
    MPARAM mp2;
    std::function<void()> task;  // run instead of delivering a message
  };

  Mailbox() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

  void put(Posted p) {
    {
      std::lock_guard<std::mutex> g(lock_);
      queue_.push_back(std::move(p));
    }
    const std::uint64_t one = 1;
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }

  bool take(Posted& p) {
    std::lock_guard<std::mutex> g(lock_);
    if (queue_.empty()) return false;
    p = std::move(queue_.front());
    queue_.pop_front();
    return true;
  }

  void listen() {
    if (notifier_ || fd_ < 0) return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, qApp);
    QObject::connect(notifier_, &QSocketNotifier::activated, qApp, [this] { drain(); });
  }

 private:
  void drain() {
    std::uint64_t count = 0;
    while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    // One at a time: delivering may run a nested loop that drains as well.
    Posted p{};
    while (take(p)) {
      if (p.task) {
        const std::function<void()> task = std::move(p.task);
        p.task = nullptr;
        task();
        continue;
      }
      if (IWindow* w = layer::lookup(p.hwnd)) {
        if (IWindow::Impl* impl = w->impl()) impl->posted(p.msg, p.mp1, p.mp2);
      } else {
        layer::postToDialog(p.hwnd, p.msg, p.mp1, p.mp2);
      }
    }
  }

  int fd_;
  std::mutex lock_;
  std::deque<Posted> queue_;
  QSocketNotifier* notifier_ = nullptr;
};

Mailbox& mailbox() {
  static Mailbox m;
  return m;
}

IMessageBox::Response showMessageBox(IWindow* owner, const std::string& title,
                                     const std::string& text, IMessageBox::Severity severity) {
  const QString shownTitle = layer::shown(title), shownText = layer::shown(text);
  if (seam::Responder* r = seam::responder()) {
    r->messageBox(layer::utf8(shownTitle), layer::utf8(shownText));
    return IMessageBox::enter;
  }
  QMessageBox::Icon icon = QMessageBox::Information;
  if (severity == IMessageBox::warning) icon = QMessageBox::Warning;
  if (severity == IMessageBox::error) icon = QMessageBox::Critical;
  QWidget* parent = owner && owner->impl() ? owner->impl()->widget.data() : nullptr;
  QMessageBox box(icon, shownTitle, shownText, QMessageBox::Ok, parent);
  // Ctrl+C copies the message, to quote it in a report (Qt does so only on
  // Windows).
  auto* copy = new QShortcut(QKeySequence::Copy, &box);
  QObject::connect(copy, &QShortcut::activated, &box, [&box] {
    QGuiApplication::clipboard()->setText(box.windowTitle() + QStringLiteral("\n\n") + box.text());
  });
  QTimer::singleShot(0, &box, [&box] { box.activateWindow(); });
  box.exec();
  return IMessageBox::enter;
}

QEventLoop* runLoop = nullptr;
int* programArgc = nullptr;
char** programArgv = nullptr;
layer::FrameImpl* theMainFrame = nullptr;

// While the application object is made, Qt's words about the window system
// wait here: when no display can be had, Qt gives up in several lines and
// aborts; the program says so in one line and ends with status 1 instead.
std::vector<std::pair<QtMsgType, std::string>>* startWords = nullptr;
const std::string* startDisplay = nullptr;  // taken before Qt takes its options out
QtMessageHandler outerHandler = nullptr;

int windowArgc = 0;  // the arguments before "--"

// The display asked for: -display NAME (or --display, =NAME), else the environment's.
std::string displayName() {
  for (int i = 1; programArgv && i < windowArgc; ++i) {
    std::string a = programArgv[i];
    if (a.starts_with("--")) a.erase(0, 1);
    if (a == "-display" && i + 1 < windowArgc) return programArgv[i + 1];
    if (a.starts_with("-display=")) return a.substr(9);
  }
  // Under Wayland its display first.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool wayland = platform && std::strncmp(platform, "wayland", 7) == 0;
  for (const char* name : {wayland ? "WAYLAND_DISPLAY" : "DISPLAY", wayland ? "DISPLAY" : "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

void startHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    if (startWords) startWords->emplace_back(type, text.toStdString());
    return;
  }
  (void)context;
  const std::string& display = *startDisplay;
  if (!display.empty()) {
    std::fprintf(stderr, "%s\n",
                 language::shown(QT_TRANSLATE_NOOP("Corvala", "corvala: cannot open the display %1"), {display}).c_str());
  } else {
    std::fprintf(stderr, "%s\n",
                 language::shown(QT_TRANSLATE_NOOP("Corvala", "corvala: no display to open (DISPLAY is not set)")).c_str());
  }
  std::fflush(stderr);
  std::_Exit(1);
}

void makeApplication() {
  static int argc = 1;
  static char name[] = "corvala";
  static char* argv[] = {name, nullptr};
  // After "--" every argument is a file, never one of Qt's options.
  if (programArgc && programArgv) {
    while (windowArgc < *programArgc && !(windowArgc > 0 && std::strcmp(programArgv[windowArgc], "--") == 0))
      ++windowArgc;
  }
  std::vector<std::pair<QtMsgType, std::string>> words;
  const std::string display = displayName();
  startWords = &words;
  startDisplay = &display;
  outerHandler = qInstallMessageHandler(startHandler);
  if (programArgc && programArgv)
    new QApplication(windowArgc, programArgv);  // lives until the process ends
  else
    new QApplication(argc, argv);
  qInstallMessageHandler(outerHandler);
  startWords = nullptr;
  startDisplay = nullptr;
  // A display was found: whatever Qt said on the way is said as ever.
  const QMessageLogContext context;
  for (const auto& [type, text] : words) {
    if (outerHandler) {
      outerHandler(type, context, QString::fromStdString(text));
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
  }
}

}  // namespace

namespace layer {

void ensureApplication() {
  static bool done = false;
  if (done) return;
  done = true;
  loadCatalogue();
  if (!QCoreApplication::instance()) makeApplication();
  // The launcher's name: the desktop finds the launcher and its icon by it
  // (under Wayland it is the window's app id).
  QGuiApplication::setDesktopFileName(QStringLiteral("org.corvala.Corvala"));
  installQtCatalogue();
  // The message loop ends with the main frame, not with the last window
  // (the help window may still be open).
  QApplication::setQuitOnLastWindowClosed(false);
  mailbox().listen();
  // A test may have put its own recorder in place; keep it.
  if (!IMessageBox::hasBackend()) IMessageBox::setBackend(showMessageBox);
}

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

QString mnemonicText(const char* text) {
  QString out;
  const QString in = shown(text ? text : "");
  for (qsizetype i = 0; i < in.size(); ++i) {
    const QChar c = in[i];
    if (c == u'&') {
      out += QStringLiteral("&&");
    } else if (c == u'~' && i + 1 < in.size() && in[i + 1] == u'~') {
      out += u'~';  // "~~" is a tilde of the text itself, as in a file name
      ++i;
    } else if (c == u'~') {
      out += u'&';
    } else {
      out += c;
    }
  }
  return out;
}

bool post(HWND hwnd, unsigned long msg, MPARAM mp1, MPARAM mp2) {
  if (!isRegistered(hwnd)) return false;
  mailbox().put({hwnd, msg, mp1, mp2, {}});
  return true;
}

void runOnFirstThread(std::function<void()> task) {
  if (task) mailbox().put({0, 0, nullptr, nullptr, std::move(task)});
}

FrameImpl* mainFrame() { return theMainFrame; }

void setMainFrame(FrameImpl* frame) {
  if (theMainFrame == frame) return;
  const bool ending = theMainFrame && !frame;
  theMainFrame = frame;
  if (ending && runLoop) runLoop->quit();  // the main frame went away: nothing to wait for
}

void mainFrameClosed() {
  if (runLoop) runLoop->quit();
}

}  // namespace layer

IApplication& IApplication::current() {
  static IApplication app;
  layer::ensureApplication();
  return app;
}

void IApplication::setArguments(int& argc, char** argv) {
  programArgc = &argc;
  programArgv = argv;
}

void IApplication::run() {
  layer::ensureApplication();
  layer::FrameImpl* frame = theMainFrame;
  if (!frame || frame->closed) return;
  QEventLoop loop;
  QEventLoop* outer = runLoop;
  runLoop = &loop;
  loop.exec();
  runLoop = outer;
}

bool WinPostMsg(HWND hwnd, unsigned long msg, MPARAM mp1, MPARAM mp2) {
  return layer::post(hwnd, msg, mp1, mp2);
}

namespace {
// Keys a test holds down through the seam, beside the real ones.
bool heldCtrl = false;
bool heldShift = false;
}  // namespace

short WinGetKeyState(HWND /*desktop*/, long vkey) {
  // As of the event being handled, not the keyboard's state by the time the
  // program asks (a quick Ctrl+Enter may be over by then).
  const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  bool down = false;
  if (vkey == VK_CTRL) down = heldCtrl || (mods & Qt::ControlModifier);
  if (vkey == VK_SHIFT) down = heldShift || (mods & Qt::ShiftModifier);
  return down ? static_cast<short>(0x8000) : short{0};
}

namespace seam {

void holdKey(long vkey, bool down) {
  if (vkey == VK_CTRL) heldCtrl = down;
  if (vkey == VK_SHIFT) heldShift = down;
}

}  // namespace seam
