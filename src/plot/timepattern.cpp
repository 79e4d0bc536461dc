// Times in the layouts other than the usual forms: Unix counts, eight-digit
// dates and the user's own strftime-like patterns. Calls only the shared
// pieces of timeparts.h.
#include <charconv>
#include <cstring>
#include <system_error>

#include <fast_float/fast_float.h>

#include "plot/timeparts.h"

namespace timefield::detail {

// A number of seconds, milliseconds ... since 1970, rounded once.
bool readUnix(std::string_view s, int exponent, double& value) {
  // The limit of 64 leaves room in text for the three characters appended below.
  if (s.empty() || s.size() > 64) return false;
  char text[80];
  std::size_t n = 0;
  std::size_t i = 0;
  // from_chars accepts a leading minus but no plus, so the plus is left out of the copy.
  if (s[0] == '+') ++i;
  bool point = false, digit = false, scaled = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (isDigit(c)) digit = true;
    else if (c == '.' && !point) point = true;
    else if (c == '-' && n == 0) {}
    else if ((c == 'e' || c == 'E') && digit) scaled = true;
    else if ((c == '-' || c == '+') && scaled && (s[i - 1] == 'e' || s[i - 1] == 'E')) {}
    else return false;
    text[n++] = c;
  }
  if (!digit) return false;
  double v = 0.0;
  // Text with its own exponent cannot take a second one, so it is parsed as written and then
  // divided by 1000 for every three powers: 1.7e12 with exponent 3 becomes 1.7e9.
  if (scaled || exponent == 0) {
    const auto r = fast_float::from_chars(text, text + n, v);
    // The scan above lets 1e5e5 through; parsing stops at the second e, and the pointer test turns
    // it down.
    if (r.ec != std::errc() || r.ptr != text + n || !std::isfinite(v)) return false;
    for (int k = 0; k < exponent; k += 3) v /= 1000.0;
  } else {
    // Appending the scale to the digits lets one parse do all the rounding: 1700000000123 with
    // exponent 3 is read as 1700000000123e-3, giving 1700000000.123. The single character after
    // the minus limits exponent to 1 to 9 here.
    text[n++] = 'e';
    text[n++] = '-';
    text[n++] = static_cast<char>('0' + exponent);
    const auto r = fast_float::from_chars(text, text + n, v);
    if (r.ec != std::errc() || r.ptr != text + n || !std::isfinite(v)) return false;
  }
  value = v;
  return true;
}

bool readCompact(std::string_view s, double& value) {
  if (s.size() != 8 || !std::all_of(s.begin(), s.end(), isDigit)) return false;
  const auto num = [&](std::size_t at, std::size_t count) {
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  Parts p;
  // 20240315 splits into 2024, 3 and 15; validDate has the last word, so eight digits that form no
  // date fail.
  if (!validDate(num(0, 4), num(4, 2), num(6, 2), p.days)) return false;
  return compose(p, value);
}

// Up to most digits at s[i]; at least one.
bool takeNumber(std::string_view s, std::size_t& i, std::size_t most, std::int64_t& v) {
  const std::size_t from = i;
  v = 0;
  while (i < s.size() && i - from < most && isDigit(s[i])) v = v * 10 + (s[i++] - '0');
  return i > from;
}

bool takeWord(std::string_view s, std::size_t& i, std::string_view& w) {
  const std::size_t from = i;
  while (i < s.size() && isAlpha(s[i])) ++i;
  w = s.substr(from, i - from);
  return i > from;
}

// A layout in strftime's notation, walked beside the field.
bool readPattern(std::string_view s, std::string_view f, double& value) {
  // Fields the layout leaves out keep these values, so a time alone falls on 1 January 1970. yday
  // stays 0 unless %j sets it.
  std::int64_t y = 1970, mo = 1, d = 1, h = 0, mi = 0, sec = 0, yday = 0;
  int half = 0;  // 1 am, 2 pm
  bool unixSeconds = false;
  double unixValue = 0.0;
  Parts p;
  // One position in the field is shared by every level of walk, so a composite goes on where its
  // caller stopped.
  std::size_t i = 0;
  const auto blanks = [&] {
    while (i < s.size() && isBlank(s[i])) ++i;
  };
  // Composite directives, spelt out.
  const auto expand = [](char c) -> std::string_view {
    switch (c) {
      case 'T': return "%H:%M:%S";
      case 'D': return "%m/%d/%y";
      case 'F': return "%Y-%m-%d";
      case 'R': return "%H:%M";
      default: return {};
    }
  };
  // One level of composites is all strftime has.
  const auto walk = [&](std::string_view fmt, auto& self) -> bool {
    for (std::size_t k = 0; k < fmt.size(); ++k) {
      const char c = fmt[k];
      // A blank in the layout matches any run of blanks in the field, even none.
      if (isBlank(c)) {
        blanks();
        continue;
      }
      // Other characters must match exactly; a % that ends the layout counts as itself.
      if (c != '%' || k + 1 == fmt.size()) {
        if (i >= s.size() || s[i] != c) return false;
        ++i;
        continue;
      }
      const char dir = fmt[++k];
      std::int64_t v = 0;
      std::string_view w;
      switch (dir) {
        case 'Y': {
          bool negative = i < s.size() && s[i] == '-';
          if (negative) ++i;
          // The width limit is what separates unspaced fields: with %Y%m%d, 20240315 gives up four
          // digits, then two and two.
          if (!takeNumber(s, i, 4, v)) return false;
          y = negative ? -v : v;
          break;
        }
        case 'y':
          if (!takeNumber(s, i, 2, v)) return false;
          y = fullYear(v, 2);
          break;
        case 'm':
          if (!takeNumber(s, i, 2, mo)) return false;
          break;
        case 'e':
          blanks();
          [[fallthrough]];
        case 'd':
          if (!takeNumber(s, i, 2, d)) return false;
          break;
        case 'j':
          if (!takeNumber(s, i, 3, yday) || yday < 1 || yday > 366) return false;
          break;
        case 'H':
        case 'I':
          if (!takeNumber(s, i, 2, h)) return false;
          break;
        case 'M':
          if (!takeNumber(s, i, 2, mi)) return false;
          break;
        case 'S':
          if (!takeNumber(s, i, 2, sec)) return false;
          // The fraction is kept as a pointer into the field and a length, not as a number. A
          // separator without a digit after it is left for the layout to match.
          if (i + 1 < s.size() && (s[i] == '.' || s[i] == ',') && isDigit(s[i + 1])) {
            const std::size_t from = ++i;
            while (i < s.size() && isDigit(s[i])) ++i;
            p.fraction = s.data() + from;
            p.fractionDigits = i - from;
          }
          break;
        case 'f': {
          const std::size_t from = i;
          while (i < s.size() && isDigit(s[i])) ++i;
          if (i == from) return false;
          p.fraction = s.data() + from;
          p.fractionDigits = i - from;
          break;
        }
        case 'p':
          if (!takeWord(s, i, w)) return false;
          if (equalNoCase(w, "am")) half = 1;
          else if (equalNoCase(w, "pm")) half = 2;
          else return false;
          break;
        case 'b':
        case 'B':
        case 'h':
          if (!takeWord(s, i, w) || (mo = monthOf(w)) == 0) return false;
          break;
        case 'a':
        case 'A':
          if (!takeWord(s, i, w) || !isWeekday(w)) return false;
          break;
        case 'Z':
          if (!takeWord(s, i, w) || !(equalNoCase(w, "utc") || equalNoCase(w, "gmt") || equalNoCase(w, "z")))
            return false;
          break;
        case 'z': {
          if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
            ++i;
            break;
          }
          if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
          const int sign = s[i++] == '-' ? -1 : 1;
          std::int64_t oh = 0, om = 0;
          if (!takeNumber(s, i, 2, oh)) return false;
          if (i < s.size() && s[i] == ':') ++i;
          // The minutes may be missing, so the result is ignored: takeNumber leaves om at 0. With
          // +0530 the offset becomes 5 * 3600 + 30 * 60 = 19800 seconds.
          takeNumber(s, i, 2, om);
          if (oh > 23 || om > 59) return false;
          p.offset = sign * (oh * 3600 + om * 60);
          break;
        }
        case 's': {
          std::size_t from = i;
          if (i < s.size() && s[i] == '-') ++i;
          while (i < s.size() && (isDigit(s[i]) || s[i] == '.')) ++i;
          if (!readUnix(s.substr(from, i - from), 0, unixValue)) return false;
          unixSeconds = true;
          break;
        }
        case 'n':
        case 't':
          blanks();
          break;
        case '%':
          if (i >= s.size() || s[i] != '%') return false;
          ++i;
          break;
        default: {
          // Unknown directives expand to nothing and fail. The composites hold no composites
          // themselves, so this goes one level deep.
          const std::string_view inner = expand(dir);
          if (inner.empty() || !self(inner, self)) return false;
        }
      }
    }
    return true;
  };
  if (!walk(f, walk) || i != s.size()) return false;
  // A Unix count fixes the moment alone; other fields, a zone offset included, are read but not
  // used.
  if (unixSeconds) {
    value = unixValue;
    return true;
  }
  if (half != 0) {
    if (h < 1 || h > 12) return false;
    // 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
    h = h % 12 + (half == 2 ? 12 : 0);
  }
  if (!validTime(h, mi, sec, p.seconds)) return false;
  if (yday != 0) {
    if (!validDate(static_cast<int>(y), 1, 1, p.days)) return false;
    std::int64_t end = 0;
    validDate(static_cast<int>(y) + 1, 1, 1, end);
    // end is 1 January of the next year, so day 366 passes in 2024 and fails in 2023, where it
    // would land on end.
    if (p.days + yday - 1 >= end) return false;
    p.days += yday - 1;
  } else if (!validDate(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(d), p.days)) {
    return false;
  }
  return compose(p, value);
}

// Whether a strftime layout writes a date (else it is a time of day alone).
bool patternHasDate(std::string_view f) {
  for (std::size_t k = 0; k + 1 < f.size(); ++k) {
    if (f[k] != '%') continue;
    // Stepping past the directive keeps %%Y from counting as a year: its Y is plain text.
    const char d = f[++k];
    if (std::strchr("YymdebBhjsDF", d)) return true;
  }
  return false;
}

bool namesADate(std::string_view name) {
  name = trim(name);
  while (!name.empty() && name.front() == '#') name.remove_prefix(1);
  name = trim(name);
  for (const std::string_view w : {"date", "day", "time", "timestamp"}) {
    if (equalNoCase(name, w)) return true;
  }
  return false;
}

}  // namespace timefield::detail
