/*
 * Sorts a command line that mixes the program's own options with Qt's. Two filters make the two
 * views of it: withoutSeriesStyle drops the series styles, which Qt would take for a widget style,
 * and withoutQtOptions drops what belongs to Qt. parseStartOptions knows only the options of
 * kOptions, so arguments that may hold Qt's have to pass withoutQtOptions first. Both filters ask
 * seriesStyleAt whose a "--style" is, so that they agree on it, and both copy "--" and all that
 * follows it untouched. They return new vectors and leave their input as it was.
 */
#include "app/startoptions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/language.h"
#include "plot/cmdline.h"

namespace {

// Qt's own options: those with a value, then the flags.
constexpr std::array<std::string_view, 23> kQtWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "display", "geometry", "style", "stylesheet", "title", "name",
    "fn", "font", "bg", "background", "fg", "foreground", "btn", "button", "visual"};
// Names in both lists stand without dashes, because withoutQtOptions strips the dashes and any
// "=value" before it looks them up. A name in the wrong list changes how many arguments are
// dropped: one listed with a value also takes the argument after it.
constexpr std::array<std::string_view, 7> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "sync", "testability", "qmljsdebugger"};

// Short name (nullptr for none), long name, then whether a value follows. parseStartOptions tells
// the options apart by the long name, so a new row needs a branch there too; without one the
// option is accepted and does nothing.
constexpr cmdline::Option kOptions[] = {
    {"-h", "--help", false, true},       {"-V", "--version", false, true},
    {"-c", "--columns", true, false},    {nullptr, "--pool-size", true, false},
    {nullptr, "--no-settings", false, false}, {nullptr, "--separator", true, false},
    {nullptr, "--follow", false, false}, {nullptr, "--style", true, false},
    {nullptr, "--fit", true, false},
    {nullptr, "--time-format", true, false},
    {"-x", "--x", true, false},
    {nullptr, "--last", true, false},     {nullptr, "--span", true, false},
};

// "--style lines" or "--style=lines": a series style, not Qt's widget style.
// How many arguments it takes from i on (0: none of ours).
std::size_t seriesStyleAt(const std::vector<std::string>& args, std::size_t i) {
  // The word decides whose option it is: "--style lines" gives 2, "--style=lines" gives 1, and
  // "--style fusion" or a "--style" at the very end gives 0. With a single dash, "-style lines"
  // gives 0 as well and is left to Qt.
  const std::string& a = args[i];
  if (a == "--style") return i + 1 < args.size() && styleFromWord(args[i + 1]) ? 2 : 0;
  if (a.starts_with("--style=")) return styleFromWord(std::string_view(a).substr(8)) ? 1 : 0;
  return 0;
}

}  // namespace

// The program's other options stay in the result; only series styles go. For example, "--style
// lines -style fusion a.dat" becomes "-style fusion a.dat".
std::vector<std::string> withoutSeriesStyle(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // After "--" a "--style" is a file name, so the rest is copied as it stands, with the "--"
    // itself, which whoever reads the result still needs to see.
    if (args[i] == "--") {
      kept.insert(kept.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (const std::size_t n = seriesStyleAt(args, i)) {
      // The loop's own ++i steps over the last of the n arguments, so only n - 1 are added here.
      i += n - 1;
      continue;
    }
    kept.push_back(args[i]);
  }
  return kept;
}

// Keeps the program's options, unknown options and file names in their order. "-platform xcb
// --follow a.dat" becomes "--follow a.dat".
std::vector<std::string> withoutQtOptions(const std::vector<std::string>& args) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {
      kept.insert(kept.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    // This has to come before the lookup below: "style" is also in kQtWithValue, so "--style
    // lines" would be dropped there as Qt's.
    if (const std::size_t n = seriesStyleAt(args, i)) {
      kept.insert(kept.end(), args.begin() + static_cast<std::ptrdiff_t>(i),
                  args.begin() + static_cast<std::ptrdiff_t>(i + n));
      i += n - 1;
      continue;
    }
    // Qt takes "-style x", "--style x" and "-style=x".
    std::string_view name = a;
    // Takes off one dash of two, so that both spellings go on as "-name". "name" is a view into
    // the argument; what is kept is always the whole argument "a".
    if (name.starts_with("--")) name.remove_prefix(1);
    // A lone "-", which stands for standard input, is too short to be an option and is kept with
    // the file names.
    if (name.size() < 2 || name[0] != '-') {
      kept.push_back(a);
      continue;
    }
    name.remove_prefix(1);
    const std::size_t eq = name.find('=');
    const bool joined = eq != std::string_view::npos;
    // With "-style=fusion" the name is "style" and the value sits in the same argument, so nothing
    // further is skipped.
    if (joined) name = name.substr(0, eq);
    const bool withValue = std::find(kQtWithValue.begin(), kQtWithValue.end(), name) != kQtWithValue.end();
    const bool flag = std::find(kQtFlags.begin(), kQtFlags.end(), name) != kQtFlags.end();
    // The next argument is skipped even if it starts with a dash: "-title --follow" loses both. A
    // Qt option that lacks its value at the end of the line is dropped alone.
    if (withValue && !joined && i + 1 < args.size()) {
      ++i;  // its value
    } else if (!withValue && !flag) {
      kept.push_back(a);
    }
  }
  return kept;
}

// The handler returns an empty string for an option it accepts and a message for a value it
// refuses. Options are written straight into "o", so after an error it may be partly filled.
std::string parseStartOptions(const std::vector<std::string>& args, AStartOptions& o) {
  // Starts from the defaults, so nothing of an earlier parse, such as its files, stays in "o".
  o = AStartOptions{};
  return cmdline::walk(
      args, kOptions,
      [&o](const cmdline::Option& opt, const std::string& value) -> std::string {
        // The long name is compared even when the short one was typed, since "-c" and "--columns"
        // share one row.
        const std::string_view name = opt.longName;
        if (name == "--help") o.help = true;
        if (name == "--version") o.version = true;
        if (name == "--no-settings") o.noSettings = true;
        if (name == "--follow") o.follow = true;
        if (name == "--columns") return cmdline::parseColumns(value, o.columns);
        if (name == "--pool-size") return cmdline::parsePoolSize(value, o.poolSize);
        if (name == "--separator") return cmdline::parseSeparator(value, o.separator);
        if (name == "--style") {
          // Only a word that seriesStyleAt also turns down can fail here; after withoutQtOptions
          // such a "--style" has already gone to Qt.
          o.style = styleFromWord(value);
          if (!o.style) return "unknown style '" + value + "' (sweeps, lines, points, lines-points or steps)";
        }
        if (name == "--fit") {
          o.fit = fitFromWord(value);
          if (!o.fit) return "unknown fit '" + value + "' (every or drawn)";
        }
        if (name == "--time-format") return cmdline::parseTimeFormat(value, o.timeFormat);
        if (name == "--x") return cmdline::parseAbscissa(value, o.abscissa);
        if (name == "--last") {
          std::int64_t n = 0;
          if (!parseRowCount(value, n)) return "bad row count '" + value + "' for --last (a whole number from 1)";
          // Shares o.rolling with --span and replaces it whole, so of the two the one handled
          // later wins. "--last 500" stores lastRows, 500 and a span of 0.0.
          o.rolling = {ARollingChoice::Kind::lastRows, n, 0.0};
        }
        if (name == "--span") {
          double span = 0.0;
          if (!parseSpan(value, span)) return "bad span '" + value + "' (a number, or one with s, m, h or d: 90s, 10m, 2h, 1d)";
          o.rolling = {ARollingChoice::Kind::lastSpan, 0, span};
        }
        return "";
      },
      [&o](const std::string& file) { o.files.push_back(file); });
}

// QT_TRANSLATE_NOOP only marks the text for translation and yields the English literal. The caller
// looks it up in the context "Corvala" by this exact text, so any edit here needs its translations
// renewed. The option list is written by hand and has to be kept in step with kOptions.
const char* startUsageText() {
  // Translated where it is printed.
  return QT_TRANSLATE_NOOP("Corvala", "Usage: corvala [OPTION]... [FILE]...\n"
         "Plots columns of tab-separated numbers in a window. The first FILE is\n"
         "opened as Files > Open opens it (it becomes the current file and is\n"
         "plotted at once); every further one is imported as a further data set.\n"
         "With no FILE the plot starts empty, the current file DORERE.DAT.\n"
         "A FILE of - is standard input, plotted as its lines arrive.\n"
         "\n"
         "  -c, --columns LIST  columns drawn at start, numbered as in the column\n"
         "                      dialog: 1 to 32767, e.g. 1,2,3 or 1-3 (default 1)\n"
         "      --pool-size N   hold up to N values in all data sets together\n"
         "                      (default: as many as half the machine's memory holds)\n"
         "      --no-settings   start without the remembered settings, and\n"
         "                      remember nothing of this run\n"
         "      --separator SEP read the files named here, dropped or chosen\n"
         "                      from Recent with tab, comma, semicolon (decimal\n"
         "                      comma read too) or space (runs of spaces and\n"
         "                      tabs); by default comma for .csv, else tab; the\n"
         "                      Open and Import dialogs offer it first\n"
         "      --time-format F how dates and times are read: auto (the usual\n"
         "                      forms found by themselves: 2024-01-05T13:00:00Z,\n"
         "                      05.01.2024, Jan-1-1995, 13:45:02, 1974Q1 ...),\n"
         "                      none (read as numbers), day-first or month-first\n"
         "                      (dates such as 05/01/2024), unix, unix-ms,\n"
         "                      unix-us, unix-ns (the first column counts\n"
         "                      seconds ... since 1970) or a layout in strftime's\n"
         "                      notation such as \"%d.%m.%Y %H:%M\"\n"
         "  -x, --x N|row       the abscissa of the files read: the file's column\n"
         "                      N (1 is the first), or row for the row number\n"
         "                      1, 2, 3...; the other columns are the series in\n"
         "                      order (default: the first column of numbers, or\n"
         "                      a log's time); Set > Columns chooses it per file\n"
         "      --follow        follow the last FILE (with none, the current\n"
         "                      file) as Set > Follow does: lines appended to\n"
         "                      it are read and plotted as they come; a named\n"
         "                      pipe is read writer after writer\n"
         "      --style STYLE   draw every series as sweeps (a step back in x\n"
         "                      starts a new sweep), lines (in file order),\n"
         "                      points, lines-points or steps, as Set > Style\n"
         "                      does (default: the style last chosen)\n"
         "      --fit WHICH     an axis with the data's own range fits every\n"
         "                      column (every) or only the columns drawn\n"
         "                      (drawn), as Set > Axis does (default: the\n"
         "                      choice last made)\n"
         "      --last N        hold only the newest N rows of what is followed\n"
         "                      (and of standard input): the plot scrolls with them\n"
         "      --span D        hold only the rows within D of the newest one's\n"
         "                      abscissa: 90s, 10m, 2h, 1d (seconds for times) or\n"
         "                      a number of the abscissa's units\n"
         "  -h, --help          show this text and exit\n"
         "  -V, --version       show the version and exit\n"
         "\n"
         "Qt's own options (-platform, -display, -style, ...) are taken as well;\n"
         "--style followed by a series style is Corvala's, any other Qt's; after\n"
         "-- every argument is a FILE.\n"
         "Exit status: 0 once the window has been closed, 1 when no display could be\n"
         "opened, 2 for a wrong command line.\n");
}
