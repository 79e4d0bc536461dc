// The form dialog: answered through the seam, and once as real widgets
// driven like a person would (typing, clicking OK, Escape).
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "layer_fixture.h"
#include "platform/form.h"

namespace layertest {
namespace {

// A form of every kind of field; "Lower" must hold a number below 10, and
// counts only while the choice says "Fixed".
struct Sample {
  // Members are built in declaration order, so form has to stay first: the initialisers below call
  // its add functions and keep the field numbers they return.
  IFormDialog form{nullptr, "Sample Form"};
  int name = form.addText("~Name", "first");
  int group = form.addHeading("Range");
  int mode = form.addChoice("", {"~Automatic", "~Fixed"}, 0);
  int lower = form.addText("~Lower", "1");
  int ticks = form.addCheck("~Ticks", false);
  std::vector<std::string> asked;  // what the validator saw in Lower

  // The validator captures this, so a Sample must stay where it was built; a copy's form could
  // still hold a validator that reads the first one.
  Sample() {
    form.enableWhen(lower, mode, 1);
    form.setValidator([this](const IFormDialog& f) -> std::string {
      // An empty string means accepted. Leaving before the push_back is what keeps asked empty
      // while Lower is disabled.
      if (!f.isEnabled(lower)) return {};
      asked.push_back(f.text(lower).str());
      const std::string t = f.text(lower).str();
      // The digit test has to come before std::stoi, which throws on text such as "x". It also
      // refuses "-5", as the minus sign is no digit.
      if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return "Lower is not a number.";
      if (std::stoi(t) >= 10) return "Lower must be below 10.";
      return {};
    });
  }
};

// Runs the form without widgets: show() reaches person through the seam, and person edits the
// fields and presses OK or Cancel by its return value.
class FormSeam : public LayerTest {
 protected:
  struct Person : Recorder {
    // Rounds of the form: what to do in each, given the refusal shown.
    std::vector<std::function<bool(IFormDialog&)>> rounds;
    std::vector<std::string> refusals;
    std::vector<std::string> titles;
    // Returning true presses OK, false cancels. The refusal is stored before the round is picked,
    // so the count less one is the round: the second call has two refusals stored and runs
    // rounds[1].
    bool formShown(IFormDialog& form, const std::string& refusal) override {
      titles.push_back(form.title().str());
      refusals.push_back(refusal);
      const std::size_t n = refusals.size() - 1;
      return n < rounds.size() ? rounds[n](form) : true;  // past the script: keep pressing OK
    }
  } person;
  void SetUp() override {
    LayerTest::SetUp();
    // Installed after the base set-up, so nothing done there can take the place of person.
    seam::install(&person);
  }
};

TEST_F(FormSeam, OkTakesWhatWasEntered) {
  Sample s;
  person.rounds = {[&](IFormDialog& f) {
    // Choosing index 1, "Fixed", enables Lower, so the validator does look at "7" and lets it pass
    // as below 10.
    f.setText(s.name, "second").choose(s.mode, 1).setText(s.lower, "7").setChecked(s.ticks, true);
    return true;
  }};
  ASSERT_TRUE(s.form.show());
  EXPECT_EQ(person.titles, std::vector<std::string>{"Sample Form"});
  EXPECT_EQ(s.form.text(s.name), "second");
  EXPECT_EQ(s.form.chosen(s.mode), 1);
  EXPECT_EQ(s.form.text(s.lower), "7");
  EXPECT_TRUE(s.form.isChecked(s.ticks));
}

// Three rounds in one show(): "12" is all digits but not below 10, "x" fails the digit test, "3"
// passes and ends the form.
TEST_F(FormSeam, RefusedOkShowsTheSentenceAndTheFormStaysOpen) {
  Sample s;
  person.rounds = {[&](IFormDialog& f) {
                     f.choose(s.mode, 1).setText(s.lower, "12");
                     return true;
                   },
                   [&](IFormDialog& f) {
                     f.setText(s.lower, "x");
                     return true;
                   },
                   [&](IFormDialog& f) {
                     f.setText(s.lower, "3");
                     return true;
                   }};
  ASSERT_TRUE(s.form.show());
  // The first entry is empty because nothing has been refused yet; each later one answers the
  // round before it.
  EXPECT_EQ(person.refusals, (std::vector<std::string>{"", "Lower must be below 10.", "Lower is not a number."}));
  EXPECT_EQ(s.asked, (std::vector<std::string>{"12", "x", "3"}));
  EXPECT_EQ(s.form.text(s.lower), "3");
}

// The first round's OK is refused for "99" and the second round cancels, so even the valid edits
// to Name and the choice must be dropped.
TEST_F(FormSeam, CancelAfterARefusalChangesNothing) {
  Sample s;
  person.rounds = {[&](IFormDialog& f) {
                     f.setText(s.name, "changed").choose(s.mode, 1).setText(s.lower, "99");
                     return true;
                   },
                   [](IFormDialog&) { return false; }};
  EXPECT_FALSE(s.form.show());
  EXPECT_EQ(s.form.text(s.name), "first");
  EXPECT_EQ(s.form.chosen(s.mode), 0);
  EXPECT_EQ(s.form.text(s.lower), "1");
}

TEST_F(FormSeam, DisabledFieldIsNotChecked) {
  Sample s;
  // The choice stays on Automatic, so Lower is disabled and text that is no number does not hold
  // up OK.
  person.rounds = {[&](IFormDialog& f) {
    f.setText(s.lower, "not looked at");
    return true;
  }};
  EXPECT_TRUE(s.form.show());
  EXPECT_FALSE(s.form.isEnabled(s.lower));
  EXPECT_TRUE(s.asked.empty());
}

// After its one round the person goes on pressing OK with "50" still entered. show() itself has to
// give up, or this test would not end; more than two refusals prove that it did ask again.
TEST_F(FormSeam, ResponderThatNeverStopsPressingOkEndsAsCancel) {
  Sample s;
  person.rounds = {[&](IFormDialog& f) {
    f.choose(s.mode, 1).setText(s.lower, "50");
    return true;
  }};
  EXPECT_FALSE(s.form.show());
  EXPECT_EQ(s.form.text(s.lower), "1");
  EXPECT_GT(person.refusals.size(), 2u);
}

TEST_F(FormSeam, FieldsAreFoundByTheirLabels) {
  Sample s;
  // A label matches with or without its tilde, headings are found too, and an unknown label gives
  // -1.
  EXPECT_EQ(s.form.find("Lower"), s.lower);
  EXPECT_EQ(s.form.find("~Ticks"), s.ticks);
  EXPECT_EQ(s.form.find("Range"), s.group);
  EXPECT_EQ(s.form.find("Upper"), -1);
  EXPECT_EQ(s.form.kind(s.mode), IFormDialog::Kind::choice);
  EXPECT_EQ(s.form.options(s.mode).size(), 2u);
}

// ---- The real widgets

class FormWidgets : public LayerTest {
 protected:
  // Runs act on the form's window once it is up.
  static void whenShown(std::function<void(QDialog*)> act) {
    // show() blocks in its own event loop, so the work is queued beforehand and runs from inside
    // that loop.
    QTimer::singleShot(0, [act = std::move(act)] {
      QDialog* dlg = nullptr;
      // A failed ASSERT leaves only this lambda: act is then not run on a null dialog, and the
      // test is marked as failed.
      ASSERT_TRUE(waitUntil([&] {
        dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return dlg != nullptr && dlg->isVisible();
      }));
      act(dlg);
    });
  }
  static QPushButton* okOf(QDialog* dlg) {
    return dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  }
  // Edits count in the order found: 0 is Name, 1 is Lower. value() gives a null pointer past the
  // end.
  static QLineEdit* editAt(QDialog* dlg, int n) { return dlg->findChildren<QLineEdit*>().value(n); }
};

TEST_F(FormWidgets, TypingChoosingAndOk) {
  Sample s;
  // Noted while the dialog is up and checked after show() has returned.
  bool refusalSeen = false, lowerWasDisabled = false, dialogStayed = false;
  whenShown([&](QDialog* dlg) {
    QLineEdit* lower = editAt(dlg, 1);
    // Has to be read before the click below, which enables the field.
    lowerWasDisabled = !lower->isEnabled();
    dlg->findChildren<QRadioButton*>().value(1)->click();  // Fixed
    lower->setText(QStringLiteral("12"));
    okOf(dlg)->click();
    auto* refusal = dlg->findChild<QLabel*>(QStringLiteral("refusal"));
    refusalSeen = refusal && refusal->isVisible() && refusal->text() == QStringLiteral("Lower must be below 10.");
    dialogStayed = dlg->isVisible();
    editAt(dlg, 0)->setText(QStringLiteral("typed"));
    lower->setText(QStringLiteral("4"));
    dlg->findChild<QCheckBox*>()->click();
    okOf(dlg)->click();
  });
  ASSERT_TRUE(s.form.show());
  EXPECT_TRUE(lowerWasDisabled) << "Lower takes input while Automatic is chosen";
  EXPECT_TRUE(refusalSeen);
  EXPECT_TRUE(dialogStayed);
  EXPECT_EQ(s.form.text(s.name), "typed");
  EXPECT_EQ(s.form.chosen(s.mode), 1);
  EXPECT_EQ(s.form.text(s.lower), "4");
  EXPECT_TRUE(s.form.isChecked(s.ticks));
}

TEST_F(FormWidgets, EscapeAfterARefusedOkChangesNothing) {
  Sample s;
  whenShown([&](QDialog* dlg) {
    editAt(dlg, 0)->setText(QStringLiteral("typed"));
    dlg->findChildren<QRadioButton*>().value(1)->click();
    editAt(dlg, 1)->setText(QStringLiteral("x"));
    okOf(dlg)->click();
    // sendEvent delivers at once, so an event on the stack will do. QDialog takes Escape as
    // reject.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dlg, &esc);
  });
  EXPECT_FALSE(s.form.show());
  EXPECT_EQ(s.form.text(s.name), "first");
  EXPECT_EQ(s.form.chosen(s.mode), 0);
  EXPECT_EQ(s.form.text(s.lower), "1");
}

}  // namespace
}  // namespace layertest
