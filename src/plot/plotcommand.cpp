/*
 * Turns the state of a drawn plot into one corvala-plot command line. plotCommandLine first
 * refuses what a single command cannot express, giving the reason in why: no files, no columns, or
 * files read in ways that one option cannot cover. It then gathers plain, unquoted words in args
 * and passes each through shellQuoted only at the end, so quoting happens exactly once.
 */
#include "plot/plotcommand.h"

#include <algorithm>

namespace {

bool plainInShell(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// The separator a file is read with once "automatic" has been worked out.
datafile::Separator resolved(const APlotCommand::File& f) {
  return datafile::formatFor(f.path, f.separator).separator;
}

}  // namespace

std::string shellQuoted(std::string_view word) {
  // An empty word must become '' or the shell would drop it.
  if (!word.empty() && std::all_of(word.begin(), word.end(), plainInShell)) return std::string(word);
  std::string out = "'";
  for (const char c : word) {
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string plotCommandLine(const APlotCommand& c, std::string& why) {
  why.clear();
  if (c.files.empty()) {
    why = "There is no data file to draw.";
    return "";
  }
  if (c.columns.empty()) {
    why = "No column is drawn: choose at least one in Set > Columns.";
    return "";
  }
  // One separator serves every file unless each reads the same way by its name.
  bool byName = true, same = true;
  for (const APlotCommand::File& f : c.files) {
    // Holds while every file's separator is the one its name alone would give; a file left on
    // automatic always passes.
    byName = byName && resolved(f) == datafile::formatFor(f.path, datafile::Separator::automatic).separator;
    same = same && resolved(f) == resolved(c.files.front());
  }
  // Mixed separators are fine as long as the names account for them all, because then no option is
  // written.
  if (!byName && !same) {
    why = "The files were read with different separators; corvala-plot reads every file with one.";
    return "";
  }
  const timefield::Choice& timeFormat = c.files.front().timeFormat;
  for (const APlotCommand::File& f : c.files) {
    if (f.timeFormat == timeFormat) continue;
    why = "The files were read with different time formats; corvala-plot reads every file with one.";
    return "";
  }

  std::vector<std::string> args = {"corvala-plot", "-s", std::to_string(c.width) + "x" + std::to_string(c.height)};
  const auto add = [&args](std::initializer_list<std::string> words) { args.insert(args.end(), words); };
  // Runs of three or more as ranges, so that a wide file's columns stay a short word: 1,3,13-64.
  std::string columns;
  for (std::size_t i = 0; i < c.columns.size();) {
    // Finds the end of a run rising by one: 4,5,9,10,11 splits into 4,5 and 9,10,11 and comes out
    // as "4,5,9-11". Order and duplicates are kept, since only neighbours are compared.
    std::size_t end = i + 1;
    while (end < c.columns.size() && c.columns[end] == c.columns[end - 1] + 1) ++end;
    columns += (columns.empty() ? "" : ",") + std::to_string(c.columns[i]);
    if (end - i >= 3) {
      columns += "-" + std::to_string(c.columns[end - 1]);
    } else {
      for (std::size_t j = i + 1; j < end; ++j) columns += "," + std::to_string(c.columns[j]);
    }
    i = end;
  }
  add({"-c", columns});
  // Here same holds, so the first file's separator speaks for all.
  if (!byName) add({"--separator", datafile::separatorWord(resolved(c.files.front()))});
  if (timeFormat.mode != timefield::Choice::automatic) add({"--time-format=" + timefield::choiceWord(timeFormat)});
  const APlotSettings& s = c.settings;
  // Joined to their option, so a text that starts with a dash is not taken for one.
  if (!s.title.empty()) add({"--title=" + s.title});
  if (!s.xLabel.empty()) add({"--x-label=" + s.xLabel});
  if (!s.yLabel.empty()) add({"--y-label=" + s.yLabel});
  if (s.x.fixed) add({"--x-range=" + rangeArgument(s.x, c.xKind)});
  if (s.y.fixed) add({"--y-range=" + rangeArgument(s.y, c.yKind)});
  if (s.x.logarithmic || s.y.logarithmic)
    add({"--log", std::string(s.x.logarithmic ? "x" : "") + (s.y.logarithmic ? "y" : "")});
  if (s.ticks) add({"--ticks"});
  if (s.legend) add({"--legend"});
  // This and the next two options are left out at sweeps, every and dark, so the line relies on
  // corvala-plot starting from those values.
  if (s.style != ASeriesStyle::sweeps) add({"--style", std::string(styleWord(s.style))});
  if (s.fit != ARangeFit::every) add({"--fit", std::string(fitWord(s.fit))});
  if (s.theme != ATheme::dark) add({"--theme", std::string(themeWord(s.theme))});
  // The -- ends the options, so a path beginning with a dash is still read as a file.
  add({"-o", c.output, "--"});
  for (const APlotCommand::File& f : c.files) args.push_back(f.path);

  std::string line;
  // Quotes option and value as one word: --title=My plot becomes '--title=My plot'.
  for (const std::string& a : args) line += (line.empty() ? "" : " ") + shellQuoted(a);
  return line;
}
