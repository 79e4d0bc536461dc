// The help library format and the help window.
#include <QPushButton>
#include <QTextBrowser>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "layer_fixture.h"
#include "lib/devicenode.h"
#include "platform/help.h"
#include "platform/qt/helpfile.h"

namespace layertest {
namespace {

namespace fs = std::filesystem;
using layer::HelpBlock;

// ---- the format

TEST(HelpFormat, PanelsWithTitlesAndText) {
  // Text before the first panel is dropped, lines in a row are joined by a space, a blank line
  // starts a new paragraph, and the blanks around a title are cut off.
  const auto lib = layer::parseHelpLibrary(
      "Header text is not a panel\n"
      "@panel 100 Corvala\n"
      "Draws the columns\n"
      "of a data file.\n"
      "\n"
      "Second paragraph.\n"
      "@panel 200   The column dialog  \n"
      "Twelve boxes.\n");
  ASSERT_EQ(lib.panels.size(), 2u);
  const auto& p = lib.panels.at(100);
  EXPECT_EQ(p.title, "Corvala");
  ASSERT_EQ(p.blocks.size(), 2u);
  EXPECT_EQ(p.blocks[0].text, "Draws the columns of a data file.");
  EXPECT_EQ(p.blocks[1].text, "Second paragraph.");
  EXPECT_EQ(lib.panels.at(200).title, "The column dialog");
  // plainText puts an empty line between blocks.
  EXPECT_EQ(layer::plainText(p, lib), "Draws the columns of a data file.\n\nSecond paragraph.");
}

TEST(HelpFormat, VerbatimLinksCommentsAndEscapes) {
  // Lines end in CR LF here, and no CR may be left in titles or texts.
  const auto lib = layer::parseHelpLibrary(
      "@panel 1000 Keys\r\n"
      "The keys:\r\n"
      "  F1   Instructions\r\n"
      "\tF3   Quit\r\n"
      "@# not shown\r\n"
      "@link 100\r\n"
      "@link 200 See the dialog\r\n"
      "@@panel 7 is text here\r\n"
      "@unknown stays visible\r\n"
      "@panel 100 General\r\n");
  const auto& p = lib.panels.at(1000);
  // Paragraph, verbatim, two links, paragraph. The comment line makes no block.
  ASSERT_EQ(p.blocks.size(), 5u);
  EXPECT_EQ(p.blocks[0].kind, HelpBlock::paragraph);
  EXPECT_EQ(p.blocks[1].kind, HelpBlock::verbatim);
  // Lines that begin with a blank or a tab keep their spacing and line breaks.
  EXPECT_EQ(p.blocks[1].text, "  F1   Instructions\n\tF3   Quit");
  EXPECT_EQ(p.blocks[2].kind, HelpBlock::link);
  EXPECT_EQ(p.blocks[2].target, 100u);
  EXPECT_EQ(p.blocks[3].text, "See the dialog");
  // A doubled "@" stands for one, and an unknown "@" word is plain text, so both lines join into
  // one paragraph.
  EXPECT_EQ(p.blocks[4].text, "@panel 7 is text here @unknown stays visible");
  EXPECT_EQ(lib.panels.size(), 2u);
  // A link without words of its own shows the title of its target. Panel 100 comes later in the
  // text, so the title is looked up once everything has been read.
  EXPECT_NE(layer::plainText(p, lib).find("-> General"), std::string::npos);
}

struct Odd {
  const char* name;
  const char* text;
  std::vector<unsigned long> panels;
  // Title expected for panel 100; null when there is nothing to compare.
  const char* title100;
};
// A case in test lists by its name.
void PrintTo(const Odd& c, std::ostream* os) { *os << c.name; }

class HelpFormatEdges : public ::testing::TestWithParam<Odd> {};

TEST_P(HelpFormatEdges, Read) {
  const auto lib = layer::parseHelpLibrary(GetParam().text);
  std::vector<unsigned long> ids;
  for (const auto& [id, p] : lib.panels) ids.push_back(id);
  EXPECT_EQ(ids, GetParam().panels);
  if (GetParam().title100) {
    EXPECT_EQ(lib.panels.at(100).title, GetParam().title100);
  }
}

// Text under a bad panel number goes with it and is not added to another panel, and a panel
// without a title gets one made from its number.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFormatEdges,
    ::testing::Values(Odd{"empty", "", {}, nullptr},
                      Odd{"noPanels", "just words\n", {}, nullptr},
                      Odd{"firstOfANumberCounts", "@panel 100 One\n@panel 100 Two\n", {100}, "One"},
                      Odd{"noTitle", "@panel 100\ntext", {100}, "Panel 100"},
                      Odd{"badNumberDropsItsText", "@panel x Bad\ntext\n@panel 100 Good\n", {100}, "Good"},
                      Odd{"negative", "@panel -1 Bad\n", {}, nullptr},
                      Odd{"panelWordMustStandAlone", "@panels 100 No\n", {}, nullptr},
                      Odd{"noFinalNewline", "@panel 100 Last", {100}, "Last"}),
    [](const auto& tp) { return std::string(tp.param.name); });

// ---- the help window

class HelpWindowTest : public LayerTest {
 protected:
  // Each test works in a folder of its own, made the current one, so libraries can be named by
  // their bare file names.
  void SetUp() override {
    LayerTest::SetUp();
    before = fs::current_path();
    // The test's name keeps tests that run side by side apart. The name of a parameterised test
    // holds a slash, so create_directories may have two levels to make.
    dir = fs::temp_directory_path() /
          ("corvala-help-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    // The stream is a temporary, so the file is written and closed at the end of this statement.
    std::ofstream("TEST.HLP") << "@panel 30 Frame help\nAll about the frame.\n"
                                 "@panel 40 Keys\n  F1  Help\n"
                                 "@panel 50 Other\nMore.\n";
    frame = std::make_unique<IFrameWindow>(FRAME_ID);
    help = std::make_unique<IHelpWindow>(HELP_TABLE, frame.get());
    answer();
  }
  void TearDown() override {
    // The help window goes first because it was given a pointer to the frame. The folder is left
    // before it is removed.
    help.reset();
    frame.reset();
    fs::current_path(before);
    fs::remove_all(dir);
    LayerTest::TearDown();
  }
  // Valid only after a show() has been recorded, as back() needs an entry.
  const Recorder::Help& last() const { return recorder.help.back(); }

  fs::path before, dir;
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<IHelpWindow> help;
};

// Answers a request for keys help with panel 40 and counts how often it was asked.
class KeysHelp : public IHelpHandler {
 public:
  bool keysHelpId(IEvent& e) override {
    ++asked;
    // The panel number travels back in the event's result; returning true says that it was set.
    e.setResult(40);
    return true;
  }
  int asked = 0;
};

// Finds the help window as the visible top-level window that holds a text browser. Gives null when
// none is up, so a hidden help window is not found.
QTextBrowser* browserOf() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      if (auto* b = w->findChild<QTextBrowser*>()) return b;
  return nullptr;
}

TEST_F(HelpWindowTest, GeneralHelpIsTheFramesExtendedPanel) {
  help->addLibraries("TEST.HLP").setTitle(12UL);
  help->show(IHelpWindow::general);
  ASSERT_EQ(recorder.help.size(), 1u);
  // The test names no panel: 30 comes from the help table's entry for this frame.
  EXPECT_EQ(last().panel, 30u);
  EXPECT_EQ(last().title, "Test Help Title");
  EXPECT_EQ(last().heading, "Frame help");
  EXPECT_EQ(last().text, "All about the frame.");
  QTextBrowser* b = browserOf();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->window()->windowTitle(), "Test Help Title");
  EXPECT_TRUE(b->toPlainText().contains("All about the frame."));
}

TEST_F(HelpWindowTest, PanelByNumber) {
  help->addLibraries("TEST.HLP");
  help->show(50UL);
  EXPECT_EQ(last().panel, 50u);
  EXPECT_EQ(last().heading, "Other");
}

TEST_F(HelpWindowTest, KeysHelpButtonAsksTheFramesHandler) {
  KeysHelp handler;
  handler.handleEventsFor(frame.get());
  help->addLibraries("TEST.HLP");
  help->show(IHelpWindow::general);
  QPushButton* keys = nullptr;
  // The button's text may hold a mnemonic mark, which is removed from a copy before comparing.
  for (QPushButton* b : browserOf()->window()->findChildren<QPushButton*>())
    if (b->text().remove('&') == "Keys help") keys = b;
  ASSERT_NE(keys, nullptr);
  keys->click();
  EXPECT_EQ(handler.asked, 1);
  EXPECT_EQ(last().panel, 40u);
  EXPECT_EQ(last().text, "  F1  Help");
  // The second way to keys help asks the handler again; the first answer is not kept.
  help->show(IHelpWindow::keys);
  EXPECT_EQ(handler.asked, 2);
}

TEST_F(HelpWindowTest, KeysHelpWithoutAHandlerSaysSo) {
  help->addLibraries("TEST.HLP");
  help->show(IHelpWindow::keys);
  EXPECT_EQ(last().heading, "");
  // An empty heading shows that the text is a message of the window and not a panel.
  EXPECT_NE(last().text.find("no keys help"), std::string::npos);
}

TEST_F(HelpWindowTest, MissingLibraryIsASentenceNotACrash) {
  help->addLibraries("NOSUCH.HLP");
  help->show(IHelpWindow::general);
  // The table is consulted before the library is read, so the panel number is known although the
  // file is missing.
  EXPECT_EQ(last().panel, 30u);
  EXPECT_EQ(last().heading, "");
  EXPECT_NE(last().text.find("\"NOSUCH.HLP\" could not be read"), std::string::npos) << last().text;
  EXPECT_TRUE(browserOf()->toPlainText().contains("NOSUCH.HLP"));
}

// A help library that is no plain file of bounded size is refused at once
// (no wait on a pipe, no endless read of a device) and said so in the window.
struct Unreadable {
  const char* name;
  // Makes the odd file at the given path. A plain function pointer is enough, as the lambdas below
  // capture nothing.
  void (*make)(const char* path);
};
// A case in test lists by its name.
void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }

class UnreadableLibrary : public HelpWindowTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableLibrary, IsTheSentence) {
  GetParam().make("ODD.HLP");
  // GTEST_SKIP in make leaves only that lambda, so the test has to look for itself and stop.
  if (IsSkipped()) return;
  help->addLibraries("ODD.HLP");
  help->show(30UL);
  EXPECT_EQ(last().heading, "");
  EXPECT_NE(last().text.find("\"ODD.HLP\" could not be read"), std::string::npos) << last().text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableLibrary,
    ::testing::Values(
        Unreadable{"fifoWithoutWriter", [](const char* p) { ASSERT_EQ(::mkfifo(p, 0600), 0); }},
        Unreadable{"linkToAZeroDevice",
                   [](const char* p) {
                     // The device node may not be allowed for this user; then the case is skipped
                     // and does not fail.
                     if (!testnode::make("zero.node", testnode::kZero)) GTEST_SKIP() << "cannot make a device node here";
                     // The library is a link, so what has to be judged is the file it leads to.
                     fs::create_symlink("zero.node", p);
                   }},
        Unreadable{"folder", [](const char* p) { fs::create_directory(p); }},
        Unreadable{"oneByteTooLarge",
                   [](const char* p) {
                     std::ofstream(p) << "@panel 30 Big\n";
                     // The panel text is good and the file is a plain one, grown one byte past the
                     // limit, so the size alone is the reason to refuse it.
                     fs::resize_file(p, layer::kHelpLibraryLimit + 1);
                   }}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HelpWindowTest, LibraryOfExactlyTheLimitIsRead) {
  // Filled up with comment lines, its last panel at the very end.
  const std::string last = "@panel 31 Last\nThe end.\n";
  std::string text = "@panel 30 Full\n";
  // Leaves just enough room for the last panel, so that adding it ends on the limit.
  text.append(layer::kHelpLibraryLimit - text.size() - last.size(), '#');
  // The first panel line is 15 characters long, so the filling starts at 15. Every 64 characters
  // three "#" become a line break and "@#", which leaves the length as it is.
  for (std::size_t i = 15; i + 1 < text.size(); i += 64) text.replace(i, 3, "\n@#");
  // Ends the last comment line, so that "@panel 31" starts a line and is seen as a panel.
  text.back() = '\n';
  text += last;
  // Catches a slip in the sums above, including a replacement that ran over the end and made the
  // text longer.
  ASSERT_EQ(text.size(), layer::kHelpLibraryLimit);
  std::ofstream("FULL.HLP", std::ios::binary) << text;
  help->addLibraries("FULL.HLP");
  help->show(31UL);
  EXPECT_EQ(recorder.help.back().heading, "Last");
  EXPECT_EQ(recorder.help.back().text, "The end.");
}

TEST(HelpLibraryFile, ReadsNoMoreThanTheLimitOfAGrowingFile) {
  // /proc files report size 0 yet have text: the read itself must stop.
  std::string text = "untouched";
  // With a limit of 16 bytes the read has to stop and fail, and the caller's string is left as it
  // was. The same file passes with a limit of 16 MiB.
  EXPECT_FALSE(layer::readHelpLibrary("/proc/self/maps", text, 16));
  EXPECT_EQ(text, "untouched");
  EXPECT_TRUE(layer::readHelpLibrary("/proc/self/maps", text, std::size_t{1} << 24));
  EXPECT_GT(text.size(), 16u);
}

TEST_F(HelpWindowTest, MissingPanelIsASentence) {
  help->addLibraries("TEST.HLP");
  help->show(1234UL);
  // The library was read this time, so the sentence names the missing panel and not the file.
  EXPECT_EQ(last().text, "The help library \"TEST.HLP\" has no panel 1234.");
}

TEST_F(HelpWindowTest, NoLibraryNamedIsASentence) {
  help->show(30UL);
  EXPECT_NE(last().text.find("No help library"), std::string::npos);
}

TEST_F(HelpWindowTest, FrameWithoutATableEntryHasNoGeneralHelp) {
  // This identifier has no entry in the help table, so there is no panel to look up even though
  // the library is fine.
  IFrameWindow stranger(FRAME_ID + 50);
  IHelpWindow other(HELP_TABLE, &stranger);
  other.addLibraries("TEST.HLP");
  other.show(IHelpWindow::general);
  EXPECT_NE(last().text.find("no general help"), std::string::npos);
}

TEST_F(HelpWindowTest, ContentsLinksEveryPanel) {
  help->addLibraries("TEST.HLP");
  help->show(IHelpWindow::contents);
  // Every panel appears as a link with its title, in the order 30, 40, 50.
  EXPECT_EQ(last().text, "-> Frame help\n\n-> Keys\n\n-> Other");
  QTextBrowser* b = browserOf();
  // Does what a click on the third link would do; the address carries the panel number after
  // "panel:".
  emit b->anchorClicked(QUrl("panel:50"));
  EXPECT_EQ(last().panel, 50u);
}

TEST_F(HelpWindowTest, ClosingTheFrameHidesTheHelpWindow) {
  help->addLibraries("TEST.HLP");
  frame->show();
  help->show(50UL);
  // Kept before the close, because browserOf() finds only visible windows and would give null
  // afterwards.
  QWidget* w = browserOf()->window();
  widgetOf(*frame)->close();
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace layertest
