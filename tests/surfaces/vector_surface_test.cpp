// The SVG and PDF surfaces: what lands in the file for each drawing call.
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "surfaces/pdf.h"
#include "surfaces/svg.h"

#include "lib/devicenode.h"

namespace {

// One element as raw text. Attributes stay unparsed and entities undecoded, so the tests compare
// the very characters the surface wrote.
struct Element {
  std::string name;
  std::string attrs;
  // Left empty for rect and polyline; elements() fills it for text elements alone.
  std::string text;  // character data of a text element
};

// The elements of an SVG document in order (our writer puts one per line).
std::vector<Element> elements(const std::string& doc) {
  // Steps from one '<' to the next. A closing tag such as </text> yields an empty name, because
  // the search for the name's end stops at once on its slash, so it is skipped like any other
  // element not asked for. This relies on '<' inside character data being written as &lt;.
  std::vector<Element> out;
  for (std::size_t at = doc.find('<'); at != std::string::npos; at = doc.find('<', at + 1)) {
    const std::size_t nameEnd = doc.find_first_of(" />", at + 1);
    const std::string name = doc.substr(at + 1, nameEnd - at - 1);
    if (name != "rect" && name != "polyline" && name != "text") continue;
    const std::size_t close = doc.find('>', nameEnd);
    Element e{name, doc.substr(nameEnd, close - nameEnd), ""};
    if (name == "text") e.text = doc.substr(close + 1, doc.find("</text>", close) - close - 1);
    out.push_back(e);
  }
  return out;
}

std::string attr(const Element& e, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = e.attrs.find(key);
  if (at == std::string::npos) return "<none>";
  const std::size_t from = at + key.size();
  return e.attrs.substr(from, e.attrs.find('"', from) - from);
}

// Document order is kept, so the tests can index the result by the order of the drawing calls.
std::vector<Element> only(const std::vector<Element>& all, const std::string& name) {
  std::vector<Element> out;
  for (const Element& e : all) {
    if (e.name == name) out.push_back(e);
  }
  return out;
}

POINTL pt(int x, int y) { return {x, y}; }

}  // namespace

// A box's corners are both inside it, whichever way round they are given;
// y is flipped so pixel row y (from the bottom) is SVG row height - 1 - y.
struct BoxCase {
  const char* name;
  POINTL from, to;
  // Expected attribute values as text, compared character for character: "4" would not match
  // "4.0".
  const char *x, *y, *w, *h;
};
// A case in test lists by its name.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class SvgBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SvgBoxTest, FilledBoxCoversBothCorners) {
  const BoxCase& c = GetParam();
  SvgPresSpace ps(100, 60);
  // The current position is one corner and the argument of box() the other, so the move has to
  // come first.
  ps.move(c.from);
  ps.setColor(CLR_RED);
  ps.box(DRO_FILL, c.to);
  const auto rects = only(elements(ps.document()), "rect");
  ASSERT_EQ(rects.size(), 2u);  // the black background, then the box
  EXPECT_EQ(attr(rects[0], "fill"), "#000000");
  const Element& r = rects[1];
  EXPECT_EQ(attr(r, "x"), c.x);
  EXPECT_EQ(attr(r, "y"), c.y);
  EXPECT_EQ(attr(r, "width"), c.w);
  EXPECT_EQ(attr(r, "height"), c.h);
  EXPECT_EQ(attr(r, "fill"), "#ff0000");
}

// Both corners count, so a side is the difference plus one: 4 to 95 is 92 wide and 4 to 55 is 52
// high. The upper edge gives y: 60 - 1 - 55 = 4. A box from a point to itself is still one pixel,
// and row 59 of 60 lands at y 0.
INSTANTIATE_TEST_SUITE_P(
    Boxes, SvgBoxTest,
    ::testing::Values(BoxCase{"plotBox", pt(4, 4), pt(95, 55), "4", "4", "92", "52"},
                      BoxCase{"cornersSwapped", pt(95, 55), pt(4, 4), "4", "4", "92", "52"},
                      BoxCase{"onePixel", pt(0, 0), pt(0, 0), "0", "59", "1", "1"},
                      BoxCase{"topRow", pt(10, 59), pt(12, 59), "10", "0", "3", "1"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SvgSurface, EachRunOfLinesIsOnePolylineThroughPixelCentres) {
  SvgPresSpace ps(100, 60);
  ps.setColor(CLR_BLUE);
  ps.move(pt(4, 4));
  // A line to the current position is kept as a point of its own, which is why the first polyline
  // begins with the same pair twice.
  ps.line(pt(4, 4));
  ps.line(pt(50, 30));
  ps.setColor(CLR_BLUE);  // same colour: the run goes on
  ps.line(pt(95, 55));
  ps.move(pt(4, 10));  // a retrace starts a new run
  ps.line(pt(20, 10));
  ps.setColor(CLR_RED);  // so does a new colour, from the current position
  ps.line(pt(20, 0));
  const auto lines = only(elements(ps.document()), "polyline");
  ASSERT_EQ(lines.size(), 3u);
  // Half a pixel is added on both axes after the flip: (4, 4) becomes x 4.5 and y 60 - 1 - 4 + 0.5
  // = 55.5.
  EXPECT_EQ(attr(lines[0], "points"), "4.5,55.5 4.5,55.5 50.5,29.5 95.5,4.5");
  EXPECT_EQ(attr(lines[0], "stroke"), "#0000ff");
  EXPECT_EQ(attr(lines[0], "fill"), "none");
  EXPECT_EQ(attr(lines[1], "points"), "4.5,49.5 20.5,49.5");
  // The red run repeats the end of the blue one, 20.5,49.5, as its own start; without that point
  // the line would have a gap at the change of colour.
  EXPECT_EQ(attr(lines[2], "points"), "20.5,49.5 20.5,59.5");
  EXPECT_EQ(attr(lines[2], "stroke"), "#ff0000");
}

TEST(SvgSurface, PointsFarOutsideArePassedOnWhole) {
  SvgPresSpace ps(10, 10);
  // The smallest int is spelt as a subtraction because 2147483648 does not fit an int before the
  // minus is applied. Adding the half pixel gives -2147483647.5 and 2147483647.5, so coordinates
  // must neither wrap nor be rounded or cut to the picture. The height of 10 turns y 3 into 6.5
  // and y -5 into 14.5.
  ps.move(pt(-2147483647 - 1, 3));
  ps.line(pt(2147483647, -5));
  const auto lines = only(elements(ps.document()), "polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(attr(lines[0], "points"), "-2147483647.5,6.5 2147483647.5,14.5");
}

TEST(SvgSurface, TextKeepsItsSpacesAndEscapesMarkup) {
  SvgPresSpace ps(200, 100);
  ps.move(pt(2, 85));
  ps.setColor(CLR_WHITE);
  const char text[] = "  1.50  <a&b>  rest not drawn";
  // The count of 13 ends just after the '>': two spaces, "1.50", two spaces and the five
  // characters of "<a&b>". It counts input characters, not the longer escaped output.
  ps.charString(13, text);
  const auto texts = only(elements(ps.document()), "text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "  1.50  &lt;a&amp;b&gt;");
  EXPECT_EQ(attr(texts[0], "x"), "2");
  // Text is placed by its baseline, not by a pixel centre: y is 100 - 85 = 15, without the minus
  // one and the half that lines get.
  EXPECT_EQ(attr(texts[0], "y"), "15");
  EXPECT_EQ(attr(texts[0], "fill"), "#ffffff");
  EXPECT_EQ(attr(texts[0], "xml:space"), "preserve");
}

TEST(SvgSurface, TextStopsAtTerminatingZeroAndDropsControlCharacters) {
  SvgPresSpace ps(200, 100);
  // The literal is split after \x01 because the 'c' would otherwise be read as another hex digit.
  // The count of 8 takes in the zero and "def", so it is the zero that ends the text and not the
  // count.
  const char text[] = "ab\x01" "c\0def";
  ps.charString(8, text);
  const auto texts = only(elements(ps.document()), "text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "abc");
}

TEST(SvgSurface, SaveWritesTheDocumentAndReportsFailure) {
  SvgPresSpace ps(40, 30);
  ps.move(pt(1, 1));
  ps.line(pt(30, 20));
  const std::string path = ::testing::TempDir() + "/vector_surface_test.svg";
  ASSERT_EQ(ps.save(path), std::error_code());
  // Binary mode keeps line ends as they are in the file, so the comparison is byte for byte.
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), ps.document());
  EXPECT_NE(got.str().find("width=\"40\" height=\"30\""), std::string::npos);
  std::remove(path.c_str());
  EXPECT_EQ(ps.save(::testing::TempDir() + "/no-such-dir/x.svg"), std::errc::no_such_file_or_directory);
  // A full disk shows as a failed write, not a silently short file.
  if (const testnode::Node full(::testing::TempDir(), testnode::kFull); full) {
    EXPECT_EQ(ps.save(full.path()), std::errc::no_space_on_device);
  }
}

// --- PDF -------------------------------------------------------------------

namespace {

// Reads the decimal number starting exactly at the given position and stops at the first character
// that is no digit; leading zeros are fine. With no number there the result stays -1, which no
// valid length, count or offset equals.
long long number(const std::string& s, std::size_t at) {
  long long v = -1;
  std::from_chars(s.data() + at, s.data() + s.size(), v);
  return v;
}

// The page's content stream, checked against its /Length on the way.
std::string contentOf(const std::string& doc) {
  // Takes the first /Length in the document and the first stream after it. The 7 skips "stream"
  // and its newline; the newline before "endstream" is not part of the counted length. The check
  // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  const std::size_t len = doc.find("/Length ");
  const std::size_t start = doc.find("stream\n", len) + 7;
  const std::size_t end = doc.find("\nendstream", start);
  EXPECT_EQ(number(doc, len + 8), static_cast<long long>(end - start));
  return doc.substr(start, end - start);
}

// Names from data files are UTF-8: each character is one character of the
// picture's text; a byte that starts no UTF-8 character stays a Latin-1 one.
struct TextCase {
  const char* name;
  std::string text;
  std::string svg;  // the text element's character data
  std::string pdf;  // the string literal
};
// A case in test lists by its name.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class VectorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(VectorTextTest, CharactersComeThroughWhole) {
  const TextCase& c = GetParam();
  SvgPresSpace svg(100, 50);
  // The length passed is in bytes, not characters: the degree sign alone counts as two.
  svg.charString(static_cast<long>(c.text.size()), c.text.data());
  const auto texts = only(elements(svg.document()), "text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, c.svg);
  PdfPresSpace pdf(100, 50);
  pdf.charString(static_cast<long>(c.text.size()), c.text.data());
  EXPECT_NE(contentOf(pdf.document()).find(c.pdf + " Tj"), std::string::npos) << contentOf(pdf.document());
}

// SVG gets decimal references and PDF octal bytes: \xc2\xb0 is U+00B0, so 176 in one and 260 in
// the other. A character above Latin-1 becomes '?' in PDF, one for the whole sequence. Cut or
// overlong sequences fall back byte by byte, so \xe2\x82 gives 226 and 130. U+FFFE and U+FFFF,
// which XML does not allow, become U+FFFD (65533) in SVG.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, VectorTextTest,
    ::testing::Values(TextCase{"degrees", "T \xc2\xb0" "C", "T &#176;C", "(T \\260C)"},
                      TextCase{"euro_has_no_latin1_byte", "\xe2\x82\xac" "5", "&#8364;5", "(?5)"},
                      TextCase{"lone_latin1_byte", "caf\xe9", "caf&#233;", "(caf\\351)"},
                      TextCase{"cut_sequence", "a\xe2\x82", "a&#226;&#130;", "(a\\342\\202)"},
                      TextCase{"overlong_slash", "\xc0\xaf", "&#192;&#175;", "(\\300\\257)"},
                      TextCase{"four_bytes", "\xf0\x9f\x93\x88", "&#128200;", "(?)"},
                      TextCase{"nonchar_fffe", "a\xef\xbf\xbe" "b", "a&#65533;b", "(a?b)"},
                      TextCase{"nonchar_ffff", "\xef\xbf\xbf", "&#65533;", "(?)"}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

// Whatever bytes a heading holds, the picture stays an XML document.
TEST(SvgSurface, AnyTextKeepsTheDocumentXml) {
  // Starts at 1, since a zero byte would end the text before the others were reached.
  std::string everyByte;
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::vector<std::string> texts = {
      everyByte, "\xef\xbf\xbe\xef\xbf\xbf", "\xed\xa0\x80\xed\xbf\xbf",  // noncharacters, surrogates
      "\xef\xb7\x90\xf4\x8f\xbf\xbf", "]]>&amp;\"'", "\xc2\x85\xc2\x9f\x7f"};
  for (const std::string& text : texts) {
    SvgPresSpace ps(100, 50);
    ps.charString(static_cast<long>(text.size()), text.data());
    const std::string doc = ps.document();
    // The loop below also ends on malformed input, because atEnd() turns true on an error;
    // hasError() then tells the two endings apart.
    QXmlStreamReader xml(QByteArray(doc.data(), static_cast<qsizetype>(doc.size())));
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at " << xml.characterOffset() << "\n"
                                 << doc;
  }
}

TEST(SvgSurface, APenAfterUtf8TextHasMovedOneAdvancePerCharacter) {
  SvgPresSpace ps(100, 50);
  ps.move(pt(2, 20));
  // Four bytes but three characters: the degree sign, 'C' and a lone Latin-1 byte. The next text
  // starts at 2 + 3 * 6 = 20; an advance for each byte would put it at 26.
  ps.charString(4, "\xc2\xb0" "C\xe9");
  ps.charString(1, "x");
  const auto texts = only(elements(ps.document()), "text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(attr(texts[1], "x"), "20");
}

}  // namespace

TEST(PdfSurface, CrossReferenceTablePointsAtEveryObject) {
  PdfPresSpace ps(320, 200);
  ps.setColor(CLR_BLACK);
  ps.move(pt(4, 4));
  ps.box(DRO_FILL, pt(315, 195));
  ps.setColor(CLR_WHITE);
  ps.move(pt(2, 170));
  ps.charString(5, "(1\\2)");
  ps.setColor(CLR_BLUE);
  ps.move(pt(4, 4));
  for (int i = 0; i < 1000; ++i) ps.line(pt(4 + i % 300, 4 + (i * 7) % 190));
  const std::string doc = ps.document();

  ASSERT_EQ(doc.rfind("%PDF-1.4\n", 0), 0u);
  const std::size_t sx = doc.rfind("startxref\n");
  ASSERT_NE(sx, std::string::npos);
  // The 10 skips "startxref" and its newline; the number after it is the byte offset of the table
  // itself.
  const long long xref = number(doc, sx + 10);
  ASSERT_GT(xref, 0);
  ASSERT_EQ(doc.compare(static_cast<std::size_t>(xref), 7, "xref\n0 "), 0);
  const long long count = number(doc, static_cast<std::size_t>(xref) + 7);
  // Entry 0, the head of the free list, is counted too, so six entries stand for five objects.
  ASSERT_EQ(count, 6);
  // Searching from 5 past the start skips the newline after "xref", so the one found ends the "0
  // 6" line and the first entry follows it.
  std::size_t at = doc.find('\n', static_cast<std::size_t>(xref) + 5) + 1;
  EXPECT_EQ(doc.substr(at, 20), "0000000000 65535 f \n");
  for (long long obj = 1; obj < count; ++obj) {
    // Entries are exactly 20 bytes: ten digits of offset, a space, five of generation, a space,
    // the letter, a space and a newline. Stepping before reading passes over entry 0.
    at += 20;
    const std::string entry = doc.substr(at, 20);
    EXPECT_EQ(entry.substr(10), " 00000 n \n");
    const long long off = number(entry, 0);
    EXPECT_EQ(doc.compare(static_cast<std::size_t>(off), std::to_string(obj).size() + 7,
                          std::to_string(obj) + " 0 obj\n"),
              0)
        << "object " << obj << " at " << off;
  }
  EXPECT_NE(doc.find("/MediaBox [0 0 320 200]"), std::string::npos);
  EXPECT_EQ(doc.substr(doc.size() - 6), "%%EOF\n");
  // Called for its check of /Length; the returned content is not needed here.
  contentOf(doc);
}

TEST(PdfSurface, ContentDrawsBoxesRunsAndTextInPixelCoordinates) {
  PdfPresSpace ps(100, 60);
  ps.setColor(CLR_RED);
  ps.move(pt(95, 55));
  ps.box(DRO_FILL, pt(4, 4));
  ps.setColor(CLR_BLUE);
  ps.move(pt(4, 4));
  ps.line(pt(10, 20));
  ps.line(pt(11, 21));
  ps.move(pt(0, 0));
  ps.line(pt(1, 0));
  ps.setColor(CLR_WHITE);
  ps.move(pt(2, 45));
  ps.charString(6, "a(b)\\\xe9");
  const std::string c = contentOf(ps.document());

  // The page starts black, as the raster surface does.
  EXPECT_EQ(c.rfind("0 0 0 rg 0 0 100 60 re f\n", 0), 0u) << c;
  // PDF counts y from the bottom as the drawing calls do, so nothing is flipped: the swapped
  // corners give the lower left corner 4 4 and the size 92 by 52.
  EXPECT_NE(c.find("1.0000 0.0000 0.0000 rg\n4 4 92 52 re f\n"), std::string::npos) << c;
  // The move in mid-colour strokes the first run with S and opens another with m, without setting
  // the stroke colour again.
  EXPECT_NE(c.find("0.0000 0.0000 1.0000 RG\n4.5 4.5 m\n10.5 20.5 l\n11.5 21.5 l\nS\n0.5 0.5 m\n1.5 0.5 l\nS\n"),
            std::string::npos)
      << c;
  EXPECT_NE(c.find("1.0000 1.0000 1.0000 rg\nBT /F1 10 Tf"), std::string::npos) << c;
  // Parentheses and the backslash are escaped, as they would otherwise end or alter the string
  // literal, and byte e9 is written as octal 351. The position is 2 45 as given, with no half
  // pixel added.
  EXPECT_NE(c.find(" 2 45 Td (a\\(b\\)\\\\\\351) Tj ET\n"), std::string::npos) << c;
}

TEST(PdfSurface, SaveWritesTheDocumentAndReportsFailure) {
  PdfPresSpace ps(40, 30);
  ps.move(pt(1, 1));
  ps.line(pt(30, 20));
  const std::string path = ::testing::TempDir() + "/vector_surface_test.pdf";
  ASSERT_EQ(ps.save(path), std::error_code());
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  // The saved bytes must equal the document in memory, since the offsets in its cross-reference
  // table count bytes and a changed line end would shift them.
  EXPECT_EQ(got.str(), ps.document());
  std::remove(path.c_str());
  if (const testnode::Node full(::testing::TempDir(), testnode::kFull); full) {
    EXPECT_EQ(ps.save(full.path()), std::errc::no_space_on_device);
  }
}
