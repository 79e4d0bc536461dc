// The German catalogue at work: the refusals the dialogs compose and the
// command line's complaints come out in German with their parts kept, the
// window's menu bar, help and messages are German, and the texts are English
// again with no catalogue.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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
#include "platform/seam.h"
#include "platform/resource.h"
#include "plot/cmdline.h"
#include "plot/datafiles.h"
#include "plot/plotsettings.h"

namespace {

// Puts the German catalogue in force for one test. The choice outlives the call that makes it, so
// TearDown has to clear it or later tests would see German texts.
struct German : testing::Test {
  void SetUp() override {
    installResources();
    // A fatal failure in SetUp keeps the test body from running, so one missing catalogue is not
    // reported as many wrong translations.
    ASSERT_TRUE(layer::useCatalogue({"de_DE", "de"})) << "no German catalogue compiled in";
  }
  void TearDown() override { layer::useCatalogue({}); }
};

// The refusal is composed in English with the axis and the end worked in; language::shown then has
// to find the German for the finished sentence.
TEST_F(German, RefusedRangesAreSaidInGerman) {
  struct Case {
    const char* axis;
    const char* lo;
    const char* hi;
    // Null where the exact wording is not checked, only that there is a translation.
    const char* german;
  };
  // "1,5" gets the longer message about the decimal point, while "x" is plainly no number. In the
  // last row both ends fit a double, but their distance of 2e308 is above the largest one, about
  // 1.8e308.
  const std::vector<Case> cases = {
      {"horizontal", "", "1", "Geben Sie eine Zahl für das untere Ende der waagerechten Achse ein."},
      {"vertical", "0", "1,5", "Das obere Ende der senkrechten Achse ist keine Zahl (vor den Nachkommastellen einen "
                               "Punkt schreiben, kein Komma)."},
      {"vertical", "x", "1", "Das untere Ende der senkrechten Achse ist keine Zahl."},
      {"horizontal", "1e999", "2", nullptr},
      {"horizontal", "0", "inf", nullptr},
      {"vertical", "2", "1", "Das untere Ende der senkrechten Achse muss unter ihrem oberen Ende liegen."},
      {"horizontal", "-1e308", "1e308", "Der Bereich der waagerechten Achse ist zu weit."},
  };
  for (const Case& c : cases) {
    AAxisRange range;
    const std::string why = fixedRangeProblem(c.axis, c.lo, c.hi, range);
    // An empty answer would mean the range was accepted, and there would be nothing to translate.
    ASSERT_FALSE(why.empty()) << c.lo << " " << c.hi;
    const std::string shown = language::shown(why);
    // A text without a translation comes back unchanged, so equality here means the catalogue
    // lacks it.
    EXPECT_NE(shown, why) << "not translated: " << why;
    if (c.german) {
      EXPECT_EQ(shown, c.german);
    }
  }
}

TEST_F(German, RefusedTimesAreSaidInGermanWithTheirExample) {
  AAxisRange range;
  // The column kind chooses the wording and the example: a date with a time for time, only hours
  // and minutes for clock.
  EXPECT_EQ(language::shown(fixedRangeProblem("horizontal", "", "1", range, timefield::ColumnKind::time)),
            "Geben Sie eine Zeit für das untere Ende der waagerechten Achse ein, etwa 2024-01-05 13:00.");
  EXPECT_EQ(language::shown(fixedRangeProblem("vertical", "13:00", "noon", range, timefield::ColumnKind::clock)),
            "Das obere Ende der senkrechten Achse ist keine Zeit (etwa 13:45).");
}

TEST_F(German, CommandLineComplaintsKeepWhatWasWrong) {
  std::vector<int> columns;
  // 32768 is one above the highest column allowed. The German text must quote it just as it was
  // typed.
  const std::string bad = cmdline::parseColumns("32768", columns);
  EXPECT_EQ(language::shown(bad), "ungültige Spaltenliste '32768' (Spalten sind 1 bis 32767, z. B. 1,2 oder 1-4)");
  datafile::Separator sep{};
  EXPECT_EQ(language::shown(cmdline::parseSeparator("pipe", sep)),
            "ungültiges Trennzeichen 'pipe' (tab, comma, semicolon oder space)");
  std::int64_t pool = 0;
  // Three different reasons to refuse: zero, no number, and more digits than 64 bits can hold.
  for (const char* text : {"0", "x", "99999999999999999999999"}) {
    const std::string why = cmdline::parsePoolSize(text, pool);
    ASSERT_FALSE(why.empty()) << text;
    const std::string shown = language::shown(why);
    EXPECT_NE(shown, why) << why;
    // The quotes are part of the search, since a bare "x" or "0" could turn up elsewhere in the
    // sentence.
    EXPECT_NE(shown.find(std::string("'") + text + "'"), std::string::npos) << shown;
  }
  AStartOptions o;
  // The parser's answer stays English even under the German catalogue; the translation is made
  // only when the text is shown.
  const std::string unknown = parseStartOptions({"--colour"}, o);
  EXPECT_EQ(language::shown(unknown), "unbekannte Option '--colour' (siehe --help)");
}

TEST_F(German, WithNoCatalogueTheTextsAreEnglish) {
  EXPECT_EQ(language::current(), "de");
  // A failed choice does not keep the former catalogue: after it the current language is empty and
  // texts pass through unchanged.
  ASSERT_FALSE(layer::useCatalogue({"fr_FR", "fr"}));
  EXPECT_EQ(language::current(), "");
  EXPECT_EQ(language::shown(datafile::kCannotOpen), std::string(datafile::kCannotOpen));
  EXPECT_EQ(language::shown("Corvala - x.dat (read cancelled)"), "Corvala - x.dat (read cancelled)");
  EXPECT_STREQ(startUsageText(), language::shown(startUsageText()).c_str());
}

// The window under the German catalogue: its menu bar, its help window and
// library, and a message it shows.
struct GermanWindow : German {
  void SetUp() override {
    German::SetUp();
    seam::install(&person);
  }
  // The window goes first, while person is still installed, and the event loop runs briefly for
  // whatever its end has left queued. Only then are the recorder and the catalogue taken away.
  void TearDown() override {
    win.reset();
    apptest::pumpFor(std::chrono::milliseconds(20));
    seam::install(nullptr);
    German::TearDown();
  }
  // Kept apart from SetUp so that a test can put its help libraries into the folder before the
  // window is made.
  void start() {
    win = std::make_unique<MyWindow>(ID_MAINWINDOW);
    apptest::pumpFor(std::chrono::milliseconds(50));
  }
  // Hands the window a command event marked as coming from the menu, without going through the
  // menu itself, and returns the window's own answer.
  bool command(unsigned long id) {
    ICommandEvent event(win.get(), WM_COMMAND, MPFROMLONG(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    return win->command(event);
  }
  apptest::TempFolder folder;
  apptest::Person person;
  std::unique_ptr<MyWindow> win;
};

TEST_F(GermanWindow, MenuBarHelpAndMessagesAreGerman) {
  namespace fs = std::filesystem;
  // Both libraries are there, so the German text below shows a choice by language and not a lack
  // of anything else.
  for (const char* lib : {"DORERE.HLP", "DORERE.de.HLP"})
    fs::copy_file(apptest::sourceDir() / "examples" / lib, folder.path() / lib);
  start();
  auto* main = qobject_cast<QMainWindow*>(win->impl()->widget.data());
  ASSERT_NE(main, nullptr);
  QStringList titles;
  for (QAction* a : main->menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&Datei", "&Einstellen", "&Hilfe"}));

  EXPECT_TRUE(command(IDM_INSTRUCTIONS));
  // The size is asserted first because the next lines index the entry.
  ASSERT_EQ(person.help.size(), 1u);
  EXPECT_EQ(person.help[0].windowTitle, "Hilfefenster");
  EXPECT_EQ(person.help[0].text.rfind("Corvala zeichnet Zahlenspalten", 0), 0u) << person.help[0].text;

  // The failed read gives exactly one message box, with both its title and its text translated.
  EXPECT_TRUE(command(IDM_READ));  // no DORERE.DAT here
  ASSERT_EQ(person.boxes.size(), 1u);
  EXPECT_EQ(person.boxes[0], (std::pair<std::string, std::string>{"Datei lesen",
                                                                    "Die Datei kann nicht zum Lesen geöffnet werden"}));
}

TEST_F(GermanWindow, WithoutAGermanLibraryTheEnglishHelpIsShown) {
  std::filesystem::copy_file(apptest::sourceDir() / "examples" / "DORERE.HLP", folder.path() / "DORERE.HLP");
  start();
  EXPECT_TRUE(command(IDM_INSTRUCTIONS));
  ASSERT_EQ(person.help.size(), 1u);
  // The window's title comes from the catalogue and the page from the library, so with only the
  // English library the two differ in language.
  EXPECT_EQ(person.help[0].windowTitle, "Hilfefenster");
  EXPECT_EQ(person.help[0].text.rfind("Corvala draws columns", 0), 0u) << person.help[0].text;
}

}  // namespace
