// The file dialog: Qt's own (not the desktop's native one, so it behaves the
// same everywhere and can be typed into under a virtual display).
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "platform/filedlg.h"
#include "platform/qt/layer.h"
#include "platform/resource.h"
#include "platform/seam.h"

IFileDialog::Settings& IFileDialog::Settings::setTitle(unsigned long stringId) {
  const ResourceBundle* bundle = ResourceBundle::current();
  const char* text = bundle ? bundle->string(stringId) : nullptr;
  title_ = text ? text : "";
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setTitle(const IString& title) {
  title_ = title;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setFileName(const IString& name) {
  name_ = name;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setSaveAsDialog(bool save) {
  save_ = save;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setFileTypes(std::vector<std::string> types) {
  types_ = std::move(types);
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setChoices(const IString& label, const std::vector<IString>& choices,
                                                         std::size_t selected) {
  choiceLabel_ = label;
  choices_ = choices;
  selected_ = selected < choices.size() ? selected : 0;
  return *this;
}

IFileDialog::Settings& IFileDialog::Settings::setTypedChoice(const IString& label,
                                                             const std::vector<IString>& offered,
                                                             const IString& text) {
  typedLabel_ = label;
  typedOffered_ = offered;
  typedText_ = text;
  return *this;
}

IFileDialog::IFileDialog(IWindow* /*parent*/, IWindow* owner, const Settings& settings, Style) {
  layer::ensureApplication();
  const bool save = settings.isSaveAsDialog();
  const std::vector<IString>& choices = settings.choices();
  choice_ = settings.selectedChoice();
  typed_ = settings.typedText();
  const bool typedChoice = settings.typedLabel().length() > 0;

  if (seam::Responder* r = seam::responder()) {
    std::optional<std::string> name = r->fileDialog(settings.title().str(), settings.fileName().str(), save);
    if (!name) return;
    std::error_code ec;
    // Declining to replace ends the dialog like Cancel.
    if (save && std::filesystem::exists(*name, ec) && !r->confirmReplace(*name)) return;
    if (!choices.empty()) {
      std::vector<std::string> texts;
      for (const IString& c : choices) texts.push_back(c.str());
      choice_ = std::min(r->fileDialogChoice(texts, choice_), choices.size() - 1);
    }
    if (typedChoice) {
      std::vector<std::string> texts;
      for (const IString& c : settings.typedOffered()) texts.push_back(c.str());
      typed_ = r->fileDialogTypedChoice(texts, typed_.str());
    }
    ok_ = true;
    name_ = *name;
    layer::keepFileDialogFolder(name_.str());
    return;
  }

  QWidget* ownerWidget = owner && owner->impl() ? owner->impl()->widget.data() : nullptr;
  QFileDialog dlg(ownerWidget, layer::shown(settings.title().str()));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  // Save asks before replacing an existing file (Qt's own question).
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!settings.fileTypes().empty()) {
    QStringList types;
    for (const std::string& t : settings.fileTypes()) types << layer::shown(t);
    dlg.setNameFilters(types);
  }
  // The folder last used, or else the current one.
  dlg.setDirectory(layer::fileDialogFolder(settings.fileName().str()));
  if (settings.fileName().length() > 0) dlg.selectFile(QFile::decodeName(settings.fileName().c_str()));
  // Beside kinds of file, the choices are a row of their own below them.
  QComboBox* below = nullptr;
  auto* grid = qobject_cast<QGridLayout*>(dlg.layout());
  if (!choices.empty() && !settings.fileTypes().empty() && grid) {
    below = new QComboBox(&dlg);
    for (const IString& c : choices) below->addItem(layer::shown(c.str()));
    below->setCurrentIndex(static_cast<int>(choice_));
    auto* label = new QLabel(layer::shown(settings.choiceLabel().str()), &dlg);
    label->setBuddy(below);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(below, row, 1, 1, std::max(grid->columnCount() - 2, 1));
  }
  // The typed choice: offered texts to pick from, or a text of one's own.
  QComboBox* typed = nullptr;
  if (typedChoice && grid) {
    typed = new QComboBox(&dlg);
    typed->setEditable(true);
    typed->setInsertPolicy(QComboBox::NoInsert);
    for (const IString& c : settings.typedOffered()) typed->addItem(layer::shown(c.str()));
    const QString first = layer::shown(typed_.str());
    const int at = typed->findText(first);
    if (at >= 0)
      typed->setCurrentIndex(at);
    else
      typed->setEditText(first);
    auto* label = new QLabel(layer::mnemonicText(settings.typedLabel().c_str()), &dlg);
    label->setBuddy(typed);
    // Enter there opens, as it does in the name field.
    QObject::connect(typed->lineEdit(), &QLineEdit::returnPressed, &dlg,
                     [&dlg] { QMetaObject::invokeMethod(&dlg, "accept"); });
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(typed, row, 1, 1, std::max(grid->columnCount() - 2, 1));
  }
  // Otherwise they take the place of the file-type filters, right under the
  // name; every one shows every file.
  QStringList filters;
  if (!below)
    for (const IString& c : choices) filters << layer::shown(c.str()) + QStringLiteral(" (*)");
  if (!filters.isEmpty()) {
    dlg.setOption(QFileDialog::HideNameFilterDetails);
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters[static_cast<qsizetype>(choice_)]);
    dlg.setLabelText(QFileDialog::FileType, layer::shown(settings.choiceLabel().str()));
  }
  // Typing goes to the dialog even where no window manager hands out focus.
  QTimer::singleShot(0, &dlg, [&dlg] { dlg.activateWindow(); });
  if (dlg.exec() != QDialog::Accepted) return;
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty()) return;
  ok_ = true;
  // The filter comes back with or without its pattern, as the style shows it.
  const QString taken = dlg.selectedNameFilter();
  for (std::size_t i = 0; i < static_cast<std::size_t>(filters.size()); ++i) {
    if (taken == filters[static_cast<qsizetype>(i)] || taken == layer::shown(choices[i].str())) choice_ = i;
  }
  if (below && below->currentIndex() >= 0) choice_ = static_cast<std::size_t>(below->currentIndex());
  if (typed) {
    // An offered text comes back as the program gave it, not as shown.
    const QString text = typed->currentText().trimmed();
    typed_ = layer::utf8(text);
    for (const IString& c : settings.typedOffered())
      if (text == layer::shown(c.str())) typed_ = c;
  }
  name_ = QFile::encodeName(chosen.first()).toStdString();
  layer::keepFileDialogFolder(name_.str());
}
