// What the command lines of corvala and corvala-plot share: the walk over
// the arguments and the values both take (a column list, a pool size, a
// separator).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/datafiles.h"
#include "plot/plotstore.h"

namespace cmdline {

// Columns the column dialog offers.
constexpr int kFirstColumn = 1;
constexpr int kLastColumn = APlotStore::kFlags - 1;

struct Option {
  const char* shortName;  // "-c", or null
  const char* longName;   // "--columns", or null
  bool takesValue;
  bool endsWalk;          // --help, --version: nothing after it matters
};

// Walks the arguments: each option given as "-c 1,2", "-c1,2", "--columns 1,2"
// or "--columns=1,2" is handed to option(known, value), every other argument
// (also "-", and all after "--") to file(arg). Returns "" or what is wrong,
// as one line; an error from a callback ends the walk with it.
std::string walk(const std::vector<std::string>& args, std::span<const Option> options,
                 const std::function<std::string(const Option&, const std::string&)>& option,
                 const std::function<void(const std::string&)>& file);

// A whole decimal number and nothing else.
std::optional<int> parseInt(std::string_view text);

// "1,3,5-7": single columns and ranges, in any order; each column once.
std::string parseColumns(std::string_view list, std::vector<int>& columns);

// "tab", "comma", "semicolon" or "space".
std::string parseSeparator(std::string_view word, datafile::Separator& separator);
// --x N (a column of the file, from 1) or --x row (the row number), as
// datafile::RowShape::x takes it.
std::string parseAbscissa(std::string_view text, int& abscissa);

// auto, none, day-first, month-first, unix, unix-ms, unix-us, unix-ns or a
// strftime layout (holding a '%').
std::string parseTimeFormat(std::string_view word, timefield::Choice& choice);

// A number of values for the pool: 1 up to what this machine's memory holds.
std::string parsePoolSize(std::string_view text, std::int64_t& values);

}  // namespace cmdline
