// A chunk's whole lines parsed in parts by a team of threads: each part's
// rows gathered in a list, handed on in file order. Calls rowsOf and the team.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plot/datafiles.h"
#include "plot/read/rowsof.h"
#include "plot/workteam.h"

namespace datafile::read {

// The rows of a stretch of whole lines: their values one after another, and
// how many each row has. On small pages: in huge ones the last, partly used
// 2 MiB of every thread's lists would all be taken, on every core.
struct RowList {
  std::vector<double> values;
  std::vector<std::uint32_t> counts;
  bool uniform = true;  // every row as long as the first
  APlotStore::Span x, y;  // of the abscissae and of the ordinates, in file order
  std::string heading;    // the last text line before its first row
  bool headingSeen = false;
};

// Gives a list as much room as a piece of that many bytes can need.
void makeRoom(RowList& list, std::size_t bytes);

// Splits block at line ends into up to parts.size() stretches and fills each
// list from its stretch, the team's threads sharing the work.
void parseInParts(std::string_view block, const FieldRules& rules, std::size_t cap, std::vector<RowList>& parts,
                  AWorkTeam& team);

// Lists for the parts of a chunk of that many bytes read on that many threads.
std::vector<RowList> partsFor(unsigned threads, std::size_t chunk);

// scanRows with every chunk's whole lines parsed in parts on the team and
// handed to use(parts) in file order (false: the pool is full); the lines
// that go on past a chunk go to row one at a time.
template <class UseParts>
ReadOutcome scanInParts(LineReader& lines, const FieldRules& rules, AWorkTeam& team, std::vector<RowList>& parts,
                        HeadingWatch& watch, const RowSink& row, UseParts&& use) {
  std::vector<double> values;
  for (;;) {
    std::string_view block;
    if (lines.nextLines(block)) {
      parseInParts(block, rules, lines.cap(), parts, team);
      for (const RowList& part : parts) {
        if (watch.rows) break;
        if (part.headingSeen && watch.heading) *watch.heading = part.heading;
        watch.rows = !part.counts.empty();
      }
      if (!use(parts)) return ReadOutcome::poolFull;
      continue;
    }
    if (const auto end = singleLine(lines, rules, values, watch, row, watch.rows)) return *end;
  }
}

}  // namespace datafile::read
