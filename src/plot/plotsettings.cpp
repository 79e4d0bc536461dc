#include "plot/plotsettings.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Parses the whole of text.
enum class Parse { ok, empty, notNumber, outOfRange };

Parse parse(std::string_view text, double& v) {
  std::string_view s = trimmed(text);
  if (s.empty()) return Parse::empty;
  // from_chars takes no plus sign; a person may type one.
  if (s.front() == '+' && s.size() > 1 && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
  if (ptr != end) return Parse::notNumber;
  if (ec == std::errc::result_out_of_range) return Parse::outOfRange;
  if (ec != std::errc{}) return Parse::notNumber;
  return Parse::ok;
}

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

}  // namespace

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

std::string fixedRangeProblem(std::string_view axis, std::string_view loText, std::string_view hiText,
                              AAxisRange& range) {
  double lo = 0.0, hi = 0.0;
  const Parse pl = parse(loText, lo);
  if (std::string why = problemWith(pl, lo, "lower", axis, loText); !why.empty()) return why;
  const Parse ph = parse(hiText, hi);
  if (std::string why = problemWith(ph, hi, "upper", axis, hiText); !why.empty()) return why;
  if (!(lo < hi))
    return "The lower end of the " + std::string(axis) + " axis must be below its upper end.";
  if (!std::isfinite(hi - lo)) return "The range of the " + std::string(axis) + " axis is too wide.";
  range.fixed = true;
  range.lo = lo;
  range.hi = hi;
  return {};
}
