// What the layer remembers between runs: texts and lists, a frame's size and
// place, the help window's size, the file dialogs' folder; and that a damaged
// or missing settings file, or settings turned off, change nothing.
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextBrowser>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// Texts are bytes: file names need not be UTF-8, and markup of the file's
// form (quotes, commas, escapes, a leading "@") comes back as it went in.
TEST_F(RememberedTest, TextsComeBackByteForByte) {
  std::string everyByte;
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::vector<std::string> texts = {
      "/data/latin\xe9.dat", everyByte, "\x01" "2", " lead", "trail ", "@at", "@@two", "end\\", "q\"uote",
      "semi;colon", "a=b", "", "\xef\xbf\xbe\xc3", "#hash", "[group]"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(::testing::PrintToString(t));
    IProfile::setText("group/name", t);
    EXPECT_EQ(IProfile::text("group/name"), t);
    const std::vector<std::string> l = {t, "/b.dat", t + "x"};
    IProfile::setList("recent/files", l);
    EXPECT_EQ(IProfile::list("recent/files"), l);
    IProfile::setList("recent/files", {t});
    EXPECT_EQ(IProfile::list("recent/files"), std::vector<std::string>{t});
  }
  // Everything else in the file stays as it was.
  EXPECT_EQ(IProfile::text("group/name"), texts.back());
}

// A file as Qt's settings wrote it in earlier runs reads as it did then.
TEST_F(RememberedTest, FileOfEarlierRunsReadsAsBefore) {
  writeSettings(
      "[General]\ntop=x\n\n"
      "[group]\nempty=@Invalid()\n"
      "files=/a.dat, \"/b, c.dat\", /d\\\\e.dat, @@f.dat, \" sp \", q\\\"uote, tab\\there, latin\xef\xbf\xbd.dat, "
      "\"semi;colon\", a1\\x1\\x32\n"
      "name=\"/data/Messung, M\xc3\xa4rz/a b.dat\"\none=/only/one.dat\n"
      "esc=\\x41\\101\\t\\\"x\\\\ ; a comment\n"
      "long=first \\\n second\n\n"
      "[odd%20key]\nwith%20space=v\n\n"
      "[window300]\nmaximized=false\nposition=@Point(12 14)\nsize=@Size(500 400)\n");
  EXPECT_EQ(IProfile::text("top"), "x");
  EXPECT_EQ(IProfile::text("group/name"), "/data/Messung, M\xc3\xa4rz/a b.dat");
  EXPECT_EQ(IProfile::list("group/files"),
            (std::vector<std::string>{"/a.dat", "/b, c.dat", "/d\\e.dat", "@f.dat", " sp ", "q\"uote", "tab\there",
                                      "latin\xef\xbf\xbd.dat", "semi;colon", "a1\x01" "2"}));
  EXPECT_EQ(IProfile::text("group/files"), std::nullopt) << "a list is no text";
  EXPECT_EQ(IProfile::list("group/one"), std::vector<std::string>{"/only/one.dat"});
  EXPECT_TRUE(IProfile::list("group/empty").empty());
  EXPECT_EQ(IProfile::text("group/esc"), "AA\t\"x\\");
  EXPECT_EQ(IProfile::text("group/long"), "first  second");
  EXPECT_EQ(IProfile::text("odd key/with space"), "v");
  EXPECT_EQ(IProfile::raw("window300/size"), "@Size(500 400)");
  EXPECT_EQ(shownFrame().size, QSize(500, 400));
  // Written again, every value reads the same.
  IProfile::setText("group/added", "new");
  EXPECT_EQ(IProfile::list("group/files").size(), 10u);
  EXPECT_EQ(IProfile::text("group/name"), "/data/Messung, M\xc3\xa4rz/a b.dat");
  EXPECT_EQ(IProfile::text("odd key/with space"), "v");
  EXPECT_EQ(IProfile::text("top"), "x");
  EXPECT_EQ(shownFrame().size, QSize(500, 400));
}

// Runs what may block on a thread of its own: false when it has not ended
// within the hang guard (the thread is left to the end of the program).
bool endsInTime(std::function<void()> work) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  std::thread([work = std::move(work), done] {
    work();
    done->set_value();
  }).detach();
  return ended.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
}

// In the settings file's place, what is not a regular file is neither read
// (nor waited on) nor replaced; a link to a regular file is written through
// and stays a link.
TEST_F(RememberedTest, WhatIsNoRegularFileIsLeftAlone) {
  fs::create_directories(file.parent_path());
  const fs::path elsewhere = file.parent_path() / "elsewhere";
  fs::create_directories(elsewhere);
  struct Case {
    const char* name;
    std::function<bool()> make;  // false: cannot be made here
  };
  const fs::path node = elsewhere / "node";
  const Case cases[] = {
      {"fifo", [&] { return ::mkfifo(file.c_str(), 0600) == 0; }},
      // A device number no driver has: nothing could be written through it.
      {"link to a device node",
       [&] { return ::mknod(node.c_str(), S_IFCHR | 0600, makedev(240, 0)) == 0 && ::symlink(node.c_str(), file.c_str()) == 0; }},
      {"link to a fifo",
       [&] { return ::mkfifo(node.c_str(), 0600) == 0 && ::symlink(node.c_str(), file.c_str()) == 0; }},
      {"folder", [&] { return ::mkdir(file.c_str(), 0700) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(file, ec);
    fs::remove_all(node, ec);
    if (!c.make()) {
      ADD_FAILURE() << "could not be made: " << std::strerror(errno);
      continue;
    }
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::size_t entries = std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator());
    std::optional<std::string> read = "not read";
    ASSERT_TRUE(endsInTime([&] {
      IProfile::setText("group/name", "x");
      IProfile::setList("recent/files", {"/a.dat"});
      read = IProfile::text("group/name");
    })) << "blocked";
    EXPECT_EQ(read, std::nullopt);
    EXPECT_TRUE(IProfile::list("recent/files").empty());
    leaveFrameAt({31, 41}, {500, 400});
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), entries)
        << "something was left beside it";
  }
  std::error_code ec;
  fs::remove_all(file, ec);
  fs::remove_all(node, ec);

  // A link to a regular file: written through, the link stays.
  const fs::path real = elsewhere / "real.conf";
  { std::ofstream(real) << "[group]\nname=old\n"; }
  fs::create_symlink(real, file);
  EXPECT_EQ(IProfile::text("group/name"), "old");
  IProfile::setText("group/name", "new");
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(IProfile::text("group/name"), "new");
  std::ifstream in(real);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("name=new"), std::string::npos);
  fs::remove(file);

  // A second name for it: written over in place, both names see it.
  { std::ofstream(real) << "[group]\nname=old\n"; }
  fs::create_hard_link(real, file);
  IProfile::setText("group/name", "twin");
  EXPECT_EQ(fs::hard_link_count(file), 2u);
  std::ifstream twin(real);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(twin), {}).find("name=twin"), std::string::npos);
  fs::remove(file);
  fs::remove_all(elsewhere);
}

TEST_F(RememberedTest, FileTooLargeForSettingsIsNotRead) {
  writeSettings("[group]\nname=x\n;" + std::string(std::size_t{2} << 20, 'c') + "\n");
  EXPECT_EQ(IProfile::text("group/name"), std::nullopt);
  // It is no settings file of ours: the next one takes its place.
  IProfile::setText("group/name", "y");
  EXPECT_EQ(IProfile::text("group/name"), "y");
  EXPECT_LT(fs::file_size(file), 100u);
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
