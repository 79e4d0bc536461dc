// How a data file is to be read, as its first lines show it: the separator
// that gives the most consistent rows, the columns that hold words, and the
// heading and units lines above the rows. Pure functions of the text: the
// same first lines always give the same reading, whatever reads them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plot/datafiles.h"
#include "plot/timefield.h"

namespace datafile {

// What one field holds, blanks around it aside.
enum class CellKind { empty, number, missing, word, time };

// Whether a whole field names a value that is not there: NA, NaN, nan,
// null, N/A, #N/A, - or ? (blanks around it aside).
bool isMissingWord(std::string_view field);

// A quoted number with thousands separators, "1,234.5": its value without
// them. False for anything else (a plain number included).
bool thousandsNumber(std::string_view field, double& value);

// The kind of a field's text under sep (with semicolons a decimal comma
// makes a number; a field that was quoted may carry thousands separators).
CellKind cellKind(std::string_view field, Separator sep, bool quoted = false);

// The fields of a line as the reader numbers them: under tab the text after
// each tab is one (the first from the line's start); under the others as
// FieldSplit gives them, quotes taken off.
struct Field {
  std::string text;
  bool quoted = false;
};
std::vector<Field> fieldsForDetection(std::string_view line, Separator sep);

// How many bytes and lines from the start of a file detection looks at.
inline constexpr std::size_t kDetectBytes = 64 * 1024;
inline constexpr std::size_t kDetectLines = 200;

// What the first lines of a file say about reading it.
struct Detection {
  Separator separator = Separator::tab;  // never automatic
  bool separatorChosen = false;          // the user's, not detected
  std::vector<bool> text;                // by field: a column of words, skipped
  std::vector<std::string> names;        // by field, from the heading line; empty: none
  std::vector<std::string> units;        // by field, from a units line right under the names
  std::size_t dataFrom = 0;              // bytes before the rows: leading numbers above the names
  int fields = 0;                        // fields of the widest row looked at
  int rows = 0;                          // rows among the lines looked at
  // By field: how a column of times is read (Form::none for the others).
  // Under white space a time may take several fields (a date and its time):
  // the first holds the layout with their count, the others none.
  std::vector<timefield::Layout> times;
  bool operator==(const Detection&) const = default;
};

// Looks at head, the first bytes of a file named name (whole: all of it).
// A separator chosen (not automatic) is taken as it is; otherwise a file
// whose lines hold tabs is read as its name says, as ever, and any other is
// read with the separator (tab, comma, semicolon, white space) that makes
// its rows most alike in length and its cells most often numbers.
// A column is one of times when its value in the first row is a time;
// timeChoice may turn that off or say how times are written.
Detection detect(std::string_view head, bool whole, std::string_view name, Separator choice,
                 const timefield::Choice& timeChoice = {});

// How consistent the lines are as rows under sep: the pattern score of
// their lengths times the share of cells that are numbers, missing or empty.
double consistency(std::string_view head, bool whole, Separator sep);

// The first field of each value of a row, as the scanner counts values (a
// time that takes several fields is one), for the widest row looked at.
std::vector<std::size_t> valueFields(const Detection& d);
// The detected columns of times by value of a row, as FieldRules takes them
// (a time that takes several fields is one value).
std::vector<timefield::Layout> timesByValue(const Detection& d);

// The columns of times of a file about to be read in format, from its
// first lines (a plain file's bytes from its offset on, or its archive's
// first bytes), under the user's choice; the file's offset is kept. Empty
// for a pipe: its bytes cannot be looked at twice.
std::vector<timefield::Layout> timeColumnsOf(int fd, const Format& format, std::string_view name,
                                             const timefield::Choice& choice);
// A log's abscissa is its time: the first value of times when the first
// value is none (0: the first value, as ever).
std::size_t timeAbscissa(const std::vector<timefield::Layout>& times);
// The abscissa of rows whose values have those times, as RowShape::x: the
// one chosen (RowShape::kFirst, kRowNumber or a column from 1) wins, then a
// log's time, then the first value that is no word.
int abscissaFor(const std::vector<timefield::Layout>& times, int chosen);
// How the rows detection found are shaped: columns of words passed over
// (by value), the abscissa as abscissaFor gives it.
RowShape rowShapeOf(const Detection& d, int chosen);
// Format with those columns, and that abscissa (fileAbscissa's choice first).
Format withTimes(Format format, int fd, std::string_view name, const timefield::Choice& choice);

// One line of what detection understood, for the user: "separator comma,
// text columns 1, units row".
std::string describe(const Detection& d);

}  // namespace datafile

namespace datafile {

// The first bytes of an open file, up to kDetectBytes (through zlib when
// compressed), read without moving its offset; whole: that is all of it.
struct Head {
  std::string bytes;
  bool whole = false;
};
Head headOf(int fd, bool compressed);

// The format a file is read in: the separator detected from its first lines
// unless one was chosen, its columns of times and of words, and the
// abscissa chosen (fileAbscissa).
Format detectedFormat(int fd, std::string_view name, Separator choice, const timefield::Choice& times = {},
                      Detection* detection = nullptr);

// Gives a set read from such a file the names and units detection found,
// by column as the shape makes them, when there is a units row or the rows
// began below the names.
void giveUnits(APlotStore& store, int set, const Detection& d, const RowShape& shape = {});

// Whether any column chosen to be drawn holds a point (an abscissa and an
// ordinate that are no gaps) in any set; true when no column is chosen or
// no set has a column besides its abscissa (nor one of words passed over).
bool anythingToDraw(const APlotStore& store);

// A source whose first bytes are passed over (the lines above the rows).
LineReader::Source skipFirst(LineReader::Source source, std::size_t bytes);

}  // namespace datafile
