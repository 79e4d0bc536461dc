/*
 * Judges from a sample of a data file's first bytes how its lines split, which fields hold words
 * or times, and where names, units and rows stand. headOf takes the sample, detect runs detectRows
 * and then addTimes over it, and detectedFormat turns the resulting Detection into the Format a
 * reader is given. Three countings meet here: fields as they stand in a line, values once a time
 * of several fields counts as one (valueFields), and columns after shaped has put the abscissa
 * first and dropped the text. The last functions work on a read file: they hand names and units to
 * the store and tell whether a checked column has a point to draw.
 */
#include "plot/detect.h"

#include "platform/language.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

namespace datafile {
namespace {

// Plain comparisons, so the locale and bytes above 127 play no part, unlike std::isspace.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text and lives no longer than that; a field of blanks
// alone comes back empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole field that scans as one number.
bool wholeNumber(std::string_view text) {
  std::size_t at = 0;
  double v = 0.0;
  // The scan must also use up the text: 12kg starts with a number but leaves kg over, so it is not
  // a whole one.
  return scanNumber(text, at, v) && at == text.size();
}

// text points into the sample, which has to outlive the lines cut from it.
struct Line {
  std::string_view text;
  std::size_t end;  // offset just past its line end
};

// The whole lines of the sample; one cut off by the sample's end is left out.
std::vector<Line> linesOf(std::string_view head, bool whole) {
  std::vector<Line> lines;
  // A UTF-8 byte order mark is stepped over, yet offsets still count from the start of the sample,
  // so Line::end stays a position in the file's own bytes.
  std::size_t at = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // Blank lines and comment lines count towards kDetectLines too.
  while (at < head.size() && lines.size() < kDetectLines) {
    const std::size_t stop = std::min(head.find_first_of("\r\n", at), head.size());
    if (stop == head.size() && !whole) break;
    std::size_t next = stop + 1;
    // CR LF is one line end; a lone CR or a lone LF ends a line as well.
    if (stop < head.size() && head[stop] == '\r' && next < head.size() && head[next] == '\n') ++next;
    // For a last line without a line end, next is one past the sample, hence the bound.
    lines.push_back({head.substr(at, stop - at), std::min(next, head.size())});
    at = next;
  }
  return lines;
}

bool blankLine(std::string_view s) { return trim(s).empty(); }
// Blanks may stand before the #.
bool commentLine(std::string_view s) { return trim(s).starts_with('#'); }

std::vector<CellKind> kindsOf(std::string_view line, Separator sep) {
  std::vector<CellKind> kinds;
  for (const Field& f : fieldsForDetection(line, sep)) kinds.push_back(cellKind(f.text, sep, f.quoted));
  return kinds;
}

}  // namespace

bool isMissingWord(std::string_view field) {
  // Compared as spelled, after trimming: NA matches, na does not.
  static constexpr std::array<std::string_view, 9> kWords = {"NA", "NaN", "nan", "null", "N/A", "#N/A", "-", "?", "NAN"};
  field = trim(field);
  return std::find(kWords.begin(), kWords.end(), field) != kWords.end();
}

// Reads a number with commas between its thousands by collecting it without them and scanning the
// rest: -1,234,567.5 becomes -1234567.5. value is left alone when the field is refused.
bool thousandsNumber(std::string_view field, double& value) {
  field = trim(field);
  std::size_t i = 0;
  std::string plain;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) plain += field[i++];
  // One to three digits, then groups of a comma and three digits.
  std::size_t lead = 0;
  while (i < field.size() && isDigit(field[i]) && lead < 4) plain += field[i++], ++lead;
  // The loop above runs on to a fourth digit just so that 1234,567 is noticed and refused here.
  if (lead == 0 || lead > 3) return false;
  int groups = 0;
  // A group is a comma and exactly three digits: in 1,2345 the fourth digit spoils it. The first
  // test keeps field[i + 3] inside the text.
  while (i + 3 < field.size() + 0 && field[i] == ',' && isDigit(field[i + 1]) && isDigit(field[i + 2]) &&
         isDigit(field[i + 3]) && (i + 4 == field.size() || !isDigit(field[i + 4]))) {
    plain.append(field.substr(i + 1, 3));
    i += 4;
    ++groups;
  }
  // Without a single group it is no thousands number, and cellKind has tried the plain forms
  // already.
  if (groups == 0) return false;
  // What follows the groups, such as .5, goes to scanNumber; if it leaves something over, the
  // field is refused.
  plain.append(field.substr(i));
  std::size_t at = 0;
  double v = 0.0;
  if (!scanNumber(plain, at, v) || at != plain.size()) return false;
  value = v;
  return true;
}

// The order of the tests decides unclear cases: a field that scans whole as a number is never
// looked at as a time, and a word for a missing value is not tried as one either. word is what
// remains, and the kind that speaks against a separator in consistency.
CellKind cellKind(std::string_view field, Separator sep, bool quoted) {
  field = trim(field);
  if (field.empty()) return CellKind::empty;
  if (wholeNumber(field)) return CellKind::number;
  if (isMissingWord(field)) return CellKind::missing;
  if (timefield::detect(field).form != timefield::Form::none) return CellKind::time;
  // Under semicolons the comma may be the decimal mark: 3,14 is tried as 3.14.
  if (sep == Separator::semicolon && field.find(',') != std::string_view::npos) {
    std::string point(field);
    std::replace(point.begin(), point.end(), ',', '.');
    if (wholeNumber(point)) return CellKind::number;
  }
  double v = 0.0;
  // Asked of quoted fields alone, where a comma cannot be the separator. Under semicolons a quoted
  // 1,234 has already passed as 1.234 above.
  if (quoted && thousandsNumber(field, v)) return CellKind::number;
  return CellKind::word;
}

std::vector<Field> fieldsForDetection(std::string_view line, Separator sep) {
  std::vector<Field> fields;
  if (sep == Separator::tab || sep == Separator::automatic) {
    // The test is <= so that a tab at the end of the line still yields its empty last field, and
    // an empty line yields one empty field; two tabs in a row give an empty field between them.
    for (std::size_t at = 0; at <= line.size();) {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      fields.push_back({std::string(line.substr(at, tab - at)), false});
      at = tab + 1;
    }
    return fields;
  }
  FieldSplit split(line, sep);
  // A field counts as quoted when its view points into buf instead of the line. The text is copied
  // out, because buf is handed to the next call again.
  std::string buf;
  std::string_view text;
  while (split.next(text, buf)) fields.push_back({std::string(text), text.data() == buf.data()});
  return fields;
}

// Scores a separator: for every row length L the number of rows times (L - 1) / L, summed, divided
// by the number of different lengths, then times the share of cells that are not words. Ten rows
// of three numbers give 10 * 2/3 = 6.67; five rows of three and five of four give (3.33 + 3.75) /
// 2 = 3.54, so uneven rows cost about half.
double consistency(std::string_view head, bool whole, Separator sep) {
  std::map<std::size_t, std::size_t> patterns;  // row length: how many rows
  std::size_t cells = 0, known = 0;
  for (const Line& l : linesOf(head, whole)) {
    if (blankLine(l.text) || commentLine(l.text)) continue;
    const std::vector<CellKind> kinds = kindsOf(l.text, sep);
    ++patterns[kinds.size()];
    cells += kinds.size();
    // Empty and missing cells count as known; words alone lower the score.
    known += static_cast<std::size_t>(std::count_if(kinds.begin(), kinds.end(), [](CellKind k) { return k != CellKind::word; }));
  }
  // Without a scored row both divisions below would be by zero.
  if (patterns.empty() || cells == 0) return 0.0;
  // Rows of one field say little about the separator.
  constexpr double kOneField = 0.001;
  double p = 0.0;
  for (const auto& [length, rows] : patterns)
    p += static_cast<double>(rows) * std::max(kOneField, (static_cast<double>(length) - 1.0) / static_cast<double>(length));
  p /= static_cast<double>(patterns.size());
  return p * static_cast<double>(known) / static_cast<double>(cells);
}

namespace {

Separator chooseSeparator(std::string_view head, bool whole, Separator byName) {
  // A file with tabs is read as ever, and so is one line alone: it shows no pattern.
  int scored = 0;
  // A tab settles it wherever it stands, even in a comment line.
  for (const Line& l : linesOf(head, whole)) {
    if (l.text.find('\t') != std::string_view::npos) return byName;
    scored += blankLine(l.text) || commentLine(l.text) ? 0 : 1;
  }
  if (scored < 2) return byName;
  Separator best = byName;
  double bestScore = consistency(head, whole, byName);
  // byName starts as the best, so another separator has to beat it. Among these three, the earlier
  // one keeps a tie.
  for (const Separator s : {Separator::comma, Separator::semicolon, Separator::space}) {
    const double q = consistency(head, whole, s);
    // The small margin keeps rounding in equal scores from displacing the current best; from a
    // best score of 0 anything above 0 wins.
    if (q > bestScore * (1.0 + 1e-9)) {
      best = s;
      bestScore = q;
    }
  }
  return best;
}

}  // namespace

namespace {

Detection detectRows(std::string_view head, bool whole, std::string_view name, Separator choice);

// The fields of a line under white space as views into it, for times that
// take several of them.
std::vector<std::string_view> blankFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t from = line.find_first_not_of(" \t\r\v\f", at);
    if (from == std::string_view::npos) break;
    const std::size_t to = std::min(line.find_first_of(" \t\r\v\f", from), line.size());
    fields.push_back(line.substr(from, to - from));
    at = to;
  }
  return fields;
}

// The text of a time that starts at field f and takes span fields.
std::string_view spanText(const std::vector<std::string_view>& fields, std::size_t f,
                          std::size_t span) {
  // A span past the last field, or one of no fields, gives empty text.
  if (f + span > fields.size() || span == 0) return {};
  // The result runs from the start of field f to the end of the span's last field, blanks between
  // included. That takes views into one and the same line, as blankFields returns them.
  const char* from = fields[f].data();
  const char* to = fields[f + span - 1].data() + fields[f + span - 1].size();
  return {from, static_cast<std::size_t>(to - from)};
}

// The layout of a first row's field under the user's choice of time form.
timefield::Layout layoutFor(std::string_view line, const std::vector<std::string_view>& fields, std::size_t f,
                            bool blanks, std::string_view name, const timefield::Choice& choice, bool firstColumn) {
  using timefield::Choice;
  using timefield::Form;
  timefield::Layout l;
  // off finds no times at all. A unix choice binds the first column and leaves the others to the
  // detection at the end. A layout of the user's is the one thing tried, with no falling back on
  // detection. The day-first and month-first choices detect as usual here and are applied at the
  // end of addTimes.
  switch (choice.mode) {
    case Choice::off: return l;
    case Choice::unixSeconds:
    case Choice::unixMs:
    case Choice::unixUs:
    case Choice::unixNs: {
      // The first column is the time; the others are read as ever.
      if (!firstColumn) break;
      static constexpr Form kForms[] = {Form::unixSeconds, Form::unixMs, Form::unixUs, Form::unixNs};
      // The table is indexed by the distance from unixSeconds, so the four choices must stay
      // consecutive and in this order.
      l.form = kForms[choice.mode - Choice::unixSeconds];
      double v = 0.0;
      // A first column that does not parse in the chosen unit is no time; it is not tried in
      // another form.
      if (!timefield::parse(fields[f], l, v)) l.form = Form::none;
      return l;
    }
    case Choice::layout: {
      l.form = Form::pattern;
      l.pattern = choice.pattern;
      // f must be below fields.size(), or the subtraction would wrap round.
      const std::size_t longest = blanks ? std::min<std::size_t>(timefield::kMostJoined, fields.size() - f) : 1;
      // Longest span first, so that a pattern for date and clock takes both fields before a
      // shorter match can end the search.
      for (std::size_t span = longest; span >= 1; --span) {
        double v = 0.0;
        if (timefield::parse(spanText(fields, f, span), l, v)) {
          l.fields = static_cast<std::uint8_t>(span);
          return l;
        }
      }
      return {};
    }
    default: break;
  }
  // Only white space can cut a time into several fields, so just there are neighbours joined.
  return blanks ? timefield::detectJoined(line, fields.data(), fields.size(), f, name) : timefield::detect(fields[f], name);
}

// The columns of times, from the first row on (rows further down decide
// whether a numeric date is day-first or month-first).
void addTimes(Detection& d, const std::vector<Line>& lines, const timefield::Choice& choice) {
  const bool blanks = d.separator == Separator::space;
  const bool tabs = d.separator == Separator::tab || d.separator == Separator::automatic;
  // Under white space the views point into line and keep stays unused; otherwise they point into
  // keep and last until the next call refills it.
  const auto fieldsOf = [&](std::string_view line, std::vector<std::string>& keep) {
    if (blanks) return blankFields(line);
    keep.clear();
    for (Field& f : fieldsForDetection(line, d.separator)) {
      // Under tab the reader takes runs of tabs as one: empty fields hold no value.
      if (tabs && trim(f.text).empty()) continue;
      keep.push_back(std::move(f.text));
    }
    // Made after the last push_back, since a growing keep would move short strings away from under
    // their views.
    std::vector<std::string_view> views(keep.begin(), keep.end());
    return views;
  };
  const auto isText = [&](std::size_t f) { return f < d.text.size() && d.text[f]; };
  std::vector<std::string> keep;
  std::size_t firstRow = SIZE_MAX;
  std::string firstValues;  // of the first row's time columns, by field, for settleOrder
  std::vector<std::string> firsts;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // dataFrom is the end of the names line: with 40 there, the names line ends at 40 and is
    // passed over, and a row ending at 52 is taken.
    if (lines[i].end <= d.dataFrom || blankLine(lines[i].text) || commentLine(lines[i].text)) continue;
    const std::string_view line = lines[i].text;
    const std::vector<std::string_view> fields = fieldsOf(line, keep);
    if (firstRow == SIZE_MAX) {
      // The first row: its first field that is not text is a number or a time.
      std::size_t f = 0;
      while (f < fields.size() && isText(f)) ++f;
      if (f == fields.size()) continue;
      const CellKind k = cellKind(fields[f], d.separator);
      std::size_t at = 0;
      double v = 0.0;
      const bool leads = scanNumber(fields[f], at, v);  // a row as the reader takes it (05.01.2024 is 5.01)
      // With a user's layout under white space a time may begin with a word, so there a line is
      // accepted whatever its first field not marked as text holds.
      if (k != CellKind::number && k != CellKind::time && !leads && !(blanks && choice.mode == timefield::Choice::layout))
        continue;
      firstRow = i;
      // The first row fixes how many fields can hold times; further fields in later rows are not
      // looked at.
      d.times.assign(fields.size(), {});
      firsts.assign(fields.size(), {});
      // Stays true across skipped text columns, so a unix choice goes to the first column that is
      // read as a value.
      bool first = true;
      const bool ownLayout = choice.mode == timefield::Choice::layout;
      for (f = 0; f < fields.size(); ++f) {
        // A layout of the user's may make a column of words one of times, and
        // under white space a word may start one (syslog's "Dec 26 12:43:20").
        if (isText(f) && !ownLayout && !blanks) continue;
        const std::string name = f < d.names.size() ? d.names[f] : std::string();
        timefield::Layout l = layoutFor(line, fields, f, blanks, name, choice, first);
        // Under white space a word marked as text turns into a time just when it joins with the
        // fields after it; alone it stays text.
        if (isText(f) && !ownLayout && l.fields < 2) continue;
        first = false;
        if (l.form == timefield::Form::none) continue;
        const std::size_t span = std::max<std::size_t>(1, l.fields);
        firsts[f] = std::string(spanText(fields, f, span));
        // The fields of the time no longer count as words, or they would be skipped when the row
        // is shaped.
        for (std::size_t j = f; j < f + span && j < d.text.size(); ++j) d.text[j] = false;
        d.times[f] = std::move(l);
        // The loop adds the last step: a time of three fields at 0 moves on to field 3. Its layout
        // sits at its first field, the other two keep an empty one.
        f += span - 1;
      }
      continue;
    }
    // Later rows only help to settle the order of day and month; the columns of times were fixed
    // by the first row.
    for (std::size_t f = 0; f < d.times.size() && f < fields.size(); ++f) {
      if (d.times[f].form == timefield::Form::calendar)
        timefield::refineOrder(d.times[f], spanText(fields, f, std::max<std::size_t>(1, d.times[f].fields)));
    }
  }
  bool any = false;
  for (std::size_t f = 0; f < d.times.size(); ++f) {
    timefield::Layout& l = d.times[f];
    if (l.form == timefield::Form::calendar) {
      // The user's order replaces what the rows suggested, and does so before settleOrder runs.
      if (choice.mode == timefield::Choice::dayFirst) l.order = timefield::Order::dayFirst;
      if (choice.mode == timefield::Choice::monthFirst) l.order = timefield::Order::monthFirst;
      timefield::settleOrder(l, firsts[f]);
    }
    any = any || l.form != timefield::Form::none;
  }
  // An empty list means no times, and below an empty text list means no text columns; users of
  // both test the index against the size first.
  if (!any) d.times.clear();
  if (std::none_of(d.text.begin(), d.text.end(), [](bool t) { return t; })) d.text.clear();
}

}  // namespace

// detectRows has to come first: addTimes builds on its separator, text columns, names and
// dataFrom, and may take text marks back. Both cut the same head into lines, so their offsets
// agree.
Detection detect(std::string_view head, bool whole, std::string_view name, Separator choice,
                 const timefield::Choice& timeChoice) {
  Detection d = detectRows(head, whole, name, choice);
  addTimes(d, linesOf(head, whole), timeChoice);
  return d;
}

namespace {

// Settles the separator, then sorts the fields of every line into kinds, marks text columns by
// vote, picks the rows, and last looks above them for names and units. dataFrom is set just when
// lines above the names are dropped.
Detection detectRows(std::string_view head, bool whole, std::string_view name, Separator choice) {
  Detection d;
  d.separatorChosen = choice != Separator::automatic;
  // A separator the user chose is not scored against the others.
  d.separator = d.separatorChosen ? formatFor(name, choice).separator
                                  : chooseSeparator(head, whole, formatFor(name, Separator::automatic).separator);
  const std::vector<Line> lines = linesOf(head, whole);

  // A column of words in (nearly) every line that has a number is text.
  std::vector<std::vector<CellKind>> kinds(lines.size());
  std::vector<std::size_t> words, numbers;
  std::vector<std::vector<bool>> leads(lines.size());  // by line and field: a word that starts with a number
  std::size_t dataLines = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (blankLine(lines[i].text) || commentLine(lines[i].text)) continue;
    kinds[i] = kindsOf(lines[i].text, d.separator);
    // A line without a plain number, such as a heading, has no vote on text columns. Its kinds are
    // kept, so isRow can still accept it, for instance when it opens with a time; its leads stay
    // empty, which is why isRow checks their size.
    if (std::find(kinds[i].begin(), kinds[i].end(), CellKind::number) == kinds[i].end()) continue;
    ++dataLines;
    // As the reader takes it: a field that starts with a number (12kg) is that number.
    const std::vector<Field> fields = fieldsForDetection(lines[i].text, d.separator);
    leads[i].assign(kinds[i].size(), false);
    for (std::size_t f = 0; f < kinds[i].size() && f < fields.size(); ++f) {
      std::size_t at = 0;
      double v = 0.0;
      leads[i][f] = kinds[i][f] == CellKind::word && scanNumber(fields[f].text, at, v);
    }
    if (kinds[i].size() > words.size()) {
      words.resize(kinds[i].size(), 0);
      numbers.resize(kinds[i].size(), 0);
    }
    for (std::size_t f = 0; f < kinds[i].size(); ++f) {
      // Empty cells, missing ones and words like 12kg vote neither way.
      if (kinds[i][f] == CellKind::word && !leads[i][f]) ++words[f];
      if (kinds[i][f] == CellKind::number || kinds[i][f] == CellKind::time) ++numbers[f];
    }
  }
  d.text.assign(words.size(), false);
  bool anyText = false, anyNumber = false;
  // Nine words and one number give 90 >= 90, a text column; eight and one give 80 against 81, a
  // column of numbers. A column without a single word is never text.
  for (std::size_t f = 0; f < words.size(); ++f) {
    // Nine in ten: a stray word in a column of numbers ends its row as ever.
    d.text[f] = words[f] > 0 && words[f] * 10 >= (words[f] + numbers[f]) * 9;
    anyText = anyText || d.text[f];
    anyNumber = anyNumber || !d.text[f];
  }
  // Were every column text there would be no values left to read, so the marks are dropped.
  if (!anyText || !anyNumber) d.text.clear();

  // A row: the first field that is not text is a number.
  const auto isRow = [&](std::size_t i) {
    for (std::size_t f = 0; f < kinds[i].size(); ++f) {
      // Text columns are passed over, so a row may open with words.
      if (f < d.text.size() && d.text[f]) continue;
      return kinds[i][f] == CellKind::number || kinds[i][f] == CellKind::time || (f < leads[i].size() && leads[i][f]);
    }
    return false;
  };
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!kinds[i].empty() && isRow(i)) {
      rows.push_back(i);
      // The widest row sets the number of fields.
      d.fields = std::max(d.fields, static_cast<int>(kinds[i].size()));
    }
  }
  // Two rows at least: in one a word is as likely a stray one, read as ever.
  if (dataLines < 2) d.text.clear();
  d.rows = static_cast<int>(rows.size());
  if (rows.empty()) return d;

  const auto textBefore = [&](std::size_t from) {  // the text line before line from, blanks aside
    // The loop visits from - 1 down to 0. A # line is not skipped, so a commented heading is tried
    // for names; a row directly above means there is no heading.
    for (std::size_t i = from; i-- > 0;) {
      if (blankLine(lines[i].text)) continue;
      return isRow(i) ? SIZE_MAX : i;
    }
    return SIZE_MAX;
  };
  const auto names = [&](std::size_t i, int width) { return headingNames(lines[i].text, width, d.separator); };

  std::size_t first = rows.front();
  // One or two short lines of numbers above a line that names the rows
  // below are not data (a count, a date): the rows start under the names.
  std::size_t k = 0;
  while (k < rows.size() && k < 3 && rows[k] == rows.front() + k) ++k;
  // k counts the rows that follow one another from the first, up to three. With a line "3", then
  // "time a b", then rows of three numbers, k is 1 and namesLine is the second line.
  const std::size_t namesLine = rows.front() + k;
  // A run of three or more rows is data, and at least two rows must follow the names.
  if (k <= 2 && rows.size() >= k + 2 && namesLine < lines.size() && !blankLine(lines[namesLine].text)) {
    int below = 0;
    for (std::size_t r = k; r < rows.size(); ++r) below = std::max(below, static_cast<int>(kinds[rows[r]].size()));
    bool shorter = true;
    // Lines as wide as the rows below are data themselves, merely interrupted by a text line.
    for (std::size_t r = 0; r < k; ++r) shorter = shorter && static_cast<int>(kinds[rows[r]].size()) < below;
    if (shorter && !names(namesLine, below).empty()) {
      first = rows[k];
      d.rows -= static_cast<int>(k);
      d.fields = below;
      // Reading starts behind the names line, so neither it nor the lines above reach the reader.
      d.dataFrom = lines[namesLine].end;
    }
  }

  const std::size_t last = textBefore(first);
  if (last == SIZE_MAX) return d;
  d.names = names(last, d.fields);
  // A line of units right under the names: the names stay names.
  const std::size_t above = last > 0 ? last - 1 : SIZE_MAX;
  // Above "s m/s" may stand "time speed": the lower line was taken for the names, being nearest to
  // the rows. If the line directly above gives as many names and the lower ones have at most 16
  // bytes, the lower ones become the units.
  if (!d.names.empty() && above != SIZE_MAX && !blankLine(lines[above].text) && !isRow(above)) {
    std::vector<std::string> upper = names(above, d.fields);
    const bool shortUnits = std::all_of(d.names.begin(), d.names.end(), [](const std::string& u) { return u.size() <= 16; });
    if (upper.size() == d.names.size() && shortUnits) {
      // Before upper moves in, or the units would be lost.
      d.units = std::move(d.names);
      d.names = std::move(upper);
    }
  }
  return d;
}

}  // namespace

// Fields are numbered from 1 here, although the lists in Detection count from 0.
std::string describe(const Detection& d) {
  using language::shown;
  // Each part in the language texts are shown in; the separator's word is the option's.
  std::string s = shown(d.separatorChosen ? QT_TRANSLATE_NOOP("Corvala", "separator %1 (chosen)")
                                          : QT_TRANSLATE_NOOP("Corvala", "separator %1"),
                        {separatorWord(d.separator)});
  std::string text;
  for (std::size_t f = 0; f < d.text.size(); ++f) {
    if (!d.text[f]) continue;
    text += text.empty() ? "" : " ";
    text += std::to_string(f + 1);
  }
  if (!text.empty()) s += ", " + shown(QT_TRANSLATE_NOOP("Corvala", "text columns %1 skipped"), {text});
  if (!d.names.empty()) s += ", " + shown(QT_TRANSLATE_NOOP("Corvala", "names row"));
  if (!d.units.empty()) s += ", " + shown(QT_TRANSLATE_NOOP("Corvala", "units row"));
  if (d.dataFrom > 0) s += ", " + shown(QT_TRANSLATE_NOOP("Corvala", "lines above the names skipped"));
  std::string times;
  for (std::size_t f = 0; f < d.times.size(); ++f) {
    const timefield::Layout& l = d.times[f];
    if (l.form == timefield::Form::none) continue;
    times += times.empty() ? "" : " ";
    times += std::to_string(f + 1);
    // A time of three fields at index 0 is shown as 1-3.
    if (l.fields > 1) times += "-" + std::to_string(f + l.fields);
    if (l.order == timefield::Order::dayFirst) times += " " + shown(QT_TRANSLATE_NOOP("Corvala", "(day first)"));
    if (l.order == timefield::Order::monthFirst) times += " " + shown(QT_TRANSLATE_NOOP("Corvala", "(month first)"));
    if (timefield::kindOf(l) == timefield::ColumnKind::clock)
      times += " " + shown(QT_TRANSLATE_NOOP("Corvala", "(time of day)"));
  }
  if (!times.empty()) s += ", " + shown(QT_TRANSLATE_NOOP("Corvala", "times in columns %1"), {times});
  return s;
}

// Lists the field at which each value begins. With five fields and a time over the first three,
// the result is 0, 3, 4.
std::vector<std::size_t> valueFields(const Detection& d) {
  // The three lengths may differ, and the longest covers them all; a negative count must not wrap
  // round.
  const std::size_t fields = std::max({static_cast<std::size_t>(std::max(d.fields, 0)), d.times.size(), d.text.size()});
  std::vector<std::size_t> firsts;
  for (std::size_t f = 0; f < fields; ++f) {
    firsts.push_back(f);
    if (f < d.times.size()) f += std::max<std::size_t>(1, d.times[f].fields) - 1;
  }
  return firsts;
}

// Times by value instead of by field. With values beginning at fields 0, 3 and 4 and times at 0
// and 4, the list is time, none, time; entries without a time at the end are cut off.
std::vector<timefield::Layout> timesByValue(const Detection& d) {
  std::vector<timefield::Layout> byValue;
  for (const std::size_t f : valueFields(d)) byValue.push_back(f < d.times.size() ? d.times[f] : timefield::Layout{});
  while (!byValue.empty() && byValue.back().form == timefield::Form::none) byValue.pop_back();
  return byValue;
}

// Gives 0 both when the first value is a time already and when there is none: in either case the
// abscissa need not move.
std::size_t timeAbscissa(const std::vector<timefield::Layout>& times) {
  if (times.empty() || times[0].form != timefield::Form::none) return 0;
  for (std::size_t v = 1; v < times.size(); ++v) {
    if (times[v].form != timefield::Form::none) return v;
  }
  return 0;
}

// A choice other than kFirst stands. Otherwise the first time column becomes the abscissa, counted
// from 1: value index 2 gives 3.
int abscissaFor(const std::vector<timefield::Layout>& times, int chosen) {
  if (chosen != RowShape::kFirst) return chosen;
  const std::size_t v = timeAbscissa(times);
  return v > 0 ? static_cast<int>(v) + 1 : RowShape::kFirst;
}

RowShape rowShapeOf(const Detection& d, int chosen) {
  RowShape shape;
  // By value, as the scanner counts them: a time of several fields is one.
  for (const std::size_t f : valueFields(d)) shape.text.push_back(f < d.text.size() && d.text[f]);
  while (!shape.text.empty() && !shape.text.back()) shape.text.pop_back();
  // The abscissa is numbered by value too, text columns included, just as shape.text is.
  shape.x = abscissaFor(timesByValue(d), chosen);
  return shape;
}

std::vector<timefield::Layout> timeColumnsOf(int fd, const Format& format, std::string_view name,
                                             const timefield::Choice& choice) {
  struct stat st {};
  // A pipe or a terminal is left alone, since bytes read for a sample would be lost to the reader.
  if (choice.mode == timefield::Choice::off || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // The sample starts at the descriptor's present offset, and the offset must be the same on
  // return.
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return {};
  std::string head(kDetectBytes, '\0');
  long got = 0;
  if (format.compressed) {
    // The archive's reader moves the shared offset: put back after.
    const int copy = ::dup(fd);
    gzFile gz = copy >= 0 ? gzdopen(copy, "rb") : nullptr;
    // zlib closes the copy in gzclose, so it is closed by hand only when gzdopen failed.
    if (!gz && copy >= 0) ::close(copy);
    if (gz) {
      got = gzread(gz, head.data(), static_cast<unsigned>(head.size()));
      gzclose(gz);
    }
    ::lseek(fd, at, SEEK_SET);
  } else {
    // pread leaves the offset where it is.
    got = ::pread(fd, head.data(), head.size(), at);
  }
  if (got <= 0) return {};
  head.resize(static_cast<std::size_t>(got));
  // A sample that fills the buffer counts as cut off, so its last line is dropped unless it has a
  // line end.
  const bool whole = head.size() < kDetectBytes;
  return timesByValue(detect(head, whole, name, format.separator, choice));
}

Format withTimes(Format format, int fd, std::string_view name, const timefield::Choice& choice) {
  format.times = timeColumnsOf(fd, format, name, choice);
  // After the times, because a time column may become the abscissa.
  format.shape.x = abscissaFor(format.times, fileAbscissa);
  return format;
}

}  // namespace datafile

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <zlib.h>

namespace datafile {

// Takes the sample from the start of the file, wherever the descriptor stands, and leaves its
// offset as found. bytes ends up as long as what was read.
Head headOf(int fd, bool compressed) {
  Head h;
  h.bytes.resize(kDetectBytes);
  std::size_t have = 0;
  if (!compressed) {
    // One read may bring less than asked for, so it repeats until the sample is full, the file
    // ends or an error comes.
    while (have < kDetectBytes) {
      const ssize_t n = ::pread(fd, h.bytes.data() + have, kDetectBytes - have, static_cast<off_t>(have));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Reading 0 bytes is the end of the file; after an error the sample is not whole, and its
        // unfinished last line is left out.
        h.whole = n == 0;
        break;
      }
      have += static_cast<std::size_t>(n);
    }
  } else {
    // An archive of its own on a descriptor of its own, put back where it was.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    // The duplicate shares its offset with fd, so the rewind below and zlib's reading move both;
    // that is why the old offset is kept and set again.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    gzFile gz = own < 0 || ::lseek(own, 0, SEEK_SET) < 0 ? nullptr : ::gzdopen(own, "rb");
    // Once gzdopen succeeds, gzclose closes the duplicate.
    if (!gz && own >= 0) ::close(own);
    while (gz && have < kDetectBytes) {
      const int n = ::gzread(gz, h.bytes.data() + have, static_cast<unsigned>(kDetectBytes - have));
      if (n <= 0) {
        h.whole = n == 0;
        break;
      }
      have += static_cast<std::size_t>(n);
    }
    if (gz) ::gzclose(gz);
    if (at >= 0) ::lseek(fd, at, SEEK_SET);
  }
  h.bytes.resize(have);
  return h;
}

Format detectedFormat(int fd, std::string_view name, Separator choice, const timefield::Choice& times,
                      Detection* detection) {
  Format f = formatFor(name, choice);
  // The format by name comes first: whether it is compressed decides how the sample is read.
  const Head head = headOf(fd, f.compressed);
  const Detection d = detect(head.bytes, head.whole, name, choice, times);
  // The separator found replaces the one guessed from the name; dataFrom, times and shape belong
  // to it and are taken from the same Detection.
  f.separator = d.separator;
  f.times = timesByValue(d);
  f.shape = rowShapeOf(d, fileAbscissa);
  f.dataFrom = d.dataFrom;
  if (detection) *detection = d;
  return f;
}

void giveUnits(APlotStore& store, int set, const Detection& d, const RowShape& shape) {
  // The reader's heading is the units line, or lies above where it began.
  if ((d.units.empty() && d.dataFrom == 0) || d.names.empty() || set < 0 || set >= APlotStore::kMaxSets) return;
  // Names and units go through the same reshaping as the values, so that index c means the stored
  // column c.
  const std::vector<std::string> names = shapeNames(shape, d.names);
  const std::vector<std::string> units = d.units.empty() ? std::vector<std::string>{} : shapeNames(shape, d.units);
  const auto width = static_cast<std::size_t>(std::max(store.Buf[set].maxCol.load(), 0));
  // An empty set, or more names than columns, means the names do not fit what was read; the store
  // is left as it is.
  if (store.Buf[set].maxRow <= 0 || names.size() > width) return;
  // The whole list is handed over at once, so it is as wide as the set and columns without a name
  // get an empty one.
  std::vector<APlotStore::ColumnInfo> columns(width);
  for (std::size_t c = 0; c < width; ++c) {
    columns[c].kind = store.columnInfo(set, static_cast<int>(c)).kind;  // as the reader marked it
    columns[c].name = c < names.size() ? names[c] : std::string();
    columns[c].units = c < units.size() ? units[c] : std::string();
  }
  store.setColumnInfo(set, std::move(columns));
}

LineReader::Source skipFirst(LineReader::Source source, std::size_t bytes) {
  if (bytes == 0) return source;
  // skip and inner live on between calls, hence mutable. Skipped bytes land in the caller's buffer
  // and are overwritten: with 10 to skip and room for 4, it reads 4, 4 and 2, then the first bytes
  // that count.
  return [inner = std::move(source), skip = bytes](char* buf, std::size_t size) mutable -> long {
    while (skip > 0) {
      const long n = inner(buf, std::min(size, skip));
      // An end or an error while still skipping goes to the caller unchanged.
      if (n <= 0) return n;
      skip -= static_cast<std::size_t>(n);
    }
    return inner(buf, size);
  };
}

namespace {

// Column 0 from the x field (or the row number), then every other field
// that is not text; missing ones as empty.
template <class T>
void shaped(const RowShape& shape, std::vector<T>& fields, T number, T none) {
  // SIZE_MAX stands for no such field: column 0 then becomes the row number or none.
  std::size_t xField = SIZE_MAX;
  if (shape.x == RowShape::kFirst) {
    for (std::size_t f = 0; f < fields.size() && xField == SIZE_MAX; ++f)
      if (!shape.isText(f)) xField = f;
  } else if (shape.x > 0) {
    // shape.x counts from 1.
    xField = static_cast<std::size_t>(shape.x - 1);
  }
  std::vector<T> out;
  out.reserve(fields.size() + 1);
  // With fields word, 5, 7 and the first marked as text, kFirst gives 5, 7; x = 3 gives 7, 5; the
  // row number 4 gives 4, 5, 7. A row too short for its x field keeps its place with none in
  // column 0.
  out.push_back(shape.x == RowShape::kRowNumber ? number : xField < fields.size() ? fields[xField] : none);
  for (std::size_t f = 0; f < fields.size(); ++f)
    if (f != xField && !shape.isText(f)) out.push_back(std::move(fields[f]));
  fields.swap(out);
}

}  // namespace

void shapeRow(const RowShape& shape, std::vector<double>& values, double number) {
  // A row without its x field gets kMissing in column 0, so the other values do not slide into its
  // place.
  shaped(shape, values, number, APlotStore::kMissing);
}

std::vector<std::string> shapeNames(const RowShape& shape, const std::vector<std::string>& names) {
  std::vector<std::string> out = names;
  // With row numbers for the abscissa, column 0 has an empty name.
  shaped(shape, out, std::string(), std::string());
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::vector<timefield::Layout> shapeTimes(const RowShape& shape, std::vector<timefield::Layout> times) {
  // A plain shape leaves the columns as they are, and an empty list still means no times.
  if (shape.plain() || times.empty()) return times;
  shaped(shape, times, timefield::Layout{}, timefield::Layout{});
  return times;
}

bool anythingToDraw(const APlotStore& store) {
  // With no column chosen nothing was asked for; a file of one number a line
  // (and no columns of words) has no series to miss.
  bool asked = false;
  // Column 0 is the abscissa, so its flag does not ask for a curve.
  for (int c = 1; c < APlotStore::kFlags; ++c) asked = asked || store.checked[c];
  const int sets = std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets);
  bool series = false;
  for (int k = 0; k < sets; ++k) series = series || store.Buf[k].maxCol > 1 || !store.textColumns(k).empty();
  // True here means there is nothing to complain of, not that a point was found.
  if (!asked || !series) return true;
  for (int k = 0; k < sets; ++k) {
    const APlotStore::BufInfo& b = store.Buf[k];
    for (int c = 1; c < b.maxCol; ++c) {
      // Flags go by global column, while values are fetched by set and local column.
      const int global = b.StartCol + c;
      if (global >= APlotStore::kFlags || !store.checked[global]) continue;
      // One row with both abscissa and value present is enough; NaN marks a gap.
      for (int r = 0; r < b.maxRow; ++r)
        if (!std::isnan(store.valueAt(k, r, 0)) && !std::isnan(store.valueAt(k, r, c))) return true;
    }
  }
  return false;
}

}  // namespace datafile
