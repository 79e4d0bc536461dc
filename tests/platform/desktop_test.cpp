// What a desktop program is expected to do: the desktop's own keys for
// Open, Save As, Quit and Refresh (shown in the menu), files dropped on the
// window, a help window in the desktop's fonts and colours.
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMimeData>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

#include <filesystem>
#include <fstream>

#include "layer_fixture.h"
#include "platform/help.h"

// Qt exports this function but declares it in no public header, so it is declared here and must
// match Qt's own signature to link. It brings a key in at the window, early enough for shortcuts
// to be tried, which an event sent straight to a widget would miss.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace layertest {
namespace {

namespace fs = std::filesystem;

// One number for the frame, its menu and its key table; the frame finds both in the bundle by it.
constexpr unsigned long DESK_FRAME = 320;
enum : unsigned long { D_OPEN = 701, D_SAVEAS = 702, D_QUIT = 703, D_READ = 704, D_HELP = 705, D_PLAIN = 706 };

// Built on first use and kept to the end of the program, because install is given only a pointer
// to it.
const ResourceBundle& deskBundle() {
  static const ResourceBundle b = [] {
    ResourceBundle r;
    MenuRes m;
    m.id = DESK_FRAME;
    // "~" marks the letter to underline and comes out as "&" in Qt's text. 800 and 801 belong to
    // the submenus, not to commands.
    m.items = {{"~Files",
                800,
                {{"~Open...", D_OPEN, {}},
                 {"~Saveas...", D_SAVEAS, {}},
                 {"~Quit", D_QUIT, {}},
                 {"~Read", D_READ, {}},
                 {"~Plain", D_PLAIN, {}}}},
               {"~Help", 801, {{"~Instructions", D_HELP, {}}}}};
    r.menus.push_back(m);
    AccelTableRes a;
    a.id = DESK_FRAME;
    // D_QUIT has two keys, and their order here is the order the menu shows them in. D_PLAIN has
    // none, which gives the tests an item without keys.
    a.keys = {{VK_F1, true, D_HELP},          {VK_F3, true, D_QUIT},          {VK_STD_OPEN, true, D_OPEN},
              {VK_STD_SAVEAS, true, D_SAVEAS}, {VK_STD_QUIT, true, D_QUIT},   {VK_STD_REFRESH, true, D_READ}};
    r.accelerators.push_back(a);
    return r;
  }();
  return b;
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IApplication::current();
    ResourceBundle::install(&deskBundle());
  }
  // Takes the recorder away as well, since a test may have installed one that was local to it and
  // is gone by now.
  void TearDown() override {
    seam::install(nullptr);
    ResourceBundle::install(nullptr);
  }
};

// Notes each command in the order it arrives and reports it as handled.
class Commands : public ICommandHandler {
 public:
  bool command(ICommandEvent& e) override {
    ids.push_back(e.commandId());
    return true;
  }
  std::vector<unsigned long> ids;
};

// Looks an item up by its id among those that are commands, passing over submenus. Null if there
// is none.
QAction* actionFor(IFrameWindow& f, unsigned long id) {
  for (const auto& item : layer::frameImpl(&f)->menuItems)
    if (item.id == id && item.command) return item.action.data();
  return nullptr;
}

// What the menu shows beside an item: its keys, after a tab.
QString keysShown(IFrameWindow& f, unsigned long id) {
  // The id has to be in the frame's menu: the action is used without a check.
  const QString text = actionFor(f, id)->text();
  const qsizetype tab = text.indexOf(u'\t');
  return tab < 0 ? QString() : text.mid(tab + 1);
}

// Writes keys as the menu does, in the platform's own notation with a comma between them, so the
// two texts can be compared directly.
QString named(QList<QKeySequence> keys) {
  QStringList out;
  for (const QKeySequence& k : keys) out << k.toString(QKeySequence::NativeText);
  return out.join(QStringLiteral(", "));
}

// Each command with a desktop key: the desktop's keys where it has any, else
// the key most desktops use.
struct DesktopKey {
  QKeySequence::StandardKey standard;
  QKeySequence usual;
  unsigned long command;
};
const std::vector<DesktopKey>& desktopKeys() {
  static const std::vector<DesktopKey> keys = {
      {QKeySequence::Open, QKeySequence(QStringLiteral("Ctrl+O")), D_OPEN},
      {QKeySequence::SaveAs, QKeySequence(QStringLiteral("Ctrl+Shift+S")), D_SAVEAS},
      {QKeySequence::Quit, QKeySequence(QStringLiteral("Ctrl+Q")), D_QUIT},
      {QKeySequence::Refresh, QKeySequence(QStringLiteral("F5")), D_READ}};
  return keys;
}
QList<QKeySequence> keysWanted(const DesktopKey& k) {
  // The list depends on the desktop the tests run on and may hold several keys or none, so the
  // expected keys are worked out here and not written down.
  const QList<QKeySequence> desktop = QKeySequence::keyBindings(k.standard);
  return desktop.isEmpty() ? QList<QKeySequence>{k.usual} : desktop;
}

TEST_F(DesktopTest, MenuShowsTheKeysOfEachCommand) {
  // The accelerator style is what ties the key table to the frame; without it the menu shows no
  // keys.
  IFrameWindow frame(DESK_FRAME, IFrameWindow::defaultStyle | IFrameWindow::accelerator);
  // Never used by name again: making it gives the frame its menu, and it has to live as long as
  // the test looks at that.
  IMenuBar bar(DESK_FRAME, &frame);
  for (const DesktopKey& k : desktopKeys()) {
    SCOPED_TRACE(named({k.usual}).toStdString());
    QList<QKeySequence> shown = keysWanted(k);
    // F3 stands before the desktop's key in the table, so it is shown first.
    if (k.command == D_QUIT) shown.prepend(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(keysShown(frame, k.command), named(shown));
  }
  EXPECT_EQ(keysShown(frame, D_HELP), QStringLiteral("F1"));
  // Without a key there is no tab either, just the name.
  EXPECT_EQ(actionFor(frame, D_PLAIN)->text(), QStringLiteral("&Plain"));
  EXPECT_TRUE(actionFor(frame, D_OPEN)->text().startsWith(QStringLiteral("&Open...\t")));
}

// The platform these tests run on has no desktop key for Save As: the usual
// one is shown and works.
TEST_F(DesktopTest, SaveAsHasItsUsualKeyWhereTheDesktopHasNone) {
  if (!QKeySequence::keyBindings(QKeySequence::SaveAs).isEmpty())
    GTEST_SKIP() << "this platform has a desktop key for Save As";
  IFrameWindow frame(DESK_FRAME, IFrameWindow::defaultStyle | IFrameWindow::accelerator);
  IMenuBar bar(DESK_FRAME, &frame);
  EXPECT_EQ(keysShown(frame, D_SAVEAS), QKeySequence(QStringLiteral("Ctrl+Shift+S")).toString(QKeySequence::NativeText));
}

// The same menu and the same bundle, but the frame lacks the accelerator style. The keys must then
// be missing from the texts too, or the menu would promise keys that do nothing.
TEST_F(DesktopTest, FrameWithoutItsAcceleratorsShowsNoKeys) {
  IFrameWindow frame(DESK_FRAME);
  IMenuBar bar(DESK_FRAME, &frame);
  EXPECT_EQ(actionFor(frame, D_OPEN)->text(), QStringLiteral("&Open..."));
  EXPECT_EQ(actionFor(frame, D_QUIT)->text(), QStringLiteral("&Quit"));
}

// Each of the keys for an action gives its command, once.
TEST_F(DesktopTest, DesktopKeysGiveTheirCommands) {
  IFrameWindow frame(DESK_FRAME, IFrameWindow::defaultStyle | IFrameWindow::accelerator);
  IMenuBar bar(DESK_FRAME, &frame);
  Commands log;
  log.handleEventsFor(&frame);
  frame.setFocus();
  frame.show();
  QWidget* w = widgetOf(frame);
  // Shortcuts work only in the active window, and a window becomes active some time after show, so
  // keys sent at once could be lost.
  ASSERT_TRUE(waitUntil([w] { return QApplication::activeWindow() == w; }));
  std::vector<unsigned long> expected;
  for (const DesktopKey& k : desktopKeys()) {
    for (const QKeySequence& seq : keysWanted(k)) {
      // Only the first combination is sent, which is the whole of a sequence such as Ctrl+O.
      const QKeyCombination c = seq[0];
      qt_handleKeyEvent(w->windowHandle(), QEvent::KeyPress, c.key(), c.keyboardModifiers());
      qt_handleKeyEvent(w->windowHandle(), QEvent::KeyRelease, c.key(), c.keyboardModifiers());
      // One entry for each key, not for each command. Comparing the whole list below catches a key
      // that does nothing, gives the wrong command or fires twice.
      expected.push_back(k.command);
    }
  }
  settle(20);
  EXPECT_EQ(log.ids, expected);
}

// ---- Dropping files

class Drops : public IDropHandler {
 public:
  explicit Drops(bool takes = true) : takes_(takes) {}
  // Copies everything out of the event, so the tests can look at it after the event is gone. The
  // answer says whether the files were taken or should go on to the next handler.
  bool filesDropped(IDropEvent& e) override {
    std::vector<std::string> names;
    for (const IString& f : e.files()) names.push_back(f.str());
    seen.push_back({names, e.withModifier(), e.window()});
    return takes_;
  }
  struct Seen {
    std::vector<std::string> files;
    bool modifier;
    IWindow* window;
  };
  std::vector<Seen> seen;

 private:
  bool takes_;
};

TEST_F(DesktopTest, DroppedFilesReachTheHandlerWithTheModifier) {
  IFrameWindow frame(DESK_FRAME);
  Drops drops;
  drops.handleEventsFor(&frame);
  // Attaching a drop handler is what makes the widget accept drops.
  EXPECT_TRUE(widgetOf(frame)->acceptDrops());
  const std::vector<std::string> files{"/tmp/a data file.dat", "/tmp/b.dat"};
  // True means the window took the drop; the handler itself is called later, from the event loop.
  EXPECT_TRUE(seam::dropFiles(frame.handle(), files, false));
  EXPECT_TRUE(drops.seen.empty()) << "the handler ran inside the drop";
  EXPECT_TRUE(seam::dropFiles(frame.handle(), {"/tmp/c.dat"}, true));
  // Both drops were made before either was handled. They have to arrive as two events, in their
  // order and each with its own modifier.
  ASSERT_TRUE(waitUntil([&] { return drops.seen.size() == 2; }));
  EXPECT_EQ(drops.seen[0].files, files);
  EXPECT_FALSE(drops.seen[0].modifier);
  EXPECT_EQ(drops.seen[0].window, &frame);
  EXPECT_EQ(drops.seen[1].files, std::vector<std::string>{"/tmp/c.dat"});
  EXPECT_TRUE(drops.seen[1].modifier);
}

TEST_F(DesktopTest, ShiftCountsAsTheModifierToo) {
  IFrameWindow frame(DESK_FRAME);
  Drops drops;
  drops.handleEventsFor(&frame);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.dat"))});
  QWidget* w = widgetOf(frame);
  // The events are made by hand here because Shift itself has to be seen in them. The drag is
  // entered before the drop, as in a real one.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(w, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(w, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Shift often asks for a move, but the action must stay a copy, or the program the files come
  // from might remove them.
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  ASSERT_TRUE(waitUntil([&] { return drops.seen.size() == 1; }));
  EXPECT_TRUE(drops.seen[0].modifier);
}

TEST_F(DesktopTest, WindowWithoutAHandlerTakesNoDrops) {
  IFrameWindow frame(DESK_FRAME);
  EXPECT_FALSE(widgetOf(frame)->acceptDrops());
  EXPECT_FALSE(seam::dropFiles(frame.handle(), {"/tmp/a.dat"}));
  Drops drops;
  drops.handleEventsFor(&frame);
  // Taking off the only handler has to turn drops off again, not just leave nobody to receive
  // them.
  drops.stopHandlingEventsFor(&frame);
  EXPECT_FALSE(widgetOf(frame)->acceptDrops());
  EXPECT_FALSE(seam::dropFiles(frame.handle(), {"/tmp/a.dat"}));
  // Handlers run later, so the list proves nothing until queued events have had their turn.
  settle();
  EXPECT_TRUE(drops.seen.empty());
}

// The handler attached last is asked first. It declines, so the files go on to the first one and
// both have seen them; asked the other way round, the first would have kept them.
TEST_F(DesktopTest, HandlerThatDeclinesPassesTheFilesOn) {
  IFrameWindow frame(DESK_FRAME);
  Drops first(true), last(false);
  first.handleEventsFor(&frame);
  last.handleEventsFor(&frame);
  EXPECT_TRUE(seam::dropFiles(frame.handle(), {"/tmp/a.dat"}));
  ASSERT_TRUE(waitUntil([&] { return first.seen.size() == 1; }));
  EXPECT_EQ(last.seen.size(), 1u);
}

TEST_F(DesktopTest, DragOfSomethingElseThanLocalFilesIsRefused) {
  IFrameWindow frame(DESK_FRAME);
  Drops drops;
  drops.handleEventsFor(&frame);
  QMimeData data;
  // A URL, but not of a file on this machine, so there is no path to hand to a handler.
  data.setUrls({QUrl(QStringLiteral("https://example.org/data.dat"))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widgetOf(frame), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QMimeData text;
  // Plain text carries no URLs at all and must be refused already on entering.
  text.setText(QStringLiteral("1\t2"));
  QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widgetOf(frame), &enterText);
  EXPECT_FALSE(enterText.isAccepted());
  settle();
  EXPECT_TRUE(drops.seen.empty());
}

// ---- The help window

class HelpLooks : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    // The process id keeps test runs that go on at the same time from sharing a file.
    library = fs::temp_directory_path() / ("corvala-help-looks-" + std::to_string(::getpid()) + ".hlp");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before anything reads it. The panel has number 100 and the heading "Looks", and the indented
    // line is the one expected in the fixed font.
    std::ofstream(library) << "@panel 100 Looks\nSome text.\n  a fixed line\n";
  }
  void TearDown() override {
    fs::remove(library);
    DesktopTest::TearDown();
  }
  // Finds the help window by its title among the visible top-level windows and returns the text
  // browser in it, or null.
  static QTextBrowser* browserTitled(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title) return w->findChild<QTextBrowser*>();
    return nullptr;
  }
  fs::path library;
};

TEST_F(HelpLooks, HelpWindowUsesTheDesktopsFontsAndColours) {
  IFrameWindow frame(DESK_FRAME);
  IHelpWindow help(0, &frame);
  help.addLibrary(library.string());
  help.setTitle(IString("Looks Help"));
  // The number of the panel written in SetUp.
  help.show(100ul);
  QTextBrowser* b = browserTitled(QStringLiteral("Looks Help"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->font().family(), QApplication::font().family());
  EXPECT_EQ(b->document()->defaultFont().family(), QApplication::font().family());
  EXPECT_EQ(b->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(b->palette().color(QPalette::Text), QApplication::palette().color(QPalette::Text));
  // The fixed line in the desktop's fixed font.
  const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  bool found = false;
  // Looks through the text paragraph by paragraph, as the font is set on the fixed line and not on
  // the whole document.
  for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next()) {
    if (!block.text().contains(QStringLiteral("a fixed line"))) continue;
    found = true;
    const QStringList families = block.charFormat().fontFamilies().toStringList();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(families.front(), fixedFamily);
  }
  // Without this the test would pass if the line never appeared, because the checks in the loop
  // would not run.
  EXPECT_TRUE(found);

  // A change of the desktop's colours and font reaches the window as it is.
  const QPalette palette = QApplication::palette();
  // Palette and font belong to the whole application, so they are kept to be put back for the
  // tests that follow.
  const QFont font = QApplication::font();
  QPalette dark = palette;
  dark.setColor(QPalette::Base, QColor(10, 20, 30));
  QApplication::setPalette(dark);
  QFont bigger = font;
  // pointSize is -1 for a font whose size is set in pixels; then 20 is used instead of adding to
  // it.
  bigger.setPointSize(font.pointSize() > 0 ? font.pointSize() + 5 : 20);
  QApplication::setFont(bigger);
  settle(20);
  // Both values are read before the old settings return and checked only afterwards, so the
  // application is restored whatever the checks say.
  const QColor base = b->palette().color(QPalette::Base);
  const int size = b->font().pointSize();
  QApplication::setPalette(palette);
  QApplication::setFont(font);
  EXPECT_EQ(base, QColor(10, 20, 30));
  EXPECT_EQ(size, bigger.pointSize());
}

TEST_F(HelpLooks, LibraryNameWithSpacesIsTakenWhole) {
  const fs::path spaced = fs::temp_directory_path() / ("corvala help " + std::to_string(::getpid()) + ".hlp");
  // A file left under the same name by an earlier process with this id is simply replaced.
  fs::copy_file(library, spaced, fs::copy_options::overwrite_existing);
  struct Pages : Recorder {} pages;
  // With a recorder installed, the page asked for can be read from its list without searching for
  // a window.
  seam::install(&pages);
  IFrameWindow frame(DESK_FRAME);
  IHelpWindow help(0, &frame);
  help.addLibrary(spaced.string());
  help.show(100ul);
  // Removed before the first assertion, so a failing test leaves no file behind.
  fs::remove(spaced);
  ASSERT_EQ(pages.help.size(), 1u);
  // The heading comes from the file itself, so the name was not split at its spaces.
  EXPECT_EQ(pages.help[0].heading, "Looks");
}

}  // namespace
}  // namespace layertest
