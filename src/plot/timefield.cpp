// Time fields read: the usual forms (ISO 8601 and its everyday kin, month
// names, times of day, quarters), the column layouts detection finds and the
// user's choice of form. Other layouts are in timepattern.cpp, writing times
// out in timeformat.cpp.
#include "plot/timefield.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <system_error>

#include <fast_float/fast_float.h>

#include "plot/timeparts.h"

namespace timefield {
using namespace detail;

namespace detail {

// Trailing zeros of the fraction are dropped first, so 13:00:00.500 and 13:00:00.5 take the same
// path. What is left picks the route: no digits, a plain cast; few digits, one exact division;
// otherwise decimal text for fast_float. out is written only on success.
bool compose(const Parts& p, double& out) {
  // The offset is taken away to reach UTC: 13:00 at +01:00 gives 46800 - 3600 = 43200, which is
  // 12:00.
  const std::int64_t whole = p.days * kDay + p.seconds - p.offset;
  const char* f = p.fraction;
  std::size_t n = p.fractionDigits;
  while (n > 0 && f[n - 1] == '0') --n;
  if (n == 0) {
    out = static_cast<double>(whole);
    return true;
  }
  // Both exact as doubles, a whole number of the fraction's units over its
  // power of ten rounds once, as the decimal does.
  static constexpr double kTenTo[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  // Up to 2^53 a double holds each integer exactly, so the cast of total below loses nothing.
  static constexpr std::int64_t kExact = std::int64_t{1} << 53;
  if (n <= 12) {
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < n; ++i) scale *= 10;
    // Tested by division before multiplying, so whole * scale cannot overflow. A time in 2024
    // (about 1.7e9) passes with six digits, but with seven the limit is about 9.0e8 and the text
    // route takes over.
    if (whole > -kExact / scale && whole < kExact / scale) {
      std::int64_t units = 0;
      for (std::size_t i = 0; i < n; ++i) units = units * 10 + (f[i] - '0');
      const std::int64_t total = whole * scale + units;
      if (total > -kExact && total < kExact) {
        out = static_cast<double>(total) / kTenTo[n];
        return true;
      }
    }
  }
  // whole + 0.f as one decimal: below zero, -(|whole| - 1).(10^n - f).
  char text[kLongest + 32];
  // The buffer has room for a sign, at most 19 integer digits, the point and a fraction as long as
  // the longest field parse lets through.
  char* w = text;
  std::int64_t integer = whole;
  if (whole < 0) {
    *w++ = '-';
    // For whole = -2 and the digits 25 the value is -1.75: the integer part becomes 1 and the
    // digits turn into 75. Adding 1 before negating also keeps the negation in range.
    integer = -(whole + 1);
  }
  w = std::to_chars(w, text + 24, integer).ptr;
  *w++ = '.';
  if (whole < 0) {
    // Ten's complement of the digits: the last non-zero one from ten, the ones before it from nine.
    for (std::size_t i = 0; i < n; ++i) w[i] = static_cast<char>('9' - (f[i] - '0'));
    // The last digit is not zero once the trailing zeros are gone, so nine minus it is at most 8
    // and adding one never carries.
    w[n - 1] = static_cast<char>(w[n - 1] + 1);
  } else {
    std::memcpy(w, f, n);
  }
  w += n;
  double v = 0.0;
  const auto r = fast_float::from_chars(text, w, v);
  if (r.ec != std::errc()) return false;
  out = v;
  return true;
}

}  // namespace detail

namespace {

// ---------------------------------------------------------------- the usual forms

struct Token {
  enum Kind : std::uint8_t { number, word, mark, blank } kind;
  // Offsets into the trimmed field; 16 bits are enough because readUsual refuses fields longer
  // than kLongest before it tokenizes.
  std::uint16_t at, size;
  std::int64_t value;  // of a number of at most 18 digits
};

constexpr std::size_t kMostTokens = 32;

// Splits a trimmed field into numbers, words, single marks and runs of
// blanks; false when it has more tokens than any time has.
bool tokenize(std::string_view s, Token* tokens, std::size_t& count) {
  count = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (count == kMostTokens) return false;
    // Starts as a one-character mark; the branches for numbers, words and blanks overwrite the
    // kind and size.
    Token t{Token::mark, static_cast<std::uint16_t>(i), 1, 0};
    const char c = s[i];
    if (isDigit(c)) {
      t.kind = Token::number;
      std::size_t j = i;
      for (; j < s.size() && isDigit(s[j]); ++j) {
        // Digits past the eighteenth are counted in size but left out of value, which keeps it
        // from overflowing. A long fraction is therefore read from its characters, not from value.
        if (j - i < 18) t.value = t.value * 10 + (s[j] - '0');
      }
      t.size = static_cast<std::uint16_t>(j - i);
      i = j;
    } else if (isAlpha(c)) {
      t.kind = Token::word;
      std::size_t j = i;
      while (j < s.size() && isAlpha(s[j])) ++j;
      t.size = static_cast<std::uint16_t>(j - i);
      i = j;
    } else if (isBlank(c)) {
      t.kind = Token::blank;
      std::size_t j = i;
      while (j < s.size() && isBlank(s[j])) ++j;
      t.size = static_cast<std::uint16_t>(j - i);
      i = j;
    } else {
      ++i;
    }
    tokens[count++] = t;
  }
  return true;
}

// What a field of the usual forms turned out to be.
enum class Shape : std::uint8_t { none, date, clock, numericDate };

// A cursor over the tokens. Each look-ahead counts from i and answers false, null or empty past
// the end, so patterns can be tested without checking the length first. A copy is cheap and serves
// as a trial reading that can be thrown away.
struct Reading {
  std::string_view s;
  const Token* t;
  std::size_t n;
  std::size_t i = 0;

  const Token* at(std::size_t k) const { return i + k < n ? &t[i + k] : nullptr; }
  bool isNumber(std::size_t k, std::size_t lo, std::size_t hi) const {
    const Token* x = at(k);
    return x && x->kind == Token::number && x->size >= lo && x->size <= hi;
  }
  bool isMark(std::size_t k, char c) const {
    const Token* x = at(k);
    return x && x->kind == Token::mark && s[x->at] == c;
  }
  bool isBlank(std::size_t k) const {
    const Token* x = at(k);
    return x && x->kind == Token::blank;
  }
  // Gives an empty view where there is no word, which the month, weekday and zone tests treat as
  // no match.
  std::string_view word(std::size_t k) const {
    const Token* x = at(k);
    return x && x->kind == Token::word ? s.substr(x->at, x->size) : std::string_view();
  }
  // Has no bounds check: call it only after isNumber has accepted the same k.
  std::int64_t value(std::size_t k) const { return t[i + k].value; }
  char markAt(std::size_t k) const {
    const Token* x = at(k);
    return x && x->kind == Token::mark ? s[x->at] : '\0';
  }
  // A separator between the parts of a date: one mark of these, or blanks.
  bool dateSeparator(std::size_t k, char& sep) const {
    const Token* x = at(k);
    if (!x) return false;
    // A run of blanks of whatever length counts as one separator, reported as ' '. All-numeric
    // dates refuse that one, so columns such as "5 1 2024" are not taken for dates.
    if (x->kind == Token::blank) {
      sep = ' ';
      return true;
    }
    if (x->kind != Token::mark) return false;
    const char c = s[x->at];
    if (c != '-' && c != '/' && c != '.') return false;
    sep = c;
    return true;
  }
  bool end() const { return i >= n; }
};

// hh:mm[:ss[.fff]] [AM|PM] at the reading's place.
bool readClock(Reading& r, Parts& p) {
  if (!r.isNumber(0, 1, 2) || !r.isMark(1, ':') || !r.isNumber(2, 2, 2)) return false;
  std::int64_t h = r.value(0), m = r.value(2), s = 0;
  // The cursor moves on before the time is validated, so after a false return both r and p may be
  // partly changed.
  r.i += 3;
  if (r.isMark(0, ':') && r.isNumber(1, 2, 2)) {
    s = r.value(1);
    r.i += 2;
    if ((r.isMark(0, '.') || r.isMark(0, ',')) && r.isNumber(1, 1, kLongest)) {
      // The fraction stays a pointer into the field's own text, so the Parts must not outlive that
      // text.
      p.fraction = r.s.data() + r.at(1)->at;
      p.fractionDigits = r.at(1)->size;
      r.i += 2;
    }
  }
  // AM and PM, with or without a blank before.
  std::size_t k = r.isBlank(0) ? 1 : 0;
  // When the word is not AM or PM nothing is consumed, and a blank looked past here is still there
  // for readZone.
  const std::string_view half = r.word(k);
  if (equalNoCase(half, "am") || equalNoCase(half, "pm")) {
    if (h < 1 || h > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. Hours outside 1..12 were refused above,
    // so 13:00 PM is no time.
    h = h % 12 + (equalNoCase(half, "pm") ? 12 : 0);
    r.i += k + 1;
  }
  return validTime(h, m, s, p.seconds);
}

// Z, UTC, GMT, +hh:mm, -hhmm or +hh, with or without a blank before.
bool readZone(Reading& r, Parts& p) {
  if (r.end()) return true;
  const std::size_t k = r.isBlank(0) ? 1 : 0;
  const std::string_view w = r.word(k);
  if (equalNoCase(w, "z") || equalNoCase(w, "utc") || equalNoCase(w, "gmt")) {
    r.i += k + 1;
    // UTC+01:00 and GMT-5 are offsets too.
    if (w.size() == 1 || !(r.isMark(0, '+') || r.isMark(0, '-'))) return true;
  } else if (!(r.isMark(k, '+') || r.isMark(k, '-'))) {
    return true;  // not a zone: the caller finds what follows
  } else {
    // Steps over the blank so that the sign is at place 0, as it is after UTC or GMT.
    r.i += k;
  }
  const bool west = r.isMark(0, '-');
  std::int64_t h = 0, m = 0;
  if (r.isNumber(1, 4, 4)) {
    // Four digits are split by value: 0530 is read as 530, giving 5 hours and 30 minutes.
    h = r.value(1) / 100;
    m = r.value(1) % 100;
    r.i += 2;
  } else if (r.isNumber(1, 1, 2)) {
    h = r.value(1);
    r.i += 2;
    if (r.isMark(0, ':') && r.isNumber(1, 2, 2)) {
      m = r.value(1);
      r.i += 2;
    }
  } else {
    // A sign must be followed by one, two or four digits; a three-digit offset fails the whole
    // field.
    return false;
  }
  if (h > 23 || m > 59) return false;
  // West is negative and compose subtracts it, so 12:00 at -05:00 becomes 17:00 UTC.
  p.offset = (west ? -1 : 1) * (h * 3600 + m * 60);
  return true;
}

// A time of day after a date: after T, blanks or a colon (05/Jan/2024:13:00:00).
bool readTimeAfterDate(Reading& r, Parts& p, bool& had) {
  had = false;
  if (r.end()) return true;
  const std::string_view w = r.word(0);
  std::size_t k = 0;
  if (w == "T" || w == "t" || r.isBlank(0) || r.isMark(0, ':')) k = 1;
  else return true;
  // Tried on a copy, so that a failed attempt leaves r in front of the blank or colon.
  Reading probe = r;
  probe.i += k;
  // After a T a time must follow, so failure is final. After a blank or colon it only means no
  // time was found, and readUsual then refuses the field because tokens are left over.
  if (!readClock(probe, p)) return w.empty() ? true : false;
  r = probe;
  had = true;
  return true;
}

// Reads the usual forms; order says which comes first in a numeric date
// (unknown: take either that is a date, the day first where both are).
Shape readUsual(std::string_view s, Order order, Parts& p, double* value, std::int64_t* first = nullptr,
                std::int64_t* second = nullptr, char* sepOut = nullptr) {
  Token tokens[kMostTokens];
  std::size_t count = 0;
  // The length is checked before tokenizing, since the tokens keep their positions in 16 bits.
  if (s.empty() || s.size() > kLongest || !tokenize(s, tokens, count)) return Shape::none;
  Reading r{s, tokens, count};
  Shape shape = Shape::date;
  // A weekday in front (Thu, 05 Jan 2024 or Mon Dec 26 12:43:20 2026) says nothing more.
  if (isWeekday(r.word(0))) {
    r.i += 1;
    if (r.isMark(0, ',')) r.i += 1;
    if (!r.isBlank(0)) return Shape::none;
    r.i += 1;
  }
  // Parts the field leaves out keep these values: 2024-01 gets day 1 and a syslog date gets 1970.
  // The conditions below assign m while testing for a month's name, which can leave it 0, but each
  // branch that reaches validDate sets it anew.
  int y = 1970, m = 1, d = 1;
  bool yearless = false;
  char sep = 0, sep2 = 0;
  if (r.isNumber(0, 4, 4)) {
    const std::int64_t year = r.value(0);
    // The quarter letter is directly after the year (1974Q1) or one token further on (1974-Q1).
    const std::string_view q = r.word(1).empty() ? r.word(2) : r.word(1);
    if ((q == "Q" || q == "q") && (r.word(1) == q || r.isMark(1, '-'))) {
      // 1974Q1, 1974-Q1: the first day of the quarter.
      const std::size_t k = r.word(1) == q ? 2 : 3;
      // Nothing may follow a quarter, not even a time of day.
      if (!r.isNumber(k, 1, 1) || r.value(k) < 1 || r.value(k) > 4 || k + 1 != r.n - r.i) return Shape::none;
      y = static_cast<int>(year);
      // Q3 gives 3 * 3 - 2 = 7, so July.
      m = static_cast<int>(3 * r.value(k) - 2);
      r.i = r.n;
    } else if (r.dateSeparator(1, sep) && sep != ' ' && r.isNumber(2, 1, 2)) {
      y = static_cast<int>(year);
      m = static_cast<int>(r.value(2));
      // Only a dash and a two-digit month make a bare month; 2024/01 and 2024-1 go on to need a
      // day and are refused.
      if (r.n - r.i == 3 && sep == '-' && r.at(2)->size == 2) {
        r.i = r.n;  // 2024-01: the month
      } else {
        // Both separators must match, so 2024-01/05 is not a date.
        if (!r.dateSeparator(3, sep2) || sep2 != sep || !r.isNumber(4, 1, 2)) return Shape::none;
        d = static_cast<int>(r.value(4));
        r.i += 5;
      }
    } else if (r.dateSeparator(1, sep) && (m = monthOf(r.word(2))) != 0 && r.dateSeparator(3, sep2) &&
               r.isNumber(4, 1, 2)) {
      y = static_cast<int>(year);  // 2024-Jan-05
      d = static_cast<int>(r.value(4));
      r.i += 5;
    } else {
      return Shape::none;
    }
  } else if (r.isNumber(0, 1, 2) && r.dateSeparator(1, sep) && sep != ' ' && r.isNumber(2, 1, 2) &&
             r.dateSeparator(3, sep2) && sep2 == sep && (r.isNumber(4, 2, 2) || r.isNumber(4, 4, 4))) {
    // 05.01.2024, 01/05/2024, 05-01-24.
    shape = Shape::numericDate;
    const std::int64_t a = r.value(0), b = r.value(2);
    // The two numbers are handed out as written, before the date is checked, so callers use them
    // only when numericDate is returned.
    if (first) *first = a;
    if (second) *second = b;
    if (sepOut) *sepOut = sep;
    y = fullYear(r.value(4), r.at(4)->size);
    Order o = order;
    // With no order given, 25/12/2024 must be day-first and 12/25/2024 month-first. Where both fit
    // the separator decides: 05/01/2024 is May 1 but 05.01.2024 is 5 January. A given order is
    // never overridden, so 25/12/2024 read month-first fails in validDate.
    if (o == Order::unknown) o = a > 12 ? Order::dayFirst : b > 12 ? Order::monthFirst : sep == '/' ? Order::monthFirst : Order::dayFirst;
    d = static_cast<int>(o == Order::dayFirst ? a : b);
    m = static_cast<int>(o == Order::dayFirst ? b : a);
    r.i += 5;
  } else if (r.isNumber(0, 1, 2) && r.dateSeparator(1, sep) && (m = monthOf(r.word(2))) != 0 &&
             r.dateSeparator(3, sep2) && (r.isNumber(4, 2, 2) || r.isNumber(4, 4, 4))) {
    // 19-Sep-03, 5 Jan 2024, 05/Jan/2024.
    d = static_cast<int>(r.value(0));
    y = fullYear(r.value(4), r.at(4)->size);
    r.i += 5;
  } else if ((m = monthOf(r.word(0))) != 0 && r.dateSeparator(1, sep) && r.isNumber(2, 1, 2)) {
    d = static_cast<int>(r.value(2));
    r.i += 3;
    // Jan-1-1995, Jan 5 2024, Jan 5, 2024; without a year (syslog's Dec 26 12:43:20) 1970.
    std::size_t k = 0;
    if (r.isMark(0, ',')) k = 1;
    // A two-digit number counts as a year only when no colon follows it; otherwise the 12 of "Dec
    // 26 12:43:20" would be taken for 2012 instead of the hour.
    if (r.dateSeparator(k, sep2) && (r.isNumber(k + 1, 4, 4) || (r.isNumber(k + 1, 2, 2) && !r.isMark(k + 2, ':')))) {
      y = fullYear(r.value(k + 1), r.at(k + 1)->size);
      r.i += k + 2;
    } else if (k == 1) {
      // A comma after the day promises a year, so without one the field is refused.
      return Shape::none;
    } else {
      yearless = true;
    }
  } else if (r.isNumber(0, 1, 2) && r.isMark(1, ':')) {
    shape = Shape::clock;
    // A time of day ends here and skips the date checks. p.days stays 0, so the value is seconds
    // from midnight less the offset, and 00:30 at +01:00 gives -1800.
    if (!readClock(r, p) || !readZone(r, p) || !r.end()) return Shape::none;
    // Detection passes a null value, as it only needs the shape.
    if (value && !compose(p, *value)) return Shape::none;
    return shape;
  } else {
    return Shape::none;
  }
  bool hadTime = false;
  if (!readTimeAfterDate(r, p, hadTime)) return Shape::none;
  if (yearless && !hadTime) return Shape::none;  // "Dec 26" alone is too little
  if (hadTime && !readZone(r, p)) return Shape::none;
  // ctime's year at the end: Mon Dec 26 12:43:20 UTC 2026.
  if (yearless && r.isBlank(0) && r.isNumber(1, 4, 4) && r.i + 2 == r.n) {
    // The year is replaced before validDate runs, so Feb 29 is judged by the year written at the
    // end. With no year it is judged by 1970 and refused.
    y = static_cast<int>(r.value(1));
    r.i += 2;
  }
  if (!r.end()) return Shape::none;
  if (!validDate(y, m, d, p.days)) return Shape::none;
  if (value && !compose(p, *value)) return Shape::none;
  return shape;
}

// The fixed ISO forms, read by hand: 2024-01-05, then T or a blank and
// hh:mm[:ss[.fff]], then Z or an offset. False for anything else (the
// general reading may still take it).
bool readIso(std::string_view s, double& value) {
  const char* c = s.data();
  const std::size_t n = s.size();
  const auto two = [&](std::size_t i) { return (c[i] - '0') * 10 + (c[i + 1] - '0'); };
  // Neither helper checks the length: each use tests n first, and two relies on digits having
  // accepted the characters.
  const auto digits = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      if (!isDigit(c[i])) return false;
    }
    return true;
  };
  if (n < 10 || !digits(0, 4) || c[4] != '-' || !digits(5, 2) || c[7] != '-' || !digits(8, 2)) return false;
  Parts p;
  if (!validDate(two(0) * 100 + two(2), two(5), two(8), p.days)) return false;
  std::size_t i = 10;
  if (i < n) {
    // Six characters are needed from here: the separator, hh, the colon and mm.
    if ((c[i] != 'T' && c[i] != ' ') || n < i + 6 || !digits(i + 1, 2) || c[i + 3] != ':' || !digits(i + 4, 2))
      return false;
    const int h = two(i + 1), m = two(i + 4);
    int sec = 0;
    i += 6;
    if (i < n && c[i] == ':') {
      if (n < i + 3 || !digits(i + 1, 2)) return false;
      sec = two(i + 1);
      i += 3;
      if (i < n && c[i] == '.') {
        const std::size_t from = ++i;
        while (i < n && isDigit(c[i])) ++i;
        // A point with no digits after it is refused. A comma is not taken here at all and is left
        // to readUsual.
        if (i == from) return false;
        p.fraction = c + from;
        p.fractionDigits = i - from;
      }
    }
    if (!validTime(h, m, sec, p.seconds)) return false;
    if (i < n && c[i] == 'Z') {
      ++i;
    } else if (i < n && (c[i] == '+' || c[i] == '-')) {
      const int sign = c[i] == '-' ? -1 : 1;
      if (n < i + 3 || !digits(i + 1, 2)) return false;
      int oh = two(i + 1), om = 0;
      i += 3;
      if (i < n && c[i] == ':') {
        if (n < i + 3 || !digits(i + 1, 2)) return false;
        om = two(i + 1);
        i += 3;
      } else if (n >= i + 2 && digits(i, 2)) {
        om = two(i);
        i += 2;
      }
      if (oh > 23 || om > 59) return false;
      p.offset = sign * (oh * 3600 + om * 60);
    }
    // Whatever is left, such as a blank before the zone, makes this reading fail. value is still
    // untouched then, and parse tries readUsual.
    if (i != n) return false;
  }
  return compose(p, value);
}

}  // namespace

// A pattern counts as a time only if it holds a date, otherwise as a time of day. The default
// covers the calendar, compact and Unix forms.
ColumnKind kindOf(const Layout& layout) {
  switch (layout.form) {
    case Form::none: return ColumnKind::number;
    case Form::clock: return ColumnKind::clock;
    case Form::pattern: return patternHasDate(layout.pattern) ? ColumnKind::time : ColumnKind::clock;
    default: return ColumnKind::time;
  }
}

// Words are compared exactly, case included, and choice is left alone when false is returned.
bool choiceFromWord(std::string_view word, Choice& choice) {
  static constexpr std::pair<std::string_view, Choice::Mode> kWords[] = {
      {"auto", Choice::automatic}, {"none", Choice::off},      {"day-first", Choice::dayFirst},
      {"month-first", Choice::monthFirst}, {"unix", Choice::unixSeconds}, {"unix-ms", Choice::unixMs},
      {"unix-us", Choice::unixUs}, {"unix-ns", Choice::unixNs}};
  for (const auto& [w, mode] : kWords) {
    if (word == w) {
      choice = {mode, {}};
      return true;
    }
  }
  // Tested after the fixed words: anything else needs a '%' to count as a layout, so a mistyped
  // word is refused. The layout itself is not checked here.
  if (word.find('%') == std::string_view::npos) return false;
  choice = {Choice::layout, std::string(word)};
  return true;
}

// The inverse of choiceFromWord: each fixed mode gives the word that reads back as the same
// choice, and a layout gives its pattern unchanged.
std::string choiceWord(const Choice& choice) {
  switch (choice.mode) {
    case Choice::automatic: return "auto";
    case Choice::off: return "none";
    case Choice::dayFirst: return "day-first";
    case Choice::monthFirst: return "month-first";
    case Choice::unixSeconds: return "unix";
    case Choice::unixMs: return "unix-ms";
    case Choice::unixUs: return "unix-us";
    case Choice::unixNs: return "unix-ns";
    case Choice::layout: return choice.pattern;
  }
  return "auto";
}

// seconds means something only when true is returned. A time of day in a calendar column, for
// instance, is composed into it before the shape is found not to match.
bool parse(std::string_view field, const Layout& layout, double& seconds) {
  const std::string_view s = trim(field);
  if (s.size() > kLongest) return false;
  switch (layout.form) {
    case Form::none: return false;
    case Form::calendar:
    case Form::clock: {
      // The fixed ISO forms are tried first, without building tokens; whatever they refuse still
      // gets the general reading.
      if (layout.form == Form::calendar && readIso(s, seconds)) return true;
      Parts p;
      const Shape shape = readUsual(s, layout.order, p, &seconds);
      return layout.form == Form::clock ? shape == Shape::clock : shape != Shape::none && shape != Shape::clock;
    }
    case Form::compact: return readCompact(s, seconds);
    // The number passed is how many powers of ten the unit lies below a second: 3 for
    // milliseconds, 9 for nanoseconds.
    case Form::unixSeconds: return readUnix(s, 0, seconds);
    case Form::unixMs: return readUnix(s, 3, seconds);
    case Form::unixUs: return readUnix(s, 6, seconds);
    case Form::unixNs: return readUnix(s, 9, seconds);
    case Form::pattern: return readPattern(s, layout.pattern, seconds);
  }
  return false;
}

// Gives compact, clock, calendar or none. The Unix and pattern forms never come from here, because
// a bare number does not show that it is a time.
Layout detect(std::string_view field, std::string_view name) {
  const std::string_view s = trim(field);
  Layout layout;
  double v = 0.0;
  // Eight digits could be any number, so they are taken as a date only under a heading that says
  // so. readUsual does not accept them.
  if (namesADate(name) && readCompact(s, v)) {
    layout.form = Form::compact;
    return layout;
  }
  Parts p;
  const Shape shape = readUsual(s, Order::unknown, p, nullptr);
  if (shape == Shape::clock) layout.form = Form::clock;
  else if (shape != Shape::none) layout.form = Form::calendar;
  return layout;
}

void refineOrder(Layout& layout, std::string_view field) {
  // Once an order is set later calls do nothing, so the function can be called for value after
  // value.
  if (layout.form != Form::calendar || layout.order != Order::unknown) return;
  Parts p;
  std::int64_t a = 0, b = 0;
  if (readUsual(trim(field), Order::unknown, p, nullptr, &a, &b) != Shape::numericDate) return;
  // 25/01 settles day-first and 01/25 month-first, while 05/01 leaves the order open. Both numbers
  // cannot be above 12, since readUsual has already accepted the date.
  if (a > 12 && b <= 12) layout.order = Order::dayFirst;
  else if (b > 12 && a <= 12) layout.order = Order::monthFirst;
}

// Call this after the last refineOrder: the order set here is final, and refineOrder would then
// return at once. A first field that is not a numeric date leaves the order unknown.
void settleOrder(Layout& layout, std::string_view firstField) {
  if (layout.form != Form::calendar || layout.order != Order::unknown) return;
  Parts p;
  std::int64_t a = 0, b = 0;
  char sep = 0;
  if (readUsual(trim(firstField), Order::unknown, p, nullptr, &a, &b, &sep) != Shape::numericDate) return;
  layout.order = sep == '/' ? Order::monthFirst : Order::dayFirst;
}

Layout detectJoined(std::string_view line, const std::string_view* fields, std::size_t count, std::size_t at,
                    std::string_view name) {
  // The longest run goes first; starting short, "2024-01-05" would match alone and its time of day
  // would be lost. at must not be greater than count, because the subtraction is unsigned.
  for (std::size_t k = std::min<std::size_t>(kMostJoined, count - at); k > 1; --k) {
    const char* from = fields[at].data();
    const char* to = fields[at + k - 1].data() + fields[at + k - 1].size();
    // The run is cut from the line's own text, blanks included, so fields that do not lie within
    // the line cannot be joined.
    if (from < line.data() || to > line.data() + line.size()) continue;
    Layout l = detect(std::string_view(from, static_cast<std::size_t>(to - from)), name);
    if (l.form != Form::none) {
      l.fields = static_cast<std::uint8_t>(k);
      return l;
    }
  }
  // No run of two or more fitted: the field is tried alone, with fields left at 1.
  return at < count ? detect(fields[at], name) : Layout{};
}

}  // namespace timefield
