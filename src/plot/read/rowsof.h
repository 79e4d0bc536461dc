// The rows of whole lines as the reader's loops take them: the heading
// watch, a line on its own from LineReader, and a block of whole lines
// (tab lines by the fast path, the rest by RowScanner). Header only, so that
// each loop's row sink is inlined; calls LineReader, RowScanner, cutAtCap.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/datafiles.h"
#include "plot/read/tabline.h"

namespace datafile::read {

// The last text line before the first row: the heading that names the columns.
struct HeadingWatch {
  std::string* heading = nullptr;  // null: not asked for
  bool rows = false;               // a row has come
  bool seen = false;               // heading holds a line seen here
  void text(std::string_view line, bool cut) {
    if (!heading || rows || line.find_first_not_of(" \t\r\v\f") == std::string_view::npos) return;
    heading->assign(line.size() > kHeadingCap || cut ? std::string_view() : line);
    seen = true;
  }
};

// The next line on its own (one that goes on past its chunk): a row for row,
// or text the watch may keep. An outcome when the read ends there.
template <class Row>
std::optional<ReadOutcome> singleLine(LineReader& lines, const FieldRules& rules, std::vector<double>& values,
                                      HeadingWatch& watch, Row&& row, bool hadRows) {
  std::string_view text;
  const LineReader::Result got = lines.next(text);
  if (got == LineReader::end) return hadRows ? ReadOutcome::done : ReadOutcome::noRows;
  if (got == LineReader::error) return ReadOutcome::readError;
  values.clear();
  RowScanner fields(text, rules);
  for (double v = 0.0; fields.next(v);) values.push_back(v);
  if (!shapeValues(rules, fields.anyValue(), values)) {
    watch.text(text, lines.wasCut());
    return std::nullopt;
  }
  watch.rows = true;
  if (!row(values.data(), values.size())) return ReadOutcome::poolFull;
  return std::nullopt;
}

// Calls row(values, count) for every row of the whole lines in block, as
// LineReader and RowScanner give them one at a time; false as soon as row is.
template <class Row>
bool rowsOf(std::string_view block, const FieldRules& rules, std::size_t cap, std::vector<double>& values,
            Row&& row, HeadingWatch& watch) {
  const Separator sep = rules.separator;
  const char* p = block.data();
  const char* const e = p + block.size();
  const bool tabs = sep == Separator::tab || sep == Separator::automatic;
  const FieldRules* times = rules.times.empty() ? nullptr : &rules;
  const bool shaped = rules.shaped();
  const char* lf = nullptr;  // the next LF and CR at or after p, once searched (e: none)
  const char* cr = nullptr;
  const auto nextOf = [&](char c, const char*& found) {
    if (!found || found < p) {
      const void* q = std::memchr(p, c, static_cast<std::size_t>(e - p));
      found = q ? static_cast<const char*>(q) : e;
    }
    return found;
  };
  // Runs of lines of short numbers are read at once; after a line that is
  // not one, a few go the usual way before they are tried again.
  const bool quick = (tabs || sep == Separator::comma) && !times && !shaped;
  const char between = tabs ? '\t' : ',';
  constexpr unsigned kUsualAfterMiss = 16;
  unsigned usual = 0;
  while (p < e) {
    if (quick && usual == 0) {
      const char* const from = p;
      p = shortRows(p, e, between, cap, [&row](const double* v, unsigned count) { return row(v, std::size_t{count}); });
      if (!p) return false;
      watch.rows = watch.rows || p != from;
      if (p == from) usual = kUsualAfterMiss;
    } else if (usual > 0) {
      --usual;
    }
    if (const char* next = nullptr; tabs && plainTabLine(p, e, cap, values, next, times)) {
      if (shaped) shapeValues(rules, true, values);
      watch.rows = true;
      if (!row(values.data(), values.size())) return false;
      p = next;
      continue;
    }
    const char* const q = std::min(nextOf('\n', lf), nextOf('\r', cr));
    std::string_view line(p, static_cast<std::size_t>(q - p));
    const bool cut = line.size() > cap;
    if (cut) line = cutAtCap(line.substr(0, cap + LineReader::kPeek), cap, sep);
    values.clear();
    RowScanner fields(line, rules);
    for (double v = 0.0; fields.next(v);) values.push_back(v);
    if (!shapeValues(rules, fields.anyValue(), values)) {
      watch.text(line, cut);
    } else {
      watch.rows = true;
      if (!row(values.data(), values.size())) return false;
    }
    p = q + 1;
    if (q < e && *q == '\r' && p < e && *p == '\n') ++p;
  }
  return true;
}

}  // namespace datafile::read
