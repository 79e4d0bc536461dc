// The pieces under the reader and the writer: number scanning, whole lines
// from chunks, and how a value is written.
#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "datafiles_support.h"

namespace {

using datafile::LineReader;
using testing_support::CaseName;

// ---------------------------------------------------------------- numbers

struct NumberCase {
  // Becomes part of the test's name, so it has to be unique in its table and made of letters,
  // digits or underscores.
  std::string name;
  std::string text;
  // When false, the two fields below are not looked at and the rows just fill them with 0.
  bool isNumber;
  float value;       // when a number
  std::size_t end;   // where scanning stopped, when a number
};

class Numbers : public ::testing::TestWithParam<NumberCase> {};

// Scans each text from its start. A refusal must leave both the position and the value as they
// were, so a caller can go on from the same place.
TEST_P(Numbers, ScanLikeAPlainDecimalOrNotAtAll) {
  const NumberCase& c = GetParam();
  std::size_t pos = 0;
  // A value that no row expects, so a write during a refused scan would show.
  float v = -777.0f;
  ASSERT_EQ(datafile::scanNumber(c.text, pos, v), c.isNumber);
  if (!c.isNumber) {
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(v, -777.0f);
    return;
  }
  // Compared as bits because -0.0f == 0.0f is true and would hide a lost minus sign.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(c.value)) << v << " vs " << c.value;
  EXPECT_EQ(pos, c.end);
}

// About 1.4e-45, the float nearest to the "1e-45" in the table.
const float kMinDenorm = std::numeric_limits<float>::denorm_min();

// The end counts leading white space: six such characters and "8" give 7. "7e+x" is 7 ending at 1,
// because an exponent without digits is left unread. Too small a number becomes a zero with its
// sign, but too large a one is refused: 0.00001e44 is 1e39, above the largest float of about
// 3.4e38. Hexadecimal is refused whole instead of being read as 0 up to the x.
INSTANTIATE_TEST_SUITE_P(
    Scan, Numbers,
    ::testing::Values(
        NumberCase{"Integer", "42", true, 42, 2},
        NumberCase{"Fraction", "1.5", true, 1.5f, 3},
        NumberCase{"LeadingPoint", ".5", true, 0.5f, 2},
        NumberCase{"TrailingPoint", "5.", true, 5, 2},
        NumberCase{"Exponent", "1.5e3", true, 1500, 5},
        NumberCase{"CapitalExponentNegative", "-2E-2", true, -0.02f, 5},
        NumberCase{"ExponentWithoutDigitsIsNotPartOfIt", "7e", true, 7, 1},
        NumberCase{"ExponentSignWithoutDigits", "7e+x", true, 7, 1},
        NumberCase{"PlusSign", "+3", true, 3, 2},
        NumberCase{"MinusPoint", "-.25", true, -0.25f, 4},
        NumberCase{"WhiteSpaceFirst", " \t\r\v\f 8", true, 8, 7},
        NumberCase{"StopsAtText", "12kg", true, 12, 2},
        NumberCase{"StopsAtComma", "1,5", true, 1, 1},
        NumberCase{"LeadingZeros", "0007", true, 7, 4},
        NumberCase{"Zero", "0", true, 0, 1},
        NumberCase{"NegativeZero", "-0", true, -0.0f, 2},
        NumberCase{"LargestFloat", "3.4028235e38", true, FLT_MAX, 12},
        NumberCase{"SmallestNormal", "1.17549435e-38", true, FLT_MIN, 14},
        NumberCase{"Subnormal", "1e-45", true, kMinDenorm, 5},
        NumberCase{"TooSmallIsZero", "1e-50", true, 0.0f, 5},
        NumberCase{"TooSmallNegativeIsMinusZero", "-1e-50", true, -0.0f, 6},
        NumberCase{"TooSmallManyZeros", "0.000000000000000000000000000000000000000000000000001", true, 0.0f, 53},
        NumberCase{"TooSmallHugeNegativeExponent", "5e-99999999999999999999", true, 0.0f, 23},
        NumberCase{"ZeroWithHugeExponent", "0e99999", true, 0.0f, 7},
        NumberCase{"Empty", "", false, 0, 0},
        NumberCase{"OnlySpace", "   ", false, 0, 0},
        NumberCase{"Word", "abc", false, 0, 0},
        NumberCase{"SignAlone", "-", false, 0, 0},
        NumberCase{"SignThenSpace", "- 5", false, 0, 0},
        NumberCase{"TwoSigns", "+-5", false, 0, 0},
        NumberCase{"PointAlone", ".", false, 0, 0},
        NumberCase{"PointThenWord", ".e5", false, 0, 0},
        NumberCase{"Hex", "0x10", false, 0, 0},
        NumberCase{"HexCapital", "-0X1p3", false, 0, 0},
        NumberCase{"Inf", "inf", false, 0, 0},
        NumberCase{"Infinity", "-Infinity", false, 0, 0},
        NumberCase{"Nan", "nan", false, 0, 0},
        NumberCase{"NanCapital", "NAN", false, 0, 0},
        NumberCase{"BeyondFloat", "3.5e38", false, 0, 0},
        NumberCase{"BeyondFloatNegative", "-1e39", false, 0, 0},
        NumberCase{"BeyondFloatAsDigits", "1000000000000000000000000000000000000000000", false, 0, 0},
        NumberCase{"BeyondFloatSmallMantissa", "0.00001e44", false, 0, 0},
        NumberCase{"HugeExponent", "1e99999999999999999999", false, 0, 0}),
    CaseName());

TEST(Scan, StartsAtTheGivenPosition) {
  const std::string text = "ab\t 2.5x";
  std::size_t pos = 2;
  float v = 0;
  ASSERT_TRUE(datafile::scanNumber(text, pos, v));
  EXPECT_EQ(v, 2.5f);
  // The tab and the space at 2 and 3 are skipped, and "2.5" fills 4 to 6, so the scan stops on the
  // x at 7.
  EXPECT_EQ(pos, 7u);
  // 8 is the length of the text: a start at the very end is allowed and finds no number.
  pos = 8;
  EXPECT_FALSE(datafile::scanNumber(text, pos, v));
}

TEST(Scan, NeverReadsPastTheText) {
  // A view that ends inside a longer buffer: what lies beyond is not part of it.
  const char buf[] = "12345";
  std::size_t pos = 0;
  float v = 0;
  // Only "12" is in view. A scan that ran on to the terminating zero would give 12345.
  ASSERT_TRUE(datafile::scanNumber(std::string_view(buf, 2), pos, v));
  EXPECT_EQ(v, 12.0f);
  EXPECT_EQ(pos, 2u);
  pos = 0;
  EXPECT_FALSE(datafile::scanNumber(std::string_view(buf, 0), pos, v));
  const char dot[] = ".5";
  // The view holds the point alone, which is no number without the 5 behind it.
  EXPECT_FALSE(datafile::scanNumber(std::string_view(dot, 1), pos, v));
}

// ---------------------------------------------------------------- lines

// Feeds text to a LineReader in pieces of `piece` bytes; fails after `failAt` bytes.
LineReader::Source pieces(const std::string& text, std::size_t piece,
                          std::size_t failAt = std::string::npos) {
  // Held by a shared pointer so that copies of the returned source go on from one common position
  // instead of each starting over.
  auto at = std::make_shared<std::size_t>(0);
  return [text, piece, failAt, at](char* buf, std::size_t size) -> long {
    // Checked before anything is copied, so the failure is repeated on every later call. Without a
    // failing point the position never gets this far.
    if (*at >= failAt) return -1;
    // At the end of the text this is 0, which tells the reader there is no more.
    std::size_t n = std::min({size, piece, text.size() - *at});
    // Shortens the last piece, so that exactly failAt bytes are delivered before the error.
    if (failAt != std::string::npos) n = std::min(n, failAt - *at);
    std::memcpy(buf, text.data() + *at, n);
    *at += n;
    return static_cast<long>(n);
  };
}

// Collects lines until the reader gives something other than a line, and passes that result on
// through last, so a caller can tell the end from an error. Each line is copied because the same
// view is filled again on the next turn.
std::vector<std::string> allLines(LineReader& reader, LineReader::Result* last = nullptr) {
  std::vector<std::string> lines;
  std::string_view text;
  LineReader::Result r;
  while ((r = reader.next(text)) == LineReader::line) lines.emplace_back(text);
  if (last) *last = r;
  return lines;
}

// The parameter is the reader's own chunk size; the size of the pieces its source delivers is
// varied inside the test.
class Lines : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Lines, AreWholeWhateverTheChunkSize) {
  const std::string text = "first\n\nthird line\r\n\tfourth\nlast without newline";
  // A source may hand over less than it is asked for. With pieces of 1 byte every line is put
  // together from several reads, and with 1000 the source never limits the read.
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{1000}}) {
    LineReader reader(pieces(text, piece), GetParam());
    LineReader::Result end;
    // Only the newline is taken off: the carriage return and the leading tab stay, the empty line
    // counts, and so does the last one without a newline.
    EXPECT_EQ(allLines(reader, &end),
              (std::vector<std::string>{"first", "", "third line\r", "\tfourth", "last without newline"}))
        << "chunk " << GetParam() << ", pieces of " << piece;
    EXPECT_EQ(end, LineReader::end);
  }
}

// The last size holds the whole text at once; the small ones make line ends fall inside, at and
// across chunk borders.
INSTANTIATE_TEST_SUITE_P(Read, Lines, ::testing::Values(1, 2, 3, 7, 64 * 1024));

// A newline ends a line and does not begin another: "x\n" is one line and "\n" is one empty line.
TEST(Read, EmptyTextHasNoLinesAndAFinalNewlineAddsNone) {
  LineReader empty(pieces("", 10));
  EXPECT_TRUE(allLines(empty).empty());
  LineReader one(pieces("x\n", 10));
  EXPECT_EQ(allLines(one), std::vector<std::string>{"x"});
  LineReader blank(pieces("\n", 10));
  EXPECT_EQ(allLines(blank), std::vector<std::string>{""});
}

TEST(Read, AnErrorIsReportedAfterTheLinesBeforeIt) {
  // Each full line takes 4 bytes, so failing after 9 delivers two lines and the "5" of the third.
  // That unfinished piece must not come out as a line, for it could be half a number.
  LineReader reader(pieces("1\t2\n3\t4\n5\t6", 3, 9), 4);
  LineReader::Result last;
  EXPECT_EQ(allLines(reader, &last), (std::vector<std::string>{"1\t2", "3\t4"}));
  EXPECT_EQ(last, LineReader::error);
  std::string_view text;
  EXPECT_EQ(reader.next(text), LineReader::error);  // and stays reported
}

struct CapCase {
  std::string name;
  std::string line;
  // What is left of the line: whole fields only, without the tab after the last of them.
  std::string kept;
  bool cut;
};

class Cap : public ::testing::TestWithParam<CapCase> {};

// The line under test is followed by "next", which shows that the rest of a long line is skipped
// up to its newline and not taken for a line of its own.
TEST_P(Cap, LongLinesKeepWholeFieldsOnly) {
  const CapCase& c = GetParam();
  // With a cap of 8, chunks of 1 and 3 reach it over several reads, while 64 brings the long line
  // and the next one together.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
    LineReader reader(pieces(c.line + "\nnext\n", 64), chunk, 8);
    std::string_view text;
    ASSERT_EQ(reader.next(text), LineReader::line);
    EXPECT_EQ(std::string(text), c.kept) << "chunk " << chunk;
    EXPECT_EQ(reader.wasCut(), c.cut);
    ASSERT_EQ(reader.next(text), LineReader::line);
    EXPECT_EQ(std::string(text), "next") << "the line after a long one is read whole";
    // The mark belongs to the line just returned and has to be cleared by the next.
    EXPECT_FALSE(reader.wasCut());
  }
}

// The cap counts bytes, tabs included. "1\t2\t3\t456" has 9; its first 8 end in "45", and keeping
// that would give a wrong number, so the line goes back to the last tab and "1\t2\t3" stays. With
// no tab in the first 8 bytes nothing is kept. A line of exactly 8 is whole and not marked as cut.
INSTANTIATE_TEST_SUITE_P(
    Read, Cap,
    ::testing::Values(CapCase{"ExactlyTheCap", "1\t2\t3\t44", "1\t2\t3\t44", false},
                      CapCase{"NumberCutInTwo", "1\t2\t3\t456", "1\t2\t3", true},
                      CapCase{"CutInsideSpaces", "1\t2\t      3", "1\t2", true},
                      CapCase{"NoTabBeforeTheCap", "123456789\t1", "", true},
                      CapCase{"TabRightAtTheCap", "1234567\t8", "1234567", true}),
    CaseName());

// ---------------------------------------------------------------- values written

struct FormatCase {
  std::string name;
  float value;
  std::string text;
};

class Format : public ::testing::TestWithParam<FormatCase> {};

// Six decimals are the least, and more are written only when six would not read back as the same
// float.
TEST_P(Format, SixDecimalsOrAsManyAsItTakes) {
  EXPECT_EQ(datafile::formatValue(GetParam().value), GetParam().text);
}

// 0.84147096 would shrink to 0.841471 with six decimals, another float, so eight are written.
// 123456.789f lies at about 123456.789062, and six decimals are enough to find it again. Large and
// small values are written out in full, never with an exponent.
INSTANTIATE_TEST_SUITE_P(
    Write, Format,
    ::testing::Values(FormatCase{"OneAndAHalf", 1.5f, "1.500000"},
                      FormatCase{"Zero", 0.0f, "0.000000"},
                      FormatCase{"NegativeZero", -0.0f, "-0.000000"},
                      FormatCase{"Negative", -2.25f, "-2.250000"},
                      FormatCase{"Tenth", 0.1f, "0.100000"},
                      FormatCase{"SixDecimalsRoundTrip", 123456.789f, "123456.789062"},
                      FormatCase{"NeedsEightDecimals", 0.84147096f, "0.84147096"},
                      FormatCase{"NeedsSevenDecimals", 2.5e-6f, "0.0000025"},
                      FormatCase{"TinyValue", 1.2e-7f, "0.00000012"},
                      FormatCase{"LargeValue", 1e30f, "1000000015047466219876688855040.000000"},
                      FormatCase{"Integer", 16777216.0f, "16777216.000000"}),
    CaseName());

TEST(Write, EveryFiniteFloatReadsBackTheSame) {
  // Steps through the bit patterns of both signs, subnormals included.
  std::uint64_t checked = 0;
  // The counter has 64 bits because a 32-bit one would wrap round and never pass the limit. The
  // step is odd, so the lowest bits change from one value to the next.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 4099) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    // Infinities and NaNs are among the bit patterns but are not what this test is about.
    if (!std::isfinite(v)) continue;
    const std::string text = datafile::formatValue(v);
    float back = 0;
    // from_chars does not look at the locale. The end pointer is checked as well, since it would
    // also succeed on a text whose first part only is a number.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(v)) << text;
    const std::size_t dot = text.find('.');
    ASSERT_NE(dot, std::string::npos) << text;
    ASSERT_GE(text.size() - dot - 1, 6u) << text;
    ++checked;
  }
  // Guards against a loop that skips nearly everything: 2^32 / 4099 is about 1,047,800 steps, and
  // only one pattern in 256 is not finite.
  EXPECT_GT(checked, 1000000u);
}

}  // namespace
