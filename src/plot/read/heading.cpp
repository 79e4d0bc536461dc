// The names a heading line gives a set's columns. Calls fieldsOf and the store.
#include "plot/datafiles.h"

namespace datafile {

namespace {

// The names of a heading line, one a field.
std::vector<std::string> headingFields(std::string_view line, Separator separator) {
  // A line longer than the cap gives no names at all, not a cut list of them.
  if (line.size() > kHeadingCap) return {};
  const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\v' || c == '\f'; };
  const auto trim = [&](std::string_view f) {
    while (!f.empty() && blank(f.front())) f.remove_prefix(1);
    while (!f.empty() && blank(f.back())) f.remove_suffix(1);
    return f;
  };
  // Blanks go first, so that the marks of an indented "# a" are at the front to be stripped.
  line = trim(line);
  while (line.starts_with('#')) line.remove_prefix(1);
  std::vector<std::string> fields;
  if (separator == Separator::tab || separator == Separator::automatic) {
    // Runs of tabs count as one: "a", two tabs, "b" gives the fields "a", empty and "b", and the
    // empty one is skipped. The last field ends at line.size(), so at becomes size + 1 and the
    // loop stops.
    for (std::size_t at = 0; at <= line.size();) {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      const std::string_view field = trim(line.substr(at, tab - at));
      if (!field.empty()) fields.emplace_back(field);
      at = tab + 1;
    }
  } else {
    // An empty name between others is not dropped here, as it is with tabs, so later names stay
    // over their own columns.
    fields = fieldsOf(line, separator);
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
  }
  // A name is shown on one line: control characters become blanks.
  for (std::string& name : fields) {
    for (char& c : name) {
      // Without the cast, bytes of 0x80 and up would be negative where char is signed, and UTF-8
      // names would turn into blanks.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
  }
  return fields;
}

// As many names as columns, or one fewer (then the abscissa has none).
std::vector<std::string> fitted(std::vector<std::string> fields, int columns) {
  if (columns <= 0) return {};
  const auto wanted = static_cast<std::size_t>(columns);
  // For 3 columns, 3 names stay as they are, 2 become "", a, b, and 1 or 4 give none. The test for
  // empty stops a single column from passing with no names, as 0 + 1 == 1.
  if (fields.empty() || (fields.size() != wanted && fields.size() + 1 != wanted)) return {};
  if (fields.size() + 1 == wanted) fields.insert(fields.begin(), std::string());
  return fields;
}

}  // namespace

std::vector<std::string> headingNames(std::string_view line, int columns, Separator separator) {
  return columns <= 0 ? std::vector<std::string>{} : fitted(headingFields(line, separator), columns);
}

// Needs the rows stored first, as their width decides whether the names fit. A heading that does
// not fit sets an empty list.
void nameColumns(APlotStore& store, int set, std::string_view heading, const FieldRules& rules) {
  if (set < 0 || set >= APlotStore::kMaxSets || store.Buf[set].maxRow <= 0) return;
  if (!rules.shaped()) {
    store.setColumnNames(set, headingNames(heading, store.Buf[set].maxCol, rules.separator));
    return;
  }
  std::vector<std::string> fields = headingFields(heading, rules.separator);
  std::vector<std::string> words;
  // f counts the fields of the file, not the columns of the set.
  for (std::size_t f = 0; f < fields.size(); ++f)
    if (rules.shape.isText(f)) words.push_back(fields[f]);
  store.setTextColumns(set, std::move(words));
  store.setColumnNames(set, fitted(shapeNames(rules.shape, fields), store.Buf[set].maxCol));
}

// Returns whether values holds a row to store. anyValue matters only to shaped rules: without one,
// the row is emptied and refused.
bool shapeValues(const FieldRules& rules, bool anyValue, std::vector<double>& values) {
  if (!rules.shaped() || values.empty()) return !values.empty();
  if (!anyValue) {
    values.clear();
    return false;
  }
  shapeRow(rules.shape, values, APlotStore::kMissing);
  return true;
}

}  // namespace datafile

namespace datafile {

// Call after nameColumns: each column's info is read back and only the kind of time columns
// changed, so the names set before are kept.
void markTimeColumns(APlotStore& store, int set, const FieldRules& rules) {
  if (set < 0 || set >= APlotStore::kMaxSets || store.Buf[set].maxRow <= 0 || rules.times.empty()) return;
  const int width = store.Buf[set].maxCol;
  // The times by column, as the shape moves the fields.
  FieldRules byColumn(rules.separator, shapeTimes(rules.shape, rules.times));
  std::vector<APlotStore::ColumnInfo> columns(static_cast<std::size_t>(std::max(width, 0)));
  for (int c = 0; c < width; ++c) {
    columns[static_cast<std::size_t>(c)] = store.columnInfo(set, c);
    if (const timefield::Layout* t = byColumn.timeAt(static_cast<std::size_t>(c)))
      columns[static_cast<std::size_t>(c)].kind = timefield::kindOf(*t);
  }
  store.setColumnInfo(set, std::move(columns));
}

}  // namespace datafile
