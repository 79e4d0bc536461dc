#include "surfaces/svg.h"

#include <charconv>
#include <cstdio>

namespace {

void appendColour(std::string& out, std::uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rgb & 0xffffffu));
  out += buf;
}

// Text as XML character data: markup characters escaped, UTF-8 characters
// (and any other byte above 127, taken as Latin-1) as character references,
// control characters (not allowed in XML) dropped, and the two
// noncharacters XML refuses (U+FFFE, U+FFFF) shown as the replacement
// character, so the text keeps its width.
void appendText(std::string& out, const char* text, long count) {
  for (long i = 0; i < count;) {
    std::uint32_t c = nextCharacter(text, count, i);
    if (c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (c >= 0x80) {
          out += "&#";
          appendInt(out, c);
          out += ';';
        } else if (c >= 0x20 && c != 0x7f) {
          out += static_cast<char>(c);
        }
    }
  }
}

constexpr char kTail[] = "</svg>\n";

}  // namespace

SvgPresSpace::SvgPresSpace(int width, int height, ATheme theme) : VectorPresSpace(width, height, theme) {}

// Pixel (x, y) of the surface (y up) is the unit square whose centre is
// (x + 0.5, height - y - 0.5) in SVG (y down), so lines cover the same pixels
// as on the raster surface.
void SvgPresSpace::point(POINTL pt) {
  appendNumber(body_, static_cast<double>(pt.x) + 0.5);
  body_ += ',';
  appendNumber(body_, static_cast<double>(height()) - static_cast<double>(pt.y) - 0.5);
}

void SvgPresSpace::beginRun(std::uint32_t rgb, POINTL first) {
  body_ += "<polyline fill=\"none\" stroke=\"";
  appendColour(body_, rgb);
  body_ += "\" points=\"";
  point(first);
}

void SvgPresSpace::runPoint(POINTL pt) {
  body_ += ' ';
  point(pt);
}

void SvgPresSpace::endRun() { body_ += "\"/>\n"; }

void SvgPresSpace::fillBox(std::uint32_t rgb, POINTL lo, POINTL hi) {
  body_ += "<rect x=\"";
  appendInt(body_, lo.x);
  body_ += "\" y=\"";
  appendInt(body_, static_cast<long long>(height()) - 1 - hi.y);
  body_ += "\" width=\"";
  appendInt(body_, static_cast<long long>(hi.x) - lo.x + 1);
  body_ += "\" height=\"";
  appendInt(body_, static_cast<long long>(hi.y) - lo.y + 1);
  body_ += "\" fill=\"";
  appendColour(body_, rgb);
  body_ += "\"/>\n";
}

void SvgPresSpace::outlineBox(std::uint32_t rgb, POINTL lo, POINTL hi) {
  body_ += "<rect x=\"";
  appendNumber(body_, static_cast<double>(lo.x) + 0.5);
  body_ += "\" y=\"";
  appendNumber(body_, static_cast<double>(height()) - static_cast<double>(hi.y) - 0.5);
  body_ += "\" width=\"";
  appendInt(body_, static_cast<long long>(hi.x) - lo.x);
  body_ += "\" height=\"";
  appendInt(body_, static_cast<long long>(hi.y) - lo.y);
  body_ += "\" fill=\"none\" stroke=\"";
  appendColour(body_, rgb);
  body_ += "\"/>\n";
}

void SvgPresSpace::text(std::uint32_t rgb, POINTL at, const char* str, long count) {
  body_ += "<text x=\"";
  appendInt(body_, at.x);
  body_ += "\" y=\"";
  appendInt(body_, static_cast<long long>(height()) - at.y);
  body_ += "\" fill=\"";
  appendColour(body_, rgb);
  body_ += "\" font-family=\"monospace\" font-size=\"";
  appendInt(body_, kFontSize);
  body_ += "\" xml:space=\"preserve\">";
  appendText(body_, str, count);
  body_ += "</text>\n";
}

std::string SvgPresSpace::head() const {
  std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
  appendInt(head, width());
  head += "\" height=\"";
  appendInt(head, height());
  head += "\" viewBox=\"0 0 ";
  appendInt(head, width());
  head += ' ';
  appendInt(head, height());
  head +=
      "\" shape-rendering=\"crispEdges\" stroke-width=\"1\" stroke-linecap=\"square\" "
      "stroke-linejoin=\"round\">\n<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"";
  appendColour(head, background());
  head += "\"/>\n";
  return head;
}

std::string SvgPresSpace::document() {
  finishRun();
  return head() + body_ + kTail;
}

std::error_code SvgPresSpace::save(const std::string& path) {
  finishRun();
  return writeFile(path, {head(), body_, kTail});
}
