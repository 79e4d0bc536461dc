/*
 * Puts into words how a set was read: the detection's description and the abscissa's column are
 * kept with the set as a note, and the summary later joins that note to the set's size and its
 * count of NaN cells.
 */
#include "plot/readnote.h"

#include <algorithm>
#include <cmath>

#include "platform/language.h"
#include "plot/plotstore.h"

namespace datafile {

std::string howRead(const Detection& d, const RowShape& shape) {
  std::string s = describe(d);
  if (shape.x == RowShape::kRowNumber) return s + ", " + language::shown(QT_TRANSLATE_NOOP("Corvala", "abscissa the row number"));
  int field = shape.x;
  // isText counts fields from 0, the message from 1: if only the first field is text, field goes
  // from 1 to 2.
  if (field == RowShape::kFirst) {
    // The first field that is no word.
    field = 1;
    while (shape.isText(static_cast<std::size_t>(field - 1))) ++field;
  }
  return s + ", " + language::shown(QT_TRANSLATE_NOOP("Corvala", "abscissa column %1"), {std::to_string(field)});
}

void noteHowRead(APlotStore& store, int set, const Detection& d, const RowShape& shape) {
  store.setReadNote(set, howRead(d, shape));
}

std::int64_t gapsIn(const APlotStore& store, int set) {
  // NumBuf is clamped first, so an index that passes is below kMaxSets whatever NumBuf holds.
  if (set < 0 || set >= std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets)) return 0;
  const APlotStore::BufInfo& b = store.Buf[set];
  // 64 bits wide, as rows times columns can pass an int: 50,000 by 50,000 is 2.5 billion.
  std::int64_t gaps = 0;
  for (int r = 0; r < b.maxRow; ++r)
    for (int c = 0; c < b.maxCol; ++c) gaps += std::isnan(store.valueAt(set, r, c)) ? 1 : 0;
  return gaps;
}

std::string readSummary(const APlotStore& store, int set) {
  if (set < 0 || set >= std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets)) return {};
  const APlotStore::BufInfo& b = store.Buf[set];
  const std::string rows = std::to_string(b.maxRow.load()), columns = std::to_string(b.maxCol.load());
  const std::string gaps = std::to_string(gapsIn(store, set));
  const std::string note = store.readNote(set);
  // An empty note gets its own wording, without the leading semicolon.
  if (note.empty())
    return language::shown(QT_TRANSLATE_NOOP("Corvala", "%1 rows of %2 columns, %3 missing values"), {rows, columns, gaps});
  return language::shown(QT_TRANSLATE_NOOP("Corvala", "%1; %2 rows of %3 columns, %4 missing values"),
                         {note, rows, columns, gaps});
}

}  // namespace datafile
