// Dates and times in data files: a field read as seconds since 1970-01-01
// UTC, the layout a column's fields follow, and times written back as text.
// Pure functions: no allocation while a field is read, no locale, no
// clock, no time zone database.
//
// A time with no zone is read as UTC (so it is shown as written); one with
// Z, UTC, GMT or an offset (+01:00, -0500, +01) is converted to UTC. A leap
// second (23:59:60) reads as the first second of the next minute, 24:00:00
// as the next day's midnight. Two-digit years are 1969-2068 (00-68: 20xx).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace timefield {

// What a column holds: numbers, times (dates, with or without a time of
// day) or times of day alone (seconds from midnight of no particular day).
enum class ColumnKind : std::uint8_t { number, time, clock };

// Which comes first in a numeric date such as 05/01/2024.
enum class Order : std::uint8_t { unknown, dayFirst, monthFirst };

// How the fields of a time column are read.
enum class Form : std::uint8_t {
  none,      // not a time column
  calendar,  // the usual forms: ISO 8601, 2024/01/05, 05.01.2024, month names, syslog, 1974Q1, 2024-01
  clock,     // a time of day alone: 13:45, 13:45:02.250, 1:45 PM
  compact,   // eight digits, YYYYMMDD
  unixSeconds,  // seconds since 1970 as a number
  unixMs,
  unixUs,
  unixNs,
  pattern,   // a layout in strftime's notation
};

// A column's reading: its form, the order of a numeric date, and for
// Form::pattern the layout.
struct Layout {
  Form form = Form::none;
  Order order = Order::unknown;
  std::uint8_t fields = 1;  // under white space: how many blank-separated fields one time takes
  std::string pattern;
  bool operator==(const Layout&) const = default;
};

ColumnKind kindOf(const Layout& layout);

// What the user chose (--time-format, the Open dialog): detection, times
// never, day-first or month-first dates, Unix times or a strftime layout.
struct Choice {
  enum Mode : std::uint8_t { automatic, off, dayFirst, monthFirst, unixSeconds, unixMs, unixUs, unixNs, layout };
  Mode mode = automatic;
  std::string pattern;
  bool operator==(const Choice&) const = default;
};
// auto, none, day-first, month-first, unix, unix-ms, unix-us, unix-ns, or a
// layout holding a '%'; false for any other word.
bool choiceFromWord(std::string_view word, Choice& choice);
std::string choiceWord(const Choice& choice);

// Reads a whole field (blanks around it aside) under a layout; false when
// it is not a time of that layout (a gap in a time column).
bool parse(std::string_view field, const Layout& layout, double& seconds);

// The layout a column's first value gives it, or Form::none when it is no
// time. name is the column's heading (eight-digit dates need one that says
// date, day, time or timestamp). A numeric date's order is left unknown:
// settle it from further values with refineOrder, then settleOrder.
Layout detect(std::string_view field, std::string_view name = {});
// A value of a numeric date above 12 in its first place makes the column
// day-first, in its second month-first; the first value that decides wins.
void refineOrder(Layout& layout, std::string_view field);
// Where no value decided: day-first when the date is written with points
// or dashes (05.01.2024), month-first with slashes (01/05/2024).
void settleOrder(Layout& layout, std::string_view firstField);

// Under white space a time may take several fields ("2024-01-05 13:00:00",
// "5 Jan 2024", date's "Sat Dec 26 16:18:20 UTC 2026"): the layout of the
// longest run of at most kMostJoined fields from fields[at] on that reads
// as one time, its fields counted in the layout.
constexpr std::size_t kMostJoined = 6;
// The run's text is the line from its first field to its last.
Layout detectJoined(std::string_view line, const std::string_view* fields, std::size_t count, std::size_t at,
                    std::string_view name = {});

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(int year, unsigned month, unsigned day);
struct Civil {
  int year;
  unsigned month, day;
  int hour, minute, second;  // of the whole second at or before the time
  double fraction;           // seconds past it, 0 <= fraction < 1
};
// The date and time of a time (false beyond the years -32767..32767, or not finite).
bool civilOf(double seconds, Civil& out);

// A time as ISO 8601 text in UTC: 2024-01-05T13:00:00Z, with as many
// decimals of a second as reading it back to the same double needs. A time
// of day alone is written 13:00:00.25. Empty beyond the years parse takes.
std::string formatIso(double seconds, ColumnKind kind);

// A time for people: 2024-01-05 13:00:02.5, to a precision of about
// resolution seconds (a day or more: the date alone).
std::string formatReadable(double seconds, ColumnKind kind, double resolution);

}  // namespace timefield
