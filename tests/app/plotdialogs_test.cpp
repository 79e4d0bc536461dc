// The Headings and Axis dialogs, answered by a stand-in person: what OK
// takes over, what Cancel leaves, and the bad ranges the Axis dialog refuses.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app_support.h"
#include "platform/form.h"
#include "platform/window.h"
#include "app/plotdialogs.h"

namespace {

using namespace apptest;

// Fills the form's fields by label, then presses OK or Cancel; a refused OK
// is answered by the next round, if any, else by Cancel.
struct FormPerson : Person {
  // The answers to one showing of the form. Tests fill it by position as texts, choices, checks,
  // ok, so the order of the members must stay; leaving out the last one means OK.
  struct Round {
    std::map<std::string, std::string> texts;
    std::map<std::string, int> choices;  // by the label of a choice's first option
    std::map<std::string, bool> checks;
    bool ok = true;
  };
  // Used in order, one for each showing of the form.
  std::vector<Round> rounds;
  // Both grow by one entry per showing. The first refusal of a dialog is the empty string, so the
  // sentence after a refused OK is at index 1.
  std::vector<std::string> titles, refusals;
  // What the form showed in its first round, by label.
  std::map<std::string, std::string> shownTexts;
  std::map<std::string, bool> shownEnabled;

  // Called for each showing of the form, again after a refused OK; returns true for OK and false
  // for Cancel.
  bool formShown(IFormDialog& form, const std::string& refusal) override {
    titles.push_back(form.title().str());
    refusals.push_back(refusal);
    // The round is found from the number of refusals noted so far. A test that opens a second
    // dialog with the same person must therefore clear refusals, or its first showing would take a
    // later round or be cancelled.
    const std::size_t n = refusals.size() - 1;
    // Recorded before anything is typed, and not on later showings, which would overwrite what the
    // dialog offered with what the person typed.
    if (n == 0) {
      for (int i = 0; i < form.count(); ++i)
        if (form.kind(i) == IFormDialog::Kind::text) {
          shownTexts[form.label(i).str()] = form.text(i).str();
          shownEnabled[form.label(i).str()] = form.isEnabled(i);
        }
    }
    // Out of answers means Cancel, which also keeps a dialog that goes on refusing from looping
    // for ever.
    if (n >= rounds.size()) return false;
    const Round& r = rounds[n];
    // Fields not named in the round keep what they show, so a correcting round lists just what it
    // changes. Texts go in before the choices, which means a field may still be disabled when it
    // is filled.
    for (const auto& [label, text] : r.texts) {
      const int i = form.find(label);
      EXPECT_GE(i, 0) << "no field " << label;
      form.setText(i, text);
    }
    for (const auto& [first, option] : r.choices) {
      bool found = false;
      for (int i = 0; i < form.count(); ++i) {
        // A choice is recognised by the text of its first option. One without options is skipped,
        // since front() of an empty list is undefined.
        if (form.kind(i) != IFormDialog::Kind::choice || form.options(i).empty()) continue;
        if (form.options(i).front().str() != first) continue;
        form.choose(i, option);
        found = true;
      }
      EXPECT_TRUE(found) << "no choice starting with " << first;
    }
    for (const auto& [label, on] : r.checks) form.setChecked(form.find(label), on);
    return r.ok;
  }
};

class PlotDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    IApplication::current();
    seam::install(&person);
  }
  // The person dies with the fixture, so it must not stay installed.
  void TearDown() override { seam::install(nullptr); }
  FormPerson person;
};

// The two axes are told apart by the place of the tilde and nothing else: Fro~m, ~To and ~Linear
// scale belong to the horizontal axis, F~rom, T~o and Lin~ear scale to the vertical one. Lookup
// compares the whole label with its tilde, so moving a mnemonic in the dialog breaks these tests.
const char* const kHorizontalAuto = "~Automatic, from the data";
const char* const kVerticalAuto = "A~utomatic, from the data";

// ---- Headings

TEST_F(PlotDialogs, HeadingsOkTakesTheThreeTexts) {
  APlotSettings s;
  s.title = "old";
  person.rounds = {{{{"~Title", "Sales"}, {"~Horizontal axis label", "Time"}, {"~Vertical axis label", "Volts"}}, {}, {}}};
  ASSERT_TRUE(headingsDialog(nullptr, s));
  EXPECT_EQ(person.titles, std::vector<std::string>{kHeadingsTitle});
  EXPECT_EQ(person.shownTexts["~Title"], "old");
  EXPECT_EQ(s.title, "Sales");
  EXPECT_EQ(s.xLabel, "Time");
  EXPECT_EQ(s.yLabel, "Volts");
}

TEST_F(PlotDialogs, HeadingsCanBeEmptiedAgain) {
  APlotSettings s;
  s.title = "a";
  s.xLabel = "b";
  s.yLabel = "c";
  person.rounds = {{{{"~Title", ""}, {"~Horizontal axis label", ""}, {"~Vertical axis label", ""}}, {}, {}}};
  ASSERT_TRUE(headingsDialog(nullptr, s));
  // Comparing with fresh settings shows that an empty heading is the default and that OK touched
  // nothing else.
  EXPECT_EQ(s, APlotSettings{});
}

TEST_F(PlotDialogs, HeadingsCancelChangesNothing) {
  APlotSettings s;
  s.title = "kept";
  // The closing false makes this round type a title and then press Cancel.
  person.rounds = {{{{"~Title", "typed"}}, {}, {}, false}};
  EXPECT_FALSE(headingsDialog(nullptr, s));
  EXPECT_EQ(s.title, "kept");
}

// ---- Axis

TEST_F(PlotDialogs, AxisOkTakesAFixedRangeAndTicks) {
  APlotSettings s;
  // Option 1 is the fixed range. The upper end is typed with an exponent, 1e3, and must arrive as
  // 1000.
  person.rounds = {{{{"Fro~m", "-2.5"}, {"~To", "1e3"}}, {{kHorizontalAuto, 1}}, {{"Tick marks with ~numbers", true}}}};
  ASSERT_TRUE(axisDialog(nullptr, s, AAxisRange{false, 0, 4}, AAxisRange{false, -1, 1}));
  EXPECT_EQ(person.titles, std::vector<std::string>{kAxisTitle});
  EXPECT_EQ(s.x, (AAxisRange{true, -2.5, 1000}));
  EXPECT_FALSE(s.y.fixed);
  EXPECT_TRUE(s.ticks);
}

TEST_F(PlotDialogs, AxisShowsTheDataRangeForAnAutomaticAxisAndTheFixedOneOtherwise) {
  APlotSettings s;
  // This fixed range differs from the data range 2 to 3 passed below, so the test can see which of
  // the two the vertical fields show.
  s.y = {true, -7, 0.125};
  person.rounds = {{{}, {}, {}, false}};
  EXPECT_FALSE(axisDialog(nullptr, s, AAxisRange{false, 1.5, 9}, AAxisRange{false, 2, 3}));
  EXPECT_EQ(person.shownTexts["Fro~m"], "1.5");
  EXPECT_EQ(person.shownTexts["~To"], "9");
  EXPECT_FALSE(person.shownEnabled["Fro~m"]) << "an automatic axis takes no numbers";
  EXPECT_EQ(person.shownTexts["F~rom"], "-7");
  EXPECT_EQ(person.shownTexts["T~o"], "0.125");
  EXPECT_TRUE(person.shownEnabled["T~o"]);
}

TEST_F(PlotDialogs, AxisMadeAutomaticKeepsItsLastFixedRange) {
  APlotSettings s;
  s.x = {true, 1, 2};
  // Option 0 is automatic. Only the fixed flag goes; the numbers 1 and 2 stay in the settings.
  person.rounds = {{{}, {{kHorizontalAuto, 0}}, {}}};
  ASSERT_TRUE(axisDialog(nullptr, s, std::nullopt, std::nullopt));
  EXPECT_EQ(s.x, (AAxisRange{false, 1, 2}));
  // With no data the next dialog offers that range again.
  person.rounds = {{{}, {}, {}, false}};
  person.shownTexts.clear();
  // Makes the next dialog start again at round 0, which here is a plain Cancel.
  person.refusals.clear();
  axisDialog(nullptr, s, std::nullopt, std::nullopt);
  EXPECT_EQ(person.shownTexts["Fro~m"], "1");
  EXPECT_EQ(person.shownTexts["~To"], "2");
}

TEST_F(PlotDialogs, AxisNumbersOfAnAutomaticAxisAreNotChecked) {
  APlotSettings s;
  // The axis is left automatic, so OK must succeed and the text must not reach the settings.
  person.rounds = {{{{"Fro~m", "rubbish"}}, {}, {}}};
  ASSERT_TRUE(axisDialog(nullptr, s, std::nullopt, std::nullopt));
  EXPECT_EQ(s, APlotSettings{});
}

// One row of the table of refused ranges: which axis, what is typed into its two fields, and the
// exact sentence expected.
struct BadRange {
  const char* name;
  const char* choice;  // the axis' first option
  const char* from;    // its fields' labels
  const char* to;
  const char* fromText;
  const char* toText;
  std::string sentence;
};

// GoogleTest finds this by the argument's type and prints the name in its messages instead of the
// bytes of the struct.
void PrintTo(const BadRange& b, std::ostream* os) { *os << b.name; }

class AxisRefuses : public PlotDialogs, public ::testing::WithParamInterface<BadRange> {};

// The sentence is shown in the dialog, which stays open; giving up then
// with Cancel leaves every setting as it was.
TEST_P(AxisRefuses, BadRangeWithASentenceAndNothingChanges) {
  const BadRange& b = GetParam();
  APlotSettings s;
  s.title = "T";
  // A title and a fixed vertical range give the final comparison something to lose. The refused
  // round also switches on the tick marks, so a dialog that took over part of its fields before
  // checking the range would be caught.
  s.y = {true, 3, 4};
  const APlotSettings before = s;
  person.rounds = {{{{b.from, b.fromText}, {b.to, b.toText}}, {{b.choice, 1}}, {{"Tick marks with ~numbers", true}}},
                   {{}, {}, {}, false}};
  EXPECT_FALSE(axisDialog(nullptr, s, AAxisRange{false, 0, 1}, AAxisRange{false, 0, 1}));
  // Two showings: the first with no refusal, the second with the sentence, which the empty second
  // round answers with Cancel.
  ASSERT_EQ(person.refusals.size(), 2u);
  EXPECT_EQ(person.refusals[1], b.sentence);
  EXPECT_EQ(s, before);
}

// Each row stands for a different reason: no number at all, a decimal comma, a number that is not
// finite, equal ends (5 and 5 is already refused) and a field of blanks, which counts as empty.
// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    PlotDialogs, AxisRefuses,
    ::testing::Values(
        BadRange{"NotANumber", kHorizontalAuto, "Fro~m", "~To", "ten", "20",
                 "The lower end of the horizontal axis is not a number."},
        BadRange{"DecimalComma", kVerticalAuto, "F~rom", "T~o", "0", "2,5",
                 "The upper end of the vertical axis is not a number (use a point, not a comma, before the "
                 "decimals)."},
        BadRange{"NotFinite", kVerticalAuto, "F~rom", "T~o", "-inf", "0",
                 "The lower end of the vertical axis must be a finite number."},
        BadRange{"LowerNotBelowUpper", kHorizontalAuto, "Fro~m", "~To", "5", "5",
                 "The lower end of the horizontal axis must be below its upper end."},
        BadRange{"Empty", kHorizontalAuto, "Fro~m", "~To", "1", " ",
                 "Type a number for the upper end of the horizontal axis."}),
    [](const ::testing::TestParamInfo<BadRange>& row) { return std::string(row.param.name); });

// An axis of times shows the data's range as times and takes times typed
// (a time of day on a vertical axis of times of day); a logarithmic scale
// is refused for it with a sentence, and the dialog stays for a correction.
TEST_F(PlotDialogs, AxisOfTimesShowsAndTakesTimes) {
  using timefield::ColumnKind;
  APlotSettings s;
  // Option 1 of the scale is logarithmic and gets the whole form refused. The second round puts
  // only the scale back, so the times typed in the first must still be in the fields.
  person.rounds = {{{{"Fro~m", "2024-01-05 13:00"}, {"~To", "2024-01-06"}, {"F~rom", "08:30"}, {"T~o", "17:45:30.5"}},
                    {{kHorizontalAuto, 1}, {kVerticalAuto, 1}, {"~Linear scale", 1}},
                    {}},
                   {{}, {{"~Linear scale", 0}}, {}}};
  // The time axis counts seconds from 1970 in UTC, here midnight of 5 and of 6 January 2024; the
  // clock axis counts seconds from midnight, here 6 and 20 hours.
  ASSERT_TRUE(axisDialog(nullptr, s, AAxisRange{false, 1704412800.0, 1704499200.0},
                         AAxisRange{false, 6 * 3600.0, 20 * 3600.0}, ColumnKind::time, ColumnKind::clock));
  // A time at midnight is shown as its date alone; with 13:00 the hour is shown too, as checked
  // further down.
  EXPECT_EQ(person.shownTexts["Fro~m"], "2024-01-05");
  EXPECT_EQ(person.shownTexts["~To"], "2024-01-06");
  EXPECT_EQ(person.shownTexts["F~rom"], "06:00");
  EXPECT_EQ(person.shownTexts["T~o"], "20:00");
  ASSERT_EQ(person.refusals.size(), 2u);
  EXPECT_EQ(person.refusals[1], "The horizontal axis shows times: it cannot have a logarithmic scale.");
  // 13:00 is 13 * 3600 = 46800 seconds after the midnight 1704412800, which gives 1704459600.
  EXPECT_EQ(s.x, (AAxisRange{true, 1704459600.0, 1704499200.0}));
  EXPECT_EQ(s.y, (AAxisRange{true, 8.5 * 3600, 17 * 3600 + 45 * 60 + 30.5}));
  // Opened again, the fixed range shows as the times typed.
  person.rounds.clear();
  person.refusals.clear();
  person.shownTexts.clear();
  EXPECT_FALSE(axisDialog(nullptr, s, std::nullopt, std::nullopt, ColumnKind::time, ColumnKind::clock));
  EXPECT_EQ(person.shownTexts["Fro~m"], "2024-01-05 13:00");
  EXPECT_EQ(person.shownTexts["T~o"], "17:45:30.5");
}

TEST_F(PlotDialogs, AxisAcceptsACorrectionAfterARefusal) {
  APlotSettings s;
  // The second round types just the upper end. The 9 and the choice of a fixed range must have
  // survived the refusal for the result to be 9 to 10.
  person.rounds = {{{{"Fro~m", "9"}, {"~To", "1"}}, {{kHorizontalAuto, 1}}, {}}, {{{"~To", "10"}}, {}, {}}};
  ASSERT_TRUE(axisDialog(nullptr, s, std::nullopt, std::nullopt));
  EXPECT_EQ(person.refusals[1], "The lower end of the horizontal axis must be below its upper end.");
  EXPECT_EQ(s.x, (AAxisRange{true, 9, 10}));
}

TEST_F(PlotDialogs, AxisNumbersTakeAPointUnderAGermanLocale) {
  // Copied into a string because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  APlotSettings s;
  person.rounds = {{{{"F~rom", "0.5"}, {"T~o", "2.25"}}, {{kVerticalAuto, 1}}, {}}};
  const bool ok = axisDialog(nullptr, s, AAxisRange{false, 0.75, 1.5}, std::nullopt);
  // The horizontal axis is automatic and shows its data range, which checks the writing of
  // numbers, while the vertical fields check the reading.
  const std::string shown = person.shownTexts["Fro~m"];
  // The locale belongs to the whole process. It is put back before the first assertion that could
  // leave the test, so a failure does not carry it into later tests.
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_TRUE(ok);
  EXPECT_EQ(s.y, (AAxisRange{true, 0.5, 2.25}));
  EXPECT_EQ(shown, "0.75");
}

}  // namespace

namespace {

// ---- Axis: the scale

TEST_F(PlotDialogs, AxisTakesALogarithmicScaleOnAnAutomaticAxis) {
  APlotSettings s;
  person.rounds = {{{}, {{"Lin~ear scale", 1}}, {}}};
  // The vertical data range goes below 0, yet the logarithmic scale is accepted: the check for
  // ends above 0 concerns a fixed range.
  ASSERT_TRUE(axisDialog(nullptr, s, AAxisRange{false, -3, 4}, AAxisRange{false, -1, 1}));
  EXPECT_FALSE(s.x.logarithmic);
  EXPECT_TRUE(s.y.logarithmic);
  EXPECT_FALSE(s.y.fixed);
  // Shown again as chosen; back to linear.
  person.rounds = {{{}, {{"Lin~ear scale", 0}}, {}}};
  person.refusals.clear();
  ASSERT_TRUE(axisDialog(nullptr, s, std::nullopt, std::nullopt));
  EXPECT_FALSE(s.y.logarithmic);
}

TEST_F(PlotDialogs, AxisRefusesALogarithmicRangeFromZeroOrBelow) {
  APlotSettings s;
  const APlotSettings before = s;
  // From 0 to 10 is a good range on a linear scale, so the refusal comes from the scale alone. The
  // same form with 0.5 as the lower end passes below.
  person.rounds = {{{{"Fro~m", "0"}, {"~To", "10"}}, {{kHorizontalAuto, 1}, {"~Linear scale", 1}}, {}},
                   {{}, {}, {}, false}};
  EXPECT_FALSE(axisDialog(nullptr, s, std::nullopt, std::nullopt));
  ASSERT_EQ(person.refusals.size(), 2u);
  EXPECT_EQ(person.refusals[1], "The lower end of the horizontal axis must be above 0 on a logarithmic scale.");
  EXPECT_EQ(s, before);
  person.rounds = {{{{"Fro~m", "0.5"}, {"~To", "10"}}, {{kHorizontalAuto, 1}, {"~Linear scale", 1}}, {}}};
  person.refusals.clear();
  ASSERT_TRUE(axisDialog(nullptr, s, std::nullopt, std::nullopt));
  // The fourth member is the logarithmic flag, which is false where other tests leave it out.
  EXPECT_EQ(s.x, (AAxisRange{true, 0.5, 10, true}));
}

}  // namespace

// ---- Rolling window

namespace {
using RollKind = ARollingChoice::Kind;
const char* const kRowsLabel = "~Number of rows";
const char* const kSpanLabel = "~Length of the span (90s, 10m, 2h, 1d)";
}  // namespace

TEST_F(PlotDialogs, RollingTakesTheChoiceWithItsCountOrSpan) {
  // The options are 0 for keeping everything, 1 for a number of rows and 2 for a span. Spans are
  // held in seconds: 2h becomes 2 * 3600 = 7200, and 0.5 without a unit is half a second.
  struct Case {
    int option;
    std::map<std::string, std::string> texts;
    ARollingChoice want;
  };
  for (const Case& c : {Case{1, {{kRowsLabel, "1000"}}, {RollKind::lastRows, 1000, 0.0}},
                        Case{2, {{kSpanLabel, "2h"}}, {RollKind::lastSpan, 0, 7200.0}},
                        Case{2, {{kSpanLabel, "0.5"}}, {RollKind::lastSpan, 0, 0.5}},
                        // The other field's text is not looked at.
                        Case{0, {{kRowsLabel, "x"}, {kSpanLabel, "y"}}, {}}}) {
    // Starts from a choice that none of the cases expects, so option 0 must really reset it to the
    // default.
    ARollingChoice choice{RollKind::lastRows, 7, 0.0};
    // Assigns into the same object, so the pointer given to the seam stays valid while rounds,
    // titles and refusals start empty for each case.
    person = FormPerson{};
    person.rounds = {{c.texts, {{kKeepEverything, c.option}}, {}}};
    ASSERT_TRUE(rollingDialog(nullptr, choice)) << c.option;
    EXPECT_EQ(choice, c.want) << c.option;
    EXPECT_EQ(person.titles, std::vector<std::string>{kRollingTitle});
    // A single empty entry means the form was shown once and OK was accepted.
    EXPECT_EQ(person.refusals, std::vector<std::string>{""});
  }
}

TEST_F(PlotDialogs, RollingShowsTheChoiceInForceAndOnlyItsField) {
  ARollingChoice choice{RollKind::lastSpan, 0, 600.0};
  person.rounds = {{{}, {}, {}, false}};
  EXPECT_FALSE(rollingDialog(nullptr, choice));
  // The 600 seconds come back in a unit that fits, as 10m, and not as a bare number.
  EXPECT_EQ(person.shownTexts[kSpanLabel], "10m");
  EXPECT_TRUE(person.shownEnabled[kSpanLabel]);
  EXPECT_FALSE(person.shownEnabled[kRowsLabel]);
  EXPECT_EQ(choice, (ARollingChoice{RollKind::lastSpan, 0, 600.0})) << "Cancel changed the choice";
}

TEST_F(PlotDialogs, RollingRefusesACountOrSpanItCannotReadAndNothingChanges) {
  struct Case {
    int option;
    const char* label;
    const char* text;
    const char* why;
  };
  // The reasons are parts of the sentences: zero, a fraction and an empty count all miss a whole
  // number from 1, an unknown unit is answered with examples of spans, and -3m is read as a span
  // but is not above 0.
  for (const Case& c : {Case{1, kRowsLabel, "0", "whole number from 1"}, Case{1, kRowsLabel, "12.5", "whole number"},
                        Case{1, kRowsLabel, "", "whole number"}, Case{2, kSpanLabel, "10x", "90s, 10m"},
                        Case{2, kSpanLabel, "-3m", "above 0"}}) {
    ARollingChoice choice;
    person = FormPerson{};
    // A refused OK is answered by Cancel.
    person.rounds = {{{{c.label, c.text}}, {{kKeepEverything, c.option}}, {}}};
    EXPECT_FALSE(rollingDialog(nullptr, choice)) << c.text;
    // Shown twice: the refused OK, then the showing that ran out of rounds and was cancelled,
    // which is why the dialog returned false.
    ASSERT_EQ(person.refusals.size(), 2u) << c.text;
    EXPECT_NE(person.refusals[1].find(c.why), std::string::npos) << c.text << ": " << person.refusals[1];
    EXPECT_EQ(choice, ARollingChoice{}) << c.text;
  }
}
