/*
 * Puts the plot's settings into forms, shows them and copies the answers back. Each dialog
 * function adds its fields to an IFormDialog, keeps the number each add call returns, and reads
 * the answers by those numbers once show has returned true; a false return leaves the caller's
 * object untouched. The axis and rolling dialogs also set a validator that runs the same reading
 * code as the final step. fileColumns supplies the kind of column list that abscissaDialog offers.
 */
#include "app/plotdialogs.h"

#include <algorithm>
#include <string>

#include "platform/form.h"
#include "plot/datafiles.h"
#include "plot/detect.h"

bool headingsDialog(IWindow* owner, APlotSettings& settings) {
  IFormDialog form(owner, kHeadingsTitle);
  const int title = form.addText("~Title", settings.title);
  const int x = form.addText("~Horizontal axis label", settings.xLabel);
  const int y = form.addText("~Vertical axis label", settings.yLabel);
  if (!form.show()) return false;
  settings.title = form.text(title).str();
  settings.xLabel = form.text(x).str();
  settings.yLabel = form.text(y).str();
  return true;
}

namespace {

// One axis' part of the form: automatic or fixed, the two ends, and a
// linear or logarithmic scale.
struct AxisFields {
  const char* name;  // as the sentences say it
  timefield::ColumnKind kind = timefield::ColumnKind::number;
  // The four numbers are what the form's add calls returned, so add must run before any other
  // method here.
  int mode = 0;
  int lo = 0;
  int hi = 0;
  int scale = 0;

  void add(IFormDialog& form, const char* heading, const char* autoText, const char* fixedText,
           const char* loText, const char* hiText, const char* linearText, const char* logText,
           const AAxisRange& now, const std::optional<AAxisRange>& data) {
    form.addHeading(heading);
    // Option 1 is the fixed range; the enableWhen calls below and fixed() rest on that order.
    mode = form.addChoice("", {autoText, fixedText}, now.fixed ? 1 : 0);
    // An automatic axis offers the data's range to start from.
    const AAxisRange& shown = !now.fixed && data ? *data : now;
    // With data of 5 to 9 and a kept range of 0 to 1, an automatic axis shows 5 and 9, a fixed one
    // 0 and 1. Without data the kept range is shown.
    lo = form.addText(loText, formatAxisEnd(shown.lo, kind));
    hi = form.addText(hiText, formatAxisEnd(shown.hi, kind));
    form.enableWhen(lo, mode, 1);
    form.enableWhen(hi, mode, 1);
    scale = form.addChoice("", {linearText, logText}, now.logarithmic ? 1 : 0);
  }

  bool fixed(const IFormDialog& form) const { return form.chosen(mode) == 1; }
  bool logarithmic(const IFormDialog& form) const { return form.chosen(scale) == 1; }

  // Empty means no objection. An automatic axis has none, whatever its greyed fields hold, and
  // range then stays as the caller passed it, which axisDialog relies on.
  std::string problem(const IFormDialog& form, AAxisRange& range) const {
    if (!fixed(form)) return {};
    return fixedRangeProblem(name, form.text(lo).str(), form.text(hi).str(), range, kind);
  }

  // Asked once both ranges are numbers.
  std::string scaleProblem(const IFormDialog& form) const {
    if (logarithmic(form)) {
      // Asked for an automatic axis too, as the kind of values can rule out the scale whatever the
      // range.
      if (std::string why = logarithmicProblem(name, kind); !why.empty()) return why;
    }
    AAxisRange range;
    // A range that cannot be read is for problem() to report, so it counts as no scale problem
    // here. A fixed 0 to 10 on a logarithmic scale gets the sentence below; 0.1 to 10 passes.
    if (!fixed(form) || !logarithmic(form) || !problem(form, range).empty() || range.lo > 0.0) return {};
    return "The lower end of the " + std::string(name) + " axis must be above 0 on a logarithmic scale.";
  }
};

}  // namespace

bool axisDialog(IWindow* owner, APlotSettings& settings, std::optional<AAxisRange> dataX,
                std::optional<AAxisRange> dataY, timefield::ColumnKind kindX, timefield::ColumnKind kindY) {
  IFormDialog form(owner, kAxisTitle);
  AxisFields x{"horizontal", kindX}, y{"vertical", kindY};
  // Both axes share one form, so the same wording has another mnemonic for each: A and u, F and i,
  // m and r, T and o, L and e, g and h.
  x.add(form, "Horizontal axis", "~Automatic, from the data", "~Fixed range", "Fro~m", "~To", "~Linear scale",
        "Lo~garithmic scale", settings.x, dataX);
  y.add(form, "Vertical axis", "A~utomatic, from the data", "F~ixed range", "F~rom", "T~o", "Lin~ear scale",
        "Logarit~hmic scale", settings.y, dataY);
  const int ticks = form.addCheck("Tick marks with ~numbers", settings.ticks);
  const int fit = form.addChoice(kDataRangeLabel, {kFitEvery, kFitDrawn}, settings.fit == ARangeFit::drawn ? 1 : 0);
  form.setValidator([&](const IFormDialog& f) {
    AAxisRange unused;
    // The order decides which sentence is shown: both ranges, then both scales. All four are
    // worked out before the loop starts, so scaleProblem must cope with a range that failed.
    for (const std::string& why : {x.problem(f, unused), y.problem(f, unused), x.scaleProblem(f), y.scaleProblem(f)})
      if (!why.empty()) return why;
    return std::string();
  });
  if (!form.show()) return false;

  // Both ranges passed the check; an axis made automatic keeps its last
  // fixed range for the next time the dialog is shown.
  AAxisRange nx = settings.x, ny = settings.y;
  // Called for what it writes into nx, not for its sentence, which the validator has already found
  // empty.
  x.problem(form, nx);
  y.problem(form, ny);
  nx.fixed = x.fixed(form);
  ny.fixed = y.fixed(form);
  nx.logarithmic = x.logarithmic(form);
  ny.logarithmic = y.logarithmic(form);
  settings.x = nx;
  settings.y = ny;
  settings.ticks = form.isChecked(ticks);
  settings.fit = form.chosen(fit) == 1 ? ARangeFit::drawn : ARangeFit::every;
  return true;
}

bool rollingDialog(IWindow* owner, ARollingChoice& choice) {
  using Kind = ARollingChoice::Kind;
  IFormDialog form(owner, kRollingTitle);
  const int kind = form.addChoice("", {kKeepEverything, "Keep the last ~rows", "Keep the last s~pan"},
                                  choice.kind == Kind::lastRows ? 1 : choice.kind == Kind::lastSpan ? 2 : 0);
  const int rows = form.addText("~Number of rows", std::to_string(choice.kind == Kind::lastRows ? choice.rows : 10000));
  const int span = form.addText("~Length of the span (90s, 10m, 2h, 1d)",
                                choice.kind == Kind::lastSpan ? spanText(choice.span) : std::string("10m"));
  form.enableWhen(rows, kind, 1);
  form.enableWhen(span, kind, 2);
  const auto read = [&](const IFormDialog& f, ARollingChoice& taken) {
    // Starts afresh, so a count or span of a kind not chosen is dropped. The result is empty when
    // taken is complete, else the sentence to show.
    taken = {};
    if (f.chosen(kind) == 1) {
      taken.kind = Kind::lastRows;
      if (!parseRowCount(f.text(rows).str(), taken.rows)) return std::string("The number of rows must be a whole number from 1.");
    } else if (f.chosen(kind) == 2) {
      taken.kind = Kind::lastSpan;
      if (!parseSpan(f.text(span).str(), taken.span))
        return std::string("The span must be a number above 0, with s, m, h or d for a span of time: 90s, 10m, 2h, 1d.");
    }
    return std::string();
  };
  form.setValidator([&](const IFormDialog& f) {
    ARollingChoice unused;
    return read(f, unused);
  });
  if (!form.show()) return false;
  read(form, choice);
  return true;
}

bool abscissaDialog(IWindow* owner, const std::vector<AFileColumn>& columns, int& abscissa) {
  IFormDialog form(owner, kAbscissaTitle);
  // options and xs run in step. For columns 1 (words), 2 and 3, xs is kFirst, 2, 3, kRowNumber, so
  // picking option 2 gives abscissa 3.
  std::vector<IString> options = {IString(kAbscissaAsRead)};
  std::vector<int> xs = {datafile::RowShape::kFirst};
  std::string words;
  for (const AFileColumn& c : columns) {
    const std::string label = std::to_string(c.number) + (c.name.empty() ? "" : ": " + c.name);
    if (c.words) {
      words += (words.empty() ? "" : ", ") + label;
      continue;
    }
    options.emplace_back(label);
    xs.push_back(c.number);
  }
  options.emplace_back(kAbscissaRowNumber);
  xs.push_back(datafile::RowShape::kRowNumber);
  // A column chosen before that is no longer there shows as the default.
  const auto at = std::find(xs.begin(), xs.end(), abscissa);
  const int choice = form.addChoice(kAbscissaLabel, options, at == xs.end() ? 0 : static_cast<int>(at - xs.begin()));
  // Columns of words are named, greyed: they are neither abscissa nor series.
  if (!words.empty()) {
    form.addHeading(kWordsLabel);
    const int shown = form.addCheck(words, false);
    // options.size() is one past the last index, so the condition is never met and the box stays
    // greyed.
    form.enableWhen(shown, choice, static_cast<int>(options.size()));  // an option there is not
  }
  if (!form.show()) return false;
  abscissa = xs[static_cast<std::size_t>(form.chosen(choice))];
  return true;
}

std::vector<AFileColumn> fileColumns(const std::string& path) {
  datafile::InputFile file = datafile::openInput(path);
  if (!file.isOpen()) return {};
  datafile::Detection d;
  datafile::detectedFormat(file.fd(), path, fileSeparator, fileTimeFormat, &d);
  // By value, as --x counts them: a time of several fields is one column.
  std::vector<AFileColumn> columns;
  for (const std::size_t f : datafile::valueFields(d)) {
    AFileColumn c;
    // Counts places among the value fields: if these are fields 0, 2 and 3, field 2 becomes column
    // 2.
    c.number = static_cast<int>(columns.size()) + 1;
    c.name = f < d.names.size() ? d.names[f] : std::string();
    c.words = f < d.text.size() && d.text[f];
    columns.push_back(std::move(c));
  }
  return columns;
}
