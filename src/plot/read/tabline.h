// The usual line under tab read at once: numbers of plain digits, eight
// digits at a time, with no exponent; and runs of lines of short numbers
// under tab or comma read field by field from where their separators and
// line ends lie.
// Lines of any other kind are left to RowScanner. Header only, for the loops
// over lines to inline it; calls nothing.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bit 7 of every byte of x that is no ASCII digit.
inline std::uint64_t notDigits(std::uint64_t x) {
  constexpr std::uint64_t kHigh = 0x8080808080808080, kZeros = 0x3030303030303030;
  return (x | ((x + 0x4646464646464646) | ~((x | kHigh) - kZeros))) & kHigh;
}

// The value of eight digits, each byte already less '0', the first in the lowest.
inline std::uint64_t eightDigits(std::uint64_t v) {
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
          (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
}

// The value of the first n (0 to 7) bytes of x, all of them digits: led by
// zeros to eight (the two shifts leave nothing of x for n = 0).
inline std::uint64_t digitsValue(std::uint64_t x, unsigned n) {
  constexpr std::uint64_t kZeros = 0x3030303030303030;
  return eightDigits((((x << (63 - 8 * n)) << 1) | (kZeros >> (8 * n))) - kZeros);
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
    const std::uint64_t other = notDigits(x);
    const std::size_t n = other ? static_cast<std::size_t>(std::countr_zero(other)) / 8 : 8;
    if (n == 0) return count;
    m = m * kTimesTen[n] + (n == 8 ? eightDigits(x - kZeros) : digitsValue(x, static_cast<unsigned>(n)));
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

// The field of length bytes at s when it is a short number: a sign or none,
// 1 to 7 digits, and a point with 1 to 7 more or none. Its value is what
// plainTabLine gives, reached without a branch on its digits, so that the
// fields of a line are read side by side; false for any other field. Reads
// up to 17 bytes from s whatever length is.
inline bool shortField(const char* s, std::size_t length, double& value) {
  const bool negative = *s == '-';
  const unsigned sign = static_cast<unsigned>(negative) | static_cast<unsigned>(*s == '+');
  const char* const q = s + sign;
  const std::size_t size = length - sign;
  const std::uint64_t whole = eightBytes(q);
  const unsigned n = static_cast<unsigned>(std::countr_zero(notDigits(whole))) / 8 & 7;
  const std::size_t rest = size - n;  // 0, or the point and the fraction
  const unsigned f = rest == 0 ? 0u : static_cast<unsigned>(rest - 1) & 7;
  const std::uint64_t fraction = eightBytes(q + n + 1);
  const bool ok = length - 1 < 16 && n != 0 &&
                  (rest == 0 || (q[n] == '.' && rest - 2 < 7 &&
                                 static_cast<unsigned>(std::countr_zero(notDigits(fraction))) / 8 >= f));
  const std::uint64_t m = digitsValue(whole, n) * kTimesTen[f] + digitsValue(fraction, f);
  const double v = static_cast<double>(m) / kTenTo[f];
  value = negative ? -v : v;
  return ok;
}

// Bit k set where byte k of the 64 at w is sep or a line feed.
inline std::uint64_t fieldEnds(const char* w, char sep) {
#if defined(__SSE2__)
  const __m128i between = _mm_set1_epi8(sep), lf = _mm_set1_epi8('\n');
  std::uint64_t m = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k));
    const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(c, between), _mm_cmpeq_epi8(c, lf)));
    m |= static_cast<std::uint64_t>(static_cast<unsigned>(hits)) << (16 * k);
  }
  return m;
#else
  std::uint64_t m = 0;
  for (int k = 0; k < 64; ++k) m |= static_cast<std::uint64_t>(w[k] == sep || w[k] == '\n') << k;
  return m;
#endif
}

// Reads whole lines from p on for as long as each holds only short numbers
// (at most kShortRow of them), one sep (a tab or a comma) between them, and
// ends in LF within cap bytes: lines that plainTabLine, and RowScanner under
// a comma, read as the same values. Gives each row to row(values, count).
// Returns where the first line it leaves starts (the general way reads that
// one), or null as soon as row returns false. Lines within the last 96
// bytes before e are left, so that no look reaches past e.
constexpr unsigned kShortRow = 64;
template <class Row>
const char* shortRows(const char* p, const char* e, char sep, std::size_t cap, Row&& row) {
  constexpr std::ptrdiff_t kSlack = 64 + 32;
  if (e - p < kSlack) return p;
  const char* window = p;
  std::uint64_t ends = fieldEnds(window, sep);
  double values[kShortRow];
  const char* line = p;
  const char* field = p;
  unsigned count = 0;
  bool ok = true;
  for (;;) {
    while (ends == 0) {
      window += 64;
      if (e - window < kSlack) return line;
      ends = fieldEnds(window, sep);
    }
    const char* const end = window + std::countr_zero(ends);
    ends &= ends - 1;
    ok &= count < kShortRow;
    ok &= shortField(field, static_cast<std::size_t>(end - field), values[count & (kShortRow - 1)]);
    ++count;
    field = end + 1;
    if (*end == '\n') {
      if (!ok || static_cast<std::size_t>(end - line) > cap) return line;
      if (!row(values, count)) return nullptr;
      line = field;
      count = 0;
    }
  }
}

}  // namespace datafile::read
