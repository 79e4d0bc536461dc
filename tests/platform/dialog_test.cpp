// Dialogs from templates, driven as a person would through the seam, and
// their messages as the program's dialog loop sees them.
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <thread>

#include "layer_fixture.h"

// Loads a dialog from a template, acts on it and checks geometry, item state, message order and
// the final result. Most tests call load() first, then either talk to items through the Win calls
// or run the message loop. Actions reach the dialog through answer().onDialog, through timers or
// straight through Qt, and come back as queued messages. Passing a message to WinDefDlgProc is
// what usually ends the dialog, so a test that runs the loop must arrange something that closes
// it. The handle in dlg is shared between the tests and the fixture's cleanup.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace layertest {
namespace {

// Reads a box's state by sending a query message to the item. Tests also use it on items that are
// not check boxes and on a destroyed dialog, where 0 is expected.
unsigned long check(HWND dlg, unsigned long item) {
  return LONGFROMMP(WinSendDlgItemMsg(dlg, item, BM_QUERYCHECK, nullptr, nullptr));
}

// The program's loop: every message, handed to the default procedure.
std::vector<QMSG> runDialog(HWND dlg) {
  std::vector<QMSG> seen;
  QMSG m;
  // Ends when WinGetDlgMsg returns false, which the tests expect after dismissal, destruction or
  // the loss of the owner. Until then it waits, so a caller must have an ending on its way.
  while (WinGetDlgMsg(dlg, &m)) {
    // Recorded before the default procedure runs, so the message that dismisses the dialog is in
    // the list too.
    seen.push_back(m);
    WinDefDlgProc(dlg, m.msg, m.mp1, m.mp2);
  }
  return seen;
}

// Gives each test a shown owner frame but no dialog: the test calls load() itself, so it can check
// the handle or set things up first.
class DialogTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    owner = std::make_unique<IFrameWindow>(FRAME_ID);
    owner->show();
  }
  void TearDown() override {
    // The dialog goes before its owner, and the base class is torn down last, the reverse of the
    // set-up. A test that destroys the dialog itself sets dlg to 0 so that this is skipped.
    if (dlg) WinDestroyWindow(dlg);
    owner.reset();
    LayerTest::TearDown();
  }
  HWND load() {
    dlg = WinLoadDlg(HWND_DESKTOP, owner->handle(), nullptr, 0, DLG_ID, nullptr);
    return dlg;
  }
  std::unique_ptr<IFrameWindow> owner;
  HWND dlg = 0;
};

TEST_F(DialogTest, MissingTemplateGivesNoHandle) {
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, owner->handle(), nullptr, 0, 12345, nullptr), 0u);
  // DLG_ID loads in the other tests, so a zero handle here comes from having no bundle installed
  // and not from an unknown id.
  ResourceBundle::install(nullptr);
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, owner->handle(), nullptr, 0, DLG_ID, nullptr), 0u);
}

TEST_F(DialogTest, IsShownModalToItsOwnerWithTheFrameTitle) {
  ASSERT_NE(load(), 0u);
  QDialog* d = layer::dialogWidget(dlg);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Test Dialog"));
  EXPECT_EQ(d->windowModality(), Qt::WindowModal);
  EXPECT_EQ(d->parentWidget(), widgetOf(*owner));
}

// One template item and where it belongs, in dialog units. Here y is the distance from the
// dialog's bottom edge up to the item's bottom edge.
struct Placed {
  unsigned long id;
  int x, y, cx, cy;
  const char* kind;
  QString text;
};
// A case in test lists by the item's kind and text.
void PrintTo(const Placed& c, std::ostream* os) { *os << c.kind << '_' << c.text.trimmed().remove('&').toStdString(); }

class DialogItemTest : public DialogTest, public ::testing::WithParamInterface<Placed> {};

// Dialog units from the dialog font; y counted up from the bottom.
TEST_P(DialogItemTest, ItemSitsWhereTheTemplatePutsIt) {
  ASSERT_NE(load(), 0u);
  QDialog* d = layer::dialogWidget(dlg);
  const QFontMetrics fm(d->font());
  // A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
  // font height. With a font 8 wide and 16 high both are 2 pixels, so 120 by 80 units make 240 by
  // 160 pixels. Doubles keep the fractions, and the tolerance of one pixel allows for rounding.
  const double ux = fm.averageCharWidth() / 4.0, uy = fm.height() / 8.0;
  EXPECT_NEAR(d->width(), 120 * ux, 1.0);
  EXPECT_NEAR(d->height(), 80 * uy, 1.0);

  const Placed& p = GetParam();
  QWidget* item = nullptr;
  // Items are found by exact class name and exact text together, so the leading space in " 1"
  // matters and a subclass of the expected widget would not match.
  for (QWidget* w : d->findChildren<QWidget*>())
    if (QString(w->metaObject()->className()) == p.kind &&
        (w->property("text").toString() == p.text))
      item = w;
  ASSERT_NE(item, nullptr) << p.kind << " " << p.text.toStdString();
  const QRect g = item->geometry();
  EXPECT_NEAR(g.x(), p.x * ux, 1.0);
  EXPECT_NEAR(g.width(), p.cx * ux, 1.0);
  EXPECT_NEAR(g.height(), p.cy * uy, 1.0);
  // Turns Qt's downward y into the template's upward one. QRect::bottom() is the last row inside
  // the rectangle, hence the extra 1: in a dialog 160 high, an item at top 122 and 28 high has
  // bottom 149, and 160 - 149 - 1 = 10 pixels, or 5 units of 2.
  EXPECT_NEAR(d->height() - g.bottom() - 1, p.y * uy, 1.0);
  EXPECT_TRUE(item->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Items, DialogItemTest,
    ::testing::Values(Placed{ID_OK, 5, 5, 32, 14, "QPushButton", "OK"},
                      Placed{ID_HELPBTN, 85, 5, 30, 14, "QPushButton", "&Help"},
                      Placed{ID_LABEL, 6, 70, 100, 8, "QLabel", "Pick some"},
                      Placed{ID_BOX1, 6, 56, 40, 10, "QCheckBox", " 1"},
                      Placed{ID_BOX3, 60, 46, 40, 10, "QCheckBox", "3"}));

TEST_F(DialogTest, DefaultButtonFromTheTemplate) {
  ASSERT_NE(load(), 0u);
  // Compares in both directions: OK has to be the default and no other button may be.
  for (QPushButton* b : layer::dialogWidget(dlg)->findChildren<QPushButton*>())
    EXPECT_EQ(b->isDefault(), b->text() == "OK") << b->text().toStdString();
}

TEST_F(DialogTest, CheckStatesAreSetAndQueried) {
  ASSERT_NE(load(), 0u);
  // The box starts unticked, and box 2 is read after box 1 is set to show that the change stays
  // with the item addressed.
  EXPECT_EQ(check(dlg, ID_BOX1), 0u);
  WinSendDlgItemMsg(dlg, ID_BOX1, BM_SETCHECK, MPFROMLONG(1), nullptr);
  EXPECT_EQ(check(dlg, ID_BOX1), 1u);
  EXPECT_EQ(check(dlg, ID_BOX2), 0u);
  WinSendDlgItemMsg(dlg, ID_BOX1, BM_SETCHECK, MPFROMLONG(0), nullptr);
  EXPECT_EQ(check(dlg, ID_BOX1), 0u);
}

// A label set on a check box: its column of boxes widens to fit it, the
// columns to its right move over by as much, and so does the dialog's edge;
// a label that fits changes no geometry. The text reads back as it was set.
TEST_F(DialogTest, ItemTextWidensItsColumnAndTheDialog) {
  ASSERT_NE(load(), 0u);
  QDialog* d = layer::dialogWidget(dlg);
  // Looks a box up by its exact text, so it has to be called before the labels change. The
  // pointers it returns stay in use afterwards.
  const auto boxOf = [&](const QString& text) {
    for (QCheckBox* b : d->findChildren<QCheckBox*>())
      if (b->text() == text) return b;
    return static_cast<QCheckBox*>(nullptr);
  };
  QCheckBox* one = boxOf(" 1");
  QCheckBox* two = boxOf(" 2");
  QCheckBox* three = boxOf("3");
  ASSERT_TRUE(one && two && three);
  const QRect oneAt = one->geometry(), threeAt = three->geometry();
  const int width = d->width();

  ASSERT_TRUE(WinSetDlgItemText(dlg, ID_BOX1, " 1: x"));
  EXPECT_EQ(d->width(), width) << "a label that fits moved things";
  EXPECT_EQ(three->geometry(), threeAt);

  ASSERT_TRUE(WinSetDlgItemText(dlg, ID_BOX1, " 1: a rather long name (first.dat)"));
  // The growth of box 1 is the one measure the other checks are held to. If it goes from 80 to 230
  // pixels, grown is 150: a box 3 at x 120 must move to 270 with its width unchanged, and a dialog
  // 240 wide must become 390.
  const int grown = one->geometry().width() - oneAt.width();
  EXPECT_GE(one->geometry().width(), one->sizeHint().width());
  EXPECT_GT(grown, 0);
  EXPECT_EQ(two->geometry().width(), one->geometry().width()) << "the column's boxes stay one width";
  EXPECT_EQ(three->geometry().x(), threeAt.x() + grown);
  EXPECT_EQ(three->geometry().width(), threeAt.width());
  EXPECT_EQ(d->width(), width + grown);

  char text[64];
  // The return value is the number of characters copied, without the terminating null: the label
  // has 34.
  EXPECT_EQ(WinQueryDlgItemText(dlg, ID_BOX1, sizeof text, text), 34);
  EXPECT_STREQ(text, " 1: a rather long name (first.dat)");
  // A buffer of 5 takes 4 characters and the null, so the text is cut to " 1: " and 4 is returned.
  EXPECT_EQ(WinQueryDlgItemText(dlg, ID_BOX1, 5, text), 4);
  EXPECT_STREQ(text, " 1: ");
  EXPECT_EQ(WinQueryDlgItemText(dlg, ID_LABEL, sizeof text, text), 9);
  EXPECT_STREQ(text, "Pick some");
  // An unknown item must also clear the buffer, which still holds "Pick some" from the query
  // before.
  EXPECT_EQ(WinQueryDlgItemText(dlg, 9999, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(WinSetDlgItemText(dlg, 9999, "x"));
}

// More boxes than the template holds: all of them, the template's first,
// stand in one column that scrolls where the template's boxes stood; the
// buttons stay below it and the dialog grows to show a dozen at once. The
// keyboard goes through the boxes in their order and scrolls to the one it
// reaches; Space ticks it.
TEST_F(DialogTest, BoxesPastTheTemplateScrollInOneColumnReachedByKeys) {
  ASSERT_NE(load(), 0u);
  QDialog* d = layer::dialogWidget(dlg);
  const int height = d->height();
  const QRect okAt = d->findChild<QPushButton*>()->geometry();
  // Added boxes get this base plus their number as id, so box 30 is item 5030 and cannot collide
  // with the template's ids.
  constexpr unsigned long kMore = 5000;
  // Numbers 4 to 40 add 37 boxes to the template's three, which makes the 40 counted below.
  for (unsigned long n = 4; n <= 40; ++n)
    ASSERT_TRUE(WinAddDlgCheckBox(dlg, kMore + n, std::to_string(n).c_str())) << n;
  // A duplicate id and a null dialog handle are both refused, and neither may leave a box behind,
  // or the count of 40 would be off.
  EXPECT_FALSE(WinAddDlgCheckBox(dlg, ID_BOX2, "again")) << "an item id is taken twice";
  EXPECT_FALSE(WinAddDlgCheckBox(0, kMore, "x"));

  auto* list = d->findChild<QScrollArea*>();
  ASSERT_NE(list, nullptr);
  const QList<QCheckBox*> all = d->findChildren<QCheckBox*>();
  ASSERT_EQ(all.size(), 40);
  for (QCheckBox* b : all) EXPECT_TRUE(list->widget()->isAncestorOf(b)) << b->text().toStdString();
  // Trims the text because the template's first labels carry a leading space while the added ones
  // do not.
  const auto box = [&](const QString& text) {
    for (QCheckBox* b : all)
      if (b->text().trimmed() == text) return b;
    return static_cast<QCheckBox*>(nullptr);
  };
  // The new positions may not be in place right after the boxes are added, so the test waits until
  // box 40 lies below box 3 before it measures anything.
  ASSERT_TRUE(waitUntil([&] { return box("40") && box("40")->y() > box("3")->y(); }));
  for (int n = 2; n <= 40; ++n)
    EXPECT_GT(box(QString::number(n))->y(), box(QString::number(n - 1))->y()) << "box " << n << " out of order";

  // The distance between two neighbouring boxes, spacing included. With 20 pixels a row, the
  // visible part must be at least 220 and under 280 pixels high, which leaves room for margins
  // around a dozen rows.
  const int row = box("2")->y() - box("1")->y();
  EXPECT_GE(list->viewport()->height(), 11 * row) << "fewer than a dozen boxes on show";
  EXPECT_LT(list->viewport()->height(), 14 * row);
  EXPECT_GT(d->height(), height);
  const QRect okNow = d->findChild<QPushButton*>()->geometry();
  // The button's top must move by exactly the height the dialog gained, which keeps its distance
  // from the bottom edge.
  EXPECT_EQ(okNow.top() - okAt.top(), d->height() - height) << "the buttons did not move down with the dialog";
  EXPECT_GE(okNow.top(), list->geometry().bottom());
  EXPECT_GE(d->width(), list->geometry().right());

  // Keyboard focus follows the active window, so keys sent before the dialog is active would not
  // move the focus as the checks expect.
  ASSERT_TRUE(waitUntil([d] { return QApplication::activeWindow() == d; }));
  const auto press = [&](int key) {
    // Keys enter at the window, as they would from the window system, so shortcuts and focus
    // handling take part. Space carries its text as a real key press would, and press and release
    // are both needed because a check box toggles on the release.
    qt_handleKeyEvent(d->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    qt_handleKeyEvent(d->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QCoreApplication::processEvents();
  };
  // Tab from Help reaches box 1, as it did when the boxes stood in the template.
  d->findChildren<QPushButton*>().at(2)->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), box("1"));
  // From box 1, 29 steps down end on box 30.
  for (int i = 0; i < 29; ++i) press(Qt::Key_Down);
  QCheckBox* thirty = box("30");
  ASSERT_EQ(QApplication::focusWidget(), thirty);
  // Having the focus does not prove that the box is visible. Its rectangle is mapped into the
  // viewport's coordinates and must lie wholly inside, which may take a moment if the scrolling
  // comes later.
  ASSERT_TRUE(waitUntil([&] {
    const QRect shown = list->viewport()->rect();
    const QRect at(thirty->mapTo(list->viewport(), QPoint(0, 0)), thirty->size());
    return shown.contains(at);
  })) << "box 30 got the focus out of sight";
  EXPECT_GT(list->verticalScrollBar()->value(), 0);
  press(Qt::Key_Space);
  EXPECT_EQ(check(dlg, kMore + 30), 1u);
  press(Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), box("29"));
  press(Qt::Key_End);
  EXPECT_EQ(QApplication::focusWidget(), box("40"));
  // The focus stops at the last box and does not wrap round to the first.
  press(Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), box("40")) << "Down past the last box";
  press(Qt::Key_Home);
  EXPECT_EQ(QApplication::focusWidget(), box("1"));

  // Space was pressed before the loop starts, so its click is already waiting and must come out
  // ahead of this press of OK, which is here to end the loop.
  answer().onDialog = [](HWND dd) { seam::press(dd, ID_OK); };
  const std::vector<QMSG> seen = runDialog(dlg);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().msg, WM_CONTROL);
  EXPECT_EQ(SHORT1FROMMP(seen.front().mp1), kMore + 30) << "Space on box 30 queued no click";
}

class NotACheckBoxTest : public DialogTest, public ::testing::WithParamInterface<unsigned long> {};

// Setting the check on such an item must leave no trace: the query still answers 0 afterwards.
TEST_P(NotACheckBoxTest, ReportsZeroAndIgnoresSetCheck) {
  ASSERT_NE(load(), 0u);
  WinSendDlgItemMsg(dlg, GetParam(), BM_SETCHECK, MPFROMLONG(1), nullptr);
  EXPECT_EQ(check(dlg, GetParam()), 0u);
}

// A push button, the static text, and identifiers that name no item.
INSTANTIATE_TEST_SUITE_P(Items, NotACheckBoxTest,
                         ::testing::Values(ID_OK, ID_HELPBTN, ID_LABEL, 604ul, 0ul));

TEST_F(DialogTest, ClickTogglesTheBoxAndQueuesBnClicked) {
  ASSERT_NE(load(), 0u);
  // Box 2 starts ticked and box 1 does not, so the two clicks toggle in opposite directions.
  // Setting the state from the program must not queue a message, as the total of three below
  // confirms.
  WinSendDlgItemMsg(dlg, ID_BOX2, BM_SETCHECK, MPFROMLONG(1), nullptr);
  answer().onDialog = [](HWND d) {
    seam::click(d, ID_BOX1);
    seam::click(d, ID_BOX2);
    seam::press(d, ID_OK);
  };
  std::vector<unsigned long> statesAtClick;
  QMSG m;
  std::vector<QMSG> seen;
  // Written out instead of calling runDialog because the state has to be read while each click is
  // being handled, not after the loop is over.
  while (WinGetDlgMsg(dlg, &m)) {
    seen.push_back(m);
    if (m.msg == WM_CONTROL) statesAtClick.push_back(check(dlg, SHORT1FROMMP(m.mp1)));
    WinDefDlgProc(dlg, m.msg, m.mp1, m.mp2);
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].msg, WM_CONTROL);
  EXPECT_EQ(seen[0].hwnd, dlg);
  EXPECT_EQ(SHORT1FROMMP(seen[0].mp1), ID_BOX1);
  EXPECT_EQ(SHORT2FROMMP(seen[0].mp1), BN_CLICKED);
  EXPECT_EQ(SHORT1FROMMP(seen[1].mp1), ID_BOX2);
  EXPECT_EQ(seen[2].msg, WM_COMMAND);
  EXPECT_EQ(LONGFROMMP(seen[2].mp1), ID_OK);
  EXPECT_EQ(statesAtClick, (std::vector<unsigned long>{1, 0}));  // already toggled when delivered
  EXPECT_EQ(check(dlg, ID_BOX1), 1u);  // still readable after dismissal
  EXPECT_EQ(check(dlg, ID_BOX2), 0u);
  // The dialog is reported to the recorder once, with its handle and template id, however many
  // messages the loop fetched.
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0], std::make_pair(dlg, DLG_ID));
}

// One way out of the dialog: act performs it, expectedMsg is the single message the loop should
// see, and result is what the dialog should be dismissed with.
struct Ending {
  const char* name;
  std::function<void(HWND)> act;
  unsigned long expectedMsg;
  unsigned long result;
};
// A case in test lists by its name.
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class DialogEndingTest : public DialogTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(DialogEndingTest, DefaultProcedureDismissesWithTheRightResult) {
  ASSERT_NE(load(), 0u);
  answer().onDialog = GetParam().act;
  const std::vector<QMSG> seen = runDialog(dlg);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].msg, GetParam().expectedMsg);
  EXPECT_EQ(seam::dialogResult(dlg), GetParam().result);
  EXPECT_FALSE(layer::dialogWidget(dlg)->isVisible());
  // No message is to be delivered any more, so the call gets no place to store one.
  EXPECT_FALSE(WinGetDlgMsg(dlg, nullptr));  // stays dismissed
}

// Buttons arrive as WM_COMMAND and end the dialog with their own id, Help included. Closing it and
// Escape arrive as WM_CLOSE and end it with DID_CANCEL, while Return counts as a press of the
// default button, OK.
INSTANTIATE_TEST_SUITE_P(
    Ways, DialogEndingTest,
    ::testing::Values(
        Ending{"ok", [](HWND d) { seam::press(d, ID_OK); }, WM_COMMAND, ID_OK},
        Ending{"cancel", [](HWND d) { seam::press(d, ID_CANCEL); }, WM_COMMAND, ID_CANCEL},
        Ending{"help", [](HWND d) { seam::press(d, ID_HELPBTN); }, WM_COMMAND, ID_HELPBTN},
        Ending{"close", [](HWND d) { seam::closeDialog(d); }, WM_CLOSE, DID_CANCEL},
        Ending{"windowSystemClose", [](HWND d) { layer::dialogWidget(d)->close(); }, WM_CLOSE, DID_CANCEL},
        Ending{"escape",
               [](HWND d) {
                 // sendEvent delivers at once, so the event can live on the stack.
                 QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(layer::dialogWidget(d), &esc);
               },
               WM_CLOSE, DID_CANCEL},
        Ending{"enterPressesTheDefault",
               [](HWND d) {
                 QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                 QApplication::sendEvent(layer::dialogWidget(d), &enter);
               },
               WM_COMMAND, ID_OK}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(DialogTest, ProgramDecidesOnCloseAndCanKeepTheDialogOpen) {
  ASSERT_NE(load(), 0u);
  // Neither message is handed to WinDefDlgProc in this test, so nothing dismisses the dialog until
  // the program does it itself.
  answer().onDialog = [](HWND d) {
    seam::press(d, ID_HELPBTN);
    seam::closeDialog(d);
  };
  QMSG m;
  ASSERT_TRUE(WinGetDlgMsg(dlg, &m));
  EXPECT_EQ(LONGFROMMP(m.mp1), ID_HELPBTN);  // not passed on: the dialog stays
  EXPECT_TRUE(layer::dialogWidget(dlg)->isVisible());
  ASSERT_TRUE(WinGetDlgMsg(dlg, &m));
  EXPECT_EQ(m.msg, WM_CLOSE);
  // The result is the value given here, not the DID_CANCEL that the default procedure would use
  // for WM_CLOSE.
  WinDismissDlg(dlg, 1);
  EXPECT_EQ(seam::dialogResult(dlg), 1u);
  EXPECT_FALSE(WinGetDlgMsg(dlg, &m));
}

TEST_F(DialogTest, F1AsksForHelpAndTheDialogStays) {
  ASSERT_NE(load(), 0u);
  QDialog* d = layer::dialogWidget(dlg);
  ASSERT_TRUE(waitUntil([d] { return QApplication::activeWindow() == d; }));
  qt_handleKeyEvent(d->windowHandle(), QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  qt_handleKeyEvent(d->windowHandle(), QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
  // Help leaves the dialog open, so a later Cancel is needed to end the runDialog call further
  // down.
  QTimer::singleShot(30, [dd = dlg] { seam::press(dd, ID_CANCEL); });
  QMSG m;
  ASSERT_TRUE(WinGetDlgMsg(dlg, &m));
  EXPECT_EQ(m.msg, WM_HELP);
  WinDefDlgProc(dlg, m.msg, m.mp1, m.mp2);  // help is no way out of the dialog
  EXPECT_TRUE(d->isVisible());
  // The result holds no value until the dialog is dismissed, which tells an open dialog from one
  // that ended with 0.
  EXPECT_FALSE(seam::dialogResult(dlg).has_value());
  const std::vector<QMSG> rest = runDialog(dlg);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(rest[0].msg, WM_COMMAND);
}

TEST_F(DialogTest, WaitsForAPersonWithoutSpinning) {
  ASSERT_NE(load(), 0u);
  // Nothing queued when the loop starts; a later click wakes it.
  QTimer::singleShot(30, [d = dlg] { layer::dialogWidget(d)->findChildren<QCheckBox*>().at(0)->click(); });
  // Ends the loop after the click. Both timers fire while the loop waits, so it has to keep Qt's
  // events running even with an empty queue.
  QTimer::singleShot(60, [d = dlg] { seam::press(d, ID_CANCEL); });
  const std::vector<QMSG> seen = runDialog(dlg);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].msg, WM_CONTROL);
  EXPECT_EQ(seam::dialogResult(dlg), ID_CANCEL);
}

TEST_F(DialogTest, ActionsAfterDismissalAreDropped) {
  ASSERT_NE(load(), 0u);
  // Both presses happen in one callback. Handling OK dismisses the dialog, so Cancel must neither
  // reach the loop nor replace the result.
  answer().onDialog = [](HWND d) {
    seam::press(d, ID_OK);
    seam::press(d, ID_CANCEL);
  };
  EXPECT_EQ(runDialog(dlg).size(), 1u);
  EXPECT_EQ(seam::dialogResult(dlg), ID_OK);
}

TEST_F(DialogTest, DestroyedDialogIsGone) {
  ASSERT_NE(load(), 0u);
  // A QPointer turns null when the widget is deleted, which makes the deletion visible without
  // touching freed memory.
  QPointer<QDialog> d = layer::dialogWidget(dlg);
  EXPECT_TRUE(WinDestroyWindow(dlg));
  EXPECT_FALSE(WinGetDlgMsg(dlg, nullptr));
  EXPECT_EQ(check(dlg, ID_BOX1), 0u);
  EXPECT_FALSE(WinDestroyWindow(dlg));
  // The handle is dead at once, but the widget may be deleted a little later, so this waits for
  // it.
  EXPECT_TRUE(waitUntil([&] { return d.isNull(); }));
  // Keeps TearDown from destroying the handle again.
  dlg = 0;
}

TEST_F(DialogTest, OwnerGoingAwayLetsTheLoopGo) {
  ASSERT_NE(load(), 0u);
  // The owner is destroyed while the loop is waiting. The loop must return without delivering a
  // message, and the result must still be readable as DID_CANCEL.
  QTimer::singleShot(20, [this] { owner.reset(); });
  EXPECT_TRUE(runDialog(dlg).empty());
  EXPECT_EQ(seam::dialogResult(dlg), DID_CANCEL);
}

TEST_F(DialogTest, PostedMessagesArriveInTheDialogLoop) {
  ASSERT_NE(load(), 0u);
  // The handle is captured by value for the other thread. Joining before the loop starts means the
  // message is already posted by then, and the default procedure treats it like a press of Cancel.
  std::thread other([d = dlg] { EXPECT_TRUE(WinPostMsg(d, WM_COMMAND, MPFROMLONG(ID_CANCEL), nullptr)); });
  other.join();
  const std::vector<QMSG> seen = runDialog(dlg);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seam::dialogResult(dlg), ID_CANCEL);
}

}  // namespace
}  // namespace layertest
