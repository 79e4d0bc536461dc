// The frame window: menu bar from a template, commands, check marks,
// accelerator keys, style flags, the message loop and closing.
#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <thread>

#include "layer_fixture.h"
#include "platform/help.h"

// Qt's own hook for delivering a key as the window system would (QtGui exports it).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false,
                                    ushort count = 1);

namespace layertest {
namespace {

// Notes each command it is offered. The handles flag decides whether command() claims the event or
// lets the handler attached before it have a turn.
class CommandLog : public ICommandHandler {
 public:
  explicit CommandLog(bool handles = true) : handles_(handles) {}
  bool command(ICommandEvent& e) override {
    // Copies the values out, as the event is only lent for the length of the call.
    events.push_back({e.commandId(), e.eventId(), e.window()});
    return handles_;
  }
  struct Seen {
    unsigned short id;
    unsigned long eventId;
    IWindow* window;
  };
  std::vector<Seen> events;
  std::vector<unsigned short> ids() const {
    std::vector<unsigned short> v;
    for (const Seen& s : events) v.push_back(s.id);
    return v;
  }

 private:
  bool handles_;
};

// The cast is unchecked: it relies on the widget behind a frame being a QMainWindow.
QMainWindow* mainWindowOf(const IFrameWindow& f) { return static_cast<QMainWindow*>(widgetOf(f)); }

// The menu as lines "Title/Item", separators as "---", disabled items marked.
void dump(const QMenu* menu, const QString& path, std::vector<std::string>& out) {
  // Calls itself for submenus with a longer path, so "&View" leads to "&View/&More" and then to
  // "&View/&More/&Deep item". A submenu gets no line of its own, so an empty one leaves no trace.
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      out.push_back((path + "/---").toStdString());
    } else if (a->menu()) {
      dump(a->menu(), path + "/" + a->text(), out);
    } else {
      out.push_back((path + "/" + a->text() + (a->isEnabled() ? "" : " (disabled)")).toStdString());
    }
  }
}

std::vector<std::string> dumpBar(const IFrameWindow& f) {
  std::vector<std::string> out;
  // Entries of the bar that open no menu are left out.
  for (QAction* top : mainWindowOf(f)->menuBar()->actions())
    if (top->menu()) dump(top->menu(), top->text(), out);
  return out;
}

// Gives the first command item with this identifier, or null. The command test skips other entries
// that carry the same number. frameImpl takes a pointer to non-const, hence the const_cast;
// nothing is changed through it here.
QAction* actionFor(const IFrameWindow& f, unsigned long id) {
  for (const auto& item : layer::frameImpl(const_cast<IFrameWindow*>(&f))->menuItems)
    if (item.id == id && item.command) return item.action.data();
  return nullptr;
}

using FrameTest = LayerTest;

TEST_F(FrameTest, MenuBarFollowsTheTemplate) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(FRAME_ID, &frame);
  // In Qt texts a single "&" marks the mnemonic and "&&" is a real ampersand, so "Save && &Close"
  // reads "Save & Close" with C underlined.
  const std::vector<std::string> expected = {
      "&File/&Open...",   "&File/Save && &Close",   "&File/---",
      "&File/&Quit",      "&View/&Zoom",            "&View/&Greyed (disabled)",
      "&View/&More/&Deep item", "&Help/&About",
  };
  EXPECT_EQ(dumpBar(frame), expected);
}

// No template has the number 999 here; check mark calls on an item that does not exist must do
// nothing and report false.
TEST_F(FrameTest, MenuWithoutTemplateIsEmptyAndHarmless) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(999, &frame);
  EXPECT_TRUE(dumpBar(frame).empty());
  bar.checkItem(CMD_ZOOM);
  EXPECT_FALSE(bar.isItemChecked(CMD_ZOOM));
}

class MenuCommandTest : public LayerTest, public ::testing::WithParamInterface<unsigned long> {};

TEST_P(MenuCommandTest, ReachesTheHandlerOfTheFrame) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(FRAME_ID, &frame);
  CommandLog log;
  // Attached to the frame, not to the menu bar: the command has to travel from the action to the
  // frame's window.
  log.handleEventsFor(&frame);
  QAction* a = actionFor(frame, GetParam());
  ASSERT_NE(a, nullptr);
  a->trigger();
  // Exactly one event, so an item reached by two routes would be noticed. The ASSERT also guards
  // the indexing below.
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].id, GetParam());
  EXPECT_EQ(log.events[0].eventId, WM_COMMAND);
  EXPECT_EQ(log.events[0].window, &frame);
}

// Items under both submenus that share an identifier, and one nested deeper.
INSTANTIATE_TEST_SUITE_P(Items, MenuCommandTest,
                         ::testing::Values(CMD_OPEN, CMD_QUIT, CMD_ZOOM, CMD_ABOUT, CMD_DEEP));

// The entries of the bar are actions as well and can be triggered, but they only open menus and
// must not turn up as commands.
TEST_F(FrameTest, SubmenusGiveNoCommands) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(FRAME_ID, &frame);
  CommandLog log;
  log.handleEventsFor(&frame);
  for (QAction* top : mainWindowOf(frame)->menuBar()->actions()) top->trigger();
  EXPECT_TRUE(log.events.empty());
}

TEST_F(FrameTest, LastHandlerIsAskedFirstAndFalsePassesOn) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(FRAME_ID, &frame);
  // second is attached last and so is asked first; it returns false, which lets the event go on to
  // first.
  CommandLog first(true), second(false);
  first.handleEventsFor(&frame);
  second.handleEventsFor(&frame);
  actionFor(frame, CMD_OPEN)->trigger();
  EXPECT_EQ(second.ids(), std::vector<unsigned short>{CMD_OPEN});
  EXPECT_EQ(first.ids(), std::vector<unsigned short>{CMD_OPEN});

  // From here only first hears commands, so second keeps its single entry while first gains
  // CMD_QUIT.
  second.stopHandlingEvents();
  actionFor(frame, CMD_QUIT)->trigger();
  EXPECT_EQ(second.ids().size(), 1u);
  EXPECT_EQ(first.ids(), (std::vector<unsigned short>{CMD_OPEN, CMD_QUIT}));
}

TEST_F(FrameTest, HandlersAndWindowsMayGoInEitherOrder) {
  auto frame = std::make_unique<IFrameWindow>(FRAME_ID);
  IMenuBar bar(FRAME_ID, frame.get());
  {
    // Destroyed at the end of this block while still attached. The frame must have forgotten it by
    // the time the command below is sent.
    CommandLog gone;
    gone.handleEventsFor(frame.get());
  }
  CommandLog stays;
  stays.handleEventsFor(frame.get());
  actionFor(*frame, CMD_OPEN)->trigger();
  EXPECT_EQ(stays.ids().size(), 1u);
  // Now the other order: bar and stays still refer to a frame that is gone, and the two calls
  // below must cope with that.
  frame.reset();  // the handler and the menu outlive their frame
  bar.checkItem(CMD_OPEN);
  stays.stopHandlingEvents();
}

TEST_F(FrameTest, CheckMarkIsTheProgramsToSet) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(FRAME_ID, &frame);
  CommandLog log;
  log.handleEventsFor(&frame);
  QAction* zoom = actionFor(frame, CMD_ZOOM);
  EXPECT_FALSE(zoom->isChecked());

  bar.checkItem(CMD_ZOOM);
  EXPECT_TRUE(zoom->isChecked());
  EXPECT_TRUE(bar.isItemChecked(CMD_ZOOM));
  // A checkable QAction flips its mark when triggered. The layer has to keep that from showing, as
  // only checkItem and uncheckItem may change the mark.
  zoom->trigger();  // choosing it again does not take the mark away
  EXPECT_TRUE(zoom->isChecked());
  EXPECT_EQ(log.ids(), std::vector<unsigned short>{CMD_ZOOM});

  bar.uncheckItem(CMD_ZOOM);
  EXPECT_FALSE(zoom->isChecked());
  // The same the other way round: choosing an unmarked item does not mark it.
  zoom->trigger();
  EXPECT_FALSE(zoom->isChecked());
  EXPECT_FALSE(bar.isItemChecked(CMD_OPEN));
}

TEST_F(FrameTest, EnableItemReachesBothSharedSubmenus) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(FRAME_ID, &frame);
  EXPECT_FALSE(bar.isItemEnabled(CMD_GREYED));
  bar.enableItem(CMD_GREYED);
  EXPECT_TRUE(actionFor(frame, CMD_GREYED)->isEnabled());
  // SUB_SHARED is the identifier of two submenus, so one call has to grey two entries of the bar,
  // not just the first one found.
  bar.enableItem(SUB_SHARED, false);
  int disabled = 0;
  for (QAction* top : mainWindowOf(frame)->menuBar()->actions())
    if (top->menu() && !top->isEnabled()) ++disabled;
  EXPECT_EQ(disabled, 2);
}

// An empty expected list means that the key must give no command.
struct KeyCase {
  IWindow::Style style;
  int key;
  std::vector<unsigned short> expected;
};
// A case in test lists by its key and whether the frame takes the table.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << QKeySequence(c.key).toString().toStdString() << ((c.style & IFrameWindow::accelerator) ? "_withTable" : "_withoutTable");
}

class AcceleratorTest : public LayerTest, public ::testing::WithParamInterface<KeyCase> {};

// Sends one real key press to an active frame and compares the commands that arrive.
TEST_P(AcceleratorTest, KeyGivesItsCommandOnlyWhenTheFrameTakesTheTable) {
  IFrameWindow frame(FRAME_ID, GetParam().style);
  CommandLog log;
  log.handleEventsFor(&frame);
  frame.setFocus();
  frame.show();
  QWidget* w = widgetOf(frame);
  // Shortcuts work only in the active window, and activation comes some time after show().
  ASSERT_TRUE(waitUntil([w] { return QApplication::activeWindow() == w; }));
  // The key enters at the QWindow, as from the window system, so that Qt matches it against
  // shortcuts on the way to the widget.
  qt_handleKeyEvent(w->windowHandle(), QEvent::KeyPress, GetParam().key, Qt::NoModifier);
  qt_handleKeyEvent(w->windowHandle(), QEvent::KeyRelease, GetParam().key, Qt::NoModifier);
  // A key without a command gives nothing to wait for, so a fixed pause lets a wrong command
  // arrive before the comparison.
  settle(20);
  EXPECT_EQ(log.ids(), GetParam().expected);
  for (const auto& e : log.events) EXPECT_EQ(e.window, &frame);
}

// F1 is tried with and without the table, which shows that the style flag makes the difference; F2
// shows that a frame with the table still ignores keys not listed there.
INSTANTIATE_TEST_SUITE_P(
    Keys, AcceleratorTest,
    ::testing::Values(KeyCase{IFrameWindow::defaultStyle | IFrameWindow::accelerator, Qt::Key_F1, {CMD_ABOUT}},
                      KeyCase{IFrameWindow::defaultStyle | IFrameWindow::accelerator, Qt::Key_F3, {CMD_QUIT}},
                      KeyCase{IFrameWindow::defaultStyle | IFrameWindow::accelerator, Qt::Key_F2, {}},
                      KeyCase{IFrameWindow::defaultStyle, Qt::Key_F1, {}}));

// One style, one window flag, and whether the flag should be set.
struct FlagCase {
  IWindow::Style style;
  Qt::WindowType flag;
  bool expected;
};
// A case in test lists by the flag, whether it is set, and the style.
void PrintTo(const FlagCase& c, std::ostream* os) {
  // The names make the test lists readable. std::hex stays in force on a stream, so std::dec is
  // put back after the style.
  constexpr std::pair<Qt::WindowType, const char*> kFlags[] = {
      {Qt::WindowTitleHint, "title"},
      {Qt::WindowSystemMenuHint, "systemMenu"},
      {Qt::WindowCloseButtonHint, "close"},
      {Qt::WindowMinimizeButtonHint, "minimize"},
      {Qt::WindowMaximizeButtonHint, "maximize"}};
  for (const auto& [flag, name] : kFlags)
    if (flag == c.flag) *os << name;
  *os << (c.expected ? "_set" : "_clear") << "_style_" << std::hex << c.style << std::dec;
}

class StyleFlagTest : public LayerTest, public ::testing::WithParamInterface<FlagCase> {};

// Reads the flags without showing the frame: they must be in place from construction on.
TEST_P(StyleFlagTest, MapsToWindowFlags) {
  IFrameWindow frame(FRAME_ID, GetParam().style);
  EXPECT_EQ(widgetOf(frame)->windowFlags().testFlag(GetParam().flag), GetParam().expected);
}

constexpr IWindow::Style all = IFrameWindow::defaultStyle;
// Each button is tried with the full style and again with one style bit taken out. The close
// button has no bit of its own here and goes with systemMenu.
INSTANTIATE_TEST_SUITE_P(
    Flags, StyleFlagTest,
    ::testing::Values(FlagCase{all, Qt::WindowTitleHint, true},
                      // Buttons need a title bar, so only a bare border has none.
                      FlagCase{IFrameWindow::sizingBorder, Qt::WindowTitleHint, false},
                      FlagCase{all, Qt::WindowSystemMenuHint, true},
                      FlagCase{all, Qt::WindowCloseButtonHint, true},
                      FlagCase{all & ~IFrameWindow::systemMenu, Qt::WindowCloseButtonHint, false},
                      FlagCase{all, Qt::WindowMinimizeButtonHint, true},
                      FlagCase{all & ~IFrameWindow::minimizeButton, Qt::WindowMinimizeButtonHint, false},
                      FlagCase{all, Qt::WindowMaximizeButtonHint, true},
                      FlagCase{all & ~IFrameWindow::maximizeButton, Qt::WindowMaximizeButtonHint, false}));

// Qt shows a window as not resizable when its minimum and maximum sizes are equal, so that
// equality is what is compared.
TEST_F(FrameTest, WithoutSizingBorderTheSizeIsFixed) {
  IFrameWindow fixed(FRAME_ID, all & ~IFrameWindow::sizingBorder);
  IFrameWindow sizable(FRAME_ID, all);
  fixed.show();
  sizable.show();
  EXPECT_EQ(widgetOf(fixed)->minimumSize(), widgetOf(fixed)->maximumSize());
  EXPECT_NE(widgetOf(sizable)->minimumSize(), widgetOf(sizable)->maximumSize());
}

TEST_F(FrameTest, FirstClientAreaIs640By480BelowTheMenuBar) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(FRAME_ID, &frame);
  ICanvas client(201, &frame, &frame);
  frame.setClient(&client);
  frame.show();
  // The layout settles only after show(), so the size is waited for and printed if it never comes.
  ASSERT_TRUE(waitUntil([&] { return client.size() == ISize{640, 480}; })) << client.size().w << "x" << client.size().h;
  // The 480 belong to the client alone; the menu bar comes on top of them.
  EXPECT_GT(frame.size().h, 480);
  // The client's top edge, in frame coordinates, lies just where the menu bar ends: no gap and no
  // overlap.
  EXPECT_EQ(widgetOf(client)->mapTo(widgetOf(frame), QPoint(0, 0)).y(),
            mainWindowOf(frame)->menuBar()->height());
}

TEST_F(FrameTest, IconOnlyWithTheIconFlag) {
  IFrameWindow with(FRAME_ID, all | IFrameWindow::windowIcon);
  IFrameWindow without(FRAME_ID, all);
  const QImage icon = widgetOf(with)->windowIcon().pixmap(4, 4).toImage();
  ASSERT_FALSE(icon.isNull());
  // Opaque green, as QImage::pixel gives alpha, red, green and blue from the highest byte down.
  EXPECT_EQ(icon.pixel(1, 1), 0xFF00FF00u);
  // Compares cache keys and not isNull, so the frame without the flag may have some other icon or
  // none.
  EXPECT_NE(widgetOf(without)->windowIcon().cacheKey(), widgetOf(with)->windowIcon().cacheKey());
}

TEST_F(FrameTest, TitleIsKeptAsGiven) {
  IFrameWindow frame(FRAME_ID);
  // The three escaped bytes are the UTF-8 form of one dash. They must come back unchanged from
  // title() and become a single character in Qt's title.
  frame.setTitle("Corvala \xE2\x80\x94 DORERE.DAT");
  EXPECT_EQ(frame.title(), "Corvala \xE2\x80\x94 DORERE.DAT");
  EXPECT_EQ(widgetOf(frame)->windowTitle(), QString::fromUtf8("Corvala \xE2\x80\x94 DORERE.DAT"));
}

TEST_F(FrameTest, HandlesAreDistinctAndFoundAgain) {
  IFrameWindow a(FRAME_ID), b(FRAME_ID);
  EXPECT_NE(a.handle(), b.handle());
  EXPECT_GT(a.handle(), HWND_DESKTOP);
  EXPECT_EQ(IWindow::windowWithHandle(a.handle()), &a);
  EXPECT_EQ(a.id(), FRAME_ID);
  // c is destroyed when the lambda returns, so only its number is left; looking it up must give
  // null and not a dangling pointer.
  const HWND gone = [] {
    IFrameWindow c(FRAME_ID);
    return c.handle();
  }();
  EXPECT_EQ(IWindow::windowWithHandle(gone), nullptr);
}

TEST_F(FrameTest, DesktopIsHandleOneWithTheScreenSize) {
  // The desktop is a window object like others: it is found by its handle and has the size of the
  // primary screen.
  IWindow* desktop = IWindow::desktopWindow();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->handle(), HWND_DESKTOP);
  EXPECT_EQ(IWindow::windowWithHandle(HWND_DESKTOP), desktop);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(desktop->size(), (ISize{screen.width(), screen.height()}));
}

TEST_F(FrameTest, PostedCommandArrivesLaterOnTheFirstThread) {
  IFrameWindow frame(FRAME_ID);
  CommandLog log;
  log.handleEventsFor(&frame);
  const std::thread::id first = std::this_thread::get_id();
  // The identifier travels in the first message parameter. The posting thread is joined before the
  // log is read, so there is no race on it.
  std::thread other([&] { EXPECT_TRUE(WinPostMsg(frame.handle(), WM_COMMAND, MPFROMLONG(CMD_SAVE), nullptr)); });
  other.join();
  EXPECT_TRUE(log.events.empty());  // queued, not delivered on the posting thread
  // Waiting runs the event loop, and that is when the queued message is delivered.
  ASSERT_TRUE(waitUntil([&] { return !log.events.empty(); }));
  EXPECT_EQ(log.ids(), std::vector<unsigned short>{CMD_SAVE});
  EXPECT_EQ(std::this_thread::get_id(), first);
}

TEST_F(FrameTest, PostingToAnUnknownHandleFails) {
  // Neither 0 nor 987654 is the handle of a window here, so posting has to report failure.
  EXPECT_FALSE(WinPostMsg(0, WM_CLOSE, nullptr, nullptr));
  EXPECT_FALSE(WinPostMsg(987654, WM_CLOSE, nullptr, nullptr));
}

// run() must come back; a stuck loop is ended after a while and fails the test.
class RunTest : public LayerTest {
 protected:
  // Returns true when run() ended by itself. After five seconds the guard notes the timeout and
  // closes the frame to get out of the loop. The timer is a local, so it cannot fire after the
  // return.
  bool runWithDeadline(IFrameWindow& frame) {
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      timedOut = true;
      widgetOf(frame)->close();
    });
    guard.start(5000);
    IApplication::current().run();
    return !timedOut;
  }
};

TEST_F(RunTest, CloseMessageFromAnotherThreadEndsTheLoop) {
  IFrameWindow frame(FRAME_ID);
  frame.show();
  // Posted and joined before run() starts: the message has to wait in the queue and then end the
  // loop.
  std::thread other([&] { WinPostMsg(frame.handle(), WM_CLOSE, nullptr, nullptr); });
  other.join();
  EXPECT_TRUE(runWithDeadline(frame));
  EXPECT_FALSE(widgetOf(frame)->isVisible());
}

TEST_F(RunTest, WindowSystemCloseEndsTheLoopThoughHelpIsOpen) {
  IFrameWindow frame(FRAME_ID);
  IHelpWindow help(HELP_TABLE, &frame);
  frame.show();
  // The help window stays up, so a loop that waited for the last visible window to close would run
  // into the deadline.
  help.show(5UL);  // a panel of no library: the window shows a sentence
  // The delay makes the close happen inside run(), not before it.
  QTimer::singleShot(10, widgetOf(frame), &QWidget::close);
  EXPECT_TRUE(runWithDeadline(frame));
}

TEST_F(RunTest, ClosingAnotherFrameDoesNotEndTheLoop) {
  IFrameWindow main(FRAME_ID);
  IFrameWindow other(FRAME_ID);
  main.show();
  other.show();
  bool mainOpenAfterOther = false;
  // After 10 ms other is closed, and 50 ms later main is looked at and closed. Had the loop ended
  // with other, the inner timer would not have run in it and the flag would still be false.
  QTimer::singleShot(10, [&] {
    WinPostMsg(other.handle(), WM_CLOSE, nullptr, nullptr);
    QTimer::singleShot(50, [&] {
      mainOpenAfterOther = widgetOf(main)->isVisible();
      WinPostMsg(main.handle(), WM_CLOSE, nullptr, nullptr);
    });
  });
  EXPECT_TRUE(runWithDeadline(main));
  EXPECT_TRUE(mainOpenAfterOther);
}

TEST_F(RunTest, ReturnsAtOnceWhenTheMainFrameIsClosedAlready) {
  IFrameWindow frame(FRAME_ID);
  frame.show();
  // The close is over before run() begins, so run() has to look at the frame's state and not wait
  // for a close that will not come again.
  widgetOf(frame)->close();
  EXPECT_TRUE(runWithDeadline(frame));
}

// A tilde of the text itself ("~~"), as in a file name, is shown as it is and
// does not take the mnemonic; itemText gives the text back as it was added.
TEST_F(FrameTest, DoubledTildeIsTextNotAMnemonic) {
  IFrameWindow frame(FRAME_ID);
  IMenuBar bar(FRAME_ID, &frame);
  // Traced: "~1" becomes "&1", "~~me" becomes "~me", the plain "&" is doubled for Qt, and
  // "b~~.dat" becomes "b~.dat".
  bar.addText(CMD_GREYED + 100, "~1 /home/~~me/a & b~~.dat", SUB_FILE);
  QAction* a = actionFor(frame, CMD_GREYED + 100);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(), QStringLiteral("&1 /home/~me/a && b~.dat"));
  EXPECT_EQ(bar.itemText(CMD_GREYED + 100).str(), "~1 /home/~~me/a & b~~.dat");
  // Items from the template give back their tilde form too, not Qt's "&" form.
  EXPECT_EQ(bar.itemText(CMD_OPEN).str(), "~Open...");
}

}  // namespace
}  // namespace layertest
