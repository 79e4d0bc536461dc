// What the layer remembers between runs: texts and lists, a frame's size and
// place, the help window's size, the file dialogs' folder; and that a damaged
// or missing settings file, or settings turned off, change nothing.
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextBrowser>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "layer_fixture.h"
#include "platform/filedlg.h"
#include "platform/help.h"
#include "platform/profile.h"

namespace layertest {
namespace {

namespace fs = std::filesystem;

// The test program gives every run its own XDG_CONFIG_HOME; each test here
// starts from no settings file and with remembering on.
class RememberedTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(std::string(config).find(".config"), std::string::npos) << "not a private folder: " << config;
    file = fs::path(config) / "corvala" / "corvala.conf";
    std::error_code ec;
    fs::remove_all(file, ec);
    IProfile::setSettingsEnabled(true);
  }
  void TearDown() override {
    IProfile::setSettingsEnabled(false);
    std::error_code ec;
    fs::permissions(file.parent_path(), fs::perms::owner_all, ec);
    fs::remove_all(file, ec);
    LayerTest::TearDown();
  }
  void writeSettings(const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::string settingsText() const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A frame shown at its first size, moved and sized as a person would, then
  // closed the way the window system closes it.
  void leaveFrameAt(QPoint place, QSize size) {
    IFrameWindow frame(FRAME_ID);
    IMenuBar bar(FRAME_ID, &frame);
    frame.show();
    QWidget* w = widgetOf(frame);
    w->resize(size);
    w->move(place);
    ASSERT_TRUE(waitUntil([&] { return w->size() == size && w->pos() == place; }));
    w->close();
  }
  struct Place {
    QPoint place;
    QSize size;
  };
  Place shownFrame() {
    IFrameWindow frame(FRAME_ID);
    IMenuBar bar(FRAME_ID, &frame);
    frame.show();
    QWidget* w = widgetOf(frame);
    waitUntil([&] { return w->isVisible(); });
    settle(20);
    return {w->pos(), w->size()};
  }

  fs::path file;
};

TEST_F(RememberedTest, TextsAndListsReadBackAsWritten) {
  EXPECT_EQ(IProfile::text("group/name"), std::nullopt);
  EXPECT_TRUE(IProfile::list("group/files").empty());
  IProfile::setText("group/name", "/data/Messung, März/a b.dat");
  const std::vector<std::vector<std::string>> lists = {
      {}, {"/only/one.dat"}, {"/a.dat", "/b, c.dat", "/d\\e.dat", "@f.dat"}};
  for (const auto& l : lists) {
    IProfile::setList("group/files", l);
    EXPECT_EQ(IProfile::list("group/files"), l);
  }
  EXPECT_EQ(IProfile::text("group/name"), "/data/Messung, März/a b.dat");
  EXPECT_TRUE(fs::exists(file)) << "settings are not in " << file;
}

TEST_F(RememberedTest, TurnedOffNothingIsReadOrWritten) {
  IProfile::setText("group/name", "kept");
  const std::string before = settingsText();
  IProfile::setSettingsEnabled(false);
  EXPECT_EQ(IProfile::text("group/name"), std::nullopt);
  IProfile::setText("group/name", "changed");
  IProfile::setList("group/files", {"/x.dat"});
  leaveFrameAt({31, 41}, {500, 400});
  EXPECT_EQ(settingsText(), before);
  IProfile::setSettingsEnabled(true);
  EXPECT_EQ(IProfile::text("group/name"), "kept");
}

TEST_F(RememberedTest, DamagedFileReadsAsEmpty) {
  const std::vector<std::string> damaged = {
      std::string("[window300]\nsize=@Size(500 400)\n\0\xff\xfe[[[\x01", 28),
      "[window300\nsize=@Size(500 400\nposition=@Point(banana)\n",
      "[group]\nname=@ByteArray(\n",
  };
  for (const std::string& bytes : damaged) {
    writeSettings(bytes);
    EXPECT_NO_FATAL_FAILURE(IProfile::text("group/name"));
    const Place p = shownFrame();
    EXPECT_NE(p.size, QSize(500, 400)) << "a size was taken from a damaged file";
    // The next run remembers again.
    leaveFrameAt({12, 14}, {450, 350});
    EXPECT_EQ(shownFrame().size, QSize(450, 350));
  }
}

TEST_F(RememberedTest, FileThatIsAFolderOrMissingChangesNothing) {
  fs::create_directories(file);  // cannot be read or written as a file
  IProfile::setText("group/name", "x");
  EXPECT_EQ(IProfile::text("group/name"), std::nullopt);
  fs::remove_all(file);
  const Place p = shownFrame();
  EXPECT_EQ(p.place, QPoint(0, 0));
  EXPECT_FALSE(fs::exists(file)) << "showing alone should write nothing";
}

TEST_F(RememberedTest, FrameOpensWhereItWasLeft) {
  const Place first = shownFrame();
  leaveFrameAt({37, 53}, {520, 410});
  EXPECT_NE(settingsText().find("window300"), std::string::npos) << settingsText();
  const Place again = shownFrame();
  EXPECT_EQ(again.size, QSize(520, 410));
  EXPECT_EQ(again.place, QPoint(37, 53));
  EXPECT_NE(first.size, again.size);
}

TEST_F(RememberedTest, SizeOrPlaceThatNoLongerFitsIsNotTaken) {
  // Off every screen, and larger than any: the first size and place instead.
  const Place first = shownFrame();
  writeSettings("[window300]\nsize=@Size(40000 30000)\nposition=@Point(90000 90000)\n");
  EXPECT_EQ(shownFrame().size, first.size);
  writeSettings("[window300]\nsize=@Size(500 400)\nposition=@Point(90000 90000)\n");
  const Place p = shownFrame();
  EXPECT_EQ(p.size, QSize(500, 400));
  EXPECT_EQ(p.place, first.place);
  writeSettings("[window300]\nsize=banana\n");
  EXPECT_EQ(shownFrame().size, first.size);
}

TEST_F(RememberedTest, FileDialogStartsInTheFolderLastChosen) {
  const fs::path folder = fs::temp_directory_path() / ("corvala-dlg-" + std::to_string(::getpid()));
  fs::create_directories(folder / "sub");
  const QString current = QDir::currentPath();
  EXPECT_EQ(layer::fileDialogFolder("DORERE.DAT"), current);
  Recorder& r = answer();
  r.fileReply = (folder / "sub" / "a.dat").string();
  IFileDialog::Settings s;
  s.setFileName("DORERE.DAT");
  IFileDialog dlg(nullptr, nullptr, s);
  ASSERT_TRUE(dlg.pressedOK());
  const QString sub = QString::fromStdString((folder / "sub").string());
  EXPECT_EQ(layer::fileDialogFolder("DORERE.DAT"), sub);
  // A name with a folder of its own goes there, as ever.
  EXPECT_EQ(layer::fileDialogFolder("/elsewhere/b.dat"), current);
  // Cancel remembers nothing new.
  r.fileReply = std::nullopt;
  IFileDialog cancelled(nullptr, nullptr, s);
  EXPECT_EQ(layer::fileDialogFolder("DORERE.DAT"), sub);
  // A folder gone since: the current one.
  fs::remove_all(folder);
  EXPECT_EQ(layer::fileDialogFolder("DORERE.DAT"), current);
}

QTextBrowser* helpBrowser() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible())
      if (auto* b = w->findChild<QTextBrowser*>()) return b;
  return nullptr;
}

// The program's own library, whose menu tables are the widest lines.
class HelpSizeTest : public RememberedTest {
 protected:
  void showHelp(unsigned long panel) {
    frame = std::make_unique<IFrameWindow>(FRAME_ID);
    help = std::make_unique<IHelpWindow>(HELP_TABLE, frame.get());
    const char* src = std::getenv("CORVALA_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    help->addLibrary((fs::path(src) / "examples" / "DORERE.HLP").string());
    help->show(panel);
    ASSERT_TRUE(waitUntil([] { return helpBrowser() != nullptr; }));
    settle(30);
  }
  void closeHelp() {
    help.reset();
    frame.reset();
  }
  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<IHelpWindow> help;
};

TEST_F(HelpSizeTest, PanelsNeedNoSidewaysScrollingAtFirstSize) {
  for (unsigned long panel : {100ul, 200ul, 300ul, 1000ul}) {
    showHelp(panel);
    QTextBrowser* b = helpBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->horizontalScrollBar()->maximum(), 0)
        << "panel " << panel << " scrolls sideways in a window " << b->window()->width() << " wide";
    EXPECT_GE(b->window()->width(), 560);
    closeHelp();
  }
}

TEST_F(HelpSizeTest, OpensAtTheSizeItWasLeftAt) {
  showHelp(100);
  const QSize first = helpBrowser()->window()->size();
  helpBrowser()->window()->resize(first + QSize(40, 60));
  ASSERT_TRUE(waitUntil([&] { return helpBrowser()->window()->size() == first + QSize(40, 60); }));
  closeHelp();
  showHelp(100);
  EXPECT_EQ(helpBrowser()->window()->size(), first + QSize(40, 60));
  closeHelp();
  // Turned off: the first size again.
  IProfile::setSettingsEnabled(false);
  showHelp(100);
  EXPECT_EQ(helpBrowser()->window()->size(), first);
  closeHelp();
}

}  // namespace
}  // namespace layertest
