// The usual line under tab read at once: numbers of plain digits, eight
// digits at a time, with no exponent. Lines of any other kind are left to
// RowScanner. Header only, for the loops over lines to inline it; calls nothing.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "plot/datafiles.h"
#include "plot/read/chars.h"

namespace datafile::read {

constexpr double kTenTo[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kTimesTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Eight bytes at p, the first in the lowest byte.
inline std::uint64_t eightBytes(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// Appends the digits at p to m (m * 10^n + their value), eight at a time
// where eight bytes can be looked at; p moves past them. Returns how many
// there were. m is only meaningful for at most 19 of them.
inline std::size_t digitRun(const char*& p, const char* e, std::uint64_t& m) {
  constexpr std::uint64_t kHigh = 0x8080808080808080, kZeros = 0x3030303030303030;
  std::size_t count = 0;
  while (e - p >= 8) {
    const std::uint64_t x = eightBytes(p);
    if (x & kHigh) break;  // not ASCII: one byte at a time below
    // Bit 7 of each byte that is no digit: at or above '9' + 1, or below '0'.
    const std::uint64_t other = (((x + 0x4646464646464646) & kHigh) | (~((x | kHigh) - kZeros) & kHigh));
    const std::size_t n = other ? static_cast<std::size_t>(std::countr_zero(other)) / 8 : 8;
    if (n == 0) return count;
    // The n digits as the last of eight, led by zeros.
    std::uint64_t v = (n == 8 ? x : (x << (8 * (8 - n))) | (kZeros >> (8 * n))) - kZeros;
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    m = m * kTimesTen[n] + v;
    p += n;
    count += n;
    if (n < 8) return count;
  }
  for (; p < e && isDigit(*p); ++p, ++count) m = m * 10 + static_cast<unsigned>(*p - '0');
  return count;
}

// Reads the line at p when it is the usual kind under tab: numbers of at most
// 19 digits, with a sign and a fraction but no exponent, one tab between
// them, ended by a line end within cap bytes. Such a number is an integer of
// at most 2^53 over a power of ten of at most 19, both exact as doubles, so
// one division rounds it as the general scanner does. On success the values
// are in values and next is where the next line starts; any other line is
// left to the general scanner.
// With times given (by value), a column of times takes a field that starts
// with a digit and holds no blank, read as RowScanner reads it.
inline bool plainTabLine(const char* p, const char* e, std::size_t cap, std::vector<double>& values, const char*& next,
                         const FieldRules* times = nullptr) {
  const char* const start = p;
  values.clear();
  for (;;) {
    if (const timefield::Layout* t = times ? times->timeAt(values.size()) : nullptr) {
      const char* end = p;
      while (end < e && *end != '\t' && *end != '\n' && *end != '\r' && *end != ' ') ++end;
      if (end == p || end == e || *end == ' ' || !isDigit(*p)) return false;
      double v = 0.0;
      if (!timefield::parse(std::string_view(p, static_cast<std::size_t>(end - p)), *t, v)) {
        if (values.empty()) return false;  // no row: the general way says what it is
        v = std::numeric_limits<double>::quiet_NaN();
      }
      values.push_back(v);
      p = end;
    } else {
      bool negative = false;
      if (p < e && (*p == '-' || *p == '+')) negative = *p++ == '-';
      std::uint64_t m = 0;
      std::size_t digits = digitRun(p, e, m);
      if (digits == 0) return false;
      std::size_t fraction = 0;
      if (p < e && *p == '.') {
        ++p;
        fraction = digitRun(p, e, m);
        if (fraction == 0) return false;
        digits += fraction;
      }
      if (digits > 19 || m > (std::uint64_t{1} << 53)) return false;
      const double v = static_cast<double>(m) / kTenTo[fraction];
      values.push_back(negative ? -v : v);
    }
    if (p == e) return false;
    if (*p == '\t') {
      ++p;
      if (p < e && !isDigit(*p) && *p != '-' && *p != '+') return false;  // more tabs, blanks: the general rules
      continue;
    }
    if (*p != '\n' && *p != '\r') return false;
    if (static_cast<std::size_t>(p - start) > cap) return false;
    next = p + 1;
    if (*p == '\r' && next < e && *next == '\n') ++next;
    return true;
  }
}

}  // namespace datafile::read
