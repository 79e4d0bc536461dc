// The form dialog: built from its fields as Qt widgets, or answered by a
// test's responder through the seam.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/form.h"
#include "platform/qt/layer.h"
#include "platform/seam.h"

namespace {

// A label without its mnemonic mark.
std::string plain(const std::string& label) {
  // Every tilde goes, wherever it stands: "F~rom" and "~From" both give "From".
  std::string out;
  for (const char c : label)
    if (c != '~') out += c;
  return out;
}

// A responder that keeps pressing a refused OK is not a person: after this
// many rounds the form counts as cancelled.
constexpr int kMostRounds = 50;

using Field = IFormDialog::Field;

// The widgets of a form dialog, one builder per kind of field. Each builder
// leaves behind what reads its field back once OK is pressed.
class FormWidgets {
 public:
  // Both vectors start with one null per field, so a field's number is its index in them. A
  // heading leaves null in inputs_, and anything but a choice leaves null in choices_.
  FormWidgets(QDialog& dlg, std::size_t fields)
      : dlg_(dlg), outer_(new QVBoxLayout(&dlg)), inputs_(fields, nullptr), choices_(fields, nullptr) {}

  // The builders for text, check and choice keep a reference to f for reading back, so the vector
  // that holds the fields must not grow or be replaced while the dialog is up.
  void add(Field& f, std::size_t i) {
    switch (f.kind) {
      case IFormDialog::Kind::heading:
        heading(f);
        break;
      case IFormDialog::Kind::text:
        text(f, i);
        break;
      case IFormDialog::Kind::check:
        check(f, i);
        break;
      case IFormDialog::Kind::choice:
        choice(f, i);
        break;
    }
  }

  // Fields that depend on a choice follow it.
  void followChoices(const std::vector<Field>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Field& f = fields[i];
      // A negative enabledBy means the field depends on no choice; a heading has no input to
      // switch.
      if (f.enabledBy < 0 || !inputs_[i]) continue;
      QButtonGroup* by = choices_[static_cast<std::size_t>(f.enabledBy)];
      if (!by) continue;
      QWidget* input = inputs_[i];
      const int option = f.enabledOption;
      input->setEnabled(by->checkedId() == option);
      // A change of option toggles two buttons, the old one off and the new one on. The slot
      // ignores its arguments and asks the group which id is checked, so it doesn't matter which
      // toggle it was called for. With input as the context, the connection ends with the widget.
      QObject::connect(by, &QButtonGroup::idToggled, input,
                       [input, by, option](int, bool) { input->setEnabled(by->checkedId() == option); });
    }
  }

  // The line that says why OK was refused; hidden until it has something to say.
  QLabel* addRefusal() {
    auto* refusal = new QLabel(&dlg_);
    refusal->setObjectName(QStringLiteral("refusal"));
    refusal->setWordWrap(true);
    refusal->setTextFormat(Qt::PlainText);
    refusal->setForegroundRole(QPalette::Highlight);
    refusal->hide();
    outer_->addWidget(refusal);
    return refusal;
  }

  QDialogButtonBox* addButtons() {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg_);
    outer_->addWidget(buttons);
    return buttons;
  }

  // Every field takes what its widgets show.
  void readBack() const {
    // Disabled fields are read as well, so what was typed before a choice switched them off is
    // kept.
    for (const auto& read : readBack_) read();
  }

 private:
  // The rows since the last heading, begun when the first of them comes.
  QFormLayout* group() {
    // Fields ahead of the first heading get a group too, since rows_ starts out null.
    if (!rows_) {
      rows_ = new QFormLayout;
      outer_->addLayout(rows_);
    }
    return rows_;
  }

  void heading(const Field& f) {
    auto* l = new QLabel(layer::shown(f.label), &dlg_);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    outer_->addWidget(l);
    rows_ = nullptr;  // the fields below it form a group of their own
    heading_ = l->text();
  }

  // A field's name for assistive technology: its label under its heading
  // ("Vertical axis: From"), as the two fields named From differ only so.
  QString spokenName(const QString& label) const {
    QString plain = label;
    // Qt marks a mnemonic with an ampersand, which would otherwise become part of the spoken name.
    plain.remove(u'&');
    if (heading_.isEmpty()) return plain;
    return plain.isEmpty() ? heading_ : heading_ + QStringLiteral(": ") + plain;
  }

  void text(Field& f, std::size_t i) {
    auto* edit = new QLineEdit(layer::qs(f.text), &dlg_);
    auto* l = new QLabel(layer::mnemonicText(f.label.c_str()), &dlg_);
    l->setBuddy(edit);
    edit->setAccessibleName(spokenName(l->text()));
    group()->addRow(l, edit);
    inputs_[i] = edit;
    readBack_.emplace_back([&f, edit] { f.text = layer::utf8(edit->text()); });
  }

  void check(Field& f, std::size_t i) {
    auto* box = new QCheckBox(layer::mnemonicText(f.label.c_str()), &dlg_);
    box->setChecked(f.checked);
    // The box carries its own label, so it takes the whole row instead of the field column.
    group()->addRow(box);
    inputs_[i] = box;
    readBack_.emplace_back([&f, box] { f.checked = box->isChecked(); });
  }

  // Radio buttons in one line, one an option; many take several lines.
  void choice(Field& f, std::size_t i) {
    constexpr int kPerLine = 6;
    auto* line = new QWidget(&dlg_);
    auto* h = new QGridLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QButtonGroup(line);
    for (std::size_t o = 0; o < f.options.size(); ++o) {
      // Options fill the grid from left to right, six to a line: option 7 lands in row 7 / 6 = 1,
      // column 7 % 6 = 1.
      auto* b = new QRadioButton(layer::mnemonicText(f.options[o].c_str()), line);
      b->setChecked(static_cast<int>(o) == f.chosen);
      // The id is the option's index, which is what checkedId() hands to followChoices and to the
      // reading back. Left out, Qt would assign negative ids of its own.
      buttons->addButton(b, static_cast<int>(o));
      h->addWidget(b, static_cast<int>(o) / kPerLine, static_cast<int>(o) % kPerLine);
    }
    // Buttons use columns 0 to 5, so column 6 is empty; it takes the spare width and keeps the
    // buttons together on the left.
    h->setColumnStretch(kPerLine, 1);
    line->setAccessibleName(spokenName(layer::mnemonicText(f.label.c_str())));
    if (f.label.empty())
      group()->addRow(line);
    else
      group()->addRow(new QLabel(layer::mnemonicText(f.label.c_str()), &dlg_), line);
    // The container stands for the field: disabling it disables all the buttons in it.
    inputs_[i] = line;
    choices_[i] = buttons;
    // checkedId() is -1 when no button is checked, as with an empty option list; that is stored as
    // 0, the same value addChoice gives such a field.
    readBack_.emplace_back([&f, buttons] { f.chosen = std::max(0, buttons->checkedId()); });
  }

  QDialog& dlg_;
  QVBoxLayout* outer_;
  QFormLayout* rows_ = nullptr;
  QString heading_;  // of the fields being added
  std::vector<QWidget*> inputs_;
  std::vector<QButtonGroup*> choices_;
  std::vector<std::function<void()>> readBack_;
};

}  // namespace

IFormDialog::IFormDialog(IWindow* owner, const IString& title) : owner_(owner), title_(title) {}

// Any number outside the list, negative ones included, gives null, and the accessors build on
// that. The pointer goes into fields_, so adding a field can invalidate it.
const IFormDialog::Field* IFormDialog::at(int field) const {
  return field >= 0 && field < count() ? &fields_[static_cast<std::size_t>(field)] : nullptr;
}

IFormDialog::Field* IFormDialog::at(int field) {
  return field >= 0 && field < count() ? &fields_[static_cast<std::size_t>(field)] : nullptr;
}

// Headings are numbered along with the other fields, so the number returned counts them too.
int IFormDialog::addHeading(const IString& line) {
  Field f;
  f.kind = Kind::heading;
  f.label = line.str();
  fields_.push_back(std::move(f));
  return count() - 1;
}

int IFormDialog::addText(const IString& label, const IString& value) {
  Field f;
  f.kind = Kind::text;
  f.label = label.str();
  f.text = value.str();
  fields_.push_back(std::move(f));
  return count() - 1;
}

int IFormDialog::addCheck(const IString& label, bool checked) {
  Field f;
  f.kind = Kind::check;
  f.label = label.str();
  f.checked = checked;
  fields_.push_back(std::move(f));
  return count() - 1;
}

int IFormDialog::addChoice(const IString& label, const std::vector<IString>& options, int chosen) {
  Field f;
  f.kind = Kind::choice;
  f.label = label.str();
  for (const IString& o : options) f.options.push_back(o.str());
  // Out of range is pulled to the nearest option: with three options, 7 becomes 2 and -1 becomes
  // 0. With none, the upper bound would be -1, so the inner max keeps it at 0.
  f.chosen = std::clamp(chosen, 0, std::max(0, static_cast<int>(f.options.size()) - 1));
  fields_.push_back(std::move(f));
  return count() - 1;
}

// The choice has to be added before this call, since its kind is checked here; otherwise nothing
// changes. That check also keeps enabledBy a valid index for followChoices.
IFormDialog& IFormDialog::enableWhen(int field, int choiceField, int option) {
  const Field* c = at(choiceField);
  if (Field* f = at(field); f && c && c->kind == Kind::choice) {
    f->enabledBy = choiceField;
    f->enabledOption = option;
  }
  return *this;
}

IFormDialog& IFormDialog::setValidator(Validator validator) {
  validator_ = std::move(validator);
  return *this;
}

IFormDialog::Kind IFormDialog::kind(int field) const {
  const Field* f = at(field);
  return f ? f->kind : Kind::heading;
}

IString IFormDialog::label(int field) const {
  const Field* f = at(field);
  return f ? IString(f->label) : IString();
}

IString IFormDialog::text(int field) const {
  const Field* f = at(field);
  return f ? IString(f->text) : IString();
}

bool IFormDialog::isChecked(int field) const {
  const Field* f = at(field);
  return f && f->checked;
}

int IFormDialog::chosen(int field) const {
  const Field* f = at(field);
  return f ? f->chosen : -1;
}

std::vector<IString> IFormDialog::options(int field) const {
  std::vector<IString> out;
  if (const Field* f = at(field))
    for (const std::string& o : f->options) out.emplace_back(o);
  return out;
}

bool IFormDialog::isEnabled(int field) const {
  const Field* f = at(field);
  if (!f) return false;
  // A negative enabledBy gives null here, which counts as enabled. The answer follows the stored
  // option, which widgets update only when OK is pressed.
  const Field* by = at(f->enabledBy);
  return !by || by->chosen == f->enabledOption;
}

int IFormDialog::find(const IString& label) const {
  // Two fields may read the same and differ in their mnemonic only.
  for (int i = 0; i < count(); ++i)
    if (fields_[static_cast<std::size_t>(i)].label == label.str()) return i;
  // Only when no label matches exactly are the marks ignored. With "~From" and "F~rom", asking for
  // "F~rom" finds the second, while plain "From" finds the first.
  for (int i = 0; i < count(); ++i)
    if (plain(fields_[static_cast<std::size_t>(i)].label) == plain(label.str())) return i;
  return -1;
}

IFormDialog& IFormDialog::setText(int field, const IString& value) {
  if (Field* f = at(field); f && f->kind == Kind::text) f->text = value.str();
  return *this;
}

IFormDialog& IFormDialog::setChecked(int field, bool checked) {
  if (Field* f = at(field); f && f->kind == Kind::check) f->checked = checked;
  return *this;
}

IFormDialog& IFormDialog::choose(int field, int option) {
  // An option out of range leaves the choice as it was, unlike addChoice, which clamps.
  if (Field* f = at(field); f && f->kind == Kind::choice && option >= 0 && option < static_cast<int>(f->options.size()))
    f->chosen = option;
  return *this;
}

bool IFormDialog::acceptable(std::string& refusal) const {
  // An empty text from the validator means accepted; with no validator every OK is accepted.
  refusal = validator_ ? validator_(*this) : std::string();
  return refusal.empty();
}

bool IFormDialog::show() {
  layer::ensureApplication();
  // A refused OK has already written the widgets' values into fields_, so a later Cancel needs
  // this copy to bring back the old ones.
  const std::vector<Field> before = fields_;
  const bool ok = seam::responder() ? showToResponder() : showWidgets();
  if (!ok) fields_ = before;
  return ok;
}

bool IFormDialog::showToResponder() {
  seam::Responder* r = seam::responder();
  std::string refusal;
  for (int round = 0; round < kMostRounds; ++round) {
    // The responder gets the reason for the last refusal, empty in the first round, and may change
    // the fields before it answers. False from it is Cancel.
    if (!r->formShown(*this, refusal)) return false;
    if (acceptable(refusal)) return true;
  }
  return false;
}

bool IFormDialog::showWidgets() {
  QWidget* parent = owner_ && owner_->impl() ? owner_->impl()->widget.data() : nullptr;
  QDialog dlg(parent);
  dlg.setWindowTitle(layer::shown(title_.str()));
  FormWidgets widgets(dlg, fields_.size());
  for (std::size_t i = 0; i < fields_.size(); ++i) widgets.add(fields_[i], i);
  // This waits until all fields are built, as a field may depend on a choice further down.
  widgets.followChoices(fields_);
  QLabel* refusal = widgets.addRefusal();
  QDialogButtonBox* buttons = widgets.addButtons();
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  // OK doesn't close the dialog by itself. The values are read back first because the validator
  // looks at the form's fields, not at the widgets; a refusal leaves the dialog open with the
  // reason shown.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
    widgets.readBack();
    std::string why;
    if (acceptable(why)) {
      dlg.accept();
      return;
    }
    refusal->setText(layer::shown(why));
    refusal->show();
  });

  QTimer::singleShot(0, &dlg, [&dlg] { dlg.activateWindow(); });  // keys reach it without a window manager
  return dlg.exec() == QDialog::Accepted;
}
