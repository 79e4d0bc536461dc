/*
 * Turns text typed for axis ranges and option words into values, and turns values back into text.
 * Number input passes through one parser, which tells empty, malformed and out-of-range text apart
 * so that the range checks can word a sentence for the user. Text for an axis of times goes to the
 * timefield parser first and falls back to a plain number of seconds. The range checks signal
 * success with an empty string and write the caller's range only then. Nothing here keeps state
 * between calls; the word tables are constant.
 */
#include "plot/plotsettings.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <tuple>
#include <utility>

namespace {

// Line breaks are not blanks here, so a number followed by one does not parse.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's characters and lives no longer than they do.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Parses the whole of text.
enum class Parse { ok, empty, notNumber, outOfRange };

// Leaves v as it was when the text is empty or out of range. One leading plus is dropped unless
// another sign follows: "+5" reads as 5, while "+-5" keeps its plus and is refused.
Parse parse(std::string_view text, double& v) {
  std::string_view s = trimmed(text);
  if (s.empty()) return Parse::empty;
  // from_chars takes no plus sign; a person may type one.
  if (s.front() == '+' && s.size() > 1 && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
  // Checked before the range error, so "1e999x" counts as not a number, while "1e999" alone is out
  // of range.
  if (ptr != end) return Parse::notNumber;
  if (ec == std::errc::result_out_of_range) return Parse::outOfRange;
  if (ec != std::errc{}) return Parse::notNumber;
  return Parse::ok;
}

// Returns an empty string when the end is usable. v matters only for Parse::ok: from_chars also
// accepts "inf" and "nan", so finiteness is tested here rather than in parse.
std::string problemWith(Parse p, double v, std::string_view which, std::string_view axis,
                        std::string_view text) {
  const std::string end = std::string(which) + " end of the " + std::string(axis) + " axis";
  switch (p) {
    case Parse::empty:
      return "Type a number for the " + end + ".";
    case Parse::notNumber:
      if (trimmed(text).find(',') != std::string_view::npos)
        return "The " + end + " is not a number (use a point, not a comma, before the decimals).";
      return "The " + end + " is not a number.";
    case Parse::outOfRange:
      return "The " + end + " is outside the numbers Corvala can use.";
    case Parse::ok:
      if (!std::isfinite(v)) return "The " + end + " must be a finite number.";
      return {};
  }
  return {};
}

// The match is exact: case counts and blanks are not trimmed.
template <class E, std::size_t N>
std::optional<E> fromWord(const std::pair<E, std::string_view> (&words)[N], std::string_view word) {
  for (const auto& [value, text] : words)
    if (text == word) return value;
  return std::nullopt;
}

template <class E, std::size_t N>
std::string_view toWord(const std::pair<E, std::string_view> (&words)[N], E value) {
  for (const auto& [v, text] : words)
    if (v == value) return text;
  // A value missing from the table gets the first word, so the order of each table matters.
  return words[0].second;
}

// The first entry of each of these tables is also the default in APlotSettings; keep it first,
// since toWord falls back to it.
constexpr std::pair<ASeriesStyle, std::string_view> kStyleWords[] = {
    {ASeriesStyle::sweeps, "sweeps"}, {ASeriesStyle::lines, "lines"}, {ASeriesStyle::points, "points"},
    {ASeriesStyle::linesAndPoints, "lines-points"}, {ASeriesStyle::steps, "steps"}};
constexpr std::pair<ARangeFit, std::string_view> kFitWords[] = {{ARangeFit::every, "every"},
                                                                {ARangeFit::drawn, "drawn"}};
constexpr std::pair<ATheme, std::string_view> kThemeWords[] = {{ATheme::dark, "dark"}, {ATheme::light, "light"}};

}  // namespace

std::string_view styleWord(ASeriesStyle style) { return toWord(kStyleWords, style); }
std::optional<ASeriesStyle> styleFromWord(std::string_view word) { return fromWord(kStyleWords, word); }
std::string_view fitWord(ARangeFit fit) { return toWord(kFitWords, fit); }
std::optional<ARangeFit> fitFromWord(std::string_view word) { return fromWord(kFitWords, word); }
std::string_view themeWord(ATheme theme) { return toWord(kThemeWords, theme); }
std::optional<ATheme> themeFromWord(std::string_view word) { return fromWord(kThemeWords, word); }

// The result may be infinite or NaN, since "inf" and "nan" parse; a caller that needs a finite
// value must test for it.
std::optional<double> parseNumber(std::string_view text) {
  double v = 0.0;
  if (parse(text, v) != Parse::ok) return std::nullopt;
  return v;
}

std::string formatNumber(double v) {
  char digits[64];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  return ec == std::errc{} ? std::string(digits, end) : std::string();
}

// Reports the first problem found, lower end before upper. range.logarithmic is left as the caller
// had it.
std::string fixedRangeProblem(std::string_view axis, std::string_view loText, std::string_view hiText,
                              AAxisRange& range) {
  double lo = 0.0, hi = 0.0;
  const Parse pl = parse(loText, lo);
  if (std::string why = problemWith(pl, lo, "lower", axis, loText); !why.empty()) return why;
  const Parse ph = parse(hiText, hi);
  if (std::string why = problemWith(ph, hi, "upper", axis, hiText); !why.empty()) return why;
  // Written as a negation so that equal ends are refused too.
  if (!(lo < hi))
    return "The lower end of the " + std::string(axis) + " axis must be below its upper end.";
  // Two finite ends can still lie too far apart: -1e308 and 1e308 differ by 2e308, which overflows
  // to infinity.
  if (!std::isfinite(hi - lo)) return "The range of the " + std::string(axis) + " axis is too wide.";
  range.fixed = true;
  range.lo = lo;
  range.hi = hi;
  return {};
}

// Text that reads both as a time and as a number is taken as a time.
std::optional<double> parseTimeText(std::string_view text, timefield::ColumnKind kind) {
  if (kind == timefield::ColumnKind::number) return parseNumber(text);
  const timefield::Layout layout{kind == timefield::ColumnKind::clock ? timefield::Form::clock
                                                                     : timefield::Form::calendar,
                                 timefield::Order::unknown, 1, {}};
  double v = 0.0;
  if (timefield::parse(text, layout, v)) return v;
  return parseNumber(text);
}

std::string fixedRangeProblem(std::string_view axis, std::string_view loText, std::string_view hiText,
                              AAxisRange& range, timefield::ColumnKind kind) {
  if (kind == timefield::ColumnKind::number) return fixedRangeProblem(axis, loText, hiText, range);
  const std::optional<double> lo = parseTimeText(loText, kind);
  const std::optional<double> hi = parseTimeText(hiText, kind);
  const char* example = kind == timefield::ColumnKind::clock ? "13:45" : "2024-01-05 13:00";
  // Both ends are parsed already; the loop only picks the message, lower end first. It returns on
  // a missing value, which is what allows the dereferences after it.
  for (const auto& [value, text, which] : {std::tuple{lo, loText, "lower"}, std::tuple{hi, hiText, "upper"}}) {
    const std::string end = std::string(which) + " end of the " + std::string(axis) + " axis";
    if (trimmed(text).empty()) return "Type a time for the " + end + ", such as " + example + ".";
    if (!value || !std::isfinite(*value)) return "The " + end + " is not a time (such as " + example + ").";
  }
  if (!(*lo < *hi)) return "The lower end of the " + std::string(axis) + " axis must be before its upper end.";
  range.fixed = true;
  range.lo = *lo;
  range.hi = *hi;
  return {};
}

// Tries steps from a day down to a microsecond and keeps the first that v is a whole multiple of,
// within a millionth of that step. 1704459600 is no whole number of days but is a whole number of
// minutes, so the step is 60; 90 fits neither and gets 1. If none fits, 1e-9 stays.
std::string formatAxisEnd(double v, timefield::ColumnKind kind) {
  if (kind == timefield::ColumnKind::number) return formatNumber(v);
  // As precise as the value is round: days, minutes, seconds, their parts.
  double resolution = 1e-9;
  for (const double r : {86400.0, 60.0, 1.0, 0.1, 0.01, 0.001, 1e-6}) {
    if (std::fabs(v / r - std::round(v / r)) < 1e-6) {
      resolution = r;
      break;
    }
  }
  // Midnight, 0, is a whole number of days, but a time of day is shown at least to the minute.
  if (kind == timefield::ColumnKind::clock) resolution = std::min(resolution, 60.0);
  const std::string text = timefield::formatReadable(v, kind, resolution);
  return text.empty() ? formatNumber(v) : text;
}

// The calendar form is tried before the clock form, so it wins if a text fits both.
std::optional<timefield::ColumnKind> timeKindOf(std::string_view text) {
  double v = 0.0;
  for (const auto kind : {timefield::ColumnKind::time, timefield::ColumnKind::clock}) {
    const timefield::Layout layout{kind == timefield::ColumnKind::clock ? timefield::Form::clock
                                                                       : timefield::Form::calendar,
                                   timefield::Order::unknown, 1, {}};
    if (timefield::parse(text, layout, v)) return kind;
  }
  return std::nullopt;
}

// Does not check the ends around ".."; "1...5" splits at the first pair of dots into "1" and ".5".
// lo and hi are untouched when the result is false.
bool splitRange(std::string_view text, std::string_view& lo, std::string_view& hi) {
  if (const std::size_t dots = text.find(".."); dots != std::string_view::npos) {
    lo = text.substr(0, dots);
    hi = text.substr(dots + 2);
    return true;
  }
  // Times hold colons of their own: the colon is the one with numbers or
  // times of one kind on both sides.
  std::size_t colons = 0, fits = 0, at = std::string_view::npos, only = std::string_view::npos;
  for (std::size_t i = text.find(':'); i != std::string_view::npos; i = text.find(':', i + 1)) {
    ++colons;
    only = i;
    const std::string_view a = text.substr(0, i), b = text.substr(i + 1);
    const bool numbers = parseNumber(a) && parseNumber(b);
    const std::optional<timefield::ColumnKind> ka = timeKindOf(a), kb = timeKindOf(b);
    // Testing ka first matters: two empty optionals compare equal, and text that is no time on
    // either side would otherwise fit.
    if (numbers || (ka && ka == kb)) {
      ++fits;
      at = i;
    }
  }
  // With one colon its ends are what was meant, right or wrong.
  if (fits != 1 && colons == 1) at = only;
  // Several fitting colons are ambiguous; several colons of which none fits leave at unset.
  if (fits > 1 || at == std::string_view::npos) return false;
  lo = text.substr(0, at);
  hi = text.substr(at + 1);
  return true;
}

// Numbers contain no colon, so one can separate them; times may, so they use "..", which
// splitRange looks for first.
std::string rangeArgument(const AAxisRange& r, timefield::ColumnKind kind) {
  const std::string numbers = formatNumber(r.lo) + ":" + formatNumber(r.hi);
  if (kind == timefield::ColumnKind::number) return numbers;
  const std::string lo = timefield::formatIso(r.lo, kind), hi = timefield::formatIso(r.hi, kind);
  // Only times that read back as the very same seconds; else the seconds.
  if (parseTimeText(lo, kind) != r.lo || parseTimeText(hi, kind) != r.hi) return numbers;
  return lo + ".." + hi;
}

std::string logarithmicProblem(std::string_view axis, timefield::ColumnKind kind) {
  if (kind == timefield::ColumnKind::number) return {};
  return "The " + std::string(axis) + " axis shows times: it cannot have a logarithmic scale.";
}
