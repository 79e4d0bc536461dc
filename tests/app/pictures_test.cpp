// Export picture, Copy picture, Set > Legend and the names in the column
// dialog, with the dialogs answered by a stand-in person.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app_support.h"
#include "app/corvala.h"
#include "app/dialog.h"
#include "app/resources.h"
#include "platform/clipboard.h"
#include "platform/pmwin.h"
#include "plot/picture.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;
using Boxes = std::vector<std::pair<std::string, std::string>>;

// Read as a row of names and two rows of three values. The first column is x and gets no box of
// its own, so pressure is column 1 and temperature column 2 in the labels checked below.
constexpr const char* kNamed = "time\tpressure\ttemperature\n1\t5\t7\n2\t6\t3\n";
// Eight bytes with no zero among them, so the literal can be compared as a plain C string with the
// first eight bytes of a picture. The hex escape ends at the P, which is no hexadecimal digit.
constexpr const char* kPng = "\x89PNG\r\n\x1a\n";

// Each test gets a window that has already read DORERE.DAT. Menu commands go straight into the
// window's handler, the person answers the dialogs they open, and results are read from files, the
// clipboard or the window's settings.
class PicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installResources();
    seam::install(&person);
    filename = "DORERE.DAT";
    // The button states and the file name are globals that outlive a test, so they are set here
    // before the window is made: box 1 on, the others off.
    for (auto& s : ButtonState) s = 0;
    ButtonState[0] = 1;
    writeFile("DORERE.DAT", kNamed);
    win = std::make_unique<MyWindow>(ID_MAINWINDOW);
    // Waits for a first painting pass before the file is read. If none comes, the assertion leaves
    // SetUp and IDM_READ is not sent.
    ASSERT_TRUE(pumpUntil([&] { return win->pPlotWindow->passes() >= 1; }));
    command(IDM_READ);
  }
  void TearDown() override {
    // The window goes first and the event loop runs a little longer while the person is still
    // installed, so a late event can still find it. The person is a member of the fixture and must
    // be uninstalled before it dies.
    win.reset();
    pumpFor(20ms);
    seam::install(nullptr);
    filename = "DORERE.DAT";
  }
  // Returns what the window's handler returns, so a test can also check that the command was
  // taken.
  bool command(unsigned long id) {
    ICommandEvent event(win.get(), WM_COMMAND, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    return win->command(event);
  }
  // The picture corvala-plot would write of the window's plot now.
  std::string expected(PictureFormat format) {
    // Builds the picture from a copy of the window's renderer at the plot size plus 8 in each
    // direction for the border. It reflects the window at the moment of the call, so call it
    // before anything changes the plot. The tests compare whole files, hence the same input must
    // give the same bytes.
    APlotRenderer copy;
    copy.copyFrom(*win->pPlotWindow);
    const ISize plot = win->pPlotWindow->currentPlotSize();
    return pictureData(copy, format, static_cast<int>(plot.w + 8), static_cast<int>(plot.h + 8));
  }

  // Members die in reverse order: window, person, folder. Keep the window last, so that it goes
  // before the others even if TearDown has not reset it.
  TempFolder folder;
  Person person;
  std::unique_ptr<MyWindow> win;
};

TEST_F(PicturesTest, ExportWritesThePictureTheExporterWouldOfTheWindowsPlot) {
  // One answer for each dialog, in order: a lower-case extension, an upper-case one and none at
  // all.
  person.fileAnswers = {"plot.svg", "plot.PDF", "plot"};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(command(IDM_EXPORTPICTURE));
  ASSERT_EQ(person.fileDialogs.size(), 3u);
  EXPECT_EQ(person.fileDialogs[0].title, "Corvala Export Picture");
  // The suggested name is the data file's name with its extension replaced by png.
  EXPECT_EQ(person.fileDialogs[0].initialName, "DORERE.png");
  EXPECT_TRUE(person.fileDialogs[0].save);
  EXPECT_TRUE(person.boxes.empty());
  EXPECT_EQ(readFile("plot.svg"), expected(PictureFormat::svg));
  EXPECT_EQ(readFile("plot.PDF"), expected(PictureFormat::pdf));
  // No extension: a PNG under the name as typed.
  EXPECT_EQ(readFile("plot"), expected(PictureFormat::png));
  EXPECT_EQ(readFile("plot").substr(0, 8), kPng);
  // Exporting is no Save As: the current file and the title stay.
  EXPECT_EQ(filename.str(), "DORERE.DAT");
  EXPECT_EQ(win->title().str(), "Corvala - DORERE.DAT");
}

TEST_F(PicturesTest, ExportAsksBeforeReplacingAndRefusesWhatItCannotWrite) {
  writeFile("old.png", "old bytes");
  // With the replacement declined, the question must have been asked once and the old bytes must
  // survive. The same name is then offered again with consent.
  person.agreeToReplace = false;
  person.fileAnswers = {"old.png"};
  command(IDM_EXPORTPICTURE);
  EXPECT_EQ(person.replaceAsked, std::vector<std::string>{"old.png"});
  EXPECT_EQ(readFile("old.png"), "old bytes");

  person.agreeToReplace = true;
  person.fileAnswers = {"old.png"};
  command(IDM_EXPORTPICTURE);
  EXPECT_EQ(readFile("old.png"), expected(PictureFormat::png));

  // Three commands but two boxes: the unknown extension and the missing folder each bring a
  // message, while an empty answer means the file dialog was cancelled and passes silently.
  person.fileAnswers = {"plot.jpg", "nodir/plot.png", std::nullopt};
  for (int i = 0; i < 3; ++i) command(IDM_EXPORTPICTURE);
  EXPECT_EQ(person.boxes, (Boxes{{"Export Picture", kUnknownPictureType}, {"Export Picture", "New file open failed"}}));
  EXPECT_FALSE(fs::exists("plot.jpg"));
  // Nothing but the two pictures and the data: no hidden file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

TEST_F(PicturesTest, CopyPutsThePictureOnTheClipboardAsImageAndSvg) {
  EXPECT_TRUE(command(IDM_COPYPICTURE));
  EXPECT_TRUE(person.boxes.empty());
  const IClipboard clipboard;
  EXPECT_EQ(clipboard.data("image/svg+xml"), expected(PictureFormat::svg));
  const std::string png = clipboard.data("image/png");
  // Must stop the test if it fails: the height is read from bytes 20 to 23, so fewer than 24 bytes
  // would be read past the end.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), kPng);
  // The image's size, from the PNG header: the plot with its border.
  const auto be32 = [&](std::size_t at) {
    // The casts matter where char is signed. A width of 640 is stored as 0, 0, 2, 128; without the
    // cast the last byte would be -128 and the OR would give -128 instead of 512 + 128.
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  const ISize plot = win->pPlotWindow->currentPlotSize();
  // In a PNG the 8-byte signature is followed by the header chunk's length and type, 4 bytes each,
  // so the width starts at 16 and the height at 20.
  EXPECT_EQ(be32(16), plot.w + 8);
  EXPECT_EQ(be32(20), plot.h + 8);
}

TEST_F(PicturesTest, LegendIsOffAtStartAndTheMenuItemSwitchesItWithItsCheckMark) {
  EXPECT_FALSE(win->pPlotWindow->plotSettings().legend);
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_LEGEND));
  // Earlier redraws count too, so the test compares with this starting value: one switch must ask
  // for exactly one redraw.
  const unsigned long asked = win->redrawsAsked();
  command(IDM_LEGEND);
  EXPECT_TRUE(win->pPlotWindow->plotSettings().legend);
  EXPECT_TRUE(win->menuBar->isItemChecked(IDM_LEGEND));
  EXPECT_EQ(win->redrawsAsked(), asked + 1);
  // The exported picture has it, as text in an SVG.
  person.fileAnswers = {"legend.svg"};
  command(IDM_EXPORTPICTURE);
  // The bracket before the name and the end tag after it make this match an element whose whole
  // text is the name.
  EXPECT_NE(readFile("legend.svg").find(">pressure</text>"), std::string::npos);
  command(IDM_LEGEND);
  EXPECT_FALSE(win->pPlotWindow->plotSettings().legend);
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_LEGEND));
}

// The labels of boxes 1 to 6 as the dialog shows them.
std::vector<std::string> labelsShown(Person& person, MyWindow& win) {
  std::vector<std::string> labels;
  // Runs while the column dialog is open, and is set anew on each call because it fills that
  // call's list.
  person.inDialog = [&](HWND dlg, unsigned long) {
    for (unsigned long i = 0; i < 6; ++i) {
      char text[128];
      WinQueryDlgItemText(dlg, ID_FIRSTCHECK + i, sizeof text, text);
      labels.emplace_back(text);
    }
    // Cancel closes the dialog without taking anything over, and lets the command below return
    // with the list filled.
    seam::press(dlg, DID_CANCEL);
  };
  ICommandEvent event(&win, WM_COMMAND, MPFROMLONG(IDM_COLUMNS), MPFROM2SHORT(CMDSRC_MENU, 0));
  win.command(event);
  return labels;
}

TEST_F(PicturesTest, ColumnDialogShowsTheNamesBesideTheNumbers) {
  EXPECT_EQ(labelsShown(person, *win),
            (std::vector<std::string>{" 1: pressure", " 2: temperature", " 3", " 4", " 5", " 6"}));
  // After an import every column in use also names its file. The first column of an imported file
  // gets a box as well, so x is number 3 and humidity 4. The third file has no row of names, so
  // its columns 5 and 6 show number and file alone.
  writeFile("second.dat", "x\thumidity\n1\t2\n");
  writeFile("third.dat", "1\t2\n");
  person.fileAnswers = {"second.dat", "third.dat"};
  command(IDM_IMPORT);
  command(IDM_IMPORT);
  EXPECT_EQ(labelsShown(person, *win),
            (std::vector<std::string>{" 1: pressure (DORERE.DAT)", " 2: temperature (DORERE.DAT)",
                                      " 3: x (second.dat)", " 4: humidity (second.dat)", " 5 (third.dat)",
                                      " 6 (third.dat)"}));
  // New forgets them: the boxes show their numbers only.
  command(IDM_NEW);
  EXPECT_EQ(labelsShown(person, *win), (std::vector<std::string>{" 1", " 2", " 3", " 4", " 5", " 6"}));
}

TEST(ColumnLabel, LongNamesAreCutAndTildesAreTheNames) {
  APlotStore store;
  store.initialize();
  ASSERT_TRUE(store.newBuffer());
  ASSERT_TRUE(store.appendPoint(0, 0, 1.0));
  ASSERT_TRUE(store.appendPoint(0, 1, 1.0));
  // The name has 43 characters. Its first 24 stay, a~b and 21 x, followed by three dots. The tilde
  // is doubled because a single one would mark the mnemonic letter. Column 2 has no name and keeps
  // its bare number.
  store.setColumnNames(0, {"", "a~b" + std::string(40, 'x')});
  EXPECT_EQ(columnLabel(store, 1, " 1"), " 1: a~~b" + std::string(21, 'x') + "...");
  EXPECT_EQ(columnLabel(store, 2, " 2"), " 2");
}

}  // namespace
