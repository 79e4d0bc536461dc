// The modal things that wait for a person: the file dialog and the message
// box, answered through the seam and, once each, as real Qt widgets.
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "layer_fixture.h"
#include "platform/filedlg.h"
#include "platform/msgbox.h"

namespace layertest {
namespace {

namespace fs = std::filesystem;

// Runs the test in a fresh folder of its own.
class InFolder : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    before = fs::current_path();
    // Seed and test name keep runs and tests apart. The name of a parameterised test has a slash
    // in it, as in AnswersAsThePersonDid/openPicked, so the path can be two levels deep and needs
    // create_directories below.
    dir = fs::temp_directory_path() /
          ("corvala-layer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a broken-off run with the same seed may have left; a folder that isn't there is
    // no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The tests use bare names such as "old.dat", which now resolve in here. The working directory
    // belongs to the whole process, so TearDown must put it back.
    fs::current_path(dir);
  }
  void TearDown() override {
    // Leaves the folder before deleting it, since some systems refuse to remove the current
    // directory.
    fs::current_path(before);
    fs::remove_all(dir);
    LayerTest::TearDown();
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete on
  // return.
  static void touch(const std::string& name) { std::ofstream(name) << "1\t2\n"; }

  fs::path before, dir;
};

// One run of the dialog: save, reply, exists and replace set the scene, while ok and replaceAsks
// are what must come of it.
struct Ask {
  const char* name;
  bool save;
  // Nothing here means that the person cancelled.
  std::optional<std::string> reply;
  bool exists;          // the replied name is there already
  bool replace;         // what the person says to replacing it
  bool ok;
  std::size_t replaceAsks;
};
// A case in test lists by its name.
void PrintTo(const Ask& c, std::ostream* os) { *os << c.name; }

class FileDialogSeamTest : public InFolder, public ::testing::WithParamInterface<Ask> {};

TEST_P(FileDialogSeamTest, AnswersAsThePersonDid) {
  const Ask& a = GetParam();
  Recorder& r = answer();
  r.fileReply = a.reply;
  r.replaceReply = a.replace;
  // Needs a reply, because it gives the name; a case that sets exists must therefore not be a
  // cancel.
  if (a.exists) touch(*a.reply);
  IFrameWindow owner(FRAME_ID);
  IFileDialog::Settings s;
  s.setTitle(11UL).setFileName("DORERE.DAT").setSaveAsDialog(a.save);
  // The constructor does all the asking and returns with the answer, so both replies must be set
  // before this line and the results can be read right after it.
  IFileDialog dlg(IWindow::desktopWindow(), &owner, s);

  ASSERT_EQ(r.fileAsks.size(), 1u);
  EXPECT_EQ(r.fileAsks[0].title, "Test Open File");
  EXPECT_EQ(r.fileAsks[0].initial, "DORERE.DAT");
  EXPECT_EQ(r.fileAsks[0].save, a.save);
  EXPECT_EQ(r.replaceAsks.size(), a.replaceAsks);
  EXPECT_EQ(dlg.pressedOK(), a.ok);
  if (a.ok) {
    EXPECT_EQ(dlg.fileName(), *a.reply);
  }
}

// Opening asks nothing about replacing, even for a file that is there; saving asks once and only
// for such a file. In saveOverDeclined "old.dat" exists and the answer is no, so there is one
// question and pressedOK is false. The names become part of the test names, so they hold letters
// only.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDialogSeamTest,
    ::testing::Values(Ask{"openPicked", false, "data/X.DAT", false, true, true, 0},
                      Ask{"openExistingNeverAsksToReplace", false, "old.dat", true, false, true, 0},
                      Ask{"cancel", false, std::nullopt, false, true, false, 0},
                      Ask{"saveNew", true, "new.dat", false, false, true, 0},
                      Ask{"saveOverConfirmed", true, "old.dat", true, true, true, 1},
                      Ask{"saveOverDeclined", true, "old.dat", true, false, false, 1},
                      Ask{"saveCancel", true, std::nullopt, false, true, false, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(InFolder, MissingTitleStringGivesAnEmptyTitle) {
  IFileDialog::Settings s;
  s.setTitle(4242UL);
  EXPECT_EQ(s.title(), "");
  s.setTitle(IString("Given"));
  EXPECT_EQ(s.title(), "Given");
}

// Acts on the modal dialog once it is up and has the keyboard.
template <class W>
void whenUp(std::function<void(W*)> act) {
  // Call whenUp before opening the dialog: the opening call blocks, and this timer fires inside
  // the dialog's own event loop. The timer is on the heap because it outlives this function. What
  // act captures by reference must live until the dialog has closed.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
    // Being modal is not enough: typeInto gives the line the focus, and that takes hold only in
    // the active window.
    if (w && QApplication::activeWindow() == w) {
      // Stopped before act runs, because act may run events itself and a second tick would act
      // twice. It is deleted later, not here, as this code is running from the timer's own signal.
      poll->stop();
      poll->deleteLater();
      act(w);
    }
  });
  poll->start(10);
}

// Replaces the line's text key by key, as a person types.
void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  // With all the text selected, the first key replaces the old name and the rest add to it.
  edit->selectAll();
  for (QChar c : text) {
    // The key code is 0; the line edit inserts the event's text, so that is all it needs.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}

TEST_F(InFolder, RealOpenDialogStartsWithTheNameAndGivesThePath) {
  touch("start.dat");
  touch("other.dat");
  IFrameWindow owner(FRAME_ID);
  owner.show();
  QString title, initial;
  QWidget* parent = nullptr;
  // Starts with the value the test must not find, so the check below fails if the callback never
  // ran.
  bool native = true;
  whenUp<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    parent = d->parentWidget();
    native = !d->testOption(QFileDialog::DontUseNativeDialog);
    // This is the object name inside Qt's own dialog. A native dialog would have no such child,
    // which is why the option above matters.
    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    initial = edit->text();
    typeInto(edit, "other.dat");
    // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs, with its checks of the name.
    static_cast<QDialog*>(d)->accept();
  });
  IFileDialog::Settings s;
  s.setTitle(11UL).setFileName("start.dat");
  IFileDialog dlg(IWindow::desktopWindow(), &owner, s);
  EXPECT_EQ(title, "Test Open File");
  EXPECT_EQ(parent, widgetOf(owner));
  EXPECT_FALSE(native);
  EXPECT_EQ(initial, "start.dat");
  ASSERT_TRUE(dlg.pressedOK());
  // canonical resolves links in the path of the temporary folder, which the dialog may already
  // have followed; it also requires the file to exist.
  EXPECT_EQ(fs::path(dlg.fileName().str()), fs::canonical(dir / "other.dat"));
}

TEST_F(InFolder, RealSaveDialogTakesANewNameAndCancelKeepsNothing) {
  IFrameWindow owner(FRAME_ID);
  whenUp<QFileDialog>([](QFileDialog* d) {
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    // Here Qt itself asks before overwriting. "fresh.dat" is not there yet, so no second box comes
    // up to hold the test.
    EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
    typeInto(d->findChild<QLineEdit*>("fileNameEdit"), "fresh.dat");
    static_cast<QDialog*>(d)->accept();
  });
  IFileDialog::Settings s;
  s.setTitle(IString("Save it")).setFileName("DORERE.DAT").setSaveAsDialog();
  IFileDialog save(IWindow::desktopWindow(), &owner, s);
  ASSERT_TRUE(save.pressedOK());
  EXPECT_EQ(fs::path(save.fileName().str()).filename(), "fresh.dat");
  EXPECT_FALSE(fs::exists("fresh.dat"));  // choosing writes nothing

  whenUp<QFileDialog>([](QFileDialog* d) { d->reject(); });
  IFileDialog cancelled(IWindow::desktopWindow(), &owner, s);
  EXPECT_FALSE(cancelled.pressedOK());
}

TEST_F(LayerTest, MessageBoxGoesToTheResponder) {
  Recorder& r = answer();
  IFrameWindow owner(FRAME_ID);
  IMessageBox box(&owner);
  box.setTitle("File Read");
  box.show("File cannot be open for reading", IMessageBox::information, 0);
  box.setTitle("Corvala");
  // The two spaces in the text are meant to arrive as they are.
  box.show("An OS/2 PM Corvala  program.", IMessageBox::information, 0);
  ASSERT_EQ(r.boxes.size(), 2u);
  EXPECT_EQ(r.boxes[0].title, "File Read");
  EXPECT_EQ(r.boxes[0].text, "File cannot be open for reading");
  EXPECT_EQ(r.boxes[1].text, "An OS/2 PM Corvala  program.");
}

TEST_F(LayerTest, RealMessageBoxIsOwnedByItsWindowAndWaitsForOk) {
  IFrameWindow owner(FRAME_ID);
  owner.show();
  QString title, text;
  QWidget* parent = nullptr;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  whenUp<QMessageBox>([&](QMessageBox* m) {
    title = m->windowTitle();
    text = m->text();
    parent = m->parentWidget();
    icon = m->icon();
    // show blocks until the box is answered, so this click is what lets the test go on; the values
    // are copied before it, while the box is still there.
    m->button(QMessageBox::Ok)->click();
  });
  IMessageBox box(&owner);
  box.setTitle("Reading Data");
  const IMessageBox::Response res = box.show("Out of Buffer Space", IMessageBox::information, 0);
  EXPECT_EQ(title, "Reading Data");
  EXPECT_EQ(text, "Out of Buffer Space");
  EXPECT_EQ(parent, widgetOf(owner));
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_NE(res, IMessageBox::cancel);
}

}  // namespace
}  // namespace layertest
