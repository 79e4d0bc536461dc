// Choosing the language from the locale's variables, and translating a
// composed text through the pattern it was made from.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/language.h"

namespace {

TEST(Language, WantedFollowsLanguageThenTheLocale) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<std::string> wanted;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
      {{{"LANG", "de_AT.UTF-8@euro"}}, {"de_AT", "de"}},
      // LANGUAGE comes first and counts even when the locale is C.
      {{{"LANGUAGE", "de"}, {"LANG", "C"}}, {"de"}},
      {{{"LANGUAGE", "fr:de_CH"}, {"LANG", "C.UTF-8"}}, {"fr", "de_CH", "de"}},
      // English, written or as C, ends the list: the texts are English already.
      {{{"LANGUAGE", "en:de"}, {"LANG", "de_DE.UTF-8"}}, {}},
      {{{"LANGUAGE", "fr:en_GB:de"}}, {"fr"}},
      // The first of LC_ALL, LC_MESSAGES, LANG that is set, as gettext reads them.
      {{{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, {"de_DE", "de"}},
      {{{"LC_MESSAGES", "C"}, {"LANG", "de_DE.UTF-8"}}, {}},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE"}, {"LANG", "fr_FR"}}, {"de_DE", "de"}},
      {{{"LANGUAGE", ""}, {"LANG", "POSIX"}}, {}},
      {{{"LANGUAGE", "de::"}, {"LANG", "de_DE.UTF-8"}}, {"de", "de_DE"}},
  };
  for (const Case& c : cases) {
    const auto get = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    std::string where;
    for (const auto& [k, v] : c.env) where += k + "=" + v + " ";
    EXPECT_EQ(language::wanted(get), c.wanted) << where;
  }
}

TEST(Language, PatternsMatchWithTheirParts) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {"Reading %1", "Reading big.dat", true, {"big.dat"}},
      {"Reading %1", "Reading ", true, {""}},
      {"Reading %1", "Read big.dat", false, {}},
      // The part reaches to the last literal that lets the rest match.
      {"%1 (read cancelled)%2", "Corvala - a (b).dat (read cancelled)  x=1 y=2", true,
       {"Corvala - a (b).dat", "  x=1 y=2"}},
      {"%1 (read cancelled)%2", "Corvala - a.dat (read cancelled)", true, {"Corvala - a.dat", ""}},
      {"pool size '%1' is more than this machine can hold (at most %2 values)",
       "pool size '9e99' is more than this machine can hold (at most 123 values)", true, {"9e99", "123"}},
      // The numbers say where each part goes, not the order in the text.
      {"%2 of %1", "3 of 7", true, {"7", "3"}},
      {"bad column list '%1' (columns are 1 to 32767, e.g. 1,2 or 1-4)", "bad column list '13'", false, {}},
      {"column %1", "column 3 (a.dat)", true, {"3 (a.dat)"}},
      {"100%", "100%", true, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> parts;
    EXPECT_EQ(language::matches(c.pattern, c.text, parts), c.matches) << c.pattern << " / " << c.text;
    if (c.matches) {
      EXPECT_EQ(parts, c.parts) << c.pattern << " / " << c.text;
    }
  }
}

std::optional<std::string> fakeGerman(std::string_view english) {
  static const std::map<std::string, std::string, std::less<>> table = {
      {"File Read", "Datei lesen"},
      {"Reading %1", "%1 wird gelesen"},
      {"%1 (read cancelled)%2", "%1 (Lesen abgebrochen)%2"},
      {"%2 of %1", "%1 hat %2"},
  };
  auto it = table.find(english);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

struct LanguageShown : testing::Test {
  void SetUp() override {
    language::setPatterns({"Reading %1", "%1 (read cancelled)%2", "%2 of %1", "File Read", "Help %1"});
    language::setLookup(fakeGerman, "de");
  }
  void TearDown() override {
    language::setLookup(nullptr, {});
    language::setPatterns({});
  }
};

TEST_F(LanguageShown, WholeTextsAndComposedOnesAreTranslated) {
  EXPECT_EQ(language::current(), "de");
  EXPECT_EQ(language::shown("File Read"), "Datei lesen");
  EXPECT_EQ(language::shown("Reading %1 %2.dat"), "%1 %2.dat wird gelesen");  // a name with % in it
  EXPECT_EQ(language::shown("Corvala - x.dat (read cancelled)  x=1"), "Corvala - x.dat (Lesen abgebrochen)  x=1");
  EXPECT_EQ(language::shown("3 of 7"), "7 hat 3");
  EXPECT_EQ(language::shown("Reading %1", {"big.dat"}), "big.dat wird gelesen");
  // Nothing in the catalogue: the text as it is, also for a pattern it lacks.
  EXPECT_EQ(language::shown("Corvala - x.dat"), "Corvala - x.dat");
  EXPECT_EQ(language::shown("Help 3"), "Help 3");
  EXPECT_EQ(language::shown("Panel %1", {"4"}), "Panel 4");
}

TEST_F(LanguageShown, WithNoCatalogueEveryTextIsEnglish) {
  language::setLookup(nullptr, "de");
  EXPECT_EQ(language::current(), "");
  EXPECT_EQ(language::shown("File Read"), "File Read");
  EXPECT_EQ(language::shown("Reading %1", {"big.dat"}), "Reading big.dat");
}

}  // namespace
