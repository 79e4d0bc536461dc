// scanRows: every row of a file's lines handed to a sink one by one, in file
// order, on one thread or with each chunk parsed in parts by a team. Calls
// LineReader, rowsOf and the parts.
#include "plot/read/parts.h"

namespace datafile {

using namespace read;

ReadOutcome scanRows(LineReader& lines, const RowSink& row, std::string* heading, const FieldRules& rules,
                     unsigned threads) {
  HeadingWatch watch{heading};
  if (heading) heading->clear();
  if (threads > 1) {
    AWorkTeam team(threads);
    std::vector<RowList> parts = partsFor(threads, lines.chunkSize());
    return scanInParts(lines, rules, team, parts, watch, row, [&](const std::vector<RowList>& ready) {
      for (const RowList& part : ready) {
        const double* v = part.values.data();
        for (const std::uint32_t count : part.counts) {
          if (!row(v, count)) return false;
          v += count;
        }
      }
      return true;
    });
  }
  std::vector<double> values;
  for (;;) {
    // The whole lines in the chunk at once; a line that goes on past it alone.
    std::string_view block;
    if (lines.nextLines(block)) {
      if (!rowsOf(block, rules, lines.cap(), values, row, watch)) return ReadOutcome::poolFull;
      continue;
    }
    if (const auto end = singleLine(lines, rules, values, watch, row, watch.rows)) return *end;
  }
}

}  // namespace datafile
