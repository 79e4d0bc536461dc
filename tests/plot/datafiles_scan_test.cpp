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

#include "plot/datafiles.h"
#include "datafiles_support.h"

namespace {

using datafile::LineReader;
using testing_support::CaseName;

// ---------------------------------------------------------------- numbers

struct NumberCase {
  std::string name;
  std::string text;
  bool isNumber;
  // Compared bit for bit, so the sign of a zero counts: -0.0 and 0.0 are different expectations.
  double value;       // when a number
  // Counted from the start of the text, so skipped white space is included: six blanks and an 8
  // end at 7.
  std::size_t end;   // where scanning stopped, when a number
};
// A case in test lists by its name.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class Numbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, ScanLikeAPlainDecimalOrNotAtAll) {
  const NumberCase& c = GetParam();
  std::size_t pos = 0;
  // No case expects this value, so a failed scan that still wrote to v would show.
  double v = -777.0;
  ASSERT_EQ(datafile::scanNumber(c.text, pos, v), c.isNumber);
  // A refused scan must leave both pos and v as they were, so a caller can go on from the same
  // place.
  if (!c.isNumber) {
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(v, -777.0);
    return;
  }
  // Plain == takes -0.0 and 0.0 as equal and would let "-1e-400" lose its sign, hence the
  // comparison of bit patterns.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(v), std::bit_cast<std::uint64_t>(c.value)) << v << " vs " << c.value;
  EXPECT_EQ(pos, c.end);
}

const double kMinDenorm = std::numeric_limits<double>::denorm_min();

// The two ends of the range differ: a value too small for a double is still a number and becomes a
// zero with its sign, while one too large is refused. What counts is the value and not the
// exponent as written, so "0e99999" is 0 but "0.00001e314", which is 1e309, is refused. An
// exponent without digits is left unread, so "7e" stops at 1, whereas "0x10" is refused outright
// instead of being read as 0 up to the x.
INSTANTIATE_TEST_SUITE_P(
    Scan, Numbers,
    ::testing::Values(
        NumberCase{"Integer", "42", true, 42, 2},
        NumberCase{"Fraction", "1.5", true, 1.5, 3},
        NumberCase{"LeadingPoint", ".5", true, 0.5, 2},
        NumberCase{"TrailingPoint", "5.", true, 5, 2},
        NumberCase{"Exponent", "1.5e3", true, 1500, 5},
        NumberCase{"CapitalExponentNegative", "-2E-2", true, -0.02, 5},
        NumberCase{"ExponentWithoutDigitsIsNotPartOfIt", "7e", true, 7, 1},
        NumberCase{"ExponentSignWithoutDigits", "7e+x", true, 7, 1},
        NumberCase{"PlusSign", "+3", true, 3, 2},
        NumberCase{"MinusPoint", "-.25", true, -0.25, 4},
        NumberCase{"WhiteSpaceFirst", " \t\r\v\f 8", true, 8, 7},
        NumberCase{"StopsAtText", "12kg", true, 12, 2},
        NumberCase{"StopsAtComma", "1,5", true, 1, 1},
        NumberCase{"LeadingZeros", "0007", true, 7, 4},
        NumberCase{"Zero", "0", true, 0, 1},
        NumberCase{"NegativeZero", "-0", true, -0.0, 2},
        NumberCase{"LargestDouble", "1.7976931348623157e308", true, DBL_MAX, 22},
        NumberCase{"SmallestNormal", "2.2250738585072014e-308", true, DBL_MIN, 23},
        NumberCase{"Subnormal", "5e-324", true, kMinDenorm, 6},
        NumberCase{"SubnormalNotZero", "1e-320", true, 1e-320, 6},
        NumberCase{"BeyondTheFloatRange", "3.5e38", true, 3.5e38, 6},
        NumberCase{"BelowTheFloatRange", "1e-50", true, 1e-50, 5},
        NumberCase{"UnixTime", "1700000060", true, 1700000060.0, 10},
        NumberCase{"TooSmallIsZero", "1e-400", true, 0.0, 6},
        NumberCase{"TooSmallNegativeIsMinusZero", "-1e-400", true, -0.0, 7},
        NumberCase{"TooSmallManyZeros", "0." + std::string(400, '0') + "1", true, 0.0, 403},
        NumberCase{"TooSmallHugeNegativeExponent", "5e-99999999999999999999", true, 0.0, 23},
        NumberCase{"ZeroWithHugeExponent", "0e99999", true, 0.0, 7},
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
        NumberCase{"BeyondDouble", "1.8e308", false, 0, 0},
        NumberCase{"BeyondDoubleNegative", "-1e309", false, 0, 0},
        NumberCase{"BeyondDoubleAsDigits", "1" + std::string(309, '0'), false, 0, 0},
        NumberCase{"BeyondDoubleSmallMantissa", "0.00001e314", false, 0, 0},
        NumberCase{"HugeExponent", "1e99999999999999999999", false, 0, 0}),
    CaseName());

// pos is both input and output. From 2 the scan skips the tab and the blank, reads 2.5 and stops
// on the x at index 7.
TEST(Scan, StartsAtTheGivenPosition) {
  const std::string text = "ab\t 2.5x";
  std::size_t pos = 2;
  double v = 0;
  ASSERT_TRUE(datafile::scanNumber(text, pos, v));
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(pos, 7u);
  // This is the length of the text, so nothing is left to scan and the call must report no number.
  pos = 8;
  EXPECT_FALSE(datafile::scanNumber(text, pos, v));
}

TEST(Scan, NeverReadsPastTheText) {
  // A view that ends inside a longer buffer: what lies beyond is not part of it.
  const char buf[] = "12345";
  std::size_t pos = 0;
  double v = 0;
  ASSERT_TRUE(datafile::scanNumber(std::string_view(buf, 2), pos, v));
  EXPECT_EQ(v, 12.0);
  EXPECT_EQ(pos, 2u);
  // The scan before moved pos to 2, which would lie outside the empty view.
  pos = 0;
  EXPECT_FALSE(datafile::scanNumber(std::string_view(buf, 0), pos, v));
  const char dot[] = ".5";
  // The view holds just the point. Reading one byte too far would find the 5 and wrongly accept
  // .5. pos is still 0 because the failed scan left it alone.
  EXPECT_FALSE(datafile::scanNumber(std::string_view(dot, 1), pos, v));
}

// ---------------------------------------------------------------- lines

// Feeds text to a LineReader in pieces of `piece` bytes; fails after `failAt` bytes.
LineReader::Source pieces(const std::string& text, std::size_t piece,
                          std::size_t failAt = std::string::npos) {
  // The position sits behind a shared pointer because the lambda's captures are const when it is
  // called; copies of the source also go on from one common position.
  auto at = std::make_shared<std::size_t>(0);
  // Returns the number of bytes delivered, 0 once the text is used up and -1 for a failure. The
  // text is captured by value, so callers may pass a temporary.
  return [text, piece, failAt, at](char* buf, std::size_t size) -> long {
    if (*at >= failAt) return -1;
    std::size_t n = std::min({size, piece, text.size() - *at});
    // Cuts the piece that would cross failAt, so exactly failAt bytes arrive before the failure.
    // If failAt lies beyond the text, the source ends normally with 0 instead.
    if (failAt != std::string::npos) n = std::min(n, failAt - *at);
    std::memcpy(buf, text.data() + *at, n);
    *at += n;
    return static_cast<long>(n);
  };
}

// Copies each line out of the reader's view before asking for the next one. The loop stops at the
// first result that is not a line, and last, if given, receives it, so a caller can tell the end
// from an error.
std::vector<std::string> allLines(LineReader& reader, LineReader::Result* last = nullptr) {
  std::vector<std::string> lines;
  std::string_view text;
  LineReader::Result r;
  while ((r = reader.next(text)) == LineReader::line) lines.emplace_back(text);
  if (last) *last = r;
  return lines;
}

// The parameter is the chunk size handed to the reader; the tests vary the size of the source's
// pieces separately.
class Lines : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Lines, AreWholeWhateverTheChunkSize) {
  const std::string text = "first\n\nthird line\r\n\tfourth\nlast without newline";
  // Pieces smaller than the chunk act as short reads, which must not be taken for the end of the
  // text.
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{1000}}) {
    LineReader reader(pieces(text, piece), GetParam());
    LineReader::Result end;
    EXPECT_EQ(allLines(reader, &end),
              (std::vector<std::string>{"first", "", "third line", "\tfourth", "last without newline"}))
        << "chunk " << GetParam() << ", pieces of " << piece;
    EXPECT_EQ(end, LineReader::end);
  }
}

// The text splits as a CR, b CR LF, c LF, CR, d CR, CR LF, e CR. LF followed by CR is therefore
// two line ends and gives an empty line, as does the CR LF after d's CR, while the last CR adds no
// line after e.
TEST_P(Lines, EndAtCrLfOrCrAfterAByteOrderMark) {
  // CR LF stays one line end also where a chunk ends between the two.
  const std::string text = "\xEF\xBB\xBF" "a\rb\r\nc\n\rd\r\r\ne\r";
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1000}}) {
    LineReader reader(pieces(text, piece), GetParam());
    EXPECT_EQ(allLines(reader), (std::vector<std::string>{"a", "b", "c", "", "d", "", "e"}))
        << "chunk " << GetParam() << ", pieces of " << piece;
  }
}

// With chunks of 1 and 2 bytes the three-byte mark cannot arrive in one read, so it has to be
// recognised across reads.
INSTANTIATE_TEST_SUITE_P(Read, Lines, ::testing::Values(1, 2, 3, 7, 64 * 1024));

TEST(Read, OnlyALeadingByteOrderMarkIsSkipped) {
  // Two of the mark's three bytes are ordinary text and stay. The literal is split because a hex
  // escape takes in every hex digit that follows, here the 1.
  LineReader partial(pieces("\xEF\xBB" "1\n", 1));
  EXPECT_EQ(allLines(partial), std::vector<std::string>{"\xEF\xBB" "1"});
  LineReader second(pieces("\xEF\xBB\xBF\xEF\xBB\xBF" "1\n", 2));
  EXPECT_EQ(allLines(second), std::vector<std::string>{"\xEF\xBB\xBF" "1"});
  // A mark with nothing after it counts as empty text, not as one empty line.
  LineReader alone(pieces("\xEF\xBB\xBF", 3));
  EXPECT_TRUE(allLines(alone).empty());
}

// A newline ends a line and does not start another: "x\n" is one line, "\n" is one empty line, and
// the empty text has none.
TEST(Read, EmptyTextHasNoLinesAndAFinalNewlineAddsNone) {
  LineReader empty(pieces("", 10));
  EXPECT_TRUE(allLines(empty).empty());
  LineReader one(pieces("x\n", 10));
  EXPECT_EQ(allLines(one), std::vector<std::string>{"x"});
  LineReader blank(pieces("\n", 10));
  EXPECT_EQ(allLines(blank), std::vector<std::string>{""});
}

TEST(Read, AnErrorIsReportedAfterTheLinesBeforeIt) {
  // The first two lines take 8 bytes, so the failure at 9 comes after the 5 has been delivered.
  // That unfinished line must be dropped, since its rest is unknown.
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
  // What next() must return for the line under a cap of 8 bytes.
  std::string kept;
  bool cut;
};
// A case in test lists by its name.
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class Cap : public ::testing::TestWithParam<CapCase> {};

TEST_P(Cap, LongLinesKeepWholeFieldsOnly) {
  const CapCase& c = GetParam();
  // Chunks both below and above the cap, so the cut must not depend on how the line arrives.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
    LineReader reader(pieces(c.line + "\nnext\n", 64), chunk, 8);
    std::string_view text;
    ASSERT_EQ(reader.next(text), LineReader::line);
    EXPECT_EQ(std::string(text), c.kept) << "chunk " << chunk;
    EXPECT_EQ(reader.wasCut(), c.cut);
    ASSERT_EQ(reader.next(text), LineReader::line);
    EXPECT_EQ(std::string(text), "next") << "the line after a long one is read whole";
    // The flag belongs to the line last returned and must not linger from the long one.
    EXPECT_FALSE(reader.wasCut());
  }
}

// A field at the cap stays only if it is sure to be complete. "1\t2\t3\t456" would leave 45 in its
// first 8 bytes, a wrong number, so the line goes back to "1\t2\t3". With "44kg" the k cannot
// continue the number and 44 stays, but "44e+5" and "44.5" do continue and lose the field. If no
// field is whole, the line comes back empty and marked as cut.
INSTANTIATE_TEST_SUITE_P(
    Read, Cap,
    ::testing::Values(CapCase{"ExactlyTheCap", "1\t2\t3\t44", "1\t2\t3\t44", false},
                      CapCase{"NumberCutInTwo", "1\t2\t3\t456", "1\t2\t3", true},
                      CapCase{"CutInsideSpaces", "1\t2\t      3", "1\t2", true},
                      CapCase{"NoTabBeforeTheCap", "123456789\t1", "", true},
                      CapCase{"TabRightAtTheCap", "1234567\t8", "1234567", true},
                      CapCase{"NumberEndsAtTheCap", "1\t2\t3\t44\t5", "1\t2\t3\t44", true},
                      CapCase{"FirstNumberEndsAtTheCap", "12345678\t9", "12345678", true},
                      CapCase{"TextAfterANumberAtTheCap", "1\t2\t3\t44kg\t5", "1\t2\t3\t44", true},
                      CapCase{"ExponentPastTheCap", "1\t2\t3\t44e+5\t6", "1\t2\t3", true},
                      CapCase{"FractionPastTheCap", "1\t2\t3\t44.5", "1\t2\t3", true}),
    CaseName());

// ---------------------------------------------------------------- values written

struct FormatCase {
  std::string name;
  double value;
  std::string text;
};
// A case in test lists by its name.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, SixDecimalsOrAsManyAsItTakes) {
  EXPECT_EQ(datafile::formatValue(GetParam().value), GetParam().text);
}

// Six decimals are the least, and more appear when the value would otherwise not read back the
// same, without any exponent. The last case is 2^53 + 1, which no double holds; the literal itself
// already becomes ...992.
INSTANTIATE_TEST_SUITE_P(
    Write, Format,
    ::testing::Values(FormatCase{"OneAndAHalf", 1.5, "1.500000"},
                      FormatCase{"Zero", 0.0, "0.000000"},
                      FormatCase{"NegativeZero", -0.0, "-0.000000"},
                      FormatCase{"Negative", -2.25, "-2.250000"},
                      FormatCase{"Tenth", 0.1, "0.100000"},
                      FormatCase{"SixDecimals", 123456.789, "123456.789000"},
                      FormatCase{"NotRoundedToAFloat", 123456789, "123456789.000000"},
                      FormatCase{"UnixTime", 1700000060, "1700000060.000000"},
                      FormatCase{"NeedsEightDecimals", 0.84147096, "0.84147096"},
                      FormatCase{"NeedsSevenDecimals", 2.5e-6, "0.0000025"},
                      FormatCase{"TinyValue", 1.2e-7, "0.00000012"},
                      FormatCase{"AllDigitsOfADouble", 0.1 + 0.2, "0.30000000000000004"},
                      FormatCase{"LargeValue", 1e30, "1000000000000000019884624838656.000000"},
                      FormatCase{"Integer", 9007199254740993.0, "9007199254740992.000000"}),
    CaseName());

TEST(Write, FiniteDoublesReadBackTheSame) {
  // Steps through the bit patterns of both signs, subnormals included, and
  // the extremes of the range.
  std::vector<double> values = {DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, kMinDenorm, -kMinDenorm,
                                std::nextafter(DBL_MIN, 0.0), 1e308, 1e-308};
  // The sum passes 2^64 many times and wraps, as unsigned arithmetic defines, so each sweep meets
  // both signs and the whole exponent range with other low bits.
  for (std::uint64_t bits = 0, i = 0; i < 600000; ++i, bits += 0x7A3B5C1D2E3F1ull * 5) values.push_back(std::bit_cast<double>(bits));
  std::uint64_t checked = 0;
  for (const double v : values) {
    // Patterns with all exponent bits set are infinities or NaN, which this round trip does not
    // cover.
    if (!std::isfinite(v)) continue;
    const std::string text = datafile::formatValue(v);
    double back = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    // The pointer check makes sure the whole text was read as one number, not just its beginning.
    ASSERT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << text;
    const std::size_t dot = text.find('.');
    ASSERT_NE(dot, std::string::npos) << text;
    ASSERT_GE(text.size() - dot - 1, 6u) << text;
    ++checked;
  }
  // Keeps the test from passing with most values skipped; 600009 go in.
  EXPECT_GT(checked, 500000u);
}

}  // namespace
