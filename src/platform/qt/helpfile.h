// Reading a help library: numbered panels in a plain text file (the format
// is described in HELPFORMAT.md beside this file). No Qt here.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace layer {

struct HelpBlock {
  enum Kind { paragraph, verbatim, link };
  Kind kind = paragraph;
  std::string text;             // a paragraph's words joined by single spaces; verbatim lines by '\n'
  unsigned long target = 0;     // a link's panel
};

struct HelpPanel {
  unsigned long id = 0;
  std::string title;
  std::vector<HelpBlock> blocks;
};

struct HelpLibrary {
  std::map<unsigned long, HelpPanel> panels;
  // Merges another library in; a panel number already here keeps its panel.
  void merge(HelpLibrary&& other);
};

HelpLibrary parseHelpLibrary(std::string_view text);

// The panel as plain text: paragraphs and verbatim blocks separated by a
// blank line, links as "-> text".
std::string plainText(const HelpPanel& panel, const HelpLibrary& library);

}  // namespace layer
