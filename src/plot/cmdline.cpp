/*
 * Splits command-line arguments into options and files, and turns option values into numbers,
 * column lists and choices. walk() matches each option against the caller's table and hands it to
 * a callback. The parsers return an empty string or a one-line error, the same convention walk()
 * expects, so a callback can pass their result straight on.
 */
#include "plot/cmdline.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "plot/plotstore.h"

namespace cmdline {
namespace {

// from_chars skips no white space and takes no plus sign; the end check refuses "12x", and a
// number too large for T comes back as nullopt.
template <class T>
std::optional<T> parseNumber(std::string_view s) {
  T v = 0;
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, v);
  if (s.empty() || r.ec != std::errc{} || r.ptr != end) return std::nullopt;
  return v;
}

}  // namespace

std::optional<int> parseInt(std::string_view text) { return parseNumber<int>(text); }

std::string walk(const std::vector<std::string>& args, std::span<const Option> options,
                 const std::function<std::string(const Option&, const std::string&)>& option,
                 const std::function<void(const std::string&)>& file) {
  bool optionsDone = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsDone || a.size() < 2 || a[0] != '-') {
      file(a);
      continue;
    }
    if (a == "--") {
      optionsDone = true;
      continue;
    }
    // "-c1,2" splits into "-c" and "1,2", "--columns=1,2" at its first equals sign; value stays
    // unset when nothing is attached.
    std::string name = a;
    std::optional<std::string> value;
    if (a.rfind("--", 0) == 0) {
      const std::size_t eq = a.find('=');
      if (eq != std::string::npos) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
      }
    } else if (a.size() > 2) {
      name = a.substr(0, 2);
      value = a.substr(2);
    }
    const auto known = std::find_if(options.begin(), options.end(), [&](const Option& o) {
      return (o.shortName && name == o.shortName) || (o.longName && name == o.longName);
    });
    // An attached value on an option that takes none is refused too, so short flags cannot be
    // bundled as in "-ab".
    if (known == options.end() || (value && !known->takesValue)) return "unknown option '" + a + "' (see --help)";
    if (known->takesValue && !value) {
      if (i + 1 >= args.size()) return "option '" + name + "' needs a value (see --help)";
      // The next argument is taken as it stands, even if it starts with a dash, and the loop then
      // passes over it.
      value = args[++i];
    }
    std::string err = option(*known, value.value_or(""));
    if (!err.empty() || known->endsWalk) return err;
  }
  return "";
}

std::string parseColumns(std::string_view list, std::vector<int>& columns) {
  columns.clear();
  const std::string bad = "bad column list '" + std::string(list) + "' (columns are 1 to 32767, e.g. 1,2 or 1-4)";
  if (list.empty()) return bad;
  std::vector<bool> taken(kLastColumn + 1);  // a long range stays quick
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    // Searched from the second character, so the sign in "-3" is no range dash: it parses as a
    // negative number and is refused below.
    const std::size_t dash = item.find('-', 1);
    const auto lo = parseInt(item.substr(0, dash));
    const auto hi = dash == std::string_view::npos ? lo : parseInt(item.substr(dash + 1));
    // Checked before the loop, which keeps every index within taken.
    if (!lo || !hi || *lo < kFirstColumn || *hi > kLastColumn || *lo > *hi) return bad;
    for (int c = *lo; c <= *hi; ++c) {
      // Order of first mention is kept: "3,1-4" gives 3, 1, 2, 4.
      if (!taken[static_cast<std::size_t>(c)]) columns.push_back(c);
      taken[static_cast<std::size_t>(c)] = true;
    }
    if (comma == std::string_view::npos) break;
    // After a trailing comma the list is empty, and the next round refuses the empty item.
    list.remove_prefix(comma + 1);
  }
  return "";
}

std::string parsePoolSize(std::string_view text, std::int64_t& values) {
  const std::int64_t most = APlotStore::maxPoolSize();
  const auto n = parseNumber<std::int64_t>(text);
  // A string of digits too long for 64 bits leaves n empty; this tells it from a malformed number,
  // so it is reported as too large.
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits && (!n || *n > most)) {
    return "pool size '" + std::string(text) + "' is more than this machine can hold (at most " +
           std::to_string(most) + " values)";
  }
  if (!n || *n < 1) {
    return "bad pool size '" + std::string(text) + "' (a number of values, 1 to " + std::to_string(most) + ")";
  }
  values = *n;
  return "";
}

std::string parseTimeFormat(std::string_view word, timefield::Choice& choice) {
  if (timefield::choiceFromWord(word, choice)) return "";
  return "bad time format '" + std::string(word) +
         "' (auto, none, day-first, month-first, unix, unix-ms, unix-us, unix-ns or a layout such as %d.%m.%Y)";
}

// --x N (a column of the file, from 1) or --x row (the row number).
std::string parseAbscissa(std::string_view text, int& abscissa) {
  if (text == "row") {
    abscissa = datafile::RowShape::kRowNumber;
    return "";
  }
  const auto n = parseInt(text);
  // A typed 0 or -1 is refused, so the special values of RowShape::x cannot be entered as numbers.
  if (!n || *n < 1 || *n > 1000000) return "bad abscissa '" + std::string(text) + "' (a column of the file from 1, or row)";
  abscissa = *n;
  return "";
}

std::string parseSeparator(std::string_view word, datafile::Separator& separator) {
  if (datafile::separatorFromWord(word, separator)) return "";
  return "bad separator '" + std::string(word) + "' (tab, comma, semicolon or space)";
}

}  // namespace cmdline
