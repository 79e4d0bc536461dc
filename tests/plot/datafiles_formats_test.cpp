// The separators a file may be read with (tab, comma, semicolon, white
// space), how one is chosen, quoted fields and heading names, and files read
// through gzip.
#include <zlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;
namespace df = datafile;
using df::Separator;

// Points fileSeparator at a choice for one test and puts the old one back after.
class SeparatorChoice {
 public:
  // The initialiser list runs before the body, so old_ takes the previous separator before
  // fileSeparator is overwritten. Nested choices unwind in reverse order and each puts back what
  // it found.
  explicit SeparatorChoice(Separator choice) : old_(fileSeparator) { fileSeparator = choice; }
  ~SeparatorChoice() { fileSeparator = old_; }
  // A copy would put the old separator back a second time, at the end of its own life, perhaps
  // over a choice made since.
  SeparatorChoice(const SeparatorChoice&) = delete;
  SeparatorChoice& operator=(const SeparatorChoice&) = delete;

 private:
  Separator old_;
};

// Compresses the bytes into one complete gzip member, so joining two results gives a valid archive
// of two members. A zlib failure marks the test as failed but still returns a string.
std::string gzipped(const std::string& bytes) {
  z_stream z{};
  // 15 + 16: a gzip wrapper, as gzip(1) writes.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) ADD_FAILURE() << "deflateInit2";
  // deflateBound gives the largest size the output can take, so the single Z_FINISH call below has
  // room to finish. With too small a buffer deflate would return Z_OK instead of Z_STREAM_END and
  // the archive would lack its end.
  std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
  // zlib's input pointer is not const by default, but deflate does not write through it, so
  // casting the const away leaves the caller's string unchanged.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) ADD_FAILURE() << "deflate";
  // The buffer was sized for the worst case and total_out is what was really written. Without this
  // cut the archive would end in zero bytes, which DamagedArchivesAreReadErrorsNeverCrashes
  // expects to be a read error.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// What one read left behind. The table holds set 0 and stays empty when there is no set, so a test
// has to look at sets to tell a missing set from one without rows.
struct Read {
  Table table;
  std::vector<Message> shown;
  int sets = 0;
};

// Reads path with the separator choice as the window's Read does.
Read readAs(const std::string& path, Separator choice) {
  FileName name(path);
  // Reader() takes no arguments, so the separator reaches it through fileSeparator, which has to
  // be set before the call. It is put back when this function returns.
  SeparatorChoice sep(choice);
  MessageLog log;
  Files files;
  files.Reader();
  Read r;
  r.shown = log.shown;
  r.sets = files.store.NumBuf;
  // Set 0 is looked at when there is one; a store without sets has no table to copy.
  if (r.sets > 0) r.table = tableOf(files.store, 0);
  return r;
}

// ---------------------------------------------------------------- rows per separator

struct FormatCase {
  std::string name;
  Separator separator;
  std::string content;
  // The expected set, with short rows filled up by kGap to the width of the widest row. No rows at
  // all means the read is also expected to show a message.
  Table rows;
};
// A case in test lists by its name.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Used by the TEST_P below, whose cases run under the suite name Reader/Formats. The plain
// TEST(Formats, ...) cases do not derive from this class, and their suite is called just Formats,
// so the two do not clash.
class Formats : public ::testing::TestWithParam<FormatCase> {};

// The plain file and its gzip archive give the same store.
TEST_P(Formats, BecomeTheNewSet) {
  const FormatCase& c = GetParam();
  TempDir dir;
  writeFile(dir / "rows.txt", c.content);
  writeFile(dir / "rows.txt.gz", gzipped(c.content));
  // A file without a single row still leaves one empty set, as the check of sets below expects;
  // the message is what tells the user.
  const std::vector<Message> said =
      c.rows.empty() ? std::vector<Message>{{"File Read", "The file holds no rows of numbers"}} : std::vector<Message>{};
  // Neither name ends in .csv and the separator is given outright, so both reads differ in nothing
  // but the compression.
  for (const std::string name : {"rows.txt", "rows.txt.gz"}) {
    const Read got = readAs(dir / name, c.separator);
    EXPECT_EQ(got.shown, said) << name;
    ASSERT_EQ(got.sets, 1) << name;
    EXPECT_PRED2(sameBits, got.table, c.rows) << name << " read " << show(got.table) << "\nwanted " << show(c.rows);
  }
}

// Text in the first field makes a line no row, while later text ends the row: 2,"x,y",3 gives 2
// and two gaps. An empty field keeps its column as a gap, so 1,,3 gives 1, gap, 3, but inf is
// passed over without one, so 1,inf,2 gives 1, 2. What follows a number inside its field is
// dropped: 12kg reads as 12, and a quoted 1,5 as 1 under comma but 1.5 under semicolon, where the
// comma is a decimal mark. Runs of tabs or spaces count as one separator under tab and space.
INSTANTIATE_TEST_SUITE_P(
    Reader, Formats,
    ::testing::Values(
        FormatCase{"CommaRows", Separator::comma, "1,2,3\n4,5,6\n", {{1, 2, 3}, {4, 5, 6}}},
        FormatCase{"CommaQuotedHeadingIsSkipped", Separator::comma, "\"time\",\"volts\"\n1,2\n", {{1, 2}}},
        FormatCase{"CommaQuotedNumbers", Separator::comma, "\"1.5\",\"-2\"\n", {{1.5, -2}}},
        FormatCase{"CommaSeparatorsAndQuotesInsideQuotes", Separator::comma,
                   "\"a,b \"\"c\"\"\",1\n2,\"x,y\",3\n4,\"5\"\"\",\"6,7\"\n", {{2, kGap, kGap}, {4, 5, 6}}},
        FormatCase{"CommaUnclosedQuoteTakesTheLine", Separator::comma, "1,\"2,3\n", {{1, 2}}},
        FormatCase{"CommaEmptyFieldsAreGaps", Separator::comma, "1,,3\n4,5,\n7,\"\",9\n",
                   {{1, kGap, 3}, {4, 5, kGap}, {7, kGap, 9}}},
        FormatCase{"CommaEmptyFirstFieldIsNoRow", Separator::comma, ",1,2\n,,\n \n3,4\n", {{3, 4}}},
        FormatCase{"CommaSpacesAroundFields", Separator::comma, " 1 , 2 ,3\n", {{1, 2, 3}}},
        FormatCase{"CommaDecimalCommaIsNotRead", Separator::comma, "\"1,5\",2\n", {{1, 2}}},
        FormatCase{"CommaCrLfAndByteOrderMark", Separator::comma, "\xEF\xBB\xBFx,y\r\n1,2\r\n3,4",
                   {{1, 2}, {3, 4}}},
        FormatCase{"CommaRaggedRows", Separator::comma, "1,2\n3,4,5\n6\n", {{1, 2, kGap}, {3, 4, 5}, {6, kGap, kGap}}},
        FormatCase{"CommaTextEndsTheRow", Separator::comma, "1,abc,3\n", {{1}}},
        FormatCase{"CommaTextAfterANumberIsIgnored", Separator::comma, "1,12kg,3\n", {{1, 12, 3}}},
        FormatCase{"CommaTabsDoNotSeparate", Separator::comma, "1\t2,3\n", {{1, 3}}},
        FormatCase{"CommaHeadingsBetweenRows", Separator::comma, "1,2\nrun 2,x\n3,4\n", {{1, 2}, {3, 4}}},
        FormatCase{"CommaOnlyHeadings", Separator::comma, "a,b\n\"c\"\n", {}},
        FormatCase{"CommaNotNumbers", Separator::comma, "1,inf,2\n3,0x10\n4,nan\n", {{1, 2}, {3, kGap}, {4, kGap}}},
        FormatCase{"SemicolonDecimalComma", Separator::semicolon, "1,5;2,25;-3\n", {{1.5, 2.25, -3}}},
        FormatCase{"SemicolonPointStillReads", Separator::semicolon, "1.5;2e1\n", {{1.5, 20}}},
        FormatCase{"SemicolonQuoted", Separator::semicolon, "\"x\";\"y\"\n\"1,5\";\"2;3\"\n", {{1.5, 2}}},
        FormatCase{"SemicolonEmptyFields", Separator::semicolon, "1;;2;\n", {{1, kGap, 2, kGap}}},
        FormatCase{"SemicolonCommaSeparatesNothing", Separator::semicolon, "1,5,6;2\n", {{1.5, 2}}},
        FormatCase{"SpaceRuns", Separator::space, "  1   2\t\t3 \n\t4 5\n", {{1, 2, 3}, {4, 5, kGap}}},
        FormatCase{"SpaceHashComments", Separator::space, "# time volts\n1 2\n  # later\n3 4\n#5 6\n",
                   {{1, 2}, {3, 4}}},
        FormatCase{"SpaceCommaIsNoSeparator", Separator::space, "1,5 2\n", {{1, 2}}},
        FormatCase{"SpaceQuotedHeading", Separator::space, "\"run a\" \"run b\"\n1 2\n", {{1, 2}}},
        FormatCase{"SpaceCrLfRagged", Separator::space, "1 2\r\n3\r\n4 5 6\r\n", {{1, 2, kGap}, {3, kGap, kGap}, {4, 5, 6}}},
        FormatCase{"SpaceTextEndsTheRow", Separator::space, "1 2 x 4\n", {{1, 2}}},
        FormatCase{"TabAsToday", Separator::tab, "1 2\t3,5\t\t4\n", {{1, 3, 4}}}),
    CaseName());

// ---------------------------------------------------------------- choosing the separator

struct NameCase {
  std::string name;
  df::Format format;
};

TEST(Formats, ChosenByTheNameUnlessChosenExplicitly) {
  // Endings are compared without regard to case. A last .gz sets compressed and is taken off
  // before the ending that picks the separator is looked at, so a.csv.gz is comma and compressed,
  // while a.gz.csv is comma and not compressed. The ending needs its dot and must belong to the
  // file itself: csv and dir.csv/a.dat both stay with tab.
  const std::vector<NameCase> cases = {
      {"a.csv", {Separator::comma, false, {}}},     {"A.CSV", {Separator::comma, false, {}}},
      {"a.csv.gz", {Separator::comma, true, {}}},   {"a.Csv.GZ", {Separator::comma, true, {}}},
      {"a.tsv", {Separator::tab, false, {}}},       {"a.dat", {Separator::tab, false, {}}},
      {"a.dat.gz", {Separator::tab, true, {}}},     {"a.gz", {Separator::tab, true, {}}},
      {"csv", {Separator::tab, false, {}}},         {"a.csv.bak", {Separator::tab, false, {}}},
      {"dir.csv/a.dat", {Separator::tab, false, {}}}, {"a.gz.csv", {Separator::comma, false, {}}},
      {"a.csvgz", {Separator::tab, false, {}}},     {"DORERE.DAT", {Separator::tab, false, {}}},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(df::formatFor(c.name, Separator::automatic), c.format) << c.name;
    EXPECT_EQ(df::isCompressed(c.name), c.format.compressed) << c.name;
    // An explicit separator wins over the ending, but whether the file counts as compressed still
    // follows from the name.
    for (const Separator s : {Separator::tab, Separator::comma, Separator::semicolon, Separator::space}) {
      const df::Format explicitly = df::formatFor(c.name, s);
      EXPECT_EQ(explicitly.separator, s) << c.name;
      EXPECT_EQ(explicitly.compressed, c.format.compressed) << c.name;
    }
  }
}

TEST(Formats, SeparatorWordsGoBothWays) {
  for (const Separator s : {Separator::tab, Separator::comma, Separator::semicolon, Separator::space}) {
    // Starts at a value that is not among those tried, so a call that returned true without
    // setting back would fail the comparison.
    Separator back = Separator::automatic;
    ASSERT_TRUE(df::separatorFromWord(df::separatorWord(s), back));
    EXPECT_EQ(back, s);
  }
  // A refused word must leave the caller's value alone. Words match in exact case, and automatic
  // is refused as well, so it cannot be chosen by word.
  Separator left = Separator::comma;
  for (const char* word : {"", "Tab", "automatic", "csv", ",", "tabs"}) {
    EXPECT_FALSE(df::separatorFromWord(word, left)) << word;
    EXPECT_EQ(left, Separator::comma) << word;
  }
}

// A tab-separated file means what it always did under every automatic choice.
TEST(Formats, TabSeparatedFileReadsAsTodayUnderEveryAutomaticName) {
  // Line by line: the heading gives no row; the leading tab is skipped, giving 1, 2; then 3 (the "
  // 4" after it is ignored), 5, and 6 from 6kg after a double tab; 7,5 stops at the comma and
  // gives 7, then 8; word ends the row after 9; the # line gives nothing; 13 counts although no
  // line end follows it.
  const std::string content =
      "\xEF\xBB\xBFtime\tvalue\n\t1\t2\n3 4\t 5\t\t6kg\n7,5\t8\n9\tword\t10\r\n# 11\t12\n13";
  const Table today = {{1, 2, kGap}, {3, 5, 6}, {7, 8, kGap}, {9, kGap, kGap}, {13, kGap, kGap}};
  TempDir dir;
  for (const std::string name : {"plain", "a.dat", "a.tsv", "a.txt", "DORERE.DAT", "a.dat.gz", "a.tsv.gz"}) {
    // The same test of the name that formatFor uses decides here which files are packed, so the
    // .gz names hold real archives.
    writeFile(dir / name, df::isCompressed(name) ? gzipped(content) : content);
    const Read got = readAs(dir / name, Separator::automatic);
    EXPECT_TRUE(got.shown.empty()) << name;
    EXPECT_PRED2(sameBits, got.table, today) << name << " read " << show(got.table);
  }
}

TEST(Formats, CsvByNameAndAnExplicitChoiceOverridesTheName) {
  TempDir dir;
  // One line tells the two separators apart: under comma the fields are 1 and "2, tab, 3", read as
  // 1, 2; under tab they are "1,2" and 3, read as 1, 3.
  writeFile(dir / "a.csv", "1,2\t3\n");
  EXPECT_PRED2(sameBits, readAs(dir / "a.csv", Separator::automatic).table, (Table{{1, 2}}));
  EXPECT_PRED2(sameBits, readAs(dir / "a.csv", Separator::tab).table, (Table{{1, 3}}));
  // Semicolons in a .csv are seen in its first lines.
  writeFile(dir / "a.csv.gz", gzipped("1;2,5\n3;4,5\n"));
  EXPECT_PRED2(sameBits, readAs(dir / "a.csv.gz", Separator::automatic).table, (Table{{1, 2.5}, {3, 4.5}}));
  // Comma chosen outright is not overruled by the semicolons in the text: 1;2,5 splits into "1;2"
  // and 5, giving 1, 5.
  EXPECT_PRED2(sameBits, readAs(dir / "a.csv.gz", Separator::comma).table, (Table{{1, 5}, {3, 5}}));
  EXPECT_PRED2(sameBits, readAs(dir / "a.csv.gz", Separator::semicolon).table, (Table{{1, 2.5}, {3, 4.5}}));
}

// ---------------------------------------------------------------- compressed files

std::string manyRows(int rows) {
  // Row r is r and 2r, so a test can check a row from its index alone. The heading line gives no
  // row.
  std::string text = "x,y\n";
  for (int r = 0; r < rows; ++r) text += std::to_string(r) + "," + std::to_string(2 * r) + "\n";
  return text;
}

TEST(Formats, CutOffArchiveKeepsTheRowsBeforeTheCut) {
  TempDir dir;
  const int rows = 1500;
  const std::string whole = gzipped(manyRows(rows));
  for (const double part : {0.2, 0.5, 0.9}) {
    // Keeps the first part of the compressed bytes, so the stream stops in the middle and lacks
    // its checksum and length.
    writeFile(dir / "cut.csv.gz", whole.substr(0, static_cast<std::size_t>(static_cast<double>(whole.size()) * part)));
    const Read got = readAs(dir / "cut.csv.gz", Separator::automatic);
    EXPECT_EQ(got.shown, (std::vector<Message>{{"File Read", "The file could not be read to the end"}})) << part;
    ASSERT_EQ(got.sets, 1);
    ASSERT_GT(got.table.size(), 0u) << part;
    EXPECT_LT(got.table.size(), static_cast<std::size_t>(rows)) << part;
    // A line cut in two must not become a row: if the text stopped inside "12,24" after "12,2",
    // reading it would give 12, 2 and fail here. The values are small whole numbers, so comparing
    // doubles exactly is fine.
    for (std::size_t r = 0; r < got.table.size(); ++r) {
      ASSERT_EQ(got.table[r], (Row{double(r), 2.0 * double(r)})) << part << " row " << r;
    }
  }
}

TEST(Formats, DamagedArchivesAreReadErrorsNeverCrashes) {
  TempDir dir;
  const std::string whole = gzipped(manyRows(1500));
  std::string flipped = whole;
  // Inverts 16 bytes in the middle, well inside the compressed data and away from the header and
  // the trailer.
  for (std::size_t i = whole.size() / 2; i < whole.size() / 2 + 16; ++i) flipped[i] = static_cast<char>(~flipped[i]);
  std::string badCheck = whole;
  // A gzip member ends with four bytes of CRC and four of length, so the sixth byte from the end
  // lies in the CRC. The data itself unpacks whole, and the fault shows only at the check.
  badCheck[badCheck.size() - 6] = static_cast<char>(~badCheck[badCheck.size() - 6]);  // the CRC
  // Bytes after the archive's end that are no further member: text, a
  // member's first byte alone, zeros.
  const std::vector<std::string> damaged = {whole.substr(0, 5),        flipped,
                                            badCheck,                  whole.substr(0, whole.size() - 1),
                                            whole + "garbage\n",       whole + "\x1f",
                                            whole + std::string(512, '\0')};
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    writeFile(dir / "bad.csv.gz", damaged[i]);
    const Read got = readAs(dir / "bad.csv.gz", Separator::automatic);
    // The rows are not compared, since how many come out differs with the damage; what counts is
    // the message and that the one set is there.
    EXPECT_EQ(got.shown, (std::vector<Message>{{"File Read", "The file could not be read to the end"}})) << i;
    EXPECT_EQ(got.sets, 1) << i;
  }
}

// Gzip is known by its first bytes, whatever the name; an archive of
// several members (cat a.gz b.gz) holds all their rows.
TEST(Formats, GzipIsKnownByItsBytesAndReadMemberAfterMember) {
  TempDir dir;
  // The first part holds rows 0 to 699 under a heading and the second goes on with 700 and 701
  // without one, so together they make the 702 rows wanted.
  const std::string first = manyRows(700), second = "700,1400\n701,1402\n";
  Table want;
  for (int r = 0; r < 702; ++r) want.push_back(Row{double(r), 2.0 * r});
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The first case is one member without .gz in its name, the second two members with it, the
  // third two members without it. All three names lead to the comma.
  for (const Case& c : {Case{"packed.csv", gzipped(first + second)}, Case{"two.csv.gz", gzipped(first) + gzipped(second)},
                        Case{"two.csv", gzipped(first) + gzipped(second)}}) {
    writeFile(dir / c.name, c.bytes);
    const Read got = readAs(dir / c.name, Separator::automatic);
    EXPECT_TRUE(got.shown.empty()) << c.name << ": " << (got.shown.empty() ? "" : got.shown[0].text);
    EXPECT_PRED2(sameBits, got.table, want) << c.name;
  }
}

TEST(Formats, PlainTextNamedGzIsReadAsItStands) {
  TempDir dir;
  // The name says compressed but the first bytes are not those of gzip, so the text is read
  // directly and no error is shown.
  writeFile(dir / "plain.csv.gz", "1,2\n3,4\n");
  const Read got = readAs(dir / "plain.csv.gz", Separator::automatic);
  EXPECT_TRUE(got.shown.empty());
  EXPECT_PRED2(sameBits, got.table, (Table{{1, 2}, {3, 4}}));
}

TEST(Formats, EmptyArchiveHoldsNoRows) {
  TempDir dir;
  // An archive of nothing is still complete, so the message is about missing rows and not about a
  // failed read.
  writeFile(dir / "empty.gz", gzipped(""));
  const Read got = readAs(dir / "empty.gz", Separator::automatic);
  EXPECT_EQ(got.shown, (std::vector<Message>{{"File Read", "The file holds no rows of numbers"}}));
}

// ---------------------------------------------------------------- long lines and headings

// Past the cap only whole fields stay, whatever separates them.
TEST(Formats, LinesPastTheCapKeepWholeFields) {
  // One line longer than the cap, or ending its fourth field exactly on it, and the row left of
  // it. In 1,2,3,44444,5 the tenth byte falls inside 44444, so that field goes whole; in
  // 1,2,3,4444,5 it is the last digit of 4444, which stays. A first field of eleven digits leaves
  // no whole field and so no row.
  struct Cut {
    Separator sep;
    std::string line;
    Row row;
  };
  // A cap of 10 bytes.
  const std::vector<Cut> cuts = {
      {Separator::comma, "1,2,3,44444,5\n", {1, 2, 3}},     {Separator::comma, "1,2,3,4444,5\n", {1, 2, 3, 4444}},
      {Separator::semicolon, "1;2;3;4,444;5\n", {1, 2, 3}}, {Separator::semicolon, "1;2;3;4,44;5\n", {1, 2, 3, 4.44}},
      {Separator::space, "1 2 3 44444 5\n", {1, 2, 3}},     {Separator::space, "1 2\t3\t4444 5\n", {1, 2, 3, 4444}},
      {Separator::comma, "12345678901,2\n", {}},
  };
  for (const Cut& c : cuts) {
    std::size_t at = 0;
    df::LineReader lines(
        [&](char* buf, std::size_t size) -> long {
          // Hands out the line in the portions asked for and returns 0 once it is used up, which
          // ends the input.
          const std::size_t n = std::min(size, c.line.size() - at);
          std::copy_n(c.line.data() + at, n, buf);
          at += n;
          return static_cast<long>(n);
        },
        4, 10);
    // Set before the first line is read, so that the cut at the cap falls between fields of this
    // separator.
    lines.cutFieldsOf(c.sep);
    APlotStore store;
    store.initialize();
    ASSERT_TRUE(store.newBuffer());
    df::readRows(store, lines, c.sep);
    // A table without rows is not the same as a table with one empty row, so the empty case is
    // built separately.
    const Table want = c.row.empty() ? Table{} : Table{c.row};
    EXPECT_PRED2(sameBits, tableOf(store, 0), want) << c.line;
  }
}

TEST(Formats, HeadingFieldsAsNames) {
  // Quotes around a field go and a doubled quote inside becomes one. A comma at the end leaves an
  // empty last name, but a tab at the end does not, and two tabs in a row count as one. Under
  // space a leading # is dropped.
  struct Heading {
    Separator sep;
    std::string line;
    std::vector<std::string> names;
  };
  const std::vector<Heading> headings = {
      {Separator::comma, "\"time\",\"volts, V\",\"say \"\"hi\"\"\"", {"time", "volts, V", "say \"hi\""}},
      {Separator::comma, "t, v ,", {"t", "v", ""}},
      {Separator::semicolon, "Zeit;\"Spannung; V\"", {"Zeit", "Spannung; V"}},
      {Separator::space, "# time  volts\tamps", {"time", "volts", "amps"}},
      {Separator::space, "  #\"run a\" b", {"run a", "b"}},
      {Separator::tab, "time\t\tvolts \t", {"time", "volts"}},
  };
  for (const Heading& h : headings) EXPECT_EQ(df::fieldsOf(h.line, h.sep), h.names) << h.line;
}

}  // namespace

namespace {

// The heading line names the columns under every separator, quoted or not,
// also when the lines are read in chunks on several threads.
TEST(Formats, HeadingLinesNameTheColumns) {
  // The last heading line before the first row names the columns, so notes gives way to t,v, and #
  // later changes nothing. A single name over two columns goes to the second.
  struct Named {
    Separator sep;
    std::string text;
    std::vector<std::string> names;
  };
  const std::vector<Named> cases = {
      {Separator::comma, "\"time\",\"volts, V\"\r\n1,2\n3,4\n", {"time", "volts, V"}},
      {Separator::comma, "notes\nt,v,\n1,2\n", {"t", "v"}},
      {Separator::semicolon, "Zeit;Wert\n1,5;2\n", {"Zeit", "Wert"}},
      {Separator::space, "# t  volts\n1 2\n# later\n3 4\n", {"t", "volts"}},
      {Separator::space, "volts\n1 2\n", {"", "volts"}},
      {Separator::tab, "t\tv\n1\t2\n", {"t", "v"}},
  };
  for (const Named& c : cases) {
    // The first pair takes each text in one chunk on one thread; the others use chunks of 2 to 5
    // bytes, shorter than most of the lines, so headings and rows are split across chunks.
    for (const auto& [chunk, threads] : {std::pair<std::size_t, unsigned>{65536, 1}, {3, 1}, {5, 3}, {2, 8}}) {
      APlotStore store;
      store.initialize();
      ASSERT_TRUE(store.newBuffer());
      // Starts again for each pair, because the lambda moves it to the end of the text and a
      // further reader would find nothing.
      std::size_t at = 0;
      df::LineReader lines(
          [&](char* buf, std::size_t size) -> long {
            const std::size_t n = std::min(size, c.text.size() - at);
            std::copy_n(c.text.data() + at, n, buf);
            at += n;
            return static_cast<long>(n);
          },
          chunk);
      lines.cutFieldsOf(c.sep);
      ASSERT_EQ(df::readRows(store, lines, c.sep, threads), df::ReadOutcome::done);
      std::vector<std::string> names;
      // Asks for as many names as the data has columns: the heading t,v, has an empty third field,
      // but the rows have two columns, so two names are compared.
      for (int col = 0; col < store.Buf[0].maxCol; ++col) names.push_back(store.columnName(0, col));
      EXPECT_EQ(names, c.names) << c.text << " in chunks of " << chunk << " on " << threads;
    }
  }
}

}  // namespace
