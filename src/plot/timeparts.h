// The pieces the readers of times share: character classes, English names,
// a time's parts and their checks. Only the time field's own files include it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace timefield::detail {

inline constexpr std::size_t kLongest = 400;  // a longer field is no time
inline constexpr std::int64_t kDay = 86400;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n'; }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

inline bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// 1 + the index of the name w is the first three letters or more of; 0 for none.
template <std::size_t N>
inline int nameIn(std::string_view w, const std::string_view (&names)[N]) {
  if (w.size() < 3) return 0;
  for (std::size_t k = 0; k < N; ++k) {
    const std::string_view n = names[k];
    if (w.size() > n.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < w.size() && same; ++i) same = lower(w[i]) == n[i];
    if (same) return static_cast<int>(k) + 1;
  }
  return 0;
}

// 1..12 for an English month's name ("Sept" too).
inline int monthOf(std::string_view w) {
  static constexpr std::string_view kNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                                "july",    "august",   "september", "october", "november", "december"};
  return nameIn(w, kNames);
}

inline bool isWeekday(std::string_view w) {
  static constexpr std::string_view kNames[] = {"monday", "tuesday",  "wednesday", "thursday",
                                                "friday", "saturday", "sunday"};
  return nameIn(w, kNames) != 0;
}

inline int fullYear(std::int64_t y, std::size_t digits) {
  if (digits == 2) return static_cast<int>(y < 69 ? 2000 + y : 1900 + y);
  return static_cast<int>(y);
}

// The pieces of a time once read: a date (days from 1970), seconds of the
// day, the digits of a fraction and an offset to take away.
struct Parts {
  std::int64_t days = 0;
  std::int64_t seconds = 0;
  const char* fraction = nullptr;
  std::size_t fractionDigits = 0;
  std::int64_t offset = 0;
};

inline bool validDate(int y, int m, int d, std::int64_t& days) {
  if (y < -32767 || y > 32767 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                        std::chrono::day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return false;
  days = std::chrono::sys_days{ymd}.time_since_epoch().count();
  return true;
}

// The seconds of a time of day; a leap second and 24:00:00 run on into
// the next minute and day.
inline bool validTime(std::int64_t h, std::int64_t m, std::int64_t s, std::int64_t& out) {
  if (h > 24 || m > 59 || s > 60) return false;
  if (h == 24 && (m != 0 || s != 0)) return false;
  out = h * 3600 + m * 60 + s;
  return true;
}

// The time of the parts, rounded once from the exact decimal they write.
bool compose(const Parts& p, double& out);

// The layouts other than the usual forms (timepattern.cpp).
bool readUnix(std::string_view s, int exponent, double& value);
bool readCompact(std::string_view s, double& value);
bool readPattern(std::string_view s, std::string_view f, double& value);
bool patternHasDate(std::string_view f);
bool namesADate(std::string_view name);

}  // namespace timefield::detail
