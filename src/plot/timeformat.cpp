// Times written out: the calendar of a time and its ISO and readable texts
// (Save, the readout, the heading and the axis dialog).
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "plot/timefield.h"
#include "plot/timeparts.h"

namespace timefield {
using detail::kDay;
using detail::kLongest;

// Negative before 1970. The date is not checked here, so the caller must pass one that exists.
std::int64_t daysFromCivil(int year, unsigned month, unsigned day) {
  return std::chrono::sys_days{std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                                           std::chrono::day{day}}}
      .time_since_epoch()
      .count();
}

bool civilOf(double seconds, Civil& out) {
  // Years -32767..32767: about 1.1e12 seconds either way.
  if (!std::isfinite(seconds) || std::fabs(seconds) > 1.0e12) return false;
  // Rounded down, not towards zero, which keeps the fraction from going negative: -0.25 gives
  // whole -1 and fraction 0.75.
  const double whole = std::floor(seconds);
  const auto isec = static_cast<std::int64_t>(whole);
  std::int64_t days = isec / kDay, sod = isec % kDay;
  // Integer division truncates towards zero, so -1 gives day 0 and remainder -1. The correction
  // makes it day -1 and second 86399, which is 1969-12-31 23:59:59.
  if (sod < 0) {
    sod += kDay;
    --days;
  }
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
  out.year = static_cast<int>(ymd.year());
  if (out.year < -32767 || out.year > 32767) return false;
  out.month = static_cast<unsigned>(ymd.month());
  out.day = static_cast<unsigned>(ymd.day());
  out.hour = static_cast<int>(sod / 3600);
  out.minute = static_cast<int>(sod / 60 % 60);
  out.second = static_cast<int>(sod % 60);
  out.fraction = seconds - whole;
  return true;
}

namespace {

// Writes the last two digits of a value that is not negative and returns the new end. Like the
// other put functions it checks no bounds; the caller's buffer must have room.
char* put2(char* w, int v) {
  *w++ = static_cast<char>('0' + v / 10 % 10);
  *w++ = static_cast<char>('0' + v % 10);
  return w;
}

// Writes exactly four digits of the year, so callers first make sure it is within 0..9999.
char* putDate(char* w, const Civil& c) {
  const int y = c.year;
  *w++ = static_cast<char>('0' + y / 1000 % 10);
  *w++ = static_cast<char>('0' + y / 100 % 10);
  w = put2(w, y % 100);
  *w++ = '-';
  w = put2(w, static_cast<int>(c.month));
  *w++ = '-';
  return put2(w, static_cast<int>(c.day));
}

// sod must not be negative but may go past a day: 86400 is written 24:00:00, and hours from 100 up
// are written in full.
char* putClock(char* w, std::int64_t sod, bool seconds) {
  const std::int64_t h = sod / 3600;
  if (h >= 100) w = std::to_chars(w, w + 20, h).ptr;
  else w = put2(w, static_cast<int>(h));
  *w++ = ':';
  w = put2(w, static_cast<int>(sod / 60 % 60));
  if (seconds) {
    *w++ = ':';
    w = put2(w, static_cast<int>(sod % 60));
  }
  return w;
}

}  // namespace

// Works on the decimal digits rather than on the double, so the fraction is written exactly as the
// shortest text has it and no rounding creeps in.
std::string formatIso(double seconds, ColumnKind kind) {
  if (!std::isfinite(seconds)) return {};
  // The shortest decimal that reads back as this double, split into its
  // whole seconds (rounded down) and the digits of what is left.
  char text[kLongest];
  const auto r = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed);
  if (r.ec != std::errc()) return {};
  std::string_view all(text, static_cast<std::size_t>(r.ptr - text));
  const bool negative = all.front() == '-';
  if (negative) all.remove_prefix(1);
  const std::size_t dot = std::min(all.find('.'), all.size());
  std::string_view intDigits = all.substr(0, dot);
  char fraction[kLongest];
  std::size_t digits = dot < all.size() ? all.size() - dot - 1 : 0;
  // Without a point, dot is the size of the text; the min keeps the start within it and zero
  // digits are copied.
  std::memcpy(fraction, all.data() + std::min(dot + 1, all.size()), digits);
  while (digits > 0 && fraction[digits - 1] == '0') --digits;
  // Keeps the integer part well within 64 bits before it is converted.
  if (intDigits.size() > 15) return {};
  std::int64_t whole = 0;
  std::from_chars(intDigits.data(), intDigits.data() + intDigits.size(), whole);
  if (negative) {
    whole = -whole;
    if (digits > 0) {
      --whole;
      // The text is sign and magnitude, while the calendar needs seconds rounded down. -1.75
      // becomes whole -2 with the digits 25, the reverse of what compose does. Trailing zeros are
      // already gone, so the last digit takes the added one without a carry.
      for (std::size_t i = 0; i < digits; ++i) fraction[i] = static_cast<char>('9' - (fraction[i] - '0'));
      fraction[digits - 1] = static_cast<char>(fraction[digits - 1] + 1);
    }
  }
  char out[kLongest + 40];
  char* w = out;
  if (kind == ColumnKind::clock) {
    // A full day is let through so that 24:00:00, which parse accepts, can be written back.
    if (whole < 0 || whole > kDay) return {};
    w = putClock(w, whole, true);
  } else {
    Civil c{};
    if (!civilOf(static_cast<double>(whole), c) || c.year < 0 || c.year > 9999) return {};
    w = putDate(w, c);
    *w++ = 'T';
    w = putClock(w, static_cast<std::int64_t>(c.hour) * 3600 + c.minute * 60 + c.second, true);
  }
  if (digits > 0) {
    *w++ = '.';
    std::memcpy(w, fraction, digits);
    w += digits;
  }
  if (kind != ColumnKind::clock) *w++ = 'Z';
  return std::string(out, w);
}

std::string formatReadable(double seconds, ColumnKind kind, double resolution) {
  if (!std::isfinite(seconds)) return {};
  int decimals = 0;
  // A resolution of 0.01 needs two decimals and 0.5 needs one. The 1e-9 keeps a logarithm that
  // lands just above a whole number from adding one more.
  if (resolution > 0 && resolution < 1) decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(resolution) - 1e-9)), 1, 9);
  // Decimals are rounded (0.1 is held as 0.0999999 this far from 1970);
  // whole seconds and minutes are those the time is in, as a clock shows
  // them, once rounded to the microsecond.
  std::int64_t unit = 1;
  // The unit is the last place kept, in nanoseconds: three decimals give 1000000, and none gives
  // 1000, the microsecond.
  for (int k = decimals > 0 ? decimals : 6; k < 9; ++k) unit *= 10;
  double whole = std::floor(seconds);
  auto nanos = static_cast<std::int64_t>(std::llround((seconds - whole) * 1e9 / static_cast<double>(unit))) * unit;
  // Rounding can fill up the second, as 59.9999999 does at microseconds. It is carried before the
  // calendar is worked out, so minute, hour and date follow.
  if (nanos >= 1000000000) {
    whole += 1;
    nanos -= 1000000000;
  }
  char out[96];
  char* w = out;
  const bool showSeconds = !(resolution >= 60);
  if (kind == ColumnKind::clock) {
    // Checked before the cast, as a double too large for 64 bits has no defined conversion.
    if (std::fabs(whole) > 1e12) return {};
    auto sod = static_cast<std::int64_t>(whole);
    if (sod < 0) {
      *w++ = '-';
      sod = -sod;
    }
    w = putClock(w, sod, showSeconds);
  } else {
    Civil c{};
    if (!civilOf(whole, c)) return {};
    // putDate has room for four digits only, so other years are written as plain numbers, with a
    // sign if negative.
    if (c.year < 0 || c.year > 9999) {
      w = std::to_chars(w, w + 8, c.year).ptr;
      *w++ = '-';
      w = put2(w, static_cast<int>(c.month));
      *w++ = '-';
      w = put2(w, static_cast<int>(c.day));
    } else {
      w = putDate(w, c);
    }
    if (resolution >= kDay) return std::string(out, w);
    *w++ = ' ';
    w = putClock(w, static_cast<std::int64_t>(c.hour) * 3600 + c.minute * 60 + c.second, showSeconds);
  }
  if (showSeconds && decimals > 0) {
    *w++ = '.';
    std::int64_t d = nanos;
    char digits[9];
    // Filled from the right to all nine places, so leading zeros survive: 13000000 gives
    // 013000000, and three decimals show 013.
    for (int k = 8; k >= 0; --k) {
      digits[k] = static_cast<char>('0' + d % 10);
      d /= 10;
    }
    std::memcpy(w, digits, static_cast<std::size_t>(decimals));
    w += decimals;
  }
  return std::string(out, w);
}

}  // namespace timefield
