#include "plotdialogs.h"

#include <string>

#include "platform/form.h"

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

// One axis' part of the form: automatic or fixed, and the two ends.
struct AxisFields {
  const char* name;  // as the sentences say it
  int mode = 0;
  int lo = 0;
  int hi = 0;

  void add(IFormDialog& form, const char* heading, const char* autoText, const char* fixedText,
           const char* loText, const char* hiText, const AAxisRange& now, const std::optional<AAxisRange>& data) {
    form.addHeading(heading);
    mode = form.addChoice("", {autoText, fixedText}, now.fixed ? 1 : 0);
    // An automatic axis offers the data's range to start from.
    const AAxisRange& shown = !now.fixed && data ? *data : now;
    lo = form.addText(loText, formatNumber(shown.lo));
    hi = form.addText(hiText, formatNumber(shown.hi));
    form.enableWhen(lo, mode, 1);
    form.enableWhen(hi, mode, 1);
  }

  bool fixed(const IFormDialog& form) const { return form.chosen(mode) == 1; }

  std::string problem(const IFormDialog& form, AAxisRange& range) const {
    if (!fixed(form)) return {};
    return fixedRangeProblem(name, form.text(lo).str(), form.text(hi).str(), range);
  }
};

}  // namespace

bool axisDialog(IWindow* owner, APlotSettings& settings, std::optional<AAxisRange> dataX,
                std::optional<AAxisRange> dataY) {
  IFormDialog form(owner, kAxisTitle);
  AxisFields x{"horizontal"}, y{"vertical"};
  x.add(form, "Horizontal axis", "~Automatic, from the data", "~Fixed range", "Fro~m", "~To", settings.x, dataX);
  y.add(form, "Vertical axis", "A~utomatic, from the data", "F~ixed range", "F~rom", "T~o", settings.y, dataY);
  const int ticks = form.addCheck("Tick marks with ~numbers", settings.ticks);
  form.setValidator([&](const IFormDialog& f) {
    AAxisRange unused;
    std::string why = x.problem(f, unused);
    return why.empty() ? y.problem(f, unused) : why;
  });
  if (!form.show()) return false;

  // Both ranges passed the check; an axis made automatic keeps its last
  // fixed range for the next time the dialog is shown.
  AAxisRange nx = settings.x, ny = settings.y;
  x.problem(form, nx);
  y.problem(form, ny);
  nx.fixed = x.fixed(form);
  ny.fixed = y.fixed(form);
  settings.x = nx;
  settings.y = ny;
  settings.ticks = form.isChecked(ticks);
  return true;
}
