// Every menu command of the main window, with the dialogs answered by a
// stand-in person and the drawing thread running as in the program.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "app_support.h"
#include "app/corvala.h"
#include "app/dialog.h"
#include "pdf_pages.h"
#include "platform/dos.h"
#include "platform/form.h"
#include "platform/pmwin.h"
#include "app/plotdialogs.h"
#include "app/printout.h"
#include "app/resources.h"

namespace {

using namespace apptest;
namespace fs = std::filesystem;

// The two samples differ in shape and in their first value, so a test can tell which file a data
// set came from: kSetA has two rows of two columns and starts with 1, kSetB three rows of three
// columns and starts with 10. Rows and columns are counted from 0, so valueAt(set, 1, 1) is 4 for
// kSetA and valueAt(set, 2, 2) is 32 for kSetB.
constexpr const char* kSetA = "1\t2\n3\t4\n";
constexpr const char* kSetB = "10\t20\t30\n11\t21\t31\n12\t22\t32\n";

// Every other point lies left of the one before: a pass of many retraces
// that takes seconds, so it is surely running when the test acts.
std::string longPass() {
  std::string text;
  // The abscissa i % 2 jumps between 0 and 1 while the ordinate climbs from 0 to 399: the rows
  // begin 0/0, 1/1, 0/2, 1/3, so every second step goes backwards.
  for (int i = 0; i < 400; ++i) text += std::to_string(i % 2) + "\t" + std::to_string(i) + "\n";
  return text;
}

// Fixture with a real main window and drawing thread in a temporary folder, where person answers
// the dialogs. A test writes its files, calls start() or startAndRead(), sets the answers in
// person, takes marks(), sends a command and then compares data, title, boxes and redraw requests.
// The files are named relative to the working directory, which has to be the test's folder.
class MainWindowTest : public ::testing::Test {
 protected:
  // The current file name, the separator and the column states are globals that outlive a window,
  // so they are put back here before start() builds one. Otherwise a test would begin with
  // whatever the one before it had chosen.
  void SetUp() override {
    installResources();
    seam::install(&person);
    filename = "DORERE.DAT";
    fileSeparator = datafile::Separator::automatic;
    resetColumnStates();
  }

  // The window goes first, while person is still installed to answer whatever its end may bring
  // up. The short pump lets events still under way be delivered before the seam is taken out, and
  // the globals are put back last, when no window uses them.
  void TearDown() override {
    win.reset();
    pumpFor(20ms);
    seam::install(nullptr);
    filename = "DORERE.DAT";
    fileSeparator = datafile::Separator::automatic;
    resetColumnStates();
  }

  static void resetColumnStates() {
    // ButtonState counts from 0 but boxes and columns from 1: entry 0 is box 1. This state, column
    // 1 alone ticked, is the one a fresh start is expected to show.
    for (auto& s : ButtonState) s = 0;
    ButtonState[0] = 1;
  }

  void withHelpLibrary() {
    // Not part of SetUp, because some tests need the library to be absent and others count the
    // files in the folder. Call it before the command that shows help.
    fs::copy_file(sourceDir() / "examples" / "DORERE.HLP", folder.path() / "DORERE.HLP");
  }

  // Builds the main window and waits for its first pass.
  void start() {
    // Waiting for the first pass matters: marks taken earlier could count that pass as the answer
    // to a later command.
    win = std::make_unique<MyWindow>(ID_MAINWINDOW);
    settle();
  }

  // Writes the sample as the current file, starts, reads it with Files >
  // Read and waits until the drawing thread has drawn it.
  void startAndRead(const std::string& sample = kSetA) {
    // The file must exist before Read is sent. The picture is at rest twice, after the first pass
    // and after the data are drawn, so marks taken on return belong to the test's own command.
    writeFile("DORERE.DAT", sample);
    start();
    command(IDM_READ);
    settle();
  }

  // Valid only between start() and the end of the window, since it dereferences win.
  APlotWindow& plot() { return *win->pPlotWindow; }

  bool command(unsigned long id) {
    // The event is made as a menu choice would make it but handed straight to the window, not
    // posted. What the handler did itself can therefore be checked as soon as this returns, while
    // the drawing happens in the other thread and has to be waited for. The result says whether
    // the window handled the id.
    ICommandEvent event(win.get(), WM_COMMAND, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    return win->command(event);
  }

  // Until the drawing thread has nothing left to do.
  void settle() {
    ASSERT_TRUE(pumpUntil([&] { return plot().passes() >= 1; })) << "no first pass";
    for (int i = 0; i < 100; ++i) {
      // At rest means two things at once: no request is waiting (TM_IDLE) and the pass counter
      // stood still for 30 ms. Idle alone only tells that the last request was taken, not that its
      // pass is finished. A hundred rounds give it about three seconds before the test fails.
      const std::uint32_t p = plot().passes();
      pumpFor(30ms);
      if (p == plot().passes() && plot().GetThreadMessage() == TM_IDLE) return;
    }
    FAIL() << "the drawing thread never came to rest";
  }

  // What a command did about the picture, from the marks taken before it.
  struct Marks {
    // Two separate counts: passes is what the drawing thread has finished, asked is what the
    // window has requested. The first can lag behind the second, so a test for "no redraw" looks
    // at asked.
    std::uint32_t passes;
    unsigned long asked;
  };
  Marks marks() { return {plot().passes(), win->redrawsAsked()}; }
  // Asked once, and the drawing thread has drawn since.
  bool redrawnSince(Marks before) {
    // The request count must be exactly one higher, so a command that asks twice fails just as one
    // that does not ask. Only then is it worth waiting for the pass counter to move, which happens
    // in the drawing thread at its own time.
    return win->redrawsAsked() == before.asked + 1 &&
           pumpUntil([&] { return plot().passes() > before.passes; });
  }
  // Compares at once without waiting, so it has to come after the command has run. For dropped
  // files the tests first wait for the message box or the new file name.
  bool quietSince(Marks before) { return win->redrawsAsked() == before.asked; }

  // Waits until the drawing thread has taken the last request and is in a
  // pass that does not end (the long pass's data are loaded by then).
  void waitForPassUnderWay() {
    ASSERT_TRUE(pumpUntil([&] {
      // Not idle means the request has not been taken yet. Once it is, the counter must not move
      // for 100 ms: if it does, a short pass has just ended and the whole check starts again. This
      // works only with data such as longPass(), whose pass lasts far longer than 100 ms.
      if (plot().GetThreadMessage() != TM_IDLE) return false;
      const std::uint32_t p = plot().passes();
      pumpFor(100ms);
      return plot().GetThreadMessage() == TM_IDLE && plot().passes() == p;
    }));
  }

  // Reads the flags the plot draws by, not ButtonState, so the tests can compare the two. The loop
  // begins at column 0, so a flag set there by mistake would show up in the comparison as well.
  std::set<int> visibleColumns() {
    std::set<int> on;
    for (int c = 0; c < APlotStore::kFlags; ++c)
      if (plot().checked[c]) on.insert(c);
    return on;
  }

  std::string title() { return win->title().str(); }

  // Members are destroyed in reverse order, so the window ends before the person who answers its
  // dialogs and before the folder its files lie in. Keep win last.
  TempFolder folder;
  Person person;
  std::unique_ptr<MyWindow> win;
};

// Runs the message loop until the frame has closed; false when it had to be
// closed by force after the time was up.
bool runUntilClosed(HWND frame, std::chrono::milliseconds limit = 10s) {
  // done is shared by both threads while they run and so is atomic. forced is written only by the
  // watchdog and read only after join(), which orders the two accesses.
  std::atomic<bool> done{false};
  bool forced = false;
  std::thread watchdog([&] {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    // When the time is up the watchdog posts the close itself, so that run() returns and the test
    // fails with a message instead of hanging the whole test program.
    if (!done) {
      forced = true;
      WinPostMsg(frame, WM_CLOSE, nullptr, nullptr);
    }
  });
  IApplication::current().run();
  // Must come before join(): it lets the watchdog leave within its 10 ms sleep. Without it the
  // join would wait out the full limit, and a frame that closed properly would be reported as
  // forced.
  done = true;
  watchdog.join();
  return !forced;
}

// DCWW_NOWAIT makes the call return at once, so this tells whether the thread has ended at this
// very moment. The tests of the ways out rely on that: a waiting call would hide a thread that was
// still running.
bool threadHasEnded(TID tid) { return DosWaitThread(&tid, DCWW_NOWAIT) == NO_ERROR; }

// ---- start

TEST_F(MainWindowTest, StartsWithAnEmptyPlotColumnOneVisibleAndTheDrawingThreadRunning) {
  start();
  // The title already names the current file although nothing has been read: the folder is empty,
  // the store has no set, and no message box complains about the missing file.
  EXPECT_EQ(title(), "Corvala - DORERE.DAT");
  EXPECT_EQ(plot().NumBuf, 0);
  EXPECT_EQ(visibleColumns(), std::set<int>{1});
  EXPECT_EQ(win->client(), win->pPlotWindow.get());
  EXPECT_EQ(plot().MyParent, win.get());
  EXPECT_GT(plot().size().w, 0);
  EXPECT_GT(plot().size().h, 0);
  EXPECT_TRUE(win->thread.isStarted());
  EXPECT_FALSE(threadHasEnded(win->thread.id()));
  EXPECT_FALSE(win->menuBar->isItemChecked(IDM_INSTRUCTIONS));
  EXPECT_TRUE(person.boxes.empty());
}

// ---- Read

TEST_F(MainWindowTest, ReadLoadsTheCurrentFileIntoAnEmptiedStoreAndRedraws) {
  writeFile("DORERE.DAT", kSetB);
  start();
  // The second round is the point of the test: a Read that added to the store instead of emptying
  // it would leave NumBuf at 2.
  for (int round = 0; round < 2; ++round) {
    const Marks before = marks();
    EXPECT_TRUE(command(IDM_READ));
    EXPECT_EQ(plot().NumBuf, 1) << "round " << round;
    EXPECT_EQ(plot().Buf[0].maxRow, 3);
    EXPECT_EQ(plot().Buf[0].maxCol, 3);
    EXPECT_EQ(plot().valueAt(0, 2, 2), 32.0);
    EXPECT_TRUE(redrawnSince(before));
    // Brings the drawing to rest so that the marks of the next round start from a quiet picture.
    settle();
  }
  EXPECT_TRUE(person.boxes.empty());
}

TEST_F(MainWindowTest, ReadOfAVanishedFileSaysSoAndKeepsTheDataItLeft) {
  startAndRead();
  // The name stays current while its file is gone, so the next Read fails on opening.
  fs::remove("DORERE.DAT");

  const Marks before = marks();
  EXPECT_TRUE(command(IDM_READ));
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].first, "File Read");
  EXPECT_EQ(person.boxes[0].second, "File cannot be open for reading");
  // What was read is the only copy left: it stays, to be saved elsewhere.
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0f);
  EXPECT_EQ(title(), "Corvala - DORERE.DAT");
  EXPECT_TRUE(quietSince(before));
}

// ---- Open and Import

TEST_F(MainWindowTest, OpenReplacesTheDataByTheChosenFile) {
  writeFile("other.dat", kSetB);
  startAndRead();

  person.fileAnswers = {"other.dat"};
  const Marks before = marks();
  EXPECT_TRUE(command(IDM_OPEN));
  ASSERT_EQ(person.fileDialogs.size(), 1u);
  EXPECT_EQ(person.fileDialogs[0].title, "Corvala Open File");
  EXPECT_EQ(person.fileDialogs[0].initialName, "DORERE.DAT");
  EXPECT_FALSE(person.fileDialogs[0].save);
  EXPECT_EQ(filename.str(), "other.dat");
  EXPECT_EQ(title(), "Corvala - other.dat");
  EXPECT_EQ(plot().NumBuf, 1);
  // 10 is the first value of kSetB; kSetA would give 1 here. Together with NumBuf at 1 it shows
  // that the old set was replaced and not joined.
  EXPECT_EQ(plot().valueAt(0, 0, 0), 10.0);
  EXPECT_TRUE(redrawnSince(before));
}

// Whatever way a file the reader refuses comes in, it costs nothing: the
// data sets, the current name and the title stay as they were.
struct RefusedOpenCase {
  const char* name;
  // A function and not a finished path, because the parameter values are built outside the test
  // body, when the test's folder does not exist yet. The body calls it once the fixture is set up.
  std::function<std::string()> make;  // the refused file, made in the test's folder
};

// GoogleTest finds this by its name and signature and uses it to print the parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const RefusedOpenCase& c, std::ostream* os) { *os << c.name; }

class RefusedOpenTest : public MainWindowTest, public ::testing::WithParamInterface<RefusedOpenCase> {};

TEST_P(RefusedOpenTest, KeepsEveryDataSetTheNameAndTheTitle) {
  writeFile("DORERE.DAT", kSetA);
  writeFile("other.dat", kSetB);
  const std::string refused = (folder.path() / GetParam().make()).string();
  start();
  // Builds a state in which each kind of damage would show: set 0 from DORERE.DAT, set 1 from
  // other.dat, and other.dat as the current name. A refused Open that emptied the store would lose
  // both sets, and a refused Import that had claimed a place would make three.
  command(IDM_READ);
  person.fileAnswers = {"other.dat"};
  command(IDM_IMPORT);
  settle();
  ASSERT_EQ(plot().NumBuf, 2);
  const std::string titleBefore = title();
  ASSERT_EQ(titleBefore, "Corvala - other.dat");

  // The two commands have run by the time they return, while a drop is carried out later by the
  // message loop. All four are therefore followed by the same wait for a box.
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"Open", [&] { person.fileAnswers = {refused}; command(IDM_OPEN); }},
      {"Import", [&] { person.fileAnswers = {refused}; command(IDM_IMPORT); }},
      {"drop", [&] { ASSERT_TRUE(seam::dropFiles(win->handle(), {refused})); }},
      {"drop to import", [&] { ASSERT_TRUE(seam::dropFiles(win->handle(), {refused}, true)); }},
  };
  for (const auto& [way, act] : ways) {
    SCOPED_TRACE(way);
    // Cleared for each way, so the wait below ends on the box of this way and not on an old one.
    // Comparing the whole list also demands that there is just one box.
    person.boxes.clear();
    const Marks before = marks();
    act();
    ASSERT_TRUE(pumpUntil([&] { return !person.boxes.empty(); }));
    EXPECT_EQ(person.boxes, (std::vector<std::pair<std::string, std::string>>{
                                {"File Read", "File cannot be open for reading"}}));
    EXPECT_EQ(plot().NumBuf, 2);
    EXPECT_EQ(plot().Buf[0].maxRow, 2);
    EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0f);
    EXPECT_EQ(plot().Buf[1].maxRow, 3);
    EXPECT_EQ(plot().valueAt(1, 2, 2), 32.0f);
    EXPECT_EQ(filename.str(), "other.dat");
    EXPECT_EQ(title(), titleBefore);
    EXPECT_TRUE(quietSince(before));
  }
  // Read still finds the file that was current.
  person.boxes.clear();
  // Read empties the store and loads other.dat alone, hence one set beginning with 10.
  command(IDM_READ);
  EXPECT_TRUE(person.boxes.empty());
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().valueAt(0, 0, 0), 10.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedOpenTest,
    ::testing::Values(RefusedOpenCase{"Missing", [] { return std::string("missing.dat"); }},
                      RefusedOpenCase{"Folder",
                                      [] {
                                        // A folder can often be opened for reading on POSIX
                                        // systems and fails only when it is read, so it has to be
                                        // recognised for what it is to be refused like a missing
                                        // file.
                                        fs::create_directory("adir");
                                        return std::string("adir");
                                      }},
                      RefusedOpenCase{"Fifo",
                                      [] {
                                        // An ordinary open of a FIFO for reading blocks until
                                        // somebody opens it for writing. Nobody does here, so a
                                        // reader that simply opened it would hang the test instead
                                        // of refusing the file.
                                        EXPECT_EQ(::mkfifo("pipe.dat", 0600), 0);
                                        return std::string("pipe.dat");
                                      }}),
    [](const ::testing::TestParamInfo<RefusedOpenCase>& p) { return std::string(p.param.name); });

TEST_F(MainWindowTest, ImportWithEverySetInUseKeepsTheCurrentFile) {
  writeFile("DORERE.DAT", kSetA);
  writeFile("other.dat", kSetB);
  start();
  command(IDM_READ);
  // Starts at 1 because Read has already filled set 0; the loop adds kMaxSets - 1 more. The same
  // small file serves each time, so the number of sets is what runs out and not the space for
  // values.
  for (int i = 1; i < APlotStore::kMaxSets; ++i) {
    person.fileAnswers = {"DORERE.DAT"};
    command(IDM_IMPORT);
  }
  settle();
  ASSERT_EQ(plot().NumBuf, APlotStore::kMaxSets);
  ASSERT_TRUE(person.boxes.empty());
  person.fileAnswers = {"other.dat"};
  command(IDM_IMPORT);
  ASSERT_TRUE(pumpUntil([&] { return !person.boxes.empty(); }));
  // The refusal comes from adding a set and not from opening the file, so the title is another one
  // than in the tests of refused files. The name must still stay with DORERE.DAT, since nothing of
  // other.dat was taken.
  EXPECT_EQ(person.boxes, (std::vector<std::pair<std::string, std::string>>{{"Reading Data", "Too many data sets"}}));
  EXPECT_EQ(plot().NumBuf, APlotStore::kMaxSets);
  EXPECT_EQ(filename.str(), "DORERE.DAT");
  EXPECT_EQ(title(), "Corvala - DORERE.DAT");
}

TEST_F(MainWindowTest, OpenOfAFileThatBreaksOffMidwayKeepsWhatWasRead) {
  // Opens, then fails part of the way: the rows read so far replace the data.
  std::string big;
  // The loop includes kPool itself, so the file has kPool + 1 rows of one value each. The last one
  // no longer fits, which is why maxRow is expected to be exactly kPool.
  for (long i = 0; i <= APlotStore::kPool; ++i) big += std::to_string(i) + "\n";
  writeFile("big.dat", big);
  startAndRead();
  person.fileAnswers = {"big.dat"};
  const Marks before = marks();
  command(IDM_OPEN);
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].second, "Out of Buffer Space");
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().Buf[0].maxRow, APlotStore::kPool);
  // Unlike a file that is refused on opening, this one becomes the current file: its rows are in
  // the store, so name, title and picture have to follow them.
  EXPECT_EQ(filename.str(), "big.dat");
  EXPECT_EQ(title(), "Corvala - big.dat");
  EXPECT_TRUE(redrawnSince(before));
}

TEST_F(MainWindowTest, ImportAddsTheChosenFileAsAFurtherDataSet) {
  writeFile("other.dat", kSetB);
  startAndRead();

  person.fileAnswers = {"other.dat"};
  const Marks before = marks();
  EXPECT_TRUE(command(IDM_IMPORT));
  ASSERT_EQ(person.fileDialogs.size(), 1u);
  EXPECT_EQ(person.fileDialogs[0].title, "Corvala Import FIle");
  EXPECT_FALSE(person.fileDialogs[0].save);
  EXPECT_EQ(plot().NumBuf, 2);
  EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0);
  // StartCol counts across all sets: set 0 takes columns 0 and 1, so the imported one begins at 2.
  // valueAt counts within the set, so its last column is still 2.
  EXPECT_EQ(plot().Buf[1].StartCol, 2);
  EXPECT_EQ(plot().valueAt(1, 2, 2), 32.0);
  EXPECT_EQ(title(), "Corvala - other.dat");
  EXPECT_TRUE(redrawnSince(before));
}

// Cancel in the file dialog of Open or Import changes nothing at all.
class CancelTest : public MainWindowTest, public ::testing::WithParamInterface<unsigned long> {};

TEST_P(CancelTest, KeepsDataFileNameAndPicture) {
  startAndRead();

  // An empty optional stands for Cancel in the file dialog.
  person.fileAnswers = {std::nullopt};
  const Marks before = marks();
  EXPECT_TRUE(command(GetParam()));
  EXPECT_EQ(person.fileDialogs.size(), 1u);
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().Buf[0].maxRow, 2);
  EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0);
  EXPECT_EQ(filename.str(), "DORERE.DAT");
  EXPECT_EQ(title(), "Corvala - DORERE.DAT");
  EXPECT_TRUE(person.boxes.empty());
  EXPECT_TRUE(quietSince(before));
}

INSTANTIATE_TEST_SUITE_P(OpenAndImport, CancelTest, ::testing::Values(IDM_OPEN, IDM_IMPORT),
                         [](const ::testing::TestParamInfo<unsigned long>& p) {
                           // The values are plain ids, so the test names are given here.
                           return p.param == IDM_OPEN ? std::string("Open") : std::string("Import");
                         });

TEST_F(MainWindowTest, TheTitleShowsTheFileNameWithoutItsFolder) {
  fs::create_directory("sub");
  writeFile("sub/data.dat", kSetA);
  start();
  person.fileAnswers = {(folder.path() / "sub" / "data.dat").string()};
  command(IDM_OPEN);
  EXPECT_EQ(title(), "Corvala - data.dat");
  EXPECT_EQ(plot().NumBuf, 1);
}

// ---- Save As

TEST_F(MainWindowTest, SaveAsWritesEverySetIntoTheTypedName) {
  writeFile("DORERE.DAT", kSetA);
  start();
  command(IDM_READ);
  person.fileAnswers = {"saved.dat"};
  EXPECT_TRUE(command(IDM_SAVEAS));
  ASSERT_EQ(person.fileDialogs.size(), 1u);
  EXPECT_EQ(person.fileDialogs[0].title, "Corvala Save File");
  EXPECT_EQ(person.fileDialogs[0].initialName, "DORERE.DAT");
  EXPECT_TRUE(person.fileDialogs[0].save);
  // The whole saved format: each row begins with a line break and each value with a tab, numbers
  // have six decimals, and no line break ends the file. The row "1 2" thus becomes a line break, a
  // tab, 1.000000, a tab and 2.000000.
  EXPECT_EQ(readFile("saved.dat"), "\n\t1.000000\t2.000000\n\t3.000000\t4.000000");
  EXPECT_EQ(filename.str(), "saved.dat");
  EXPECT_EQ(title(), "Corvala - saved.dat");
  // saved.dat did not exist, so there was nothing to ask about.
  EXPECT_TRUE(person.replaceAsked.empty());

  // The next dialog of any kind starts from the name chosen last.
  person.fileAnswers = {std::nullopt};
  // Cancelled, because only the name the dialog starts with is of interest.
  command(IDM_OPEN);
  EXPECT_EQ(person.fileDialogs.back().initialName, "saved.dat");
}

TEST_F(MainWindowTest, SaveAsCancelWritesNothing) {
  writeFile("DORERE.DAT", kSetA);
  start();
  command(IDM_READ);
  person.fileAnswers = {std::nullopt};
  EXPECT_TRUE(command(IDM_SAVEAS));
  EXPECT_EQ(readFile("DORERE.DAT"), kSetA);
  // Counts the entries of the working directory. DORERE.DAT must be the only one, so an empty or
  // temporary file left by the cancelled save would be found too.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  EXPECT_EQ(filename.str(), "DORERE.DAT");
}

TEST_F(MainWindowTest, SaveAsOverAnExistingFileAsksFirst) {
  writeFile("DORERE.DAT", kSetA);
  writeFile("keep.dat", "old bytes");
  start();
  command(IDM_READ);

  // First a refusal, which must leave both the old bytes and the current name, then consent with
  // the same name, which must replace the bytes.
  person.agreeToReplace = false;
  person.fileAnswers = {"keep.dat"};
  command(IDM_SAVEAS);
  EXPECT_EQ(person.replaceAsked, std::vector<std::string>{"keep.dat"});
  EXPECT_EQ(readFile("keep.dat"), "old bytes");
  EXPECT_EQ(filename.str(), "DORERE.DAT");

  person.agreeToReplace = true;
  person.fileAnswers = {"keep.dat"};
  command(IDM_SAVEAS);
  EXPECT_EQ(readFile("keep.dat"), "\n\t1.000000\t2.000000\n\t3.000000\t4.000000");
}

TEST_F(MainWindowTest, SaveAsThatFailsKeepsTheCurrentFileAndTitle) {
  writeFile("DORERE.DAT", kSetA);
  fs::create_directory("adir");
  start();
  command(IDM_READ);
  // Two reasons why a file cannot be created: the folder it should lie in is missing, or the name
  // already belongs to a folder. Both must end in the same message and leave the current file as
  // it was.
  for (const char* refused : {"nodir/saved.dat", "adir"}) {
    SCOPED_TRACE(refused);
    person.boxes.clear();
    person.fileAnswers = {refused};
    EXPECT_TRUE(command(IDM_SAVEAS));
    EXPECT_EQ(person.boxes, (std::vector<std::pair<std::string, std::string>>{
                                {"File Save", "New file open failed"}}));
    EXPECT_EQ(filename.str(), "DORERE.DAT");
    EXPECT_EQ(title(), "Corvala - DORERE.DAT");
    EXPECT_EQ(plot().NumBuf, 1);
  }
  // Read goes on reading the file that was current.
  person.boxes.clear();
  command(IDM_READ);
  EXPECT_TRUE(person.boxes.empty());
  EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0f);
}

// ---- Columns

struct ColumnsCase {
  const char* name;
  std::vector<unsigned long> clicks;  // boxes clicked, in order
  enum End { ok, cancel, close } end;
  // Holds only what the case itself is about; the test adds 13 to it before comparing.
  std::set<int> visible;      // flags afterwards (13 was set before and must stay)
  // Entries left out in a case are zero: {1} means box 1 alone is ticked, {0, 1} box 2 alone.
  std::array<unsigned short, 12> states;  // ButtonState afterwards, boxes 1 to 12
  bool redraw;
};

void PrintTo(const ColumnsCase& c, std::ostream* os) { *os << c.name; }

class ColumnsTest : public MainWindowTest, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(ColumnsTest, TakesTheStatesOverOnlyWithOk) {
  const ColumnsCase& c = GetParam();
  start();
  // Sets the flag of a column for which the dialog shows no box while its ButtonState entry stays
  // 0. If OK copied all states over the flags, column 13 would be switched off.
  plot().checkCol(13);
  std::vector<unsigned short> shown;
  person.inDialog = [&](HWND dlg, unsigned long) {
    // Asks for three boxes more than the template's twelve. They are not there and answer 0, so
    // the expected list has 15 entries of which only the first is 1.
    for (unsigned long i = 0; i < 15; ++i)
      shown.push_back(static_cast<unsigned short>(
          LONGFROMMP(WinSendDlgItemMsg(dlg, ID_FIRSTCHECK + i, BM_QUERYCHECK, nullptr, nullptr))));
    // A click toggles a box, so the case that clicks box 5 twice ends with it unticked. The states
    // are read before the clicks and therefore show what the dialog opened with.
    for (unsigned long box : c.clicks) seam::click(dlg, box);
    if (c.end == ColumnsCase::ok) seam::press(dlg, DID_OK);
    if (c.end == ColumnsCase::cancel) seam::press(dlg, DID_CANCEL);
    if (c.end == ColumnsCase::close) seam::closeDialog(dlg);
  };

  const Marks before = marks();
  EXPECT_TRUE(command(IDM_COLUMNS));
  EXPECT_EQ(person.dialogTemplates, std::vector<unsigned long>{DLG_COLUMNS});
  std::vector<unsigned short> firstUse(15, 0);
  firstUse[0] = 1;
  EXPECT_EQ(shown, firstUse);

  std::set<int> visible = c.visible;
  visible.insert(13);
  EXPECT_EQ(visibleColumns(), visible);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ButtonState[i], c.states[static_cast<std::size_t>(i)]) << "box " << i + 1;
  EXPECT_EQ(ButtonState[12] + ButtonState[13] + ButtonState[14], 0);
  // OK asks for a redraw even when no box was changed, as the first case shows; Cancel and closing
  // the dialog never do in these cases.
  if (c.redraw) {
    EXPECT_TRUE(redrawnSince(before));
  } else {
    EXPECT_TRUE(quietSince(before));
  }
}

// Turns a box number counted from 1 into its item id: box(1) is ID_FIRSTCHECK and box(12) is
// ID_FIRSTCHECK + 11. It holds for the template's twelve boxes; the tests of wide files use
// columnBoxId().
constexpr unsigned long box(int n) { return ID_FIRSTCHECK + static_cast<unsigned long>(n) - 1; }

INSTANTIATE_TEST_SUITE_P(
    Dialog, ColumnsTest,
    ::testing::Values(
        ColumnsCase{"OkUnchanged", {}, ColumnsCase::ok, {1}, {1}, true},
        ColumnsCase{"UncheckOneCheckTwoOk", {box(1), box(2)}, ColumnsCase::ok, {2}, {0, 1}, true},
        ColumnsCase{"UncheckOneCancel", {box(1)}, ColumnsCase::cancel, {1}, {1}, false},
        ColumnsCase{"UncheckOneClose", {box(1)}, ColumnsCase::close, {1}, {1}, false},
        ColumnsCase{"ElevenAndTwelveOk",
                    {box(11), box(12)},
                    ColumnsCase::ok,
                    {1, 11, 12},
                    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1},
                    true},
        ColumnsCase{"ElevenAndTwelveCancel", {box(11), box(12)}, ColumnsCase::cancel, {1}, {1}, false},
        ColumnsCase{"ClickedTwiceOk", {box(5), box(5), box(10)}, ColumnsCase::ok, {1, 10},
                    {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, true}),
    [](const ::testing::TestParamInfo<ColumnsCase>& p) { return std::string(p.param.name); });

TEST_F(MainWindowTest, ColumnsShowsTheStatesOfTheLastConfirmedUse) {
  start();
  std::vector<std::vector<unsigned short>> shown;
  int use = 0;
  person.inDialog = [&](HWND dlg, unsigned long) {
    std::vector<unsigned short> s;
    for (unsigned long i = 0; i < 12; ++i)
      s.push_back(static_cast<unsigned short>(
          LONGFROMMP(WinSendDlgItemMsg(dlg, ID_FIRSTCHECK + i, BM_QUERYCHECK, nullptr, nullptr))));
    // Recorded before the clicks of this use, so each entry shows what the uses before it left
    // behind.
    shown.push_back(s);
    ++use;
    // The first use turns box 1 off and box 12 on and confirms it. The second ticks box 3 and
    // cancels, and the third only looks: had the cancelled tick been kept, it would appear there.
    if (use == 1) {  // confirmed
      seam::click(dlg, box(1));
      seam::click(dlg, box(12));
      seam::press(dlg, DID_OK);
    } else if (use == 2) {  // thrown away
      seam::click(dlg, box(3));
      seam::press(dlg, DID_CANCEL);
    } else {
      seam::press(dlg, DID_CANCEL);
    }
  };
  command(IDM_COLUMNS);
  command(IDM_COLUMNS);
  command(IDM_COLUMNS);
  ASSERT_EQ(shown.size(), 3u);
  const std::vector<unsigned short> confirmed = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(shown[1], confirmed);
  EXPECT_EQ(shown[2], confirmed);
  EXPECT_EQ(visibleColumns(), std::set<int>{12});
}

// A file of 40 columns: the dialog has a box for each of its 39 ordinates,
// named from the heading; ticking box 30 and unticking box 1 draws column 30
// alone. A file of three columns after it shows the template's twelve again,
// and column 30's flag, whose box is no longer shown, stays as it was.
TEST_F(MainWindowTest, ColumnsOfAWideFileAreAllReachable) {
  // The heading reads t, v1 to v39. Column 0 is the abscissa, so box n belongs to column n and
  // carries the name vn.
  std::string text = "t";
  for (int c = 1; c < 40; ++c) text += "\tv" + std::to_string(c);
  text += "\n";
  for (int r = 0; r < 3; ++r) {
    text += std::to_string(r);
    for (int c = 1; c < 40; ++c) text += "\t" + std::to_string(r * c);
    text += "\n";
  }
  startAndRead(text);
  ASSERT_EQ(plot().globalColumns(), 40);
  std::vector<std::string> labels;
  person.inDialog = [&](HWND dlg, unsigned long) {
    char label[64];
    // The numbers at the edges: 1 and 12 are the ends of the template's own boxes, 13 is the first
    // one beyond them, 39 the last ordinate, and 40 has no box. The label is emptied before each
    // query, so a query that writes nothing reads as an empty text.
    for (unsigned long n : {1ul, 12ul, 13ul, 30ul, 39ul, 40ul}) {
      label[0] = '\0';
      WinQueryDlgItemText(dlg, columnBoxId(n), sizeof label, label);
      labels.emplace_back(label);
    }
    // Box 1 is ticked at the start, so this click clears it; box 30 is clear, so the next one
    // ticks it.
    seam::click(dlg, columnBoxId(1));
    seam::click(dlg, columnBoxId(30));
    seam::press(dlg, DID_OK);
  };
  const Marks before = marks();
  command(IDM_COLUMNS);
  EXPECT_EQ(labels, (std::vector<std::string>{" 1: v1", "12: v12", "13: v13", "30: v30", "39: v39", ""}));
  EXPECT_EQ(visibleColumns(), std::set<int>{30});
  EXPECT_EQ(ButtonState[29], 1);
  EXPECT_TRUE(redrawnSince(before));

  // Only two ordinates now, yet twelve boxes are expected, because the template's own boxes are
  // shown whatever the width of the file.
  writeFile("DORERE.DAT", "0\t1\t2\n1\t2\t3\n");
  command(IDM_READ);
  settle();
  int boxes = 0;
  person.inDialog = [&](HWND dlg, unsigned long) {
    for (unsigned long n = 1; n <= 40; ++n) {
      char label[64] = "";
      // A box counts as shown when it has a text. The loop runs up to 40, so any box left over
      // from the wide file would raise the count above 12.
      if (WinQueryDlgItemText(dlg, columnBoxId(n), sizeof label, label) > 0) ++boxes;
    }
    seam::click(dlg, columnBoxId(2));
    seam::press(dlg, DID_OK);
  };
  command(IDM_COLUMNS);
  EXPECT_EQ(boxes, 12);
  // Column 2 comes from the click just made and column 30 from the first dialog. Column 1 stays
  // off, since it was cleared there and not touched again.
  EXPECT_EQ(visibleColumns(), (std::set<int>{2, 30}));
  EXPECT_EQ(ButtonState[29], 1) << "a box not shown lost its state";
}

// Every box has an item id of its own, none another item's of the dialog,
// each one the dialog's messages can carry (16 bits).
TEST(ColumnBoxIds, AreDistinctAndApartFromTheOtherItems) {
  std::set<unsigned long> ids;
  for (unsigned long n = 1; n <= kColumnBoxes; ++n) {
    // insert() reports false for an id already in the set, so the loop finds a duplicate at the
    // first box that repeats one. The limit is checked before, with the box number in the message.
    const unsigned long id = columnBoxId(n);
    ASSERT_LE(id, 0xFFFFul) << "box " << n;
    ASSERT_TRUE(ids.insert(id).second) << "box " << n;
  }
  for (unsigned long other : {DID_OK, DID_CANCEL, ID_HELPBUTTON, ID_COLUMNSTEXT, DLG_COLUMNS})
    EXPECT_EQ(ids.count(other), 0u) << other;
  // The first twelve ids must stay in one run from ID_FIRSTCHECK, because box() and the loops over
  // ID_FIRSTCHECK + i in the tests above count on it.
  EXPECT_EQ(columnBoxId(1), ID_FIRSTCHECK);
  EXPECT_EQ(columnBoxId(12), ID_FIRSTCHECK + 11);
}

TEST_F(MainWindowTest, ColumnsHelpShowsTheColumnHelpAndKeepsTheDialogOpen) {
  withHelpLibrary();
  start();
  person.inDialog = [&](HWND dlg, unsigned long) {
    // The help is shown while the dialog is up. The click and OK after it reach the dialog only if
    // Help did not end it, and column 2 among the visible ones proves that they did.
    seam::press(dlg, ID_HELPBUTTON);
    seam::click(dlg, box(2));
    seam::press(dlg, DID_OK);
  };
  command(IDM_COLUMNS);
  ASSERT_EQ(person.help.size(), 1u);
  EXPECT_EQ(person.help[0].panel, PANEL_COLUMNS);
  EXPECT_EQ(person.help[0].windowTitle, "Help Window");
  EXPECT_EQ(person.help[0].heading, "Choosing the columns");
  EXPECT_EQ(visibleColumns(), (std::set<int>{1, 2})) << "the click after Help was lost";
}

TEST_F(MainWindowTest, ColumnsDialogIsGoneOnceItsStatesAreRead) {
  start();
  HWND seen = 0;
  person.inDialog = [&](HWND dlg, unsigned long) {
    // The handle is kept beyond the dialog's life on purpose, to ask the system afterwards whether
    // the window is still there.
    seen = dlg;
    seam::press(dlg, DID_OK);
  };
  command(IDM_COLUMNS);
  ASSERT_NE(seen, 0u);
  // Box 1 was checked; a dialog still there would say so.
  EXPECT_EQ(WinSendDlgItemMsg(seen, ID_FIRSTCHECK, BM_QUERYCHECK, nullptr, nullptr), nullptr);
  EXPECT_FALSE(seam::dialogResult(seen).has_value());
}

// ---- Help

TEST_F(MainWindowTest, InstructionsShowsTheGeneralHelpAndChecksItsItem) {
  withHelpLibrary();
  start();
  // The second round shows that the help can be called again and that the item's check mark is set
  // each time and not toggled.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(command(IDM_INSTRUCTIONS));
    ASSERT_EQ(person.help.size(), static_cast<std::size_t>(round + 1));
    EXPECT_EQ(person.help.back().panel, PANEL_GENERAL);
    EXPECT_EQ(person.help.back().windowTitle, "Help Window");
    EXPECT_EQ(person.help.back().heading, "Corvala");
    EXPECT_TRUE(win->menuBar->isItemChecked(IDM_INSTRUCTIONS));
  }
}

TEST_F(MainWindowTest, InstructionsWithoutTheHelpLibraryShowsASentence) {
  start();
  EXPECT_TRUE(command(IDM_INSTRUCTIONS));
  ASSERT_EQ(person.help.size(), 1u);
  EXPECT_EQ(person.help[0].heading, "");
  // Without the library there is no panel and so no heading; the sentence names the file that was
  // looked for.
  EXPECT_NE(person.help[0].text.find("DORERE.HLP"), std::string::npos) << person.help[0].text;
  EXPECT_TRUE(win->menuBar->isItemChecked(IDM_INSTRUCTIONS));
}

TEST_F(MainWindowTest, KeysHelpIsPanel1000) {
  withHelpLibrary();
  start();
  // Goes to the help window directly, since the key help is asked of it and not by one of the
  // commands above.
  win->help->show(IHelpWindow::keys);
  ASSERT_EQ(person.help.size(), 1u);
  EXPECT_EQ(person.help[0].panel, PANEL_KEYS);
  EXPECT_EQ(person.help[0].heading, "Keys");
  EXPECT_NE(person.help[0].text.find("F3"), std::string::npos);
}

TEST_F(MainWindowTest, ProductInformationNamesTheProgramAndPointsToTheReadme) {
  start();
  EXPECT_TRUE(command(IDM_PRODUCTINFO));
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].first, "Corvala");
  // rfind with start 0 can match only at the very beginning, so this tests a prefix. The two
  // blanks before "program" are part of the text.
  EXPECT_EQ(person.boxes[0].second.rfind("An OS/2 PM Corvala  program. ", 0), 0u) << person.boxes[0].second;
  EXPECT_NE(person.boxes[0].second.find("README"), std::string::npos);
  // The part of the README it names is there.
  const std::string& text = person.boxes[0].second;
  // The section's name is whatever stands between the first pair of quotation marks in the box. It
  // must match a second-level heading of the README exactly, so renaming either one alone makes
  // the test fail.
  const std::size_t open = text.find('"');
  ASSERT_NE(open, std::string::npos) << text;
  const std::size_t close = text.find('"', open + 1);
  ASSERT_NE(close, std::string::npos) << text;
  const std::string section = text.substr(open + 1, close - open - 1);
  std::ifstream readme(std::string(CORVALA_TEST_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme) << "no README.md in the source folder";
  bool found = false;
  for (std::string line; std::getline(readme, line);) found = found || line == "## " + section;
  EXPECT_TRUE(found) << "the README has no section \"" << section << "\"";
}

// ---- New and the commands that do nothing yet

TEST_F(MainWindowTest, NewEmptiesEveryDataSetAndKeepsTheFileName) {
  writeFile("DORERE.DAT", kSetA);
  writeFile("other.dat", kSetB);
  start();
  command(IDM_READ);
  person.fileAnswers = {"other.dat"};
  command(IDM_IMPORT);
  settle();
  ASSERT_EQ(plot().NumBuf, 2);

  const Marks before = marks();
  EXPECT_TRUE(command(IDM_NEW));
  EXPECT_EQ(plot().NumBuf, 0);
  EXPECT_EQ(plot().Buf[0].maxRow, 0);
  // New empties the store but not the choice of file, nor the visible columns.
  EXPECT_EQ(filename.str(), "other.dat");
  EXPECT_EQ(visibleColumns(), std::set<int>{1});
  EXPECT_TRUE(redrawnSince(before));
}

class InertCommandTest : public MainWindowTest,
                         public ::testing::WithParamInterface<std::pair<unsigned long, bool>> {};

TEST_P(InertCommandTest, ChangesNothing) {
  startAndRead();
  const auto [id, handled] = GetParam();
  const Marks before = marks();
  // handled is what command() must return, not whether something happened: IDM_UNUSED is accepted
  // and does nothing, while the other ids are left unhandled.
  EXPECT_EQ(command(id), handled);
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().Buf[0].maxRow, 2);
  EXPECT_EQ(visibleColumns(), std::set<int>{1});
  EXPECT_TRUE(person.boxes.empty());
  EXPECT_TRUE(person.fileDialogs.empty());
  EXPECT_TRUE(person.dialogTemplates.empty());
  EXPECT_TRUE(quietSince(before));
}

// Besides real menu ids there are ids no item is expected to have, with 0 and 65535 as the ends of
// the 16-bit range.
INSTANTIATE_TEST_SUITE_P(
    Commands, InertCommandTest,
    ::testing::Values(std::pair{IDM_UNUSED, true}, std::pair{IDM_SUBMENU, false}, std::pair{IDM_FILES, false},
                      std::pair{260ul, false}, std::pair{0ul, false}, std::pair{65535ul, false}),
    [](const ::testing::TestParamInfo<std::pair<unsigned long, bool>>& p) {
      return std::to_string(p.param.first);
    });

// ---- Headings, Axis and Print

// The form's field with that label; fails the test when there is none.
int field(IFormDialog& form, const char* label) {
  const int i = form.find(label);
  // EXPECT and not ASSERT, because ASSERT can be used only in functions that return nothing. A
  // missing field is thus reported and its negative index handed on to the caller.
  EXPECT_GE(i, 0) << "no field " << label << " in " << form.title().str();
  return i;
}

// Set > Columns' Abscissa button: a column of the file or the row number,
// the set read again with it (in place when it is the last), kept for the
// file while the program runs; Cancel on the column dialog keeps it as it was.
TEST_F(MainWindowTest, TheColumnDialogChoosesTheAbscissaAndReadsTheSetAgain) {
  // The column of words holds no numbers, so the set as read has load as column 0 and mem as
  // column 1; its first value is therefore 1.
  writeFile("hosts.csv", "host,load,mem\nalpha,1,20\nbeta,3,40\n");
  startAndRead(kSetA);
  person.fileAnswers = {"hosts.csv"};
  command(IDM_IMPORT);
  ASSERT_EQ(plot().NumBuf, 2);
  ASSERT_EQ(plot().valueAt(1, 0, 0), 1.0);

  // Picks the option that reads so, then ends the column dialog as end says.
  std::vector<std::string> offered, greyed;
  // Sets both answers and then sends the command. Pressing the Abscissa button in the column
  // dialog opens the form, so inForm runs in the middle of inDialog, before OK or Cancel ends the
  // outer dialog. ok decides only about the outer one; the form itself is always accepted.
  const auto choose = [&](const std::string& option, bool ok) {
    offered.clear();
    greyed.clear();
    person.inForm = [&, option](IFormDialog& f, const std::string&) {
      const int i = field(f, kAbscissaLabel);
      for (const IString& o : f.options(i)) offered.push_back(o.str());
      for (int k = 0; k < f.count(); ++k)
        if (!f.isEnabled(k)) greyed.push_back(f.label(k).str());
      const auto at = std::find(offered.begin(), offered.end(), option);
      EXPECT_NE(at, offered.end()) << option;
      // The form wants the position in its list, so the text is looked up among the options just
      // collected.
      f.choose(i, static_cast<int>(at - offered.begin()));
      return true;
    };
    person.inDialog = [ok](HWND dlg, unsigned long) {
      seam::press(dlg, ID_ABSCISSABUTTON);
      seam::press(dlg, ok ? DID_OK : DID_CANCEL);
    };
    command(IDM_COLUMNS);
  };

  choose("3: mem", true);
  // The numbers in the options count the file's columns, words included: load is 2 and mem 3,
  // although in the store they are columns 0 and 1.
  EXPECT_EQ(offered, (std::vector<std::string>{kAbscissaAsRead, "2: load", "3: mem", kAbscissaRowNumber}));
  EXPECT_EQ(greyed, std::vector<std::string>{"1: host"}) << "the column of words is shown, greyed";
  ASSERT_EQ(plot().NumBuf, 2) << "the imported set is read again in place";
  EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0) << "the set before is kept";
  // With mem as the abscissa it moves to column 0 and load to column 1: the first row, alpha,
  // gives 20 and 1.
  EXPECT_EQ(plot().valueAt(1, 0, 0), 20.0);
  EXPECT_EQ(plot().valueAt(1, 1, 0), 40.0);
  EXPECT_EQ(plot().valueAt(1, 0, 1), 1.0);
  EXPECT_EQ(plot().columnName(1, 0), "mem");

  // The form is accepted but the column dialog cancelled, so the new choice must be dropped
  // together with it.
  choose("the row number (1, 2, 3...)", false);
  EXPECT_EQ(plot().valueAt(1, 0, 0), 20.0) << "Cancel keeps the abscissa";

  // Read keeps the file's choice; the row number counts the rows.
  choose(kAbscissaRowNumber, true);
  // The row number takes column 0 and moves load to 1 and mem to 2. The second row, beta,
  // therefore reads 2, 3, 40.
  EXPECT_EQ(plot().valueAt(1, 1, 0), 2.0);
  EXPECT_EQ(plot().valueAt(1, 1, 1), 3.0);
  // hosts.csv is the current file, so Read leaves it as the only set and the index changes from 1
  // to 0.
  command(IDM_READ);
  ASSERT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().valueAt(0, 1, 0), 2.0);
  EXPECT_EQ(plot().valueAt(0, 1, 2), 40.0);
  EXPECT_TRUE(person.boxes.empty());
}

// Columns of words stand in Set > Columns before the boxes, greyed and
// unticked with their names: a click leaves them so, and OK sets no flag.
TEST_F(MainWindowTest, TheColumnDialogShowsColumnsOfWordsGreyed) {
  writeFile("hosts.csv", "host,load,site,mem\nalpha,1,north,20\nbeta,3,south,40\n");
  start();
  person.fileAnswers = {"hosts.csv"};
  command(IDM_OPEN);
  ASSERT_EQ(plot().NumBuf, 1);
  ASSERT_EQ(plot().columnName(0, 1), "mem");
  // A copy, to compare the states entry by entry after OK.
  const std::vector<unsigned short> before(ButtonState, ButtonState + kColumnBoxes);

  std::vector<std::string> labels;
  std::vector<unsigned long> ticked;
  person.inDialog = [&](HWND dlg, unsigned long) {
    char text[64];
    // Goes through consecutive ids from ID_WORDCHECKS until one has no text, so the number of such
    // boxes need not be known.
    for (unsigned long id = ID_WORDCHECKS; WinQueryDlgItemText(dlg, id, sizeof text, text) > 0; ++id) {
      labels.emplace_back(text);
      seam::click(dlg, id);
      ticked.push_back(LONGFROMMP(WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, nullptr, nullptr)));
    }
    // Box 1 stands for mem here, the first column of numbers after the abscissa load.
    seam::click(dlg, columnBoxId(1));  // a box of numbers still ticks
    seam::press(dlg, DID_OK);
  };
  EXPECT_TRUE(command(IDM_COLUMNS));
  EXPECT_EQ(labels, (std::vector<std::string>{"host", "site"}));
  EXPECT_EQ(ticked, (std::vector<unsigned long>{0, 0})) << "a greyed box takes no click";
  EXPECT_NE(ButtonState[0], before[0]);
  // Entry 0 is left out because box 1 was clicked; all others must be as before.
  EXPECT_TRUE(std::equal(ButtonState + 1, ButtonState + kColumnBoxes, before.begin() + 1))
      << "OK sets no flag for a column of words";
}

TEST_F(MainWindowTest, HeadingsSetsTheTitleAndLabelsForTheRunAndRedraws) {
  start();
  // Fields are found by their full label, including the tilde that marks the mnemonic. Returning
  // true accepts the form and false cancels it.
  person.inForm = [](IFormDialog& f, const std::string&) {
    f.setText(field(f, "~Title"), "Sales").setText(field(f, "~Horizontal axis label"), "Time");
    f.setText(field(f, "~Vertical axis label"), "Volts");
    return true;
  };
  const Marks before = marks();
  EXPECT_TRUE(command(IDM_HEADINGS));
  EXPECT_EQ(person.formTitles, std::vector<std::string>{kHeadingsTitle});
  const APlotSettings s = plot().plotSettings();
  EXPECT_EQ(s.title, "Sales");
  EXPECT_EQ(s.xLabel, "Time");
  EXPECT_EQ(s.yLabel, "Volts");
  EXPECT_TRUE(redrawnSince(before));

  // Kept: the next use shows them, and Read or New leaves them.
  command(IDM_NEW);
  std::string shown;
  person.inForm = [&](IFormDialog& f, const std::string&) {
    shown = f.text(field(f, "~Title")).str();
    return false;
  };
  command(IDM_HEADINGS);
  EXPECT_EQ(shown, "Sales");
  EXPECT_EQ(plot().plotSettings().title, "Sales");
}

TEST_F(MainWindowTest, AxisTakesAFixedRangeAndOffersTheDataRangeFirst) {
  startAndRead(kSetB);
  std::string from, to;
  person.inForm = [&](IFormDialog& f, const std::string&) {
    // Read before anything is typed, so these are the values the dialog proposes: the abscissae of
    // kSetB run from 10 to 12.
    from = f.text(field(f, "Fro~m")).str();
    to = f.text(field(f, "~To")).str();
    // The first choice field belongs to the horizontal axis; the loop stops there so the vertical
    // one stays automatic, as the check of s.y expects.
    for (int i = 0; i < f.count(); ++i)
      if (f.kind(i) == IFormDialog::Kind::choice) {
        f.choose(i, 1);  // the horizontal axis: fixed
        break;
      }
    f.setText(field(f, "Fro~m"), "10.5").setText(field(f, "~To"), "11.5");
    f.setChecked(field(f, "Tick marks with ~numbers"), true);
    return true;
  };
  const Marks before = marks();
  EXPECT_TRUE(command(IDM_AXIS));
  EXPECT_EQ(from, "10");
  EXPECT_EQ(to, "12");
  const APlotSettings s = plot().plotSettings();
  EXPECT_EQ(s.x, (AAxisRange{true, 10.5, 11.5}));
  EXPECT_FALSE(s.y.fixed);
  EXPECT_TRUE(s.ticks);
  EXPECT_TRUE(redrawnSince(before));
}

TEST_F(MainWindowTest, AxisRefusesABadRangeInTheDialogAndNothingChanges) {
  start();
  person.inForm = [](IFormDialog& f, const std::string& refusal) {
    // A refused form is shown again with the reason, so this function is called twice: first with
    // an empty refusal, then with the text. Giving up the second time ends the dialog, and
    // refusals therefore has two entries.
    if (!refusal.empty()) return false;  // gives up after the refusal
    for (int i = 0; i < f.count(); ++i)
      if (f.kind(i) == IFormDialog::Kind::choice) f.choose(i, 1);
    // The two axes' fields differ only in where the tilde stands: "F~rom" and "T~o" are the
    // vertical ones, "Fro~m" and "~To" the horizontal ones.
    f.setText(field(f, "F~rom"), "3").setText(field(f, "T~o"), "1,5");
    return true;
  };
  const Marks before = marks();
  EXPECT_TRUE(command(IDM_AXIS));
  ASSERT_EQ(person.refusals.size(), 2u);
  EXPECT_EQ(person.refusals[1],
            "The upper end of the vertical axis is not a number (use a point, not a comma, before the decimals).");
  EXPECT_EQ(plot().plotSettings(), APlotSettings{});
  EXPECT_TRUE(quietSince(before));
  EXPECT_TRUE(person.boxes.empty()) << "the refusal belongs in the dialog";
}

class CancelledDialogTest : public MainWindowTest, public ::testing::WithParamInterface<unsigned long> {};

// Cancel in the Headings, Axis or print dialog leaves data, settings and
// picture as they were.
TEST_P(CancelledDialogTest, ChangesNothing) {
  startAndRead();
  APlotSettings before;
  // Settings that differ from the defaults, so that a Cancel which reset them would be noticed as
  // well as one which took over the typed 7.
  before.title = "kept";
  before.y = {true, 0, 2};
  plot().setPlotSettings(before);
  person.inForm = [](IFormDialog& f, const std::string&) {
    for (int i = 0; i < f.count(); ++i)
      if (f.kind(i) == IFormDialog::Kind::text) f.setText(i, "7");
    return false;
  };
  person.printTo = std::nullopt;
  const Marks marked = marks();
  EXPECT_TRUE(command(GetParam()));
  // Headings and Axis show a form, Print shows the print dialog. The sum must be 1, so the test
  // cannot pass just because no dialog came up.
  EXPECT_EQ(person.formTitles.size() + person.printDialogs.size(), 1u) << "no dialog was shown";
  EXPECT_EQ(plot().plotSettings(), before);
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_TRUE(quietSince(marked));
  EXPECT_TRUE(person.boxes.empty());
  EXPECT_FALSE(win->isPrinting());
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder.path())) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"DORERE.DAT"}) << "something was written";
}

INSTANTIATE_TEST_SUITE_P(Commands, CancelledDialogTest, ::testing::Values(IDM_HEADINGS, IDM_AXIS, IDM_PRINT),
                         [](const ::testing::TestParamInfo<unsigned long>& p) { return std::to_string(p.param); });

// The page shows the plot as it was at Print, though the store is emptied
// and the screen redrawn right after.
TEST_F(MainWindowTest, PrintPutsThePlotOnAPdfPage) {
  startAndRead("0\t0\n1\t5\n2\t10\n");
  const fs::path pdf = folder.path() / "printed.pdf";
  person.printTo = pdf.string();
  person.printChoice = 0;  // dark, as the window
  EXPECT_TRUE(command(IDM_PRINT));
  EXPECT_EQ(person.printDialogs, std::vector<std::string>{kPrintTitle});
  // Sent as soon as Print returns, while the page may still be in the making. If printing read the
  // live store, the page would come out without the curve.
  command(IDM_NEW);
  ASSERT_TRUE(pumpUntil([&] { return !win->isPrinting(); }, 30s));
  // Lets a message box that follows the end of printing appear before the list of boxes is
  // checked.
  pumpFor(50ms);
  EXPECT_TRUE(person.boxes.empty());

  int pages = 0;
  const QImage page = renderPage(pdf, &pages);
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(pages, 1);
  // The place of the picture on the page follows from its proportions, so the expected size is
  // worked out from the plot window as the printout does it.
  const ISize picture = APrintout::pictureOf(plot().size());
  const QRect pic = pictureOnPage(page, picture.w, picture.h);
  // Takes an eighth off each side, which leaves the inside of the picture without its margin. More
  // than half of that must be black, as the dark colours were chosen.
  const QRect middle = pic.adjusted(pic.width() / 8, pic.height() / 8, -pic.width() / 8, -pic.height() / 8);
  EXPECT_GT(countPixels(page, middle, isBlack), middle.width() * middle.height() / 2) << "no black plot box";
  // Column 1 rises from the lower left to the upper right, in blue.
  const QRect lowerLeft(pic.left(), pic.center().y(), pic.width() / 3, pic.height() / 2);
  const QRect upperRight(pic.right() - pic.width() / 3, pic.top(), pic.width() / 3, pic.height() / 2);
  // A few pixels are enough: the curve is a thin line, and the test asks only that it passes
  // through both corners.
  EXPECT_GT(countPixels(page, lowerLeft, isBlue), 5);
  EXPECT_GT(countPixels(page, upperRight, isBlue), 5);
}

TEST_F(MainWindowTest, PrintThatFailsSaysSo) {
  start();
  person.printTo = (folder.path() / "no such folder" / "x.pdf").string();
  command(IDM_PRINT);
  // The failure is reported after the command has returned, so the box has to be waited for.
  ASSERT_TRUE(pumpUntil([&] { return !person.boxes.empty(); }, 30s));
  EXPECT_EQ(person.boxes[0], (std::pair<std::string, std::string>{kPrintTitle, kPrintFailed}));
}

// ---- The separator chosen beside the file name

TEST_F(MainWindowTest, OpenOffersTheSeparatorsAndReadKeepsTheOneTaken) {
  writeFile("DORERE.DAT", kSetA);
  writeFile("eu.txt", "Zeit;Wert\n1,5;2,25\n");
  writeFile("dropped.txt", "7,5;8\n");
  start();

  person.fileAnswers = {"eu.txt"};
  // The answer is given by the option's text. The file has a heading and decimal commas, so
  // "1,5;2,25" must become 1.5 and 2.25.
  person.choiceAnswers = {"Semicolon (decimal comma)"};
  command(IDM_OPEN);
  ASSERT_EQ(person.choicesOffered.size(), 1u);
  const std::vector<std::string> offered = {"Automatic (comma for .csv, else tab)", "Tab", "Comma",
                                            "Semicolon (decimal comma)", "Spaces and tabs"};
  EXPECT_EQ(person.choicesOffered[0].first, offered);
  EXPECT_EQ(person.choicesOffered[0].second, 0u) << "automatic comes first";
  EXPECT_EQ(plot().valueAt(0, 0, 0), 1.5);
  EXPECT_EQ(plot().valueAt(0, 0, 1), 2.25);

  // Read takes the file as it was opened.
  writeFile("eu.txt", "3,5;4,75\n");
  // The rewritten file has a .txt name, for which the automatic choice would be the tab. That 3.5
  // and 4.75 come out shows that the semicolon was kept.
  command(IDM_READ);
  EXPECT_EQ(plot().valueAt(0, 0, 0), 3.5);
  EXPECT_EQ(plot().valueAt(0, 0, 1), 4.75);

  // The next dialog offers the choice taken, and a dropped file is read with it.
  person.fileAnswers = {"DORERE.DAT"};
  person.choiceAnswers = {"Tab"};
  command(IDM_IMPORT);
  ASSERT_EQ(person.choicesOffered.size(), 2u);
  // Position 3 in the list is the semicolon taken before; the list counts from 0.
  EXPECT_EQ(person.choicesOffered[1].second, 3u);
  EXPECT_EQ(plot().NumBuf, 2);
  EXPECT_EQ(plot().valueAt(1, 1, 1), 4.0);
  const std::string dropped = (folder.path() / "dropped.txt").string();
  ASSERT_TRUE(seam::dropFiles(win->handle(), {dropped}));
  ASSERT_TRUE(pumpUntil([&] { return filename.str() == dropped; }));
  EXPECT_EQ(plot().valueAt(0, 0, 0), 7.0) << "tab was taken last: 7,5 is 7";
  EXPECT_TRUE(person.boxes.empty()) << (person.boxes.empty() ? "" : person.boxes[0].first + ": " + person.boxes[0].second);
}

// ---- The time format chosen beside the separator

TEST_F(MainWindowTest, OpenTakesTheTimeFormatTypedAndReadKeepsIt) {
  writeFile("DORERE.DAT", kSetA);
  writeFile("unix.txt", "1704412800\t1\n1704416400\t2\n");
  writeFile("stamps.txt", "202401051300\t5\n202401051330\t6\n");
  writeFile("dropped.txt", "1704420000\t3\n");
  start();
  // A time in seconds since 1970 is a plain number too, so the value alone does not show how the
  // column was taken. Its kind does.
  const auto kind = [&](int set) { return plot().columnInfo(set, 0).kind; };

  person.fileAnswers = {"unix.txt"};
  person.timeFormatAnswers = {"unix"};
  command(IDM_OPEN);
  ASSERT_EQ(person.timeFormatsShown.size(), 1u);
  EXPECT_EQ(person.timeFormatsShown[0], "auto (as the file shows)") << "detection comes first";
  EXPECT_EQ(plot().valueAt(0, 1, 0), 1704416400.0);
  EXPECT_EQ(kind(0), timefield::ColumnKind::time);

  // Read takes the file as it was opened; a dropped file is read with the choice.
  writeFile("unix.txt", "1704434400\t1\n1704438000\t4\n");
  command(IDM_READ);
  EXPECT_EQ(kind(0), timefield::ColumnKind::time);
  EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0);
  const std::string dropped = (folder.path() / "dropped.txt").string();
  ASSERT_TRUE(seam::dropFiles(win->handle(), {dropped}));
  ASSERT_TRUE(pumpUntil([&] { return filename.str() == dropped; }));
  EXPECT_EQ(kind(0), timefield::ColumnKind::time);

  // The next dialog shows the choice taken; a layout typed in reads stamps that are numbers otherwise.
  person.fileAnswers = {"stamps.txt"};
  // The blanks around the layout are there on purpose and must not matter.
  person.timeFormatAnswers = {"  %Y%m%d%H%M "};
  command(IDM_IMPORT);
  ASSERT_EQ(person.timeFormatsShown.size(), 2u);
  EXPECT_EQ(person.timeFormatsShown[1], "unix (seconds since 1970)");
  ASSERT_EQ(plot().NumBuf, 2);
  // 202401051330 is 5 January 2024, 13:30. Midnight of that day is 1704412800, and 13.5 hours are
  // 48600 seconds, which gives 1704461400 in UTC.
  EXPECT_EQ(plot().valueAt(1, 1, 0), 1704461400.0);
  EXPECT_EQ(kind(1), timefield::ColumnKind::time);

  // A word that is no time format is said, and nothing is read.
  person.fileAnswers = {"DORERE.DAT"};
  person.timeFormatAnswers = {"unixtime"};
  command(IDM_OPEN);
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_NE(person.boxes[0].second.find("'unixtime' is no time format"), std::string::npos) << person.boxes[0].second;
  // The store still has the dropped file and the imported stamps, and the name is still that of
  // the import: the bad word stopped the command before anything was read.
  EXPECT_EQ(plot().NumBuf, 2);
  EXPECT_EQ(filename.str(), "stamps.txt");

  // Saved, the stamps are ISO text: Read finds them again without the layout.
  person.fileAnswers = {"saved.dat"};
  command(IDM_SAVEAS);
  command(IDM_READ);
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(kind(0), timefield::ColumnKind::time);
  // The first row saved is that of dropped.txt, whose stamp was 1704420000, so the time survives
  // the way through text and back.
  EXPECT_EQ(plot().valueAt(0, 0, 0), 1704420000.0);
  // Still the one box from the refused word; saving and reading added none.
  EXPECT_EQ(person.boxes.size(), 1u);
}

TEST(TimeFormatOf, OfferedTextsWordsAndLayouts) {
  using M = timefield::Choice::Mode;
  // An empty optional means that the text is not understood. The offered words count with or
  // without the explanation in brackets, whatever that says, and blanks around them are ignored.
  // They have to be written exactly, so "Unix" and "unixtime" are refused, and a layout is kept as
  // typed.
  const struct {
    const char* text;
    std::optional<timefield::Choice> choice;
  } cases[] = {
      {"", timefield::Choice{}},
      {"auto (as the file shows)", timefield::Choice{M::automatic, {}}},
      {"none (numbers only)", timefield::Choice{M::off, {}}},
      {"day-first (05.01.2024)", timefield::Choice{M::dayFirst, {}}},
      {"unix-ns (nanoseconds since 1970)", timefield::Choice{M::unixNs, {}}},
      {" unix-ms ", timefield::Choice{M::unixMs, {}}},
      {"month-first", timefield::Choice{M::monthFirst, {}}},
      {"%d.%m.%Y %H:%M", timefield::Choice{M::layout, "%d.%m.%Y %H:%M"}},
      {"unix (whatever follows the word)", timefield::Choice{M::unixSeconds, {}}},
      {"Unix", std::nullopt},
      {"unixtime", std::nullopt},
      {"seconds", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(timeFormatOf(c.text), c.choice) << c.text;
}

TEST_F(MainWindowTest, SaveAsNeedsNoSeparatorAndReadReadsTheSavedTabs) {
  writeFile("DORERE.DAT", kSetA);
  writeFile("a.csv", "1,2\n3,4\n");
  start();
  person.fileAnswers = {"a.csv"};
  command(IDM_OPEN);
  EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0);
  person.fileAnswers = {"saved.csv"};
  command(IDM_SAVEAS);
  EXPECT_EQ(person.choicesOffered.size(), 1u) << "Save As offers no separator";
  EXPECT_EQ(filename.str(), "saved.csv");
  // The saved file ends in .csv but holds tabs, and the automatic choice would look for commas
  // there. Read must therefore use the tab after a save, whatever was chosen for a.csv.
  command(IDM_READ);
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().valueAt(0, 1, 0), 3.0);
  EXPECT_EQ(plot().valueAt(0, 1, 1), 4.0);
  EXPECT_TRUE(person.boxes.empty());
}

// ---- Files dropped on the window

TEST_F(MainWindowTest, DroppedFileIsOpenedAsOpenWould) {
  writeFile("other.dat", kSetB);
  startAndRead();
  const std::string other = (folder.path() / "other.dat").string();
  const Marks before = marks();
  ASSERT_TRUE(seam::dropFiles(win->handle(), {other}));
  // The drop is carried out by the message loop, so the wait ends when the name changes. It
  // becomes the full path as dropped, while the title shows only the last part.
  ASSERT_TRUE(pumpUntil([&] { return filename.str() == other; }));
  EXPECT_EQ(plot().NumBuf, 1);
  EXPECT_EQ(plot().valueAt(0, 0, 2), 30.0);
  EXPECT_EQ(title(), "Corvala - other.dat");
  EXPECT_TRUE(redrawnSince(before));
}

TEST_F(MainWindowTest, DroppedFileWithTheModifierIsImported) {
  writeFile("other.dat", kSetB);
  startAndRead();
  const std::string other = (folder.path() / "other.dat").string();
  // The third argument stands for the modifier held during the drop and turns Open into Import.
  ASSERT_TRUE(seam::dropFiles(win->handle(), {other}, true));
  ASSERT_TRUE(pumpUntil([&] { return plot().NumBuf == 2; }));
  EXPECT_EQ(plot().valueAt(0, 0, 1), 2.0);
  EXPECT_EQ(plot().valueAt(1, 0, 2), 30.0);
  EXPECT_EQ(filename.str(), other);
}

TEST_F(MainWindowTest, SeveralDroppedFilesOpenTheFirstAndImportTheRest) {
  writeFile("b.dat", kSetB);
  writeFile("c.dat", "5\t6\n");
  startAndRead();
  const std::string b = (folder.path() / "b.dat").string(), c = (folder.path() / "c.dat").string();
  ASSERT_TRUE(seam::dropFiles(win->handle(), {b, c}));
  // Waits for the last file: b.dat becomes the current one on the way, and the sets would be
  // counted too early.
  ASSERT_TRUE(pumpUntil([&] { return filename.str() == c; }));
  ASSERT_EQ(plot().NumBuf, 2);
  EXPECT_EQ(plot().valueAt(0, 0, 0), 10.0);
  EXPECT_EQ(plot().valueAt(1, 0, 1), 6.0);
}

TEST_F(MainWindowTest, DroppedFilesThatCannotBeReadAreSkippedAndTheFirstGoodOneOpens) {
  writeFile("b.dat", kSetB);
  startAndRead();
  const std::string missing = (folder.path() / "missing.dat").string(), b = (folder.path() / "b.dat").string();
  // Here the first file is the bad one. Opening must pass to the next that can be read: if b.dat
  // were imported instead, the old set would remain and NumBuf would be 2.
  ASSERT_TRUE(seam::dropFiles(win->handle(), {missing, b}));
  ASSERT_TRUE(pumpUntil([&] { return filename.str() == b; }));
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0].second, "File cannot be open for reading");
  ASSERT_EQ(plot().NumBuf, 1) << "b.dat takes the place the missing file would have had";
  EXPECT_EQ(plot().valueAt(0, 0, 0), 10.0f);
}

// ---- The help library of an installed program

TEST(InstalledHelp, LiesInTheExamplesBesideTheBinFolder) {
  // The path is worked out from the program's own: the folder above bin, then
  // share/corvala/examples. Without a folder in the name there is nothing to start from, and the
  // result is empty.
  EXPECT_EQ(installedHelpLibrary("/opt/corvala/bin/corvala"),
            fs::path("/opt/corvala/share/corvala/examples/DORERE.HLP"));
  EXPECT_EQ(installedHelpLibrary("/usr/bin/corvala"), fs::path("/usr/share/corvala/examples/DORERE.HLP"));
  EXPECT_TRUE(installedHelpLibrary("").empty());
  EXPECT_TRUE(installedHelpLibrary("corvala").empty());
}

// ---- ways out

TEST_F(MainWindowTest, QuitStopsTheDrawingThreadBeforeTheFrameCloses) {
  startAndRead();
  // Taken beforehand, since after the command the thread can be asked about only by its id.
  const TID tid = win->thread.id();
  EXPECT_TRUE(command(IDM_QUIT));
  // Back from the command, before the close message has been delivered.
  EXPECT_TRUE(threadHasEnded(tid));
  EXPECT_EQ(plot().GetThreadMessage(), TM_STOP);
  EXPECT_TRUE(runUntilClosed(win->handle())) << "Quit did not close the frame";

  // A paint event during shutdown does not bring the thread back.
  IPaintEvent paint(win->pPlotWindow.get(), 0);
  // The event counts as handled, but the message must stay TM_STOP. A paint that put a new request
  // in its place would undo the stop.
  EXPECT_TRUE(plot().paintWindow(paint));
  EXPECT_EQ(plot().GetThreadMessage(), TM_STOP);
}

TEST_F(MainWindowTest, QuitDuringALongPassEndsIt) {
  writeFile("DORERE.DAT", longPass());
  start();
  command(IDM_READ);
  // The command has to come in the middle of a pass; with the thread at rest this would test no
  // more than the test above.
  waitForPassUnderWay();
  const TID tid = win->thread.id();
  command(IDM_QUIT);
  // Checked directly after the command, so Quit must not return before the thread has left its
  // pass.
  EXPECT_TRUE(threadHasEnded(tid));
  EXPECT_TRUE(runUntilClosed(win->handle()));
}

TEST_F(MainWindowTest, ClosingTheFrameEndsTheLoopAndTheWindowThenStopsTheThread) {
  writeFile("DORERE.DAT", longPass());
  start();
  command(IDM_READ);
  waitForPassUnderWay();
  const TID tid = win->thread.id();
  // As the window system's close request does.
  WinPostMsg(win->handle(), WM_CLOSE, nullptr, nullptr);
  // Closing the frame only has to end the message loop, and that while the pass is still going on.
  // The thread is dealt with afterwards, when the window object is destroyed.
  EXPECT_TRUE(runUntilClosed(win->handle(), 5s));
  win.reset();
  EXPECT_TRUE(threadHasEnded(tid));
}

TEST_F(MainWindowTest, DestroyingTheWindowDuringAPassStopsAndJoinsTheThread) {
  writeFile("DORERE.DAT", longPass());
  start();
  command(IDM_READ);
  waitForPassUnderWay();
  const TID tid = win->thread.id();
  // Neither Quit nor a close request comes first here, so the destruction alone must stop the
  // thread and wait for it; the thread draws from data that belong to the window.
  win.reset();
  EXPECT_TRUE(threadHasEnded(tid));
}

}  // namespace
