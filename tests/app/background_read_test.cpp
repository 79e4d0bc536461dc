// Large files read while the window goes on: plotted once read, commands that
// would replace the data refused meanwhile, Cancel keeping the rows read so
// far, dropped files read one after the other, the columns chosen at start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/corvala.h"
#include "app/dialog.h"
#include "app/resources.h"
#include "app_support.h"
#include "platform/pmwin.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

// Rows "i<tab>i", more than a megabyte of them from about 90,000 rows on.
std::string rows(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += std::to_string(i) + "\t" + std::to_string(i) + "\n";
  return text;
}

class BackgroundReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installResources();
    seam::install(&person);
    filename = "DORERE.DAT";
    for (auto& s : ButtonState) s = 0;
    ButtonState[0] = 1;
    // Room for every test file, whatever the build's pool.
    APlotStore::setDefaultPoolSize(2'000'000);
  }

  void TearDown() override {
    win.reset();
    pumpFor(20ms);
    seam::install(nullptr);
    filename = "DORERE.DAT";
    for (auto& s : ButtonState) s = 0;
    ButtonState[0] = 1;
    APlotStore::setDefaultPoolSize(APlotStore::kPool);
  }

  void start() {
    win = std::make_unique<MyWindow>(ID_MAINWINDOW);
    ASSERT_TRUE(pumpUntil([&] { return plot().passes() >= 1; }));
  }

  APlotWindow& plot() { return *win->pPlotWindow; }
  std::string title() { return win->title().str(); }

  bool command(unsigned long id) {
    ICommandEvent event(win.get(), WM_COMMAND, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    return win->command(event);
  }

  // A file of rows followed by a hole far too large to be read in a test.
  void writeEndless(const std::string& name, int n) {
    writeFile(name, rows(n));
    ASSERT_EQ(::truncate(name.c_str(), 64LL << 30), 0);
  }

  bool readEnds() { return pumpUntil([&] { return !win->isReading(); }, 30s); }

  // Each command is refused with the one message box, asking for no file
  // (a file dialog would be answered with answer).
  void expectRefused(const std::vector<unsigned long>& ids, const std::string& answer,
                     const std::pair<std::string, std::string>& box) {
    for (unsigned long id : ids) {
      person.boxes.clear();
      person.fileAnswers = {answer};
      EXPECT_TRUE(command(id));
      EXPECT_EQ(person.boxes, (std::vector<std::pair<std::string, std::string>>{box})) << id;
    }
  }

  TempFolder folder;
  Person person;
  std::unique_ptr<MyWindow> win;
};

TEST_F(BackgroundReadTest, ALargeFileIsReadWhileTheWindowGoesOnAndPlottedOnceRead) {
  writeFile("big.dat", rows(200000));
  start();
  person.fileAnswers = {"big.dat"};
  command(IDM_OPEN);
  EXPECT_TRUE(win->isReading()) << "a file of megabytes was read before the command returned";
  EXPECT_EQ(title(), "Corvala - big.dat");
  const std::uint32_t passes = plot().passes();
  ASSERT_TRUE(readEnds());
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().Buf[0].maxRow, 200000);
  EXPECT_EQ(plot().valueAt(0, 199999, 1), 199999.0);
  EXPECT_EQ(plot().MaxY, 199999.0);
  EXPECT_TRUE(pumpUntil([&] { return plot().passes() > passes; })) << "no pass after the read";
  EXPECT_TRUE(person.boxes.empty());
  ASSERT_FALSE(win->recentFiles().files().empty());
  EXPECT_EQ(win->recentFiles().files().front().substr(win->recentFiles().files().front().find_last_of('/') + 1),
            "big.dat");
}

// An archive a few kilobytes long may hold a gigabyte: however small, it is
// read in the background (with the progress window and Cancel of any long read).
TEST_F(BackgroundReadTest, ACompressedFileIsReadInTheBackgroundHoweverSmall) {
  writeFile("small.dat", rows(2000));
  ASSERT_EQ(std::system("gzip -c small.dat > small.dat.gz"), 0);
  start();
  person.fileAnswers = {"small.dat.gz"};
  command(IDM_OPEN);
  EXPECT_TRUE(win->isReading()) << "a compressed file was read before the command returned";
  ASSERT_TRUE(readEnds());
  EXPECT_EQ(plot().Buf[0].maxRow, 2000);
  EXPECT_EQ(plot().valueAt(0, 1999, 1), 1999.0);
  EXPECT_TRUE(person.boxes.empty());
  // A plain file of that size is read at once, as before.
  person.fileAnswers = {"small.dat"};
  command(IDM_OPEN);
  EXPECT_FALSE(win->isReading());
  EXPECT_EQ(plot().Buf[0].maxRow, 2000);
}

TEST_F(BackgroundReadTest, CommandsThatWouldReplaceTheDataAreRefusedWhileAFileIsRead) {
  writeEndless("endless.dat", 300);
  writeFile("small.dat", "1\t2\n");
  start();
  person.fileAnswers = {"endless.dat"};
  command(IDM_OPEN);
  ASSERT_TRUE(pumpUntil([&] { return plot().Buf[0].maxRow == 300; }));
  ASSERT_TRUE(win->isReading());
  person.fileDialogs.clear();
  expectRefused({IDM_NEW, IDM_READ, IDM_OPEN, IDM_IMPORT, IDM_SAVEAS, IDM_PRINT}, "small.dat",
                {"Reading Data", kStillReading});
  person.boxes.clear();
  win->openDropped({IString("small.dat")}, false);
  EXPECT_EQ(person.boxes.size(), 1u) << "a drop during a read";
  EXPECT_TRUE(person.fileDialogs.empty()) << "a refused command asked for a file";
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().Buf[0].maxRow, 300);
  EXPECT_TRUE(win->isReading());
}

TEST_F(BackgroundReadTest, CancelKeepsTheRowsReadSoFarAndSaysSoInTheTitle) {
  writeEndless("endless.dat", 300);
  writeFile("after.dat", "5\t6\n");
  start();
  win->openDropped({IString("endless.dat"), IString("after.dat")}, false);
  ASSERT_TRUE(pumpUntil([&] { return plot().Buf[0].maxRow == 300; }));
  win->cancelRead();
  ASSERT_TRUE(readEnds());
  EXPECT_EQ(title(), "Corvala - endless.dat (read cancelled)");
  EXPECT_EQ(plot().Buf[0].maxRow, 300);
  EXPECT_EQ(plot().valueAt(0, 299, 1), 299.0);
  pumpFor(100ms);
  EXPECT_EQ(plot().NumBuf, 1) << "a file dropped after the cancelled one was read";
  EXPECT_TRUE(person.boxes.empty());
  // What was kept is the data now: Read reads the file again, and New empties it.
  command(IDM_NEW);
  EXPECT_EQ(plot().NumBuf, 0);
}

TEST_F(BackgroundReadTest, DroppedLargeFilesAreReadOneAfterTheOther) {
  writeFile("a.dat", rows(100000));
  writeFile("b.dat", rows(120000));
  start();
  win->openDropped({IString("a.dat"), IString("missing.dat"), IString("b.dat")}, false);
  ASSERT_TRUE(pumpUntil([&] { return plot().NumBuf == 2 && !win->isReading(); }, 30s));
  EXPECT_EQ(plot().Buf[0].maxRow, 100000);
  EXPECT_EQ(plot().Buf[1].maxRow, 120000);
  EXPECT_EQ(plot().Buf[1].StartCol, 2);
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].second, "File cannot be open for reading");
  EXPECT_EQ(title(), "Corvala - b.dat");
}

TEST_F(BackgroundReadTest, QuitDuringAReadEndsIt) {
  writeEndless("endless.dat", 10);
  start();
  win->openDropped({IString("endless.dat")}, false);
  ASSERT_TRUE(win->isReading());
  command(IDM_QUIT);
  EXPECT_FALSE(win->isReading());
}

// ---- Saving many values

// Saves of more values than the limit run in the background: the window
// goes on, commands that would change the data are refused meanwhile, and
// the file is the very text a save at once writes.
class BackgroundSaveTest : public BackgroundReadTest {
 protected:
  void SetUp() override {
    BackgroundReadTest::SetUp();
    MyWindow::backgroundSaveValues = 1000;
  }
  void TearDown() override {
    MyWindow::backgroundSaveValues = std::int64_t{1} << 20;
    BackgroundReadTest::TearDown();
  }
  bool saveEnds() { return pumpUntil([&] { return !win->isSaving(); }, 30s); }
  // The rows read in, as a save at once writes them.
  void readRows(int n) {
    writeFile("big.dat", rows(n));
    start();
    win->openDropped({IString("big.dat")}, false);
    ASSERT_TRUE(readEnds());
    ASSERT_EQ(plot().Buf[0].maxRow, n);
  }
};

TEST_F(BackgroundSaveTest, ManyValuesAreSavedWhileTheWindowGoesOn) {
  readRows(150000);
  person.fileAnswers = {"saved.dat"};
  command(IDM_SAVEAS);
  ASSERT_TRUE(win->isSaving()) << "saved before the command returned";
  EXPECT_EQ(title(), "Corvala - big.dat") << "the name changes only once the file is there";
  // Meanwhile: whatever would change the data is refused, with its reason.
  expectRefused({IDM_NEW, IDM_READ, IDM_OPEN, IDM_IMPORT, IDM_SAVEAS, IDM_PRINT, IDM_FOLLOW}, "other.dat",
                {"File Save", kStillSaving});
  person.boxes.clear();
  win->openDropped({IString("big.dat")}, true);
  EXPECT_EQ(person.boxes.size(), 1u) << "a drop during a save";
  ASSERT_TRUE(saveEnds());
  EXPECT_TRUE(person.boxes.size() == 1u) << "a message after the save";
  EXPECT_EQ(title(), "Corvala - saved.dat");
  EXPECT_EQ(filename.str(), "saved.dat");
  EXPECT_FALSE(fs::exists("other.dat"));
  // The same text as a save at once.
  ASSERT_TRUE(win->Saver("direct.dat"));
  EXPECT_EQ(readFile("saved.dat"), readFile("direct.dat"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 3) << "a hidden file was left";
}

TEST_F(BackgroundSaveTest, CancelAndQuitLeaveTheOldFileAsItWas) {
  readRows(150000);
  writeFile("keep.dat", "old bytes");
  for (const unsigned long end : {0ul, IDM_QUIT}) {
    SCOPED_TRACE(end);
    person.fileAnswers = {"keep.dat"};
    person.boxes.clear();
    command(IDM_SAVEAS);
    ASSERT_TRUE(win->isSaving());
    if (end == IDM_QUIT) {
      command(IDM_QUIT);
    } else {
      win->cancelSave();
    }
    ASSERT_TRUE(saveEnds());
    EXPECT_TRUE(person.boxes.empty());
    EXPECT_EQ(readFile("keep.dat"), "old bytes");
    EXPECT_EQ(title(), "Corvala - big.dat");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2) << "a hidden file was left";
  }
}

TEST_F(BackgroundSaveTest, AFailedSaveSaysSo) {
  readRows(150000);
  person.fileAnswers = {"nowhere/saved.dat"};
  command(IDM_SAVEAS);
  ASSERT_TRUE(saveEnds());
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0], (std::pair<std::string, std::string>{"File Save", "New file open failed"}));
  EXPECT_EQ(title(), "Corvala - big.dat");
}

TEST_F(BackgroundReadTest, ColumnsChosenAtStartAreTheColumnDialogs) {
  start();
  win->showColumns({2, 5});
  for (unsigned long c = 1; c <= 12; ++c) {
    const bool on = c == 2 || c == 5;
    EXPECT_EQ(ButtonState[c - 1], on ? 1 : 0) << c;
    EXPECT_EQ(plot().checked[c] != 0, on) << c;
  }
}

}  // namespace
