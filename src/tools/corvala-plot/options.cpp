/*
 * Turns the command line into a filled PlotOptions, where an empty string means success and other
 * text is the one-line reason for refusal. parseOptions hands each option to a small parser that
 * writes its target only after the value has passed, and then checks what depends on several
 * options together. Ranges take two steps: parseRange settles numbers at once, but keeps times as
 * text, because only the data files show what an axis holds. Once they are read, run() calls
 * takeTimeRange with the kind of each axis to finish the job.
 */
#include "options.h"

#include <algorithm>
#include <optional>
#include <string_view>

// One line without a full stop, as the other messages are; the sentence starts lower case.
std::string asMessage(std::string why) {
  // At most one full stop goes, and an empty text passes through both tests untouched.
  if (!why.empty() && why.back() == '.') why.pop_back();
  // Only a plain A to Z is lowered, so a message starting with a digit, a quote or a byte of a
  // longer UTF-8 character keeps its start: "The end." becomes "the end".
  if (!why.empty() && why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] - 'A' + 'a');
  return why;
}

namespace {

// Cuts at the first x of either case, so "800x600" gives 800 and 600. Both sides must lie within
// kMinSide and kMaxSide, ends included; width and height keep their old values when the text is
// refused.
std::string parseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  const auto w = cmdline::parseInt(text.substr(0, x));
  // Without an x there is no height to parse, and substr(x + 1) would wrap round to 0 and read the
  // width a second time; so "800" is refused instead of becoming a square.
  const auto h = x == std::string_view::npos ? std::nullopt : cmdline::parseInt(text.substr(x + 1));
  if (!w || !h || *w < kMinSide || *h < kMinSide || *w > kMaxSide || *h > kMaxSide) {
    return "bad size '" + std::string(text) + "' (WIDTHxHEIGHT, each " + std::to_string(kMinSide) +
           " to " + std::to_string(kMaxSide) + ")";
  }
  width = *w;
  height = *h;
  return "";
}

// The picture type comes from the output name alone; format is left as it was when the ending is
// not known.
std::string formatOf(const std::string& output, PictureFormat& format) {
  const std::optional<PictureFormat> f = pictureFormatOf(output);
  if (!f) return "unknown output type '" + output + "' (the name must end in .png, .svg or .pdf)";
  format = *f;
  return "";
}

// A word of the given choices into value, or what is wrong.
template <class E>
std::string choiceOf(std::string_view word, std::optional<E> (*fromWord)(std::string_view), const char* what,
                     const char* words, E& value) {
  // The table of words lives in fromWord, while the words argument serves only the message, so a
  // new choice has to be added to both.
  const std::optional<E> v = fromWord(word);
  if (!v) return "unknown " + std::string(what) + " '" + std::string(word) + "' (" + words + ")";
  value = *v;
  return "";
}

std::string parseLog(std::string_view word, APlotSettings& s) {
  // The whole word must match, which lets the two searches below look for single letters without
  // taking in something like "x2".
  if (word != "x" && word != "y" && word != "xy" && word != "yx")
    return "unknown logarithmic axes '" + std::string(word) + "' (x, y or xy)";
  // Axes add up over repeated options: "--log x --log y" makes both logarithmic, and no later
  // --log turns one back.
  s.x.logarithmic = s.x.logarithmic || word.find('x') != std::string_view::npos;
  s.y.logarithmic = s.y.logarithmic || word.find('y') != std::string_view::npos;
  return "";
}

// A fixed range on a logarithmic axis must lie above 0, as the Axis dialog says.
std::string logProblem(const AAxisRange& r, const char* axis) {
  // An axis without a fixed range passes, as its ends are not known yet. With a fixed one, 0:10 is
  // refused and 0.1:10 accepted.
  if (!r.fixed || !r.logarithmic || r.lo > 0.0) return "";
  return "the lower end of the " + std::string(axis) + " axis must be above 0 on a logarithmic scale";
}

}  // namespace

std::string parseRange(std::string_view text, std::string_view axis, AAxisRange& range, std::string& times) {
  std::string_view lo, hi;
  if (!splitRange(text, lo, hi))
    return "bad " + std::string(axis) + " range '" + std::string(text) +
           "' (LOW:HIGH, e.g. 0:10, or with times LOW..HIGH, e.g. 2024-01-05 13:00..2024-01-06)";
  // Worked on as a copy, so a refused range leaves the caller's axis unchanged.
  AAxisRange r = range;
  // The last range given counts: numbers typed after times must drop those times, or takeTimeRange
  // would later put them back over the numbers.
  times.clear();
  // One end that reads as a time is enough, but when both ends also read as numbers the range
  // stays one of numbers.
  if ((timeKindOf(lo) || timeKindOf(hi)) && (!parseNumber(lo) || !parseNumber(hi))) {
    // Times are taken once the files show that the axis is one of times.
    const timefield::ColumnKind kind = timeKindOf(lo).value_or(timeKindOf(hi).value_or(timefield::ColumnKind::time));
    // A trial only: it reports a bad range before any file is read, and the ends it puts in r are
    // dropped. The kind is taken from the lower end if that shows one, else from the upper.
    if (std::string why = fixedRangeProblem(axis, lo, hi, r, kind); !why.empty()) return asMessage(why);
    // Kept as typed, so that takeTimeRange can split it again and convert it for the kind the axis
    // turns out to have.
    times = std::string(text);
    return "";
  }
  if (std::string why = fixedRangeProblem(axis, lo, hi, r); !why.empty()) return asMessage(why);
  range.fixed = true;
  range.lo = r.lo;
  range.hi = r.hi;
  return "";
}

// Call this for both axes after reading, even when no times were given: the logarithmic check
// comes before the early return and applies to an axis without a range too.
std::string takeTimeRange(const std::string& times, std::string_view axis, timefield::ColumnKind kind,
                          AAxisRange& range) {
  if (range.logarithmic) {
    if (std::string why = logarithmicProblem(axis, kind); !why.empty()) return asMessage(why);
  }
  if (times.empty()) return "";
  std::string_view lo, hi;
  // The result needs no test, since parseRange stores only text that it has already split. Both
  // views point into times.
  splitRange(times, lo, hi);
  if (kind == timefield::ColumnKind::number) {
    return "the " + std::string(axis) + " axis shows numbers, not times: its range '" + times +
           "' must be two numbers";
  }
  AAxisRange r = range;
  if (std::string why = fixedRangeProblem(axis, lo, hi, r, kind); !why.empty()) return asMessage(why);
  range.fixed = true;
  range.lo = r.lo;
  range.hi = r.hi;
  return "";
}

// The first flag marks the options whose value the handler in parseOptions uses. That handler
// tells options apart by the long name, so a new row needs a branch there and an entry in
// usageText; nullptr means there is no short form.
constexpr cmdline::Option kOptions[] = {
    {"-h", "--help", false, true},       {"-V", "--version", false, true},
    {"-c", "--columns", true, false},    {"-s", "--size", true, false},
    {"-o", "--output", true, false},     {nullptr, "--pool-size", true, false},
    {"-l", "--legend", false, false},    {"-v", "--verbose", false, false},
    {nullptr, "--separator", true, false}, {nullptr, "--x-range", true, false},
    {nullptr, "--y-range", true, false},   {nullptr, "--log", true, false},
    {nullptr, "--ticks", false, false},    {nullptr, "--title", true, false},
    {nullptr, "--x-label", true, false},   {nullptr, "--y-label", true, false},
    {nullptr, "--style", true, false},     {nullptr, "--fit", true, false},
    {nullptr, "--theme", true, false},
    {"-x", "--x", true, false},
    {nullptr, "--time-format", true, false},
};

std::string parseOptions(const std::vector<std::string>& args, PlotOptions& o) {
  o = PlotOptions{};
  // PlotOptions itself starts with no columns, and run() unchecks every column before checking
  // those listed, so without this default nothing would be selected.
  o.columns = {1};  // as the program starts
  const std::string err = cmdline::walk(
      args, kOptions,
      [&o](const cmdline::Option& opt, const std::string& value) -> std::string {
        const std::string_view name = opt.longName;
        if (name == "--help") o.help = true;
        if (name == "--version") o.version = true;
        // A reference into o, so ranges, scales and texts from separate options gather in the same
        // settings.
        APlotSettings& s = o.settings;
        if (name == "--legend") s.legend = true;
        if (name == "--verbose") o.verbose = true;
        if (name == "--ticks") s.ticks = true;
        if (name == "--title") s.title = value;
        if (name == "--x-label") s.xLabel = value;
        if (name == "--y-label") s.yLabel = value;
        if (name == "--x-range") return parseRange(value, "horizontal", s.x, o.xTimes);
        if (name == "--y-range") return parseRange(value, "vertical", s.y, o.yTimes);
        if (name == "--log") return parseLog(value, s);
        if (name == "--style")
          return choiceOf(value, styleFromWord, "style", "sweeps, lines, points, lines-points or steps", s.style);
        if (name == "--fit") return choiceOf(value, fitFromWord, "fit", "every or drawn", s.fit);
        if (name == "--theme") return choiceOf(value, themeFromWord, "theme", "dark or light", s.theme);
        if (name == "--x") return cmdline::parseAbscissa(value, o.abscissa);
        if (name == "--columns") return cmdline::parseColumns(value, o.columns);
        if (name == "--size") return parseSize(value, o.width, o.height);
        if (name == "--pool-size") return cmdline::parsePoolSize(value, o.poolSize);
        if (name == "--separator") return cmdline::parseSeparator(value, o.separator);
        if (name == "--time-format") return cmdline::parseTimeFormat(value, o.timeFormat);
        if (name == "--output") {
          o.output = value;
          // Refused here to tell an empty name apart from a missing option, which the check after
          // the walk reports.
          if (value.empty()) return "the output name is empty";
        }
        // Switches and plain texts end here as accepted, and so would a row of kOptions that has
        // no branch above.
        return "";
      },
      [&o](const std::string& file) { o.files.push_back(file); });
  // Help and version need neither files nor an output, so they leave before the checks for those.
  if (!err.empty() || o.help || o.version) return err;
  // Checked after the walk because --log and --x-range may come in either order. A range of times
  // does not set fixed in parseRange, so its scale is judged in takeTimeRange.
  if (std::string why = logProblem(o.settings.x, "horizontal"); !why.empty()) return why;
  if (std::string why = logProblem(o.settings.y, "vertical"); !why.empty()) return why;
  if (o.output.empty()) return "no output file given (-o OUT.png, OUT.svg or OUT.pdf)";
  if (o.files.empty()) return "no data file given (see --help)";
  return formatOf(o.output, o.format);
}

// The defaults and limits in this text are written by hand and must follow the code: 800x600
// stands in PlotOptions, column 1 in parseOptions, and the exit statuses in run().
const char* usageText() {
  return "Usage: corvala-plot [OPTION]... -o OUT.{png,svg,pdf} FILE...\n"
         "Draws the data files into a picture the way Corvala's window draws them,\n"
         "without a display. The first FILE is read as Open reads it, every further\n"
         "one is imported as a further data set (at most 10 in all). A FILE of \"-\"\n"
         "is standard input. The type of the picture follows the output's name:\n"
         ".png, .svg or .pdf. A FILE ending in .gz is read through gzip.\n"
         "\n"
         "  -c, --columns LIST  global columns to draw, numbered as in the column\n"
         "                      dialog: 1 to 32767, e.g. 1,2,3 or 1-3 (default 1)\n"
         "  -s, --size WxH      size of the picture in pixels (default 800x600)\n"
         "  -l, --legend        a legend at the top right naming each series: the\n"
         "                      column's name from the file's heading line, or\n"
         "                      \"column N\"\n"
         "      --title TEXT    a title at the top of the plot\n"
         "      --x-label TEXT  a label along the horizontal axis\n"
         "      --y-label TEXT  a label along the vertical axis\n"
         "      --x-range A:B   show the horizontal axis from A to B (A below B); on\n"
         "                      an axis of times A and B may be times, best written\n"
         "                      A..B (2024-01-05 13:00..2024-01-06)\n"
         "      --y-range A:B   show the vertical axis from A to B\n"
         "      --log AXES      logarithmic axes: x, y or xy (powers of ten evenly\n"
         "                      spaced; values at or below 0 left out)\n"
         "      --ticks         tick marks with numbers along the bottom and left\n"
         "      --style STYLE   how each series is drawn: sweeps (the default: a\n"
         "                      step back in x starts a new sweep), lines (points\n"
         "                      joined in file order), points (a small mark each),\n"
         "                      lines-points, or steps\n"
         "      --fit WHICH     an axis without a range fits every column (every,\n"
         "                      the default) or only the columns drawn (drawn)\n"
         "      --theme THEME   dark (the default: the window's black) or light\n"
         "                      (a white page with dark colours, for paper)\n"
         "      --separator SEP how the fields of every file are separated: tab,\n"
         "                      comma, semicolon (a decimal comma is read too) or\n"
         "                      space (any run of spaces and tabs); by default\n"
         "                      the one that makes the first lines most alike in\n"
         "                      length and most often numbers (a file with tabs:\n"
         "                      comma for names ending in .csv, else tab)\n"
         "  -x, --x N|row       the abscissa: the file's column N (1 is the first),\n"
         "                      or row for the row number 1, 2, 3...; the other\n"
         "                      columns are the series, in order (default: the\n"
         "                      first column of numbers, or a log's time)\n"
         "  -v, --verbose       say on standard error how each file was read: the\n"
         "                      separator, columns of words skipped, the abscissa,\n"
         "                      rows, missing values (gaps)\n"
         "      --time-format F how dates and times are read: auto (the usual\n"
         "                      forms found by themselves: 2024-01-05T13:00:00Z,\n"
         "                      05.01.2024, Jan-1-1995, 13:45:02, 1974Q1 ...),\n"
         "                      none (read as numbers), day-first or month-first\n"
         "                      (dates such as 05/01/2024), unix, unix-ms,\n"
         "                      unix-us, unix-ns (the first column counts\n"
         "                      seconds ... since 1970) or a layout in strftime's\n"
         "                      notation such as \"%d.%m.%Y %H:%M\"\n"
         "  -o, --output OUT    the picture to write; it is replaced only once it\n"
         "                      has been written completely\n"
         "      --pool-size N   hold up to N values in all files together (default:\n"
         "                      as many as half the machine's memory holds)\n"
         "  -h, --help          show this text and exit\n"
         "  -V, --version       show the version and exit\n"
         "\n"
         "Exit status: 0 when the picture was written, 1 when a data file could not\n"
         "be read or the picture could not be written, 2 for a wrong command line.\n";
}
