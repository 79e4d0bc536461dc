// Set > Follow on the main window: the test writes the followed file itself
// and reads the store, the check mark, the messages and the picture back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/corvala.h"
#include "app/follow.h"
#include "app/resources.h"
#include "app_support.h"
#include "platform/pmwin.h"
#include "surfaces/raster.h"
#include "plot/axiskind.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

constexpr std::uint32_t kBlue = 0xff0000ffu;  // column 1's colour

void append(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

std::string rows(int from, int to) {
  std::string text;
  for (int i = from; i < to; ++i) text += std::to_string(i) + "\t" + std::to_string(i % 7) + "\n";
  return text;
}

class FollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installResources();
    seam::install(&person);
    filename = "grow.dat";
  }
  void TearDown() override {
    win.reset();
    pumpFor(20ms);
    seam::install(nullptr);
    filename = "DORERE.DAT";
  }

  void start() {
    win = std::make_unique<MyWindow>(ID_MAINWINDOW);
    ASSERT_TRUE(pumpUntil([&] { return plot().passes() >= 1; }));
  }
  void follow() {
    command(IDM_FOLLOW);
    ASSERT_TRUE(win->follower().isOn()) << (person.boxes.empty() ? "" : person.boxes.back().second);
    ASSERT_TRUE(win->menuBar->isItemChecked(IDM_FOLLOW));
  }
  void command(unsigned long id) {
    ICommandEvent event(win.get(), WM_COMMAND, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    win->command(event);
  }
  APlotWindow& plot() { return *win->pPlotWindow; }
  int rowsOf(int set) { return plot().Buf[set].maxRow; }
  bool rowsBecome(int set, int n) {
    return pumpUntil([&] { return rowsOf(set) == n; });
  }
  // Until the drawing thread has drawn everything asked of it.
  void settle() {
    for (int i = 0; i < 200; ++i) {
      const std::uint32_t p = plot().passes();
      pumpFor(30ms);
      if (p == plot().passes() && plot().GetThreadMessage() == TM_IDLE && !plot().isDrawing()) return;
    }
    FAIL() << "the drawing thread never came to rest";
  }
  // The rightmost column of the picture with column 1's colour, or -1.
  int rightmostBlue() {
    auto* raster = dynamic_cast<RasterPresSpace*>(win->presSpace().get());
    int right = -1;
    raster->withImage([&](const PixelImage& img) {
      for (int y = 0; y < img.height; ++y)
        for (int x = img.width - 1; x > right; --x)
          if (img.row(y)[x] == kBlue) right = x;
    });
    return right;
  }

  TempFolder folder;
  Person person;
  std::unique_ptr<MyWindow> win;
};

TEST_F(FollowTest, AppendedRowsComeIntoTheStoreAndTheRangeGrows) {
  fs::path f = "grow.dat";
  apptest::writeFile(f, rows(0, 3));
  start();
  follow();
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(rowsOf(0), 3);
  append(f, rows(3, 10));
  ASSERT_TRUE(rowsBecome(0, 10));
  EXPECT_EQ(plot().valueAt(0, 9, 1), 2.0);
  EXPECT_EQ(plot().MaxX, 9.0) << "the automatic range does not grow with the data";
  EXPECT_FALSE(plot().plotSettings().x.fixed);
  EXPECT_TRUE(person.boxes.empty());
  // Off: appends are left alone.
  command(IDM_FOLLOW);
  EXPECT_FALSE(win->follower().isOn());
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_FOLLOW));
  append(f, rows(10, 12));
  pumpFor(150ms);
  EXPECT_EQ(rowsOf(0), 10);
}

// A line longer than one read step (4 MiB): the next read takes it whole
// instead of reading the same step again and again. Its fields past the
// line cap are left out, as in any read; the rows after it come in too.
TEST_F(FollowTest, ALineLongerThanAReadStepIsReadAndTheRowsAfterItCome) {
  const std::string longLine = "2\t5" + std::string(std::size_t{5} << 20, ' ') + "\n";
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "the file begins with it" : "it is appended");
    apptest::writeFile("grow.dat", atStart ? rows(0, 2) + longLine : rows(0, 2));
    start();
    follow();
    if (!atStart) append("grow.dat", longLine);
    append("grow.dat", "3\t7\n");
    ASSERT_TRUE(rowsBecome(0, 4)) << rowsOf(0) << " rows";
    EXPECT_EQ(plot().valueAt(0, 2, 0), 2.0);
    EXPECT_EQ(plot().valueAt(0, 2, 1), 5.0);
    EXPECT_EQ(plot().valueAt(0, 3, 1), 7.0);
    EXPECT_TRUE(person.boxes.empty());
    win.reset();
  }
}

TEST_F(FollowTest, TheCurveGrowsInAZoomedViewThatStaysWhereItWas) {
  apptest::writeFile("grow.dat", rows(0, 3));
  start();
  APlotSettings zoomed = plot().plotSettings();
  zoomed.x = {true, 0.0, 20.0};
  zoomed.y = {true, -1.0, 8.0};
  plot().setPlotSettings(zoomed);
  follow();
  settle();
  const int before = rightmostBlue();
  ASSERT_GT(before, 0) << "no curve drawn";
  append("grow.dat", rows(3, 15));
  ASSERT_TRUE(rowsBecome(0, 15));
  settle();
  EXPECT_GT(rightmostBlue(), before + 100) << "the picture does not show the new rows";
  EXPECT_EQ(plot().plotSettings(), zoomed) << "the view moved";
}

TEST_F(FollowTest, APartialLastLineWaitsForItsLineEnd) {
  apptest::writeFile("grow.dat", "1\t1\n2\t3.");
  start();
  follow();
  EXPECT_EQ(rowsOf(0), 1);
  append("grow.dat", "25");
  pumpFor(150ms);
  EXPECT_EQ(rowsOf(0), 1) << "a number read cut in two";
  append("grow.dat", "\n");
  ASSERT_TRUE(rowsBecome(0, 2));
  EXPECT_EQ(plot().valueAt(0, 1, 1), 3.25);
}

// A file made shorter, another file put in its place, or one written over
// in place to at least its old length is read again from its start into
// the same set; the sets before it stay.
enum class Change { truncated, replaced, rewritten, copiedOver };
// A case in test lists by the change's name.
void PrintTo(Change c, std::ostream* os) {
  constexpr const char* kNames[] = {"Truncated", "Replaced", "RewrittenInPlace", "CopiedOver"};
  *os << kNames[static_cast<int>(c)];
}

class Reread : public FollowTest, public ::testing::WithParamInterface<Change> {};

TEST_P(Reread, TheFileIsReadAgainIntoItsSet) {
  apptest::writeFile("first.dat", "0\t-50\n1\t50\n");
  apptest::writeFile("grow.dat", rows(0, 5));
  start();
  person.fileAnswers = {(folder.path() / "first.dat").string(), (folder.path() / "grow.dat").string()};
  command(IDM_OPEN);
  command(IDM_IMPORT);
  follow();
  ASSERT_EQ(plot().NumBuf, 2);
  ASSERT_EQ(rowsOf(1), 5);
  // Read on from the old offset, the longer file would give rows that never
  // were, the first of them a number cut ("3\t5" out of "103\t5").
  const std::string longer = rows(100, 105);
  ASSERT_GT(longer.size(), rows(0, 5).size());
  int wanted = 5;
  switch (GetParam()) {
    case Change::truncated:
      apptest::writeFile("grow.dat", "100\t1\n");
      wanted = 1;
      break;
    case Change::replaced:
      apptest::writeFile("next.tmp", "100\t1\n101\t2\n");
      ASSERT_EQ(std::rename("next.tmp", "grow.dat"), 0);
      wanted = 2;
      break;
    case Change::rewritten: {  // never shorter, not even for a moment
      std::fstream out("grow.dat", std::ios::binary | std::ios::in | std::ios::out);
      out << longer;
      break;
    }
    case Change::copiedOver:
      apptest::writeFile("new.dat", longer);
      fs::copy_file("new.dat", "grow.dat", fs::copy_options::overwrite_existing);
      break;
  }
  ASSERT_TRUE(rowsBecome(1, wanted)) << rowsOf(1) << " rows";
  pumpFor(100ms);
  ASSERT_EQ(rowsOf(1), wanted);
  for (int r = 0; r < wanted; ++r) EXPECT_EQ(plot().valueAt(1, r, 0), 100.0 + r) << "row " << r;
  EXPECT_EQ(rowsOf(0), 2);
  EXPECT_EQ(plot().MinY, -50.0);
  EXPECT_EQ(plot().MaxX, 100.0 + wanted - 1);
  EXPECT_TRUE(win->follower().isOn());
  append("grow.dat", "200\t3\n");
  EXPECT_TRUE(rowsBecome(1, wanted + 1)) << "the new file is not followed";
  EXPECT_EQ(plot().valueAt(1, wanted, 0), 200.0);
}

INSTANTIATE_TEST_SUITE_P(Follow, Reread,
                         ::testing::Values(Change::truncated, Change::replaced, Change::rewritten, Change::copiedOver),
                         [](const ::testing::TestParamInfo<Change>& p) { return ::testing::PrintToString(p.param); });

TEST_F(FollowTest, ADeletedFileIsWaitedForUntilItComesBack) {
  apptest::writeFile("grow.dat", rows(0, 4));
  start();
  follow();
  fs::remove("grow.dat");
  pumpFor(150ms);
  EXPECT_TRUE(win->follower().isOn());
  EXPECT_EQ(rowsOf(0), 4) << "what was read went with the file";
  EXPECT_TRUE(person.boxes.empty());
  apptest::writeFile("grow.dat", "50\t1\n");
  ASSERT_TRUE(rowsBecome(0, 1));
  EXPECT_EQ(plot().valueAt(0, 0, 0), 50.0);
}

TEST_F(FollowTest, AFullPoolStopsFollowingOnceWithItsMessageAndKeepsTheRows) {
  apptest::writeFile("grow.dat", rows(0, 2));
  start();
  follow();
  append("grow.dat", rows(2, static_cast<int>(APlotStore::kPool)));
  ASSERT_TRUE(pumpUntil([&] { return !win->follower().isOn(); }));
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_FOLLOW));
  EXPECT_EQ(rowsOf(0), static_cast<int>(APlotStore::kPool / 2));
  append("grow.dat", rows(0, 5));
  pumpFor(150ms);
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].first, "Reading Data");
  EXPECT_EQ(person.boxes[0].second, "Out of Buffer Space");
  EXPECT_EQ(rowsOf(0), static_cast<int>(APlotStore::kPool / 2));
}

TEST_F(FollowTest, AnUnchangedFileCausesNoRedraw) {
  apptest::writeFile("grow.dat", rows(0, 4));
  start();
  follow();
  settle();
  const unsigned long asked = win->redrawsAsked();
  const std::uint32_t passes = plot().passes();
  const unsigned long reads = win->follower().reads();
  pumpFor(400ms);
  EXPECT_EQ(win->redrawsAsked(), asked);
  EXPECT_EQ(plot().passes(), passes);
  EXPECT_EQ(win->follower().reads(), reads);
  // A line with no numbers is read but draws nothing new.
  append("grow.dat", "# a note\n");
  ASSERT_TRUE(pumpUntil([&] { return win->follower().reads() > reads; }));
  pumpFor(100ms);
  EXPECT_EQ(win->redrawsAsked(), asked);
}

TEST_F(FollowTest, ABurstOfAppendsStartsFarFewerPassesThanAppends) {
  apptest::writeFile("grow.dat", rows(0, 1));
  start();
  follow();
  settle();
  const std::uint32_t passes = plot().passes();
  constexpr int kAppends = 400;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 1; i <= kAppends; ++i) {
      append("grow.dat", rows(i, i + 1));
      std::this_thread::sleep_for(1ms);
    }
    done = true;
  });
  const bool finished = pumpUntil([&] { return done.load() && rowsOf(0) == kAppends + 1; }, 30s);
  writer.join();
  ASSERT_TRUE(finished);
  settle();
  EXPECT_GE(plot().passes(), passes + 1);
  EXPECT_LT(plot().passes() - passes, kAppends / 4u) << "every append started a pass";
  EXPECT_LT(win->follower().reads(), kAppends / 4u);
}

// Following belongs to the current file's set, which must stay the last.
TEST_F(FollowTest, AnImportStopsFollowingAndSaysWhy) {
  apptest::writeFile("grow.dat", rows(0, 3));
  apptest::writeFile("other.dat", "5\t5\n");
  start();
  follow();
  person.fileAnswers = {(folder.path() / "other.dat").string()};
  command(IDM_IMPORT);
  EXPECT_FALSE(win->follower().isOn());
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_FOLLOW));
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].first, "Follow");
  EXPECT_EQ(person.boxes[0].second, kFollowImported);
  EXPECT_EQ(plot().NumBuf, 2);
  append("grow.dat", rows(3, 5));
  pumpFor(150ms);
  EXPECT_EQ(rowsOf(0), 3);
}

TEST_F(FollowTest, OpenWhileFollowingFollowsTheOpenedFile) {
  apptest::writeFile("grow.dat", rows(0, 3));
  apptest::writeFile("other.dat", "5\t5\n");
  start();
  follow();
  person.fileAnswers = {(folder.path() / "other.dat").string()};
  command(IDM_OPEN);
  EXPECT_TRUE(win->follower().isOn());
  ASSERT_EQ(plot().NumBuf, 1);
  append("other.dat", "6\t6\n");
  EXPECT_TRUE(rowsBecome(0, 2));
  append("grow.dat", rows(3, 5));
  pumpFor(100ms);
  EXPECT_EQ(rowsOf(0), 2);
}

TEST_F(FollowTest, ACompressedFileIsRefused) {
  apptest::writeFile("grow.dat.gz", std::string("\x1f\x8b\x08\x00", 4));
  apptest::writeFile("packed.dat", std::string("\x1f\x8b\x08\x00", 4));
  start();
  for (const char* name : {"grow.dat.gz", "packed.dat"}) {
    filename = name;
    person.boxes.clear();
    command(IDM_FOLLOW);
    EXPECT_FALSE(win->follower().isOn()) << name;
    EXPECT_FALSE(win->menuBar->isItemChecked(IDM_FOLLOW));
    ASSERT_EQ(person.boxes.size(), 1u) << name;
    EXPECT_EQ(person.boxes[0].second, kFollowCompressed);
  }
}

// A file of several steps is read a step at a time, so the first thread
// goes on between them; every row arrives, and appends after them.
TEST_F(FollowTest, ALargeFileComesInStepsAndAllOfItArrives) {
  struct Pool {
    Pool() { APlotStore::setDefaultPoolSize(4'000'000); }
    ~Pool() { APlotStore::setDefaultPoolSize(APlotStore::kPool); }
  } pool;
  constexpr int kRows = 1'600'000;  // about 15 MB: four steps at least
  std::string text = rows(0, kRows);
  ASSERT_GT(text.size(), 3 * AFollower::kStep);
  apptest::writeFile("grow.dat", text);
  text.clear();
  start();
  follow();
  const int first = rowsOf(0);
  EXPECT_GT(first, 0);
  EXPECT_LT(first, kRows) << "the whole file was read in one go";
  ASSERT_TRUE(rowsBecome(0, kRows));
  EXPECT_GE(win->follower().reads(), 3u);
  append("grow.dat", rows(kRows, kRows + 2));
  EXPECT_TRUE(rowsBecome(0, kRows + 2));
  EXPECT_EQ(plot().valueAt(0, kRows + 1, 0), kRows + 1.0);
  win.reset();
}

// corvala --follow a.dat b.dat: a is opened, b imported and followed.
TEST_F(FollowTest, TheLastFileNamedAtStartIsFollowed) {
  apptest::writeFile("first.dat", "0\t-5\n1\t5\n");
  apptest::writeFile("grow.dat", rows(0, 3));
  filename = "DORERE.DAT";
  start();
  win->followLastOpened();
  win->openDropped({IString("first.dat"), IString("grow.dat")}, false);
  ASSERT_TRUE(win->follower().isOn());
  EXPECT_TRUE(win->menuBar->isItemChecked(IDM_FOLLOW));
  ASSERT_EQ(plot().NumBuf, 2);
  EXPECT_EQ(filename.str(), "grow.dat");
  append("grow.dat", rows(3, 6));
  EXPECT_TRUE(rowsBecome(1, 6));
  EXPECT_EQ(rowsOf(0), 2);
  EXPECT_TRUE(person.boxes.empty());
}

TEST_F(FollowTest, WithNoFileNamedAtStartTheCurrentFileIsFollowed) {
  apptest::writeFile("grow.dat", rows(0, 3));
  start();
  win->followLastOpened();
  win->openDropped({}, false);
  ASSERT_TRUE(win->follower().isOn());
  EXPECT_EQ(rowsOf(0), 3);
  append("grow.dat", rows(3, 4));
  EXPECT_TRUE(rowsBecome(0, 4));
}

TEST_F(FollowTest, ACsvFileIsFollowedWithCommas) {
  apptest::writeFile("grow.csv", "t,v\n1,2\n");
  filename = "grow.csv";
  start();
  follow();
  append("grow.csv", "2,5\n");
  ASSERT_TRUE(rowsBecome(0, 2));
  EXPECT_EQ(plot().valueAt(0, 1, 1), 5.0);
  EXPECT_EQ(plot().columnName(0, 1), "v");
}

// Set > Follow on a named pipe: each writer's lines arrive, the next
// writer's after the last one closed; a line a writer left unfinished is
// finished with its close.
TEST_F(FollowTest, ANamedPipeIsFollowedAcrossItsWriters) {
  const fs::path fifo = folder.path() / "live.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  filename = fifo.string();
  start();
  follow();
  EXPECT_TRUE(win->follower().isStream());
  const auto write = [&](const std::string& text) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  };
  write(rows(0, 3) + "3\t4");
  ASSERT_TRUE(rowsBecome(0, 4));
  EXPECT_EQ(plot().valueAt(0, 3, 1), 4.0);
  write(rows(10, 12));
  ASSERT_TRUE(rowsBecome(0, 6));
  EXPECT_EQ(plot().valueAt(0, 4, 0), 10.0);
  EXPECT_TRUE(win->follower().isOn());
  EXPECT_TRUE(person.boxes.empty());
  command(IDM_FOLLOW);  // off: the pipe is let go, the rows stay
  EXPECT_FALSE(win->follower().isOn());
  EXPECT_EQ(rowsOf(0), 6);
}

// corvala -: standard input is read as it comes; Read and Follow again are
// refused with a sentence; its end keeps the rows and says so in the title.
TEST_F(FollowTest, StandardInputIsReadAsItComesUntilItEnds) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  struct Input {
    int saved = ::dup(STDIN_FILENO);
    explicit Input(int fd) { ::dup2(fd, STDIN_FILENO); }
    ~Input() {
      ::dup2(saved, STDIN_FILENO);
      ::close(saved);
    }
  } input(ends[0]);
  ::close(ends[0]);
  filename = "DORERE.DAT";
  start();
  win->openDropped({IString("-")}, false);
  ASSERT_TRUE(win->follower().isOn());
  EXPECT_EQ(win->title().str(), "Corvala - standard input");
  const std::string text = "t\tv\n" + rows(0, 5);
  ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ASSERT_TRUE(rowsBecome(0, 5));
  EXPECT_EQ(plot().columnName(0, 1), "v");
  command(IDM_READ);
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].second, kStandardInputOnce);
  EXPECT_TRUE(win->follower().isOn()) << "Read stopped the input";
  ASSERT_EQ(::write(ends[1], "5\t6", 3), 3);
  ::close(ends[1]);
  ASSERT_TRUE(pumpUntil([&] { return !win->follower().isOn(); }));
  EXPECT_EQ(rowsOf(0), 6) << "the last line, with no line end, was lost";
  EXPECT_EQ(plot().valueAt(0, 5, 1), 6.0);
  EXPECT_EQ(win->title().str(), std::string("Corvala - standard input") + kInputEnded);
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_FOLLOW));
  EXPECT_EQ(person.boxes.size(), 1u) << "the end of input is not a message";
  command(IDM_FOLLOW);
  ASSERT_EQ(person.boxes.size(), 2u);
  EXPECT_EQ(person.boxes[1].second, kStandardInputOnce);
  EXPECT_TRUE(win->recentFiles().files().empty()) << "standard input is no name to open again";
}

// --last 1000 on a stream of 100,000 rows: the store holds the newest 1000
// only, its pool part stays flat, and the range is theirs.
TEST_F(FollowTest, ALastNStreamHoldsOnlyItsNewestRows) {
  const fs::path fifo = folder.path() / "live.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  filename = fifo.string();
  start();
  win->setRolling({ARollingChoice::Kind::lastRows, 1000, 0.0});
  follow();
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string text = "t\tv\n" + rows(0, 100000);
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  const bool all = pumpUntil([&] { return rowsOf(0) == 1000 && plot().valueAt(0, 999, 0) == 99999.0; }, 60s);
  writer.join();
  ASSERT_TRUE(all) << rowsOf(0) << " rows, the last " << plot().valueAt(0, rowsOf(0) - 1, 0);
  for (int r = 0; r < 1000; ++r) ASSERT_EQ(plot().valueAt(0, r, 0), 99000.0 + r) << r;
  EXPECT_EQ(win->follower().rowsDropped(), 99000);
  EXPECT_LE(plot().usedCells(), 2 * 1500 + 2) << "the pool's part in use is not flat";
  EXPECT_EQ(plot().MinX, 99000.0);
  EXPECT_EQ(plot().MaxX, 99999.0);
  EXPECT_EQ(plot().columnName(0, 1), "v");
  EXPECT_TRUE(person.boxes.empty()) << person.boxes.back().second;
}

// Paused, a growing file is not read on and the picture holds; going on
// reads everything that came meanwhile.
TEST_F(FollowTest, PauseHoldsTheRowsUntilItEnds) {
  apptest::writeFile("grow.dat", rows(0, 3));
  start();
  follow();
  command(IDM_PAUSE);
  EXPECT_TRUE(win->follower().isPaused());
  EXPECT_TRUE(win->menuBar->isItemChecked(IDM_PAUSE));
  settle();
  const std::uint32_t passes = plot().passes();
  append("grow.dat", rows(3, 10));
  pumpFor(200ms);
  EXPECT_EQ(rowsOf(0), 3) << "rows read while paused";
  EXPECT_EQ(plot().passes(), passes) << "the picture changed while paused";
  command(IDM_PAUSE);
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_PAUSE));
  ASSERT_TRUE(rowsBecome(0, 10));
  EXPECT_EQ(plot().valueAt(0, 9, 0), 9.0);
  EXPECT_TRUE(win->follower().isOn());
}

TEST_F(FollowTest, NewStopsFollowing) {
  apptest::writeFile("grow.dat", rows(0, 3));
  start();
  follow();
  command(IDM_NEW);
  EXPECT_FALSE(win->follower().isOn());
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_FOLLOW));
  append("grow.dat", rows(3, 5));
  pumpFor(150ms);
  EXPECT_EQ(plot().NumBuf, 0);
  EXPECT_TRUE(person.boxes.empty());
}

}  // namespace

// A log followed from empty: once its first timestamped lines come, they
// are read as times and the axis is one of times.
TEST_F(FollowTest, ALogWithTimestampsGrowsAlongATimeAxis) {
  fs::path f = "grow.dat";
  apptest::writeFile(f, "");
  start();
  follow();
  append(f, "time\tload\n2024-01-05T13:00:00Z\t1\n2024-01-05T13:00:10Z\t2\n");
  ASSERT_TRUE(rowsBecome(0, 2));
  EXPECT_EQ(plot().valueAt(0, 1, 0), 1704459610.0);
  EXPECT_EQ(abscissaKind(plot()), timefield::ColumnKind::time);
  append(f, "2024-01-05T13:00:20Z\t3\nnot yet\t4\n2024-01-05T13:00:30Z\t4\n");
  ASSERT_TRUE(rowsBecome(0, 4));
  EXPECT_EQ(plot().MaxX, 1704459630.0);
  EXPECT_EQ(abscissaKind(plot()), timefield::ColumnKind::time);
}
