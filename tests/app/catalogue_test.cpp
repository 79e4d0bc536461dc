// The German catalogue against the program's texts as they stand: every text
// the resources hold and every message constant has a translation, the
// mnemonics of each menu stay apart in German, and the German help library
// has the panels and links of the English one.
#include <gtest/gtest.h>

#include <QTranslator>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app_support.h"
#include "app/corvala.h"
#include "app/follow.h"
#include "app/plotdialogs.h"
#include "app/printout.h"
#include "app/resources.h"
#include "app/startoptions.h"
#include "platform/language.h"
#include "platform/qt/helpfile.h"
#include "platform/qt/layer.h"
#include "platform/resource.h"
#include "plot/datafiles.h"

namespace {

struct GermanCatalogue : testing::Test {
  void SetUp() override {
    installResources();
    ASSERT_TRUE(layer::useCatalogue({"de"})) << "no German catalogue compiled in";
  }
  void TearDown() override { layer::useCatalogue({}); }
};

// Texts that are not words: column numbers, names.
bool wordless(const std::string& text) {
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

void collect(const std::vector<MenuItemRes>& items, std::vector<std::string>& out) {
  for (const MenuItemRes& it : items) {
    if (it.text) out.push_back(it.text);
    collect(it.items, out);
  }
}

// Whether the German catalogue has a translation for text (which may read
// as the English one, as "OK" does).
bool inCatalogue(const std::string& text) {
  static QTranslator* german = [] {
    auto* t = new QTranslator;
    return t->load(QStringLiteral(":/i18n/corvala_de.qm")) ? t : nullptr;
  }();
  return german && !german->translate("Corvala", text.c_str()).isEmpty();
}

TEST_F(GermanCatalogue, EveryTextOfTheResourcesIsTranslated) {
  const ResourceBundle& b = corvalaResources();
  std::vector<std::string> texts;
  for (const MenuRes& m : b.menus) collect(m.items, texts);
  for (const DialogRes& d : b.dialogs)
    for (const DlgItemRes& it : d.items) texts.push_back(it.text ? it.text : "");
  for (const StringRes& s : b.strings) texts.push_back(s.text);
  for (const char* t : b.texts) texts.push_back(t);
  int checked = 0;
  for (const std::string& t : texts) {
    if (wordless(t)) continue;
    EXPECT_TRUE(inCatalogue(t)) << "not translated: " << t;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST_F(GermanCatalogue, TheProgramsMessagesAreInTheCatalogue) {
  // The texts where they are written, so that one changed there and not in
  // the catalogue is found.
  const std::vector<const char*> messages = {
      datafile::kReadTitle, datafile::kCannotOpen, datafile::kReadFailed, datafile::kNoRows,
      datafile::kDataTitle, datafile::kPoolFull, datafile::kTooManySets, datafile::kSaveTitle,
      datafile::kCannotCreate, datafile::kWriteFailed, datafile::kWouldNotReadBack, kStillReading, kStillSaving,
      kStandardInputOnce, kStandardInput,
      kExportTitle, kUnknownPictureType, kCopyTitle, kCopyFailed, kProductText, kPrintTitle,
      kPrintFailed, kPrintBusy, kFollowTitle, kFollowCompressed, kFollowImported, kHeadingsTitle,
      kAxisTitle, startUsageText()};
  for (const char* m : messages) EXPECT_TRUE(inCatalogue(m)) << "not translated: " << m;
}

TEST_F(GermanCatalogue, EachMenuKeepsItsMnemonicsApart) {
  const MenuRes* menu = corvalaResources().menu(ID_MAINWINDOW);
  ASSERT_NE(menu, nullptr);
  const auto mnemonic = [](const std::string& text) -> std::string {
    const std::size_t at = text.find('~');
    if (at == std::string::npos || at + 1 >= text.size()) return {};
    // One letter, umlauts being two bytes.
    const std::size_t len = (static_cast<unsigned char>(text[at + 1]) & 0x80) ? 2 : 1;
    std::string m = text.substr(at + 1, len);
    if (len == 1) m[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(m[0])));
    return m;
  };
  std::vector<const std::vector<MenuItemRes>*> menus = {&menu->items};
  for (const MenuItemRes& sub : menu->items) {
    menus.push_back(&sub.items);
    for (const MenuItemRes& it : sub.items)
      if (!it.items.empty()) menus.push_back(&it.items);
  }
  for (const auto* items : menus) {
    std::map<std::string, std::string> seen;
    for (const MenuItemRes& it : *items) {
      if (!it.text) continue;
      const std::string shown = language::shown(it.text);
      const std::string m = mnemonic(shown);
      EXPECT_FALSE(m.empty()) << shown << " has no mnemonic";
      EXPECT_TRUE(seen.emplace(m, shown).second) << shown << " and " << seen[m] << " share '" << m << "'";
    }
  }
}

TEST_F(GermanCatalogue, TheGermanUsageNamesEveryOption) {
  const std::string english = startUsageText(), german = language::shown(english);
  ASSERT_EQ(german.rfind("Aufruf: corvala ", 0), 0u) << german;
  for (std::size_t at = english.find("--"); at != std::string::npos; at = english.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < english.size() && (std::isalpha(static_cast<unsigned char>(english[end])) || english[end] == '-')) ++end;
    const std::string option = english.substr(at, end - at);
    EXPECT_NE(german.find(option), std::string::npos) << "the German usage lacks " << option;
  }
}

// The German help library has the English one's panels, in the same order
// of links, so every help id and link of the program finds its panel.
TEST(GermanHelp, HasThePanelsAndLinksOfTheEnglishLibrary) {
  std::string en, de;
  ASSERT_TRUE(layer::readHelpLibrary((apptest::sourceDir() / "examples" / "DORERE.HLP").string(), en));
  ASSERT_TRUE(layer::readHelpLibrary((apptest::sourceDir() / "examples" / "DORERE.de.HLP").string(), de));
  const layer::HelpLibrary english = layer::parseHelpLibrary(en), german = layer::parseHelpLibrary(de);
  const auto links = [](const layer::HelpPanel& p) {
    std::vector<unsigned long> out;
    for (const layer::HelpBlock& b : p.blocks)
      if (b.kind == layer::HelpBlock::link) out.push_back(b.target);
    return out;
  };
  ASSERT_EQ(german.panels.size(), english.panels.size());
  for (const auto& [id, panel] : english.panels) {
    auto it = german.panels.find(id);
    ASSERT_NE(it, german.panels.end()) << "no German panel " << id;
    EXPECT_EQ(links(it->second), links(panel)) << "panel " << id;
    EXPECT_NE(layer::plainText(it->second, german), layer::plainText(panel, english)) << "panel " << id;
  }
}

}  // namespace

namespace {

// The first panel lists the menus: each item the window shows, in the
// language it shows them in, is named there (a missing one is a menu item
// the help says nothing about).
std::string flattened(std::string text) {
  std::string out;
  for (const char c : text) {
    const bool space = std::isspace(static_cast<unsigned char>(c));
    if (!(space && (out.empty() || out.back() == ' '))) out += space ? ' ' : c;
  }
  return out;
}

std::string menuWords(std::string text) {
  std::erase(text, '~');
  if (text.ends_with("...")) text.resize(text.size() - 3);
  return text;
}

void expectEveryMenuItemIn(const char* library) {
  std::string source;
  ASSERT_TRUE(layer::readHelpLibrary((apptest::sourceDir() / "examples" / library).string(), source));
  const layer::HelpLibrary help = layer::parseHelpLibrary(source);
  ASSERT_TRUE(help.panels.contains(100));
  const std::string first = flattened(layer::plainText(help.panels.at(100), help));
  std::vector<std::string> texts;
  collect(corvalaResources().menu(ID_MAINWINDOW)->items, texts);
  for (const std::string& text : texts) {
    const std::string words = menuWords(language::shown(text));
    EXPECT_NE(first.find(words), std::string::npos) << library << " does not name the menu item " << words;
  }
}

TEST(EnglishHelp, TheFirstPanelNamesEveryMenuItem) { expectEveryMenuItemIn("DORERE.HLP"); }

TEST_F(GermanCatalogue, TheGermanHelpsFirstPanelNamesEveryMenuItem) { expectEveryMenuItemIn("DORERE.de.HLP"); }

}  // namespace
