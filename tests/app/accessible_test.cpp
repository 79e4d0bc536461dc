// What assistive technology learns through Qt's accessibility interface: the
// plot says what it shows (files, series by name, the ranges on show) and
// says it anew after each pass, and every control of the windows and
// dialogs has a name.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app_support.h"
#include "app/corvala.h"
#include "app/resources.h"
#include "platform/qt/layer.h"
#include "platform/seam.h"
#include "plot/datafiles.h"

namespace {

using namespace apptest;

std::string spoken(QWidget* w, QAccessible::Text what) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? layer::utf8(a->text(what)) : std::string("(no interface)");
}

// Controls a person works without a name to call them by, below root; seen
// counts the controls looked at.
void unnamed(QAccessibleInterface* root, const std::string& where, std::vector<std::string>& out, int& seen) {
  if (!root) return;
  for (int i = 0; i < root->childCount(); ++i) {
    QAccessibleInterface* c = root->child(i);
    if (!c) continue;
    const QAccessible::Role r = c->role();
    const bool control = r == QAccessible::PushButton || r == QAccessible::CheckBox || r == QAccessible::RadioButton ||
                         r == QAccessible::EditableText || r == QAccessible::ComboBox || r == QAccessible::SpinBox ||
                         r == QAccessible::MenuItem || r == QAccessible::Canvas || r == QAccessible::Document;
    if (control) ++seen;
    if (control && !c->state().invisible && c->text(QAccessible::Name).trimmed().isEmpty())
      out.push_back(where + ": a control of role " + std::to_string(r) + " (" +
                    (c->object() ? c->object()->metaObject()->className() : "?") + ")");
    unnamed(c, where, out, seen);
  }
}

class Accessible : public ::testing::Test {
 protected:
  void SetUp() override {
    installResources();
    filename = "DORERE.DAT";
  }
  void TearDown() override {
    win.reset();
    pumpFor(std::chrono::milliseconds(20));
    seam::install(nullptr);
    layer::useCatalogue({});
    filename = "DORERE.DAT";
  }
  void start() {
    win = std::make_unique<MyWindow>(ID_MAINWINDOW);
    settle();
  }
  bool command(unsigned long id) {
    ICommandEvent event(win.get(), WM_COMMAND, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    return win->command(event);
  }
  void settle() {
    APlotWindow& p = *win->pPlotWindow;
    ASSERT_TRUE(pumpUntil([&] { return p.passes() >= 1; }));
    for (int i = 0; i < 100; ++i) {
      const std::uint32_t n = p.passes();
      pumpFor(std::chrono::milliseconds(30));
      if (n == p.passes() && p.GetThreadMessage() == TM_IDLE) return;
    }
    FAIL() << "the drawing thread never came to rest";
  }
  QWidget* plotWidget() { return win->pPlotWindow->impl()->widget.data(); }
  std::string description() { return spoken(plotWidget(), QAccessible::Description); }

  // Runs command with no one standing in: inspect sees the modal dialog it
  // opens, which is then cancelled.
  void inModal(unsigned long id, const std::function<void(QWidget*)>& inspect) {
    seam::install(nullptr);
    bool seen = false;
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || seen) return;
      seen = true;
      inspect(w);
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
    });
    poll->start(20);
    // A hang guard: a dialog never seen is cancelled by the time-out below.
    QTimer::singleShot(5000, qApp, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    command(id);
    delete poll;
    EXPECT_TRUE(seen) << "command " << id << " showed no dialog";
  }

  TempFolder folder;
  Person person;
  std::unique_ptr<MyWindow> win;
};

TEST_F(Accessible, ThePlotSaysWhatItShowsAfterEachPass) {
  seam::install(&person);
  start();
  EXPECT_EQ(spoken(plotWidget(), QAccessible::Name), "Plot");
  EXPECT_EQ(description(), "Plot: no data.");

  writeFile("DORERE.DAT", "x\tpressure\ttemp\n0\t1\t10\n1\t2\t20\n2\t3\t15\n");
  command(IDM_READ);
  settle();
  EXPECT_EQ(description(),
            "Plot of DORERE.DAT. Series: pressure. Horizontal axis from 0 to 2, vertical axis from 1 to 20.");

  // Another series drawn, a second file imported, a fixed vertical range:
  // each pass says so.
  writeFile("second.dat", "0\t-4\n4\t4\n");
  person.fileAnswers = {(folder.path() / "second.dat").string()};
  command(IDM_IMPORT);
  win->showColumns({1, 2, 4});
  settle();
  EXPECT_EQ(description(),
            "Plot of DORERE.DAT, second.dat. Series: pressure (DORERE.DAT), temp (DORERE.DAT), column 4 "
            "(second.dat). Horizontal axis from 0 to 4, vertical axis from -4 to 20.");
  APlotSettings s = win->pPlotWindow->plotSettings();
  s.y.fixed = true;
  s.y.lo = -5;
  s.y.hi = 5;
  win->pPlotWindow->setPlotSettings(s);
  win->pPlotWindow->SetThreadMessage(TM_REDRAW);
  settle();
  EXPECT_NE(description().find("vertical axis from -5 to 5."), std::string::npos) << description();

  win->showColumns({});
  settle();
  EXPECT_NE(description().find("No series drawn."), std::string::npos) << description();
}

TEST_F(Accessible, TheDescriptionIsInTheLanguageOfTheTexts) {
  ASSERT_TRUE(layer::useCatalogue({"de"}));
  seam::install(&person);
  writeFile("DORERE.DAT", "0\t1\n2\t3\n");
  start();
  EXPECT_EQ(spoken(plotWidget(), QAccessible::Name), "Grafik");
  command(IDM_READ);
  settle();
  EXPECT_EQ(description(),
            "Grafik von DORERE.DAT. Reihen: Spalte 1. Waagerechte Achse von 0 bis 2, senkrechte Achse von 1 bis 3.");
}

TEST_F(Accessible, EveryControlHasAName) {
  seam::install(&person);
  start();
  std::vector<std::string> missing;
  int seen = 0;
  unnamed(QAccessible::queryAccessibleInterface(win->impl()->widget.data()), "main window", missing, seen);
  EXPECT_GE(seen, 3) << "the menu bar's titles";
  EXPECT_FALSE(spoken(plotWidget(), QAccessible::Name).empty());

  // Controls at the least: OK, Cancel, Help and twelve boxes; three text
  // fields, OK and Cancel; two times two fields, eight choices, a box, OK
  // and Cancel.
  for (const auto& [id, where, least] : std::vector<std::tuple<unsigned long, std::string, int>>{
           {IDM_COLUMNS, "column dialog", 15}, {IDM_HEADINGS, "headings dialog", 5}, {IDM_AXIS, "axis dialog", 15}}) {
    int controls = 0;
    inModal(id, [&, where = where](QWidget* dlg) {
      unnamed(QAccessible::queryAccessibleInterface(dlg), where, missing, controls);
    });
    EXPECT_GE(controls, least) << where;
  }
  // The help window: Keys help, Contents and Close, and its text.
  seam::install(nullptr);
  command(IDM_INSTRUCTIONS);
  QWidget* help = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == QStringLiteral("Help Window")) help = w;
    return help != nullptr;
  }));
  int controls = 0;
  unnamed(QAccessible::queryAccessibleInterface(help), "help window", missing, controls);
  EXPECT_GE(controls, 3) << "help window";
  auto* text = help->findChild<QTextBrowser*>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(spoken(text, QAccessible::Name), "Help text");
  help->close();
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string all;
    for (const std::string& m : missing) all += m + "\n";
    return all;
  }();
}

TEST_F(Accessible, TheAxisDialogsFieldsSayWhichAxisTheyBelongTo) {
  start();
  std::vector<std::string> names;
  inModal(IDM_AXIS, [&](QWidget* dlg) {
    for (QWidget* w : dlg->findChildren<QWidget*>())
      if (w->inherits("QLineEdit")) names.push_back(spoken(w, QAccessible::Name));
  });
  EXPECT_EQ(names, (std::vector<std::string>{"Horizontal axis: From", "Horizontal axis: To", "Vertical axis: From",
                                             "Vertical axis: To"}));
}

}  // namespace
