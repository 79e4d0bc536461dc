// The read while following: the whole lines a file has gained since the last
// read appended to the last set. Calls LineReader, scanRows, nameColumns.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "plot/datafiles.h"

namespace datafile {

namespace {

// Appends every row of the lines into the set being filled from row
// firstRow on, then ends the set; the heading (when asked for) as scanRows finds it.
ReadOutcome appendRows(APlotStore& store, LineReader& lines, int firstRow, std::string* heading,
                       const FieldRules& rules) {
  int row = firstRow;
  const bool numbered = rules.shape.x == RowShape::kRowNumber;
  const ReadOutcome outcome = scanRows(lines, [&](const double* values, std::size_t count) {
    for (std::size_t col = 0; col < count; ++col) {
      const double v = numbered && col == 0 ? row + 1.0 : values[col];
      if (!store.appendPoint(row, static_cast<int>(col), v)) return false;
    }
    ++row;
    return true;
  }, heading, rules);
  store.endSet();
  return outcome;
}

}  // namespace

ReadOutcome readWholeLines(APlotStore& store, int fd, FollowRead& at, const FieldRules& rules) {
  const Separator separator = rules.separator;
  const int b = store.NumBuf - 1;
  if (b < 0 || b >= APlotStore::kMaxSets) return ReadOutcome::tooManySets;
  std::uint64_t read = 0;
  at.more = false;
  LineReader lines([&](char* buf, std::size_t size) -> long {
    const std::uint64_t left = at.limit - std::min(at.limit, read);
    if (left == 0) {
      at.more = true;
      return 0;
    }
    for (;;) {
      const ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(std::min<std::uint64_t>(size, left)),
                                static_cast<off_t>(at.offset + read));
      if (n >= 0) {
        read += static_cast<std::uint64_t>(n);
        return static_cast<long>(n);
      }
      if (errno != EINTR) return -1;
    }
  });
  lines.setWholeLines(true);
  lines.cutFieldsOf(separator);
  if (at.offset > 0) lines.startMidFile();
  const int before = store.Buf[b].maxRow;
  std::string heading;
  const ReadOutcome outcome = appendRows(store, lines, before, before == 0 ? &heading : nullptr, rules);
  at.rowsAdded = store.Buf[b].maxRow - before;
  if (!heading.empty()) at.heading = heading;
  // Names as wide as the rows are now.
  const bool named = at.rowsAdded > 0 && !at.heading.empty();
  if (named) nameColumns(store, b, at.heading, rules);
  // Once for the names the set has: the kinds stay until they are named again.
  if (named || (before == 0 && at.rowsAdded > 0)) markTimeColumns(store, b, rules);
  // A full pool ends in the middle of a line: the rest of the file is not taken.
  if (outcome != ReadOutcome::poolFull) at.offset += lines.consumed();
  return outcome;
}

}  // namespace datafile
