#include "surfaces/pdf.h"

#include <charconv>
#include <cstdio>

namespace {

// "r g b" with each part in 0..1, as the colour operators take them.
void appendRgb(std::string& out, std::uint32_t rgb) {
  for (int shift : {16, 8, 0}) {
    char buf[16];
    const double part = static_cast<double>((rgb >> shift) & 0xffu) / 255.0;
    const auto r = std::to_chars(buf, buf + sizeof buf, part, std::chars_format::fixed, 4);
    out.append(buf, r.ptr);
    out += ' ';
  }
}

// A PDF string literal: parentheses and backslashes escaped, anything outside
// printable ASCII as an octal escape (the font's encoding is WinAnsi, Latin-1
// from 0xA0 on). A UTF-8 character becomes its Latin-1 byte, or '?' where
// there is none; any other byte stays as it is.
void appendString(std::string& out, const char* text, long count) {
  out += '(';
  for (long i = 0; i < count;) {
    const long at = i;
    std::uint32_t c = nextCharacter(text, count, i);
    if (c > 0xFF) c = '?';
    if (i - at > 1 && c >= 0x80 && c < 0xA0) c = '?';  // WinAnsi has other characters there
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += ')';
}

// Courier advances 0.6 of its size; this stretch makes it advance exactly
// kCharAdvance at kFontSize, like the raster font.
constexpr double kStretch = 100.0 * kCharAdvance / (0.6 * VectorPresSpace::kFontSize);

constexpr int kObjects = 5;  // catalog, pages, page, font, content

}  // namespace

PdfPresSpace::PdfPresSpace(int width, int height, ATheme theme) : VectorPresSpace(width, height, theme) {
  // A page of the theme's background, 1-pixel lines with square ends, as the
  // raster surface draws.
  if (background() == 0) {
    content_ = "0 0 0 rg 0 0 ";
  } else {
    appendRgb(content_, background());
    content_ += "rg 0 0 ";
    fill_ = background();
  }
  appendInt(content_, this->width());
  content_ += ' ';
  appendInt(content_, this->height());
  content_ += " re f\n1 w 2 J 1 j\n0 0 0 RG\n";
}

void PdfPresSpace::strokeColour(std::uint32_t rgb) {
  if (rgb == stroke_) return;
  appendRgb(content_, rgb);
  content_ += "RG\n";
  stroke_ = rgb;
}

void PdfPresSpace::fillColour(std::uint32_t rgb) {
  if (rgb == fill_) return;
  appendRgb(content_, rgb);
  content_ += "rg\n";
  fill_ = rgb;
}

// Pixel (x, y) is the unit square whose lower left corner is (x, y).
void PdfPresSpace::point(POINTL pt, const char* op) {
  appendNumber(content_, static_cast<double>(pt.x) + 0.5);
  content_ += ' ';
  appendNumber(content_, static_cast<double>(pt.y) + 0.5);
  content_ += op;
}

void PdfPresSpace::beginRun(std::uint32_t rgb, POINTL first) {
  strokeColour(rgb);
  point(first, " m\n");
}

void PdfPresSpace::runPoint(POINTL pt) { point(pt, " l\n"); }

void PdfPresSpace::endRun() { content_ += "S\n"; }

void PdfPresSpace::fillBox(std::uint32_t rgb, POINTL lo, POINTL hi) {
  fillColour(rgb);
  appendInt(content_, lo.x);
  content_ += ' ';
  appendInt(content_, lo.y);
  content_ += ' ';
  appendInt(content_, static_cast<long long>(hi.x) - lo.x + 1);
  content_ += ' ';
  appendInt(content_, static_cast<long long>(hi.y) - lo.y + 1);
  content_ += " re f\n";
}

void PdfPresSpace::outlineBox(std::uint32_t rgb, POINTL lo, POINTL hi) {
  strokeColour(rgb);
  appendNumber(content_, static_cast<double>(lo.x) + 0.5);
  content_ += ' ';
  appendNumber(content_, static_cast<double>(lo.y) + 0.5);
  content_ += ' ';
  appendInt(content_, static_cast<long long>(hi.x) - lo.x);
  content_ += ' ';
  appendInt(content_, static_cast<long long>(hi.y) - lo.y);
  content_ += " re S\n";
}

void PdfPresSpace::text(std::uint32_t rgb, POINTL at, const char* str, long count) {
  fillColour(rgb);
  content_ += "BT /F1 ";
  appendInt(content_, kFontSize);
  content_ += " Tf ";
  appendNumber(content_, kStretch);
  content_ += " Tz ";
  appendInt(content_, at.x);
  content_ += ' ';
  appendInt(content_, at.y);
  content_ += " Td ";
  appendString(content_, str, count);
  content_ += " Tj ET\n";
}

std::string PdfPresSpace::head(std::size_t* offsets) const {
  std::string out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  auto object = [&](int n, const std::string& body) {
    if (offsets != nullptr) offsets[n - 1] = out.size();
    out += std::to_string(n) + " 0 obj\n" + body;
  };
  object(1, "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
  object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width()) + ' ' +
                std::to_string(height()) +
                "] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>\nendobj\n");
  object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n");
  object(5, "<< /Length " + std::to_string(content_.size()) + " >>\nstream\n");
  return out;
}

// The cross-reference table lists every object's byte offset in the file.
std::string PdfPresSpace::tail() const {
  std::size_t offsets[kObjects] = {};
  const std::size_t headSize = head(offsets).size();
  std::string out = "\nendstream\nendobj\n";
  const std::size_t xref = headSize + content_.size() + out.size();
  out += "xref\n0 ";
  appendInt(out, kObjects + 1);
  out += "\n0000000000 65535 f \n";
  for (std::size_t off : offsets) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
    out += buf;
  }
  out += "trailer\n<< /Size ";
  appendInt(out, kObjects + 1);
  out += " /Root 1 0 R >>\nstartxref\n";
  appendInt(out, static_cast<long long>(xref));
  out += "\n%%EOF\n";
  return out;
}

std::string PdfPresSpace::document() {
  finishRun();
  return head() + content_ + tail();
}

std::error_code PdfPresSpace::save(const std::string& path) {
  finishRun();
  return writeFile(path, {head(), content_, tail()});
}
