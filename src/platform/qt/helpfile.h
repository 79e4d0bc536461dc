// Reading a help library: numbered panels in a plain text file (the format
// is described in HELPFORMAT.md beside this file). No Qt here.
#pragma once

#include <cstddef>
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

// Far more than any help library written by hand needs.
inline constexpr std::size_t kHelpLibraryLimit = std::size_t{4} << 20;

// The text of the help library at path; false unless it is a regular file of
// at most limit bytes. Never waits on a pipe or a device, and never reads
// more than limit bytes.
bool readHelpLibrary(const std::string& path, std::string& text,
                     std::size_t limit = kHelpLibraryLimit);

// The panel as plain text: paragraphs and verbatim blocks separated by a
// blank line, links as "-> text".
std::string plainText(const HelpPanel& panel, const HelpLibrary& library);

}  // namespace layer
