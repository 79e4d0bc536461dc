// The data-file side of the main window: reading a data file into a new data
// set, writing every set back into one file, and telling the user what went
// wrong. Needs no window: the message box is the only thing it shows.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/msgbox.h"
#include "platform/pmtypes.h"
#include "platform/largebuffer.h"
#include "plot/plotstore.h"
#include "plot/timefield.h"

class IWindow;

namespace datafile {

// A data file opened for reading; closed when it goes.
class InputFile {
 public:
  InputFile() = default;
  explicit InputFile(int fd) : fd_(fd) {}
  InputFile(InputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  InputFile& operator=(InputFile&& other) noexcept;
  ~InputFile() { close(); }

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close();

 private:
  int fd_ = -1;
};

// Opens name for reading without waiting (a pipe with no writer is refused at
// once); closed unless it is a regular file that can be read.
InputFile openInput(const std::string& name);

enum class ReadOutcome;  // below

// What separates the fields of a line. automatic takes it from the file's
// name: comma for .csv, tab for every other name; a .gz suffix is looked
// through (x.csv.gz is comma).
enum class Separator { automatic, tab, comma, semicolon, space };

// Which fields of a line make the columns of its row: fields of a column of
// words are skipped, and the abscissa (column 0) is the first other field,
// a field chosen, or the row's number (1, 2, 3...); the other fields follow
// in file order.
struct RowShape {
  static constexpr int kFirst = 0;       // the first field that is not text
  static constexpr int kRowNumber = -1;  // 1, 2, 3... for files with no x
  std::vector<bool> text;                // by field: a column of words
  int x = kFirst;                        // kFirst, kRowNumber or a field's number from 1
  // Every field as it stands: the reader's rows, unchanged.
  bool plain() const {
    return (x == kFirst || x == 1) && std::find(text.begin(), text.end(), true) == text.end();
  }
  bool isText(std::size_t field) const { return field < text.size() && text[field]; }
  bool operator==(const RowShape&) const = default;
};

// The row a line's values make under shape: values holds them by field
// (those of words as NaN) and then the row; number is the row's number.
void shapeRow(const RowShape& shape, std::vector<double>& values, double number);
// The same for the names a heading gives the fields; the row number has none.
std::vector<std::string> shapeNames(const RowShape& shape, const std::vector<std::string>& names);
// The same for the layouts of a line's columns of times (the row number is none).
std::vector<timefield::Layout> shapeTimes(const RowShape& shape, std::vector<timefield::Layout> times);

// How a file is read: its separator (never automatic), whether it is a
// gzip archive, and which fields make its columns.
struct Format {
  Separator separator = Separator::tab;
  bool compressed = false;
  // By value of a row: how a column of times is read (Form::none for numbers).
  std::vector<timefield::Layout> times;
  RowShape shape;  // which values make the columns, the abscissa first
  std::size_t dataFrom = 0;  // bytes before the rows (numbers above the names), passed over
  Format() = default;
  Format(Separator sep, bool gz, std::vector<timefield::Layout> t = {})
      : separator(sep), compressed(gz), times(std::move(t)) {}
  bool operator==(const Format&) const = default;
};

// How the fields of a line are read: the separator, and by value of a row
// how a column of times is read. A separator alone reads numbers. In a
// column of times a field that is no time is a missing value, and a line
// whose first value should be a time and is not is no row.
struct FieldRules {
  Separator separator = Separator::tab;
  std::vector<timefield::Layout> times;
  FieldRules() = default;
  FieldRules(Separator sep) : separator(sep) {}  // NOLINT(google-explicit-constructor): numbers only
  FieldRules(Separator sep, std::vector<timefield::Layout> t) : separator(sep), times(std::move(t)) {}
  explicit FieldRules(const Format& f) : separator(f.separator), times(f.times), shape(f.shape) {}
  // Which fields make the columns (by field, as times is: the raw values of a line).
  RowShape shape;
  bool shaped() const { return !shape.plain(); }
  // Whether the scanner needs the rules for each value.
  bool perValue() const { return !times.empty() || shaped(); }
  // The layout of value n when it is a time, else null.
  const timefield::Layout* timeAt(std::size_t n) const {
    return n < times.size() && times[n].form != timefield::Form::none ? &times[n] : nullptr;
  }
};

// Whether c separates fields under sep (a tab under tab and automatic).
bool separates(char c, Separator sep);
// Whether name ends in .gz: such a file is read through zlib.
bool isCompressed(std::string_view name);
// The format name is read in under the choice (automatic: by the name).
Format formatFor(std::string_view name, Separator choice);
// The word a choice goes by on command lines: tab, comma, semicolon, space
// ("" for automatic); and back (false for an unknown word).
const char* separatorWord(Separator choice);
bool separatorFromWord(std::string_view word, Separator& choice);
}  // namespace datafile

// The current data file, read by Reader and written by Saver, and the
// separator choice it was opened with.
extern IString filename;
extern datafile::Separator fileSeparator;
// The abscissa chosen (--x, Set > Columns): RowShape::kFirst, kRowNumber or a field's number.
extern int fileAbscissa;
// How times are read (--time-format, the Open dialog): detected unless chosen.
extern timefield::Choice fileTimeFormat;

class ADataFiles {
 public:
  virtual ~ADataFiles();

  bool Reader();     // reads filename into a new data set; a failure shows its message
  datafile::ReadOutcome readFile();  // the same, showing nothing
  datafile::ReadOutcome readFile(datafile::InputFile file);  // in filename's format
  datafile::ReadOutcome readFile(datafile::InputFile file, datafile::Format format);
  bool Saver();      // writes every set into filename
  // Opens name for Reader; when it is not a file that can be read, tells the
  // user and returns a closed file. Nothing loaded need be given up for it.
  datafile::InputFile openReadable(const std::string& name);
  // Reads an opened file into a new data set, as Reader() reads filename.
  bool Reader(datafile::InputFile file);
  // Tells the user what became of a read; true when the file had rows or
  // none (its set is drawn as usual).
  bool report(datafile::ReadOutcome outcome);
  // Writes every set into name; filename is left alone.
  bool Saver(const std::string& name);
  bool setupMbox();  // mbox = new IMessageBox(messageOwner())
  void diagnostic(const char* title, const char* text);  // modal information box

 protected:
  virtual APlotStore* dataStore() = 0;
  virtual IWindow* messageOwner() { return nullptr; }
  IMessageBox* mbox = nullptr;
};

namespace datafile {

// Texts of the messages the reader and the writer show.
inline constexpr const char* kReadTitle = "File Read";
inline constexpr const char* kCannotOpen = "File cannot be open for reading";
inline constexpr const char* kReadFailed = "The file could not be read to the end";
inline constexpr const char* kNoRows = "The file holds no rows of numbers";
inline constexpr const char* kNothingToDraw = "The file has rows, but the columns to draw hold no numbers";
inline constexpr const char* kDataTitle = "Reading Data";
inline constexpr const char* kPoolFull = "Out of Buffer Space";
inline constexpr const char* kTooManySets = "Too many data sets";
inline constexpr const char* kSaveTitle = "File Save";
inline constexpr const char* kCannotCreate = "New file open failed";
inline constexpr const char* kWriteFailed = "The file could not be written in full";
inline constexpr const char* kWouldNotReadBack = "Side by side the data sets hold too many values to read back";

// Longest line the reader takes; see LineReader.
inline constexpr std::size_t kLineCap = std::size_t{1} << 20;

// Scans one number at text[pos]: white space is skipped, then an optional
// sign and a plain decimal (digits, fraction, exponent). Hex, inf, nan and
// values beyond the range of a double are not numbers; a value too small for
// a double reads as the nearest subnormal, or zero with its sign. On success pos is just past the number.
bool scanNumber(std::string_view text, std::size_t& pos, double& value);

// The fields of a line under comma, semicolon or space, one at a time.
class FieldSplit {
 public:
  FieldSplit(std::string_view line, Separator sep) : line_(line), sep_(sep) {}
  // The next field's text, quotes taken off (a quoted one is gathered in buf);
  // false when the line has no further field.
  bool next(std::string_view& text, std::string& buf);
  // The next field read as a number in place, when it is neither quoted,
  // empty nor (with semicolons) to be copied: true, and number says whether
  // it is one. False, with nothing taken, for every other field.
  bool plainNumber(double& value, bool& number);

 private:
  std::size_t endOf(std::size_t from) const;  // where the field from there ends

  std::string_view line_;
  Separator sep_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

// The values of one row, in column order. The first value is the number the
// line starts with; the first field that is not a number ends the row, and
// text right after a number is ignored up to the next separator.
// tab: every tab after a value starts the next field, white space before its
// number skipped (so several tabs count as one).
// comma, semicolon: every separator starts a field; a field may be quoted
// ("a, b", "" inside for a quote); an empty field reads as 0; a line whose
// first field is empty is no row. With semicolons a decimal comma is read as
// a point.
// space: any run of spaces and tabs separates; leading ones are ignored.
class RowScanner {
 public:
  explicit RowScanner(std::string_view line, Separator separator = Separator::tab)
      : line_(line), sep_(separator), split_(line, separator) {}
  RowScanner(std::string_view line, const FieldRules& rules)
      : line_(line), sep_(rules.separator), split_(line, rules.separator), rules_(rules.perValue() ? &rules : nullptr) {}
  bool next(double& value);
  // Whether a field that is no column of words gave a value: without one
  // (a heading with columns of words) the line is no row.
  bool anyValue() const { return valued_; }

 private:
  bool nextTab(double& value);
  bool nextField(double& value);
  bool timeField(const timefield::Layout& layout, double& value);
  bool textField(double& value);

  std::string_view line_;
  Separator sep_;
  std::size_t pos_ = 0;
  bool first_ = true;
  bool done_ = false;
  FieldSplit split_;
  std::string field_;  // a quoted field or one with a decimal comma, as read
  const FieldRules* rules_ = nullptr;  // with columns of times
  std::size_t index_ = 0;              // of the next value
  bool valued_ = false;                // a value outside the columns of words
};

// The fields of a line as text, quotes taken off: for a heading line of
// names. With white space as separator a leading '#' (a comment mark) is
// left out.
std::vector<std::string> fieldsOf(std::string_view line, Separator separator);

// Whole lines of a file, read in chunks. A line ends at LF, CR or CR LF; the
// line end is not part of the line, and a UTF-8 byte-order mark at the start
// of the file is skipped. A line longer than the cap keeps only the fields
// whose number ends within its first cap bytes: the field that reaches past
// the cap and the rest of the line are dropped, so no number is ever read cut
// in two.
class LineReader {
 public:
  // Fills buf with up to size bytes; returns the count, 0 at end, -1 on error.
  using Source = std::function<long(char* buf, std::size_t size)>;
  enum Result { line, end, error };

  explicit LineReader(int fd, std::size_t chunk = 64 * 1024, std::size_t cap = kLineCap);
  explicit LineReader(Source source, std::size_t chunk = 64 * 1024, std::size_t cap = kLineCap);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // From now on the next chunk is fetched from the source on a thread of
  // its own while the lines of this one are taken, each fetch filling the
  // chunk unless the source ends or fails first: for a source read to its
  // end at once (a file), never one that waits for a writer.
  void readAhead();

  // Where a line past the cap may be cut: at tabs (the default), or at the
  // fields of another separator.
  void cutFieldsOf(Separator separator) { sep_ = separator; }

  // The next line; valid until the next call.
  Result next(std::string_view& text);
  // Every whole line left in the chunk at once, up to and with the last line
  // end in it (lines as next() would give them, ends included, none cut to
  // the cap yet); false when there is none, and next() gives the line that
  // goes on past the chunk, or the end. Valid until the next call.
  bool nextLines(std::string_view& block);
  // Whether the line last returned was longer than the cap.
  bool wasCut() const { return cut_; }
  std::size_t cap() const { return cap_; }
  std::size_t chunkSize() const { return chunkSize_; }

  static constexpr std::size_t kPeek = 3;  // "e+5": what may still follow a number at the cap

  // Whole lines only: a last line without its line end is left unread (a
  // writer may still be adding to it) and not counted in consumed().
  // May be called from the source, on the thread that reads ahead.
  void setWholeLines(bool on) { wholeLines_.store(on, std::memory_order_relaxed); }
  // The source starts in the middle of a file: no byte-order mark is looked for.
  void startMidFile() { started_ = true; }
  // Bytes of the source up to the end of the last line returned, its line end included.
  std::uint64_t consumed() const { return consumed_; }

 private:
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";

  bool fill();
  bool fillAhead();
  std::size_t nextOf(char c, std::size_t& found) const;

  Source source_;
  struct Release {
    std::size_t bytes;
    void operator()(char* p) const noexcept { giveBackLarge(p, bytes); }
  };
  std::unique_ptr<char[], Release> chunk_;  // chunkSize_ bytes, not cleared: only what the source gives is looked at
  std::size_t chunkSize_;
  std::size_t have_ = 0, at_ = 0;
  std::size_t cap_;
  std::string line_;
  std::size_t lf_ = SIZE_MAX, cr_ = SIZE_MAX;  // where the next LF and CR are, once searched
  bool cut_ = false;
  bool started_ = false;
  bool afterCr_ = false;  // the last line ended in CR: an LF right after it belongs to it
  bool failed_ = false;
  Separator sep_ = Separator::tab;
  std::atomic<bool> wholeLines_{false};
  std::uint64_t base_ = 0;      // bytes of the source before the chunk
  std::uint64_t consumed_ = 0;
  struct Ahead;
  std::unique_ptr<Ahead> ahead_;  // the fetching thread and its chunk, once asked for
};

// What became of reading a file into a new data set. Every outcome but done
// has its message; after noRows the file still holds its (empty) set.
enum class ReadOutcome { done, noRows, poolFull, readError, cannotOpen, tooManySets };
struct ReadMessage {
  const char* title;
  const char* text;
};
ReadMessage messageFor(ReadOutcome outcome);  // both null for done

// Of a line longer than cap, given by its first cap + LineReader::kPeek bytes
// (or all of it), the whole fields within the cap: no number is read cut in two.
std::string_view cutAtCap(std::string_view line, std::size_t cap, Separator sep);

// Longest heading line that can name columns; a longer one names none.
inline constexpr std::size_t kHeadingCap = 64 * 1024;

// The names a heading line gives a set of the given number of columns: its
// fields (under tab, runs of tabs are one separator; under comma and
// semicolon fields may be quoted and empty ones keep their place, those at
// the end dropped; blanks around a field and a leading '#' are dropped)
// when there are as many as columns, or one fewer (then the abscissa has no
// name). Index = column, "" for none; empty when the line names nothing.
std::vector<std::string> headingNames(std::string_view line, int columns, Separator separator = Separator::tab);
// Names the columns of a set whose rows are all stored from its heading line.
// Under rules with columns of words or a chosen abscissa the heading names
// the fields, and the names go with them; the words' columns keep theirs
// apart (textColumns).
void nameColumns(APlotStore& store, int set, std::string_view heading, const FieldRules& rules = Separator::tab);
// Of a line's values as the scanner gives them, the row under the rules'
// shape (row numbers are put in by whoever stores the row); false when the
// line is no row.
bool shapeValues(const FieldRules& rules, bool anyValue, std::vector<double>& values);
// Tells the store which of a set's columns hold times (and of which kind).
void markTimeColumns(APlotStore& store, int set, const FieldRules& rules);

// Hands every row of numbers in the lines to row(values, count), in order;
// a row it refuses ends the scan with poolFull. Otherwise done, noRows when
// no line held a number, or readError. With heading given, it receives the
// last text line before the first row (empty lines aside; none when longer
// than kHeadingCap), for headingNames.
using RowSink = std::function<bool(const double* values, std::size_t count)>;
// The last text line before the first row goes into heading, when asked for.
// With several threads each chunk's whole lines are parsed by all of them;
// the rows still reach row one by one, in file order.
ReadOutcome scanRows(LineReader& lines, const RowSink& row, std::string* heading = nullptr,
                     const FieldRules& rules = Separator::tab, unsigned threads = 1);

// The bytes an opened file's lines are read from: the file's own, or what
// its gzip archive holds.
// Whether the bytes of fd from its offset on begin as a gzip archive does.
bool startsAsGzip(int fd);

class FileBytes {
 public:
  // A gzip archive (known by its first bytes, whatever the file's name) is
  // read through zlib, member after member; anything else as it stands.
  explicit FileBytes(int fd);
  ~FileBytes();
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // As LineReader::Source: the count, 0 at the end, -1 on an error or a
  // damaged archive.
  long read(char* buf, std::size_t size);
  // How much of the file itself has been read so far.
  std::uint64_t fileBytesRead() const;

 private:
  struct Archive;
  bool fillArchive();

  int fd_;
  std::unique_ptr<Archive> gz_;  // when the file is a gzip archive
  bool failed_ = false;
  std::uint64_t read_ = 0;
};

// Appends every row of the lines into the set being filled, then ends the
// set; the last text line before the first row names its columns.
// With several threads each chunk's whole lines are split among them; the
// rows go into the store in file order, so the store, the outcome and where
// a full pool stops are the same as one thread's.
ReadOutcome readRows(APlotStore& store, LineReader& lines, const FieldRules& rules = Separator::tab,
                     unsigned threads = 1);

// How a text of size bytes is read into the set begun last: on one thread
// in small chunks, or (large, and with room in the pool) on every core.
struct ReadTuning {
  unsigned threads;
  std::size_t chunk;
};
ReadTuning tuningFor(const APlotStore& store, std::int64_t size, bool compressed);
// The same for a read whose rows are stored elsewhere (the window's own thread).
ReadTuning tuningFor(std::int64_t size, bool compressed);

// Reads every line of an opened file in the format into the set being
// filled, then ends the set. A damaged archive is a read error, with the rows
// before it kept. A large file is parsed on every core, its next chunk read
// (or inflated) meanwhile; threads other than 0 sets how many.
ReadOutcome readRows(APlotStore& store, int fd, Format format, unsigned threads = 0);

// What a read on a thread of its own is told and tells: asked before every
// chunk whether to end the file there (cancelled, from any thread), how far
// into the file it has got. A file that gives fewer bytes than expected
// (made shorter meanwhile) is marked cutShort; both end the read at the
// last whole line.
struct ReadControl {
  const std::atomic<bool>* cancelled = nullptr;
  std::atomic<std::uint64_t>* bytesRead = nullptr;
  std::uint64_t expected = 0;  // the file's size when the read began (0: not known)
  bool cutShort = false;
};
ReadOutcome readRows(APlotStore& store, int fd, Format format, ReadControl& control);

// Continues the last data set with the whole lines of an open file from byte
// offset on, its rows after those it has (from the start: a byte-order mark
// is skipped). Reads about limit bytes at most; offset moves past the last
// line read. A last line without its line end waits for it. The heading
// line names the set's columns as in one read, also when the rows come in
// a later read than the heading.
struct FollowRead {
  std::uint64_t offset = 0;
  std::uint64_t limit = UINT64_MAX;
  int rowsAdded = 0;
  bool more = false;    // the limit ended the read before the file's end
  std::string heading;  // found while the set had no rows; kept for the next read
};
ReadOutcome readWholeLines(APlotStore& store, int fd, FollowRead& at, const FieldRules& rules = Separator::tab);

// A value as it is written: fixed notation with six decimals, or with as many
// more as it takes to read back as the same double.
std::string formatValue(double value);

// The whole text Saver writes, handed out in pieces of at most about chunk bytes.
// Returns false as soon as sink does.
bool writeText(const APlotStore& store, const std::function<bool(std::string_view)>& sink,
               std::size_t chunk = 64 * 1024);

// Whether that text, read into an emptied store, fits the pool: sets of
// different lengths side by side can need more room than they take apart.
// A long walk asks goOn every few thousand lines and gives up (false) at its no.
bool readsBack(const APlotStore& store, const std::function<bool()>& goOn = {});

}  // namespace datafile
