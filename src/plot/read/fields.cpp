// The fields of one line under each separator: FieldSplit (comma,
// semicolon, space, with quotes), RowScanner (a line's values) and fieldsOf
// (a line's fields as text). Calls scanNumber only.
#include <algorithm>
#include <limits>
#include <string>

#include "plot/datafiles.h"
#include "plot/detect.h"
#include "plot/read/chars.h"

namespace datafile {

using namespace read;

bool RowScanner::next(double& value) {
  if (done_) return false;
  const bool text = rules_ && rules_->shape.isText(index_);
  const timefield::Layout* time = rules_ && !text ? rules_->timeAt(index_) : nullptr;
  const bool got = text                                                         ? textField(value)
                   : time                                                       ? timeField(*time, value)
                   : sep_ == Separator::tab || sep_ == Separator::automatic ? nextTab(value)
                                                                            : nextField(value);
  // A column of words is passed over: the first other field starts the row.
  if (!text) {
    first_ = false;
    valued_ = valued_ || got;
  }
  ++index_;
  if (!got) done_ = true;
  return got;
}

// A field of a column of words, whatever it holds: a place kept, no value.
bool RowScanner::textField(double& value) {
  if (sep_ == Separator::tab || sep_ == Separator::automatic) {
    if (index_ > 0) {
      const std::size_t tab = line_.find('\t', pos_);
      if (tab == std::string_view::npos) return false;
      pos_ = tab + 1;
    }
  } else {
    std::string_view text;
    if (!split_.next(text, field_)) return false;
  }
  value = APlotStore::kMissing;
  return true;
}

bool RowScanner::nextTab(double& value) {
  if (index_ > 0) {
    const std::size_t tab = line_.find('\t', pos_);
    if (tab == std::string_view::npos) return false;
    pos_ = tab + 1;
  }
  if (scanNumber(line_, pos_, value)) return true;
  if (first_) return false;
  // A missing-value word as the whole field is a gap; any other word ends the row.
  std::size_t from = pos_;
  while (from < line_.size() && isSpace(line_[from])) ++from;
  const std::size_t end = std::min(line_.find('\t', from), line_.size());
  if (!isMissingWord(line_.substr(from, end - from))) return false;
  value = APlotStore::kMissing;
  return true;
}

// A field of a column of times: its whole text read as one (under white
// space with as many fields as the layout takes). Not a time: a gap, or
// no row when it is the first.
bool RowScanner::timeField(const timefield::Layout& layout, double& value) {
  std::string_view text;
  if (sep_ == Separator::tab || sep_ == Separator::automatic) {
    if (index_ > 0) {
      const std::size_t tab = line_.find('\t', pos_);
      if (tab == std::string_view::npos) return false;
      pos_ = tab + 1;
    }
    // Several tabs count as one, as before a number.
    while (pos_ < line_.size() && isSpace(line_[pos_])) ++pos_;
    const std::size_t end = std::min(line_.find('\t', pos_), line_.size());
    text = line_.substr(pos_, end - pos_);
    pos_ = end;
  } else {
    if (!split_.next(text, field_)) return false;
    // A date and its time in fields of their own: the line from the first to the last.
    for (int more = layout.fields - 1; more > 0 && text.data() != field_.data(); --more) {
      std::string_view next;
      if (!split_.next(next, field_) || next.data() == field_.data()) break;
      text = std::string_view(text.data(), static_cast<std::size_t>(next.data() + next.size() - text.data()));
    }
  }
  if (timefield::parse(text, layout, value)) return true;
  value = std::numeric_limits<double>::quiet_NaN();
  return !first_;
}

std::size_t FieldSplit::endOf(std::size_t from) const {
  if (sep_ == Separator::space) {
    while (from < line_.size() && !isBlank(line_[from])) ++from;
    return from;
  }
  return std::min(line_.find(sep_ == Separator::semicolon ? ';' : ',', from), line_.size());
}

bool FieldSplit::next(std::string_view& text, std::string& buf) {
  if (ended_) return false;
  const std::size_t n = line_.size();
  std::size_t i = pos_;
  while (i < n && isBlank(line_[i])) ++i;
  if (sep_ == Separator::space && i == n) {  // blanks at the end are no field
    ended_ = true;
    return false;
  }
  std::size_t end = 0;
  if (i < n && line_[i] == '"') {
    buf.clear();
    std::size_t j = i + 1;
    for (;;) {
      const std::size_t q = line_.find('"', j);
      if (q == std::string_view::npos) {  // unclosed: the rest of the line
        buf.append(line_.substr(j));
        j = n;
        break;
      }
      buf.append(line_.substr(j, q - j));
      j = q + 1;
      if (j < n && line_[j] == '"') {
        buf += '"';
        ++j;
        continue;
      }
      break;
    }
    end = endOf(j);  // text after the closing quote is ignored
    text = buf;
  } else {
    end = endOf(i);
    text = line_.substr(i, end - i);
  }
  if (end >= n) {
    ended_ = true;
  } else {
    pos_ = end + 1;
  }
  return true;
}

bool FieldSplit::plainNumber(double& value, bool& number) {
  if (ended_ || sep_ == Separator::semicolon) return false;
  const std::size_t n = line_.size();
  std::size_t i = pos_;
  while (i < n && isBlank(line_[i])) ++i;
  // A quoted field, the end of the line or white space that is no separator
  // takes the general way.
  if (i == n || line_[i] == '"' || (isSpace(line_[i]) && !isBlank(line_[i])) || separates(line_[i], sep_)) return false;
  std::size_t end = i;
  number = scanNumber(line_, end, value);
  if (!number) return false;  // a word: the general way tells a missing value
  while (end < n && !separates(line_[end], sep_)) ++end;  // text after the number is ignored
  if (end >= n) {
    ended_ = true;
  } else {
    pos_ = end + 1;
  }
  return true;
}

bool RowScanner::nextField(double& value) {
  // Most fields are a number as it stands: read in the line itself.
  bool number = false;
  if (split_.plainNumber(value, number)) return number;
  std::string_view text;
  if (!split_.next(text, field_)) return false;
  if (allBlank(text)) {
    value = APlotStore::kMissing;
    return !first_;  // a line whose first field is empty is no row
  }
  const bool quoted = text.data() == field_.data();
  if (quoted && thousandsNumber(text, value)) return true;  // "1,234.5"
  if (sep_ == Separator::semicolon && text.find(',') != std::string_view::npos) {
    if (text.data() != field_.data()) field_.assign(text);
    std::replace(field_.begin(), field_.end(), ',', '.');
    text = field_;
  }
  std::size_t at = 0;
  if (scanNumber(text, at, value)) return true;
  if (first_ || !isMissingWord(text)) return false;
  value = APlotStore::kMissing;
  return true;
}

std::vector<std::string> fieldsOf(std::string_view line, Separator separator) {
  std::vector<std::string> names;
  const auto add = [&](std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    names.emplace_back(text);
  };
  if (separator == Separator::tab || separator == Separator::automatic) {
    // Several tabs count as one, as between numbers.
    std::size_t at = 0;
    while (at <= line.size()) {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      if (!allBlank(line.substr(at, tab - at))) add(line.substr(at, tab - at));
      at = tab + 1;
    }
    return names;
  }
  if (separator == Separator::space) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at < line.size() && line[at] == '#') line.remove_prefix(at + 1);
  }
  FieldSplit split(line, separator);
  std::string buf;
  std::string_view text;
  while (split.next(text, buf)) add(text);
  return names;
}

}  // namespace datafile
