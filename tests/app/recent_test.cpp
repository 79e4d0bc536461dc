// Files > Recent: the files last opened or imported, kept from one run to the
// next through the layer's settings, chosen as Open (or with Ctrl or Shift
// held, as Import) would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app_support.h"
#include "app/corvala.h"
#include "platform/pmwin.h"
#include "platform/profile.h"
#include "app/resources.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

// Drives a whole MyWindow through its menu commands and checks the list of recent files in the
// window, in the menu's texts and greyed items, and in the settings it is read back from. A test
// calls start(), which stands for one run of the program, then sends commands through command() or
// choose(). Calling start() again is the next run, and the list must get there through the
// settings file. The fixture clears that file before and after each test, so no list passes from
// one test to another.
class RecentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installResources();
    seam::install(&person);
    // This global outlives the window, so it is set back both here and in TearDown.
    filename = "DORERE.DAT";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // fs::path must not be built from a null pointer. A fatal failure here ends SetUp, and gtest
    // then skips the test body.
    ASSERT_NE(config, nullptr);
    settingsFile = fs::path(config) / "corvala" / "corvala.conf";
    fs::remove(settingsFile);
    IProfile::setSettingsEnabled(true);
  }
  void TearDown() override {
    // The window goes first, while the Person and the settings it works with are still in place.
    win.reset();
    pumpFor(20ms);
    seam::holdKey(VK_CTRL, false);
    seam::install(nullptr);
    IProfile::setSettingsEnabled(false);
    fs::remove(settingsFile);
    filename = "DORERE.DAT";
  }

  // The old window is destroyed first: assigning the result of make_unique alone would build the
  // new one while the old still lived. The first drawing pass shows that the new window is up.
  void start() {
    win.reset();
    win = std::make_unique<MyWindow>(ID_MAINWINDOW);
    ASSERT_TRUE(pumpUntil([&] { return win->pPlotWindow->passes() >= 1; }));
  }
  bool command(unsigned long id) {
    ICommandEvent event(win.get(), WM_COMMAND, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    return win->command(event);
  }
  // Chooses name in the dialog of Open or Import.
  void choose(unsigned long cmd, const std::string& name) {
    // The answer is queued before the command, because the dialog asks for it while the command
    // runs.
    person.fileAnswers.push_back(name);
    command(cmd);
  }
  std::string file(const std::string& name, const std::string& bytes = "1\t2\n3\t4\n") {
    writeFile(folder.path() / name, bytes);
    return (folder.path() / name).string();
  }
  std::string entry(unsigned long i) { return win->menuBar->itemText(IDM_RECENTFILE + i).str(); }
  bool enabled(unsigned long id) { return win->menuBar->isItemEnabled(id); }

  TempFolder folder;
  Person person;
  std::unique_ptr<MyWindow> win;
  fs::path settingsFile;
};

TEST_F(RecentTest, OpenAndImportPutTheFileFirstAndKeepEightAtMost) {
  start();
  EXPECT_TRUE(win->recentFiles().files().empty());
  EXPECT_EQ(entry(0), "");
  EXPECT_FALSE(enabled(IDM_RECENTCLEAR)) << "nothing to clear";
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back(file("f" + std::to_string(i) + ".dat"));
  choose(IDM_OPEN, "f0.dat");  // relative: kept as the full name
  // Odd numbers are imported and even ones opened. After the loop the list runs from f9 down to
  // f2, with f0 and f1 pushed off the end. Opening f5 again moves it to the front, and the other
  // seven keep their order.
  for (int i = 1; i < 10; ++i) choose(i % 2 ? IDM_IMPORT : IDM_OPEN, names[i]);
  choose(IDM_OPEN, names[5]);  // again: moves up, not twice
  const std::vector<std::string> expected = {names[5], names[9], names[8], names[7],
                                             names[6], names[4], names[3], names[2]};
  EXPECT_EQ(win->recentFiles().files(), expected);
  EXPECT_EQ(entry(0), "~1 " + names[5]);
  EXPECT_EQ(entry(7), "~8 " + names[2]);
  EXPECT_TRUE(enabled(IDM_RECENTFILE + 7));
  EXPECT_TRUE(enabled(IDM_RECENTCLEAR));
}

TEST_F(RecentTest, TildeInTheNameIsShownAsItIs) {
  const std::string odd = file("~a~.dat");
  start();
  choose(IDM_OPEN, odd);
  std::string doubled;
  // A single tilde marks the mnemonic in a menu text, so a literal one is doubled: ~a~.dat becomes
  // ~~a~~.dat. The folder's part of the name goes through the same loop.
  for (const char c : odd) doubled += c == '~' ? std::string("~~") : std::string(1, c);
  EXPECT_EQ(entry(0), "~1 " + doubled);
}

TEST_F(RecentTest, FileThatCouldNotBeReadIsNotListed) {
  const std::string good = file("good.dat");
  start();
  choose(IDM_OPEN, good);
  choose(IDM_OPEN, (folder.path() / "missing.dat").string());
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(win->recentFiles().files(), std::vector<std::string>{good});
}

TEST_F(RecentTest, ListComesBackNextRunWithFilesGoneGreyed) {
  const std::string a = file("a.dat"), b = file("b.dat");
  start();
  choose(IDM_OPEN, a);
  choose(IDM_IMPORT, b);
  win.reset();
  // Removed while no window exists, so the next run has to find out for itself that the file is
  // gone.
  fs::remove(a);
  start();
  EXPECT_EQ(win->recentFiles().files(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(entry(1), "~2 " + a);
  EXPECT_TRUE(enabled(IDM_RECENTFILE));
  EXPECT_FALSE(enabled(IDM_RECENTFILE + 1)) << a << " is gone";

  // Turned off: a run as if it were the first, which leaves the list alone.
  win.reset();
  IProfile::setSettingsEnabled(false);
  start();
  EXPECT_TRUE(win->recentFiles().files().empty());
  // Were this stored, the list would hold b alone, and the last check would miss a.
  choose(IDM_OPEN, b);
  win.reset();
  IProfile::setSettingsEnabled(true);
  start();
  EXPECT_EQ(win->recentFiles().files(), (std::vector<std::string>{b, a}));
}

TEST_F(RecentTest, ChoosingAnEntryOpensItAndWithCtrlImportsIt) {
  const std::string a = file("a.dat", "1\t2\n3\t4\n"), b = file("b.dat", "5\t6\t7\n");
  start();
  choose(IDM_OPEN, a);
  choose(IDM_OPEN, b);
  ASSERT_EQ(win->pPlotWindow->NumBuf, 1);
  // a is second now: as Open, it replaces what is shown.
  EXPECT_TRUE(command(IDM_RECENTFILE + 1));
  EXPECT_EQ(win->pPlotWindow->NumBuf, 1);
  // The row count tells the files apart: a has two rows, b has one.
  EXPECT_EQ(win->pPlotWindow->Buf[0].maxRow, 2);
  EXPECT_EQ(win->title().str(), "Corvala - a.dat");
  // Choosing a moved it to the front and b to second place, which is why the same command id picks
  // b next.
  EXPECT_EQ(win->recentFiles().files(), (std::vector<std::string>{a, b}));
  // With Ctrl held, b is added as a further data set.
  seam::holdKey(VK_CTRL, true);
  EXPECT_TRUE(command(IDM_RECENTFILE + 1));
  seam::holdKey(VK_CTRL, false);
  ASSERT_EQ(win->pPlotWindow->NumBuf, 2);
  EXPECT_EQ(win->pPlotWindow->Buf[1].maxCol, 3);
  EXPECT_EQ(win->title().str(), "Corvala - b.dat");
  EXPECT_TRUE(person.fileDialogs.size() == 2) << "a recent file needs no dialog";
}

TEST_F(RecentTest, ClearListEmptiesItForThisRunAndTheNext) {
  const std::string a = file("a.dat");
  start();
  choose(IDM_OPEN, a);
  EXPECT_TRUE(command(IDM_RECENTCLEAR));
  EXPECT_TRUE(win->recentFiles().files().empty());
  EXPECT_EQ(entry(0), "");
  EXPECT_FALSE(enabled(IDM_RECENTCLEAR));
  EXPECT_EQ(win->pPlotWindow->NumBuf, 1) << "clearing the list leaves the data";
  start();
  EXPECT_TRUE(win->recentFiles().files().empty());
}

TEST_F(RecentTest, DamagedListIsReadAsFarAsItMakesSense) {
  // Relative names, doubles and more than eight: what a hand-edited file may hold.
  std::vector<std::string> kept = {"/x/1.dat", "relative.dat", "/x/1.dat", "", "/x/2.dat"};
  for (int i = 3; i < 12; ++i) kept.push_back("/x/" + std::to_string(i) + ".dat");
  IProfile::setList("recent/files", kept);
  start();
  const std::vector<std::string>& got = win->recentFiles().files();
  // Without the relative, empty and repeated names, /x/1.dat to /x/11.dat remain. The first eight
  // are kept, so index 7 holds /x/8.dat.
  ASSERT_EQ(got.size(), ARecentFiles::kMost);
  EXPECT_EQ(got[0], "/x/1.dat");
  EXPECT_EQ(got[1], "/x/2.dat");
  EXPECT_EQ(got[7], "/x/8.dat");
}

}  // namespace
