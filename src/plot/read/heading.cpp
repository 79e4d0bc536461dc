// The names a heading line gives a set's columns. Calls fieldsOf and the store.
#include "plot/datafiles.h"

namespace datafile {

std::vector<std::string> headingNames(std::string_view line, int columns, Separator separator) {
  if (columns <= 0 || line.size() > kHeadingCap) return {};
  const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\v' || c == '\f'; };
  const auto trim = [&](std::string_view f) {
    while (!f.empty() && blank(f.front())) f.remove_prefix(1);
    while (!f.empty() && blank(f.back())) f.remove_suffix(1);
    return f;
  };
  line = trim(line);
  while (line.starts_with('#')) line.remove_prefix(1);
  std::vector<std::string> fields;
  if (separator == Separator::tab || separator == Separator::automatic) {
    for (std::size_t at = 0; at <= line.size();) {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      const std::string_view field = trim(line.substr(at, tab - at));
      if (!field.empty()) fields.emplace_back(field);
      at = tab + 1;
    }
  } else {
    fields = fieldsOf(line, separator);
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
  }
  // A name is shown on one line: control characters become blanks.
  for (std::string& name : fields) {
    for (char& c : name) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
  }
  const auto wanted = static_cast<std::size_t>(columns);
  if (fields.empty() || (fields.size() != wanted && fields.size() + 1 != wanted)) return {};
  if (fields.size() + 1 == wanted) fields.insert(fields.begin(), std::string());
  return fields;
}

void nameColumns(APlotStore& store, int set, std::string_view heading, Separator separator) {
  if (set < 0 || set >= APlotStore::kMaxSets || store.Buf[set].maxRow <= 0) return;
  store.setColumnNames(set, headingNames(heading, store.Buf[set].maxCol, separator));
}

}  // namespace datafile

namespace datafile {

void markTimeColumns(APlotStore& store, int set, const FieldRules& rules) {
  if (set < 0 || set >= APlotStore::kMaxSets || store.Buf[set].maxRow <= 0 || rules.times.empty()) return;
  const int width = store.Buf[set].maxCol;
  std::vector<APlotStore::ColumnInfo> columns(static_cast<std::size_t>(std::max(width, 0)));
  for (int c = 0; c < width; ++c) {
    // The names are in the file's order, the cells as stored.
    const std::size_t value = rules.valueOf(static_cast<std::size_t>(c));
    columns[static_cast<std::size_t>(c)] = store.columnInfo(set, static_cast<int>(value));
    if (const timefield::Layout* t = rules.timeAt(value)) columns[static_cast<std::size_t>(c)].kind = timefield::kindOf(*t);
  }
  store.setColumnInfo(set, std::move(columns));
}

}  // namespace datafile
