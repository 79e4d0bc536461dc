// The catalogue of the language the locale asks for: the program's own
// (compiled in from translations/), and Qt's for the texts of its dialogs.
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

#include "platform/language.h"
#include "platform/qt/layer.h"
#include "platform/window.h"

namespace {

// Kept until the process ends, as the application object is: a translator
// going at exit would take itself out of an application half gone.
QTranslator* programCatalogue = nullptr;
QTranslator* qtCatalogue = nullptr;
bool qtCatalogueInstalled = false;
bool catalogueChosen = false;  // from the locale, or by a test

std::optional<std::string> lookUp(std::string_view english) {
  const std::string key(english);
  const QString t = programCatalogue->translate("Corvala", key.c_str());
  if (t.isEmpty()) return std::nullopt;
  return layer::utf8(t);
}

}  // namespace

namespace layer {

void loadCatalogue() {
  if (!catalogueChosen) useCatalogue(language::wanted());
}

bool useCatalogue(const std::vector<std::string>& wanted) {
  catalogueChosen = true;
  if (qtCatalogueInstalled) QCoreApplication::removeTranslator(qtCatalogue);
  qtCatalogueInstalled = false;
  language::setLookup(nullptr, {});
  delete qtCatalogue;
  qtCatalogue = nullptr;
  delete programCatalogue;
  programCatalogue = nullptr;
  for (const std::string& code : wanted) {
    // This very name: QTranslator would also take corvala_de for de_DE, and
    // so would the next in the list.
    const QString name = QStringLiteral(":/i18n/corvala_%1.qm").arg(qs(code));
    auto program = std::make_unique<QTranslator>();
    if (!QFile::exists(name) || !program->load(name)) continue;
    programCatalogue = program.release();
    language::setLookup(lookUp, code);
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_%1").arg(qs(code)), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      qtCatalogue = qt.release();
    break;
  }
  installQtCatalogue();
  return programCatalogue != nullptr;
}

void installQtCatalogue() {
  if (qtCatalogue && !qtCatalogueInstalled && QCoreApplication::instance())
    qtCatalogueInstalled = QCoreApplication::installTranslator(qtCatalogue);
}

QString shown(std::string_view english) { return qs(language::shown(english)); }

}  // namespace layer

void IApplication::useLocaleLanguage() { layer::loadCatalogue(); }
