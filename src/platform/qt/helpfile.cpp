/*
 * Turns the text of a help library into numbered panels, and a panel back into plain text.
 * parseHelpLibrary cuts the text at newlines and hands each line to a Reader, which gathers lines
 * into an open block, blocks into the current panel and panels into the library. A block or panel
 * is stored only when something ends it, so finish must come last to store what is still open. The
 * first panel with a given number wins, within one text as in merge.
 */
#include "platform/qt/helpfile.h"

#include <charconv>

#include "platform/language.h"
#include "platform/smallfile.h"

namespace layer {

namespace {

// What a panel without a title is called.
std::string untitled(unsigned long id) {
  return language::shown(QT_TRANSLATE_NOOP("Corvala", "Panel %1"), {std::to_string(id)});
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The word must end the line or be followed by a blank: "@panel 3" matches, "@panels 3" does not.
bool startsWithWord(std::string_view line, std::string_view word) {
  return line.substr(0, word.size()) == word &&
         (line.size() == word.size() || isBlank(line[word.size()]));
}

// "N rest": the number and the trimmed rest; false without a number.
bool numberAndRest(std::string_view s, unsigned long& number, std::string_view& rest) {
  s = trim(s);
  // from_chars skips no blanks, hence the trim before it. "12 Intro" gives 12 and "Intro"; "12x",
  // "-1" and a number too large for unsigned long all fail.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), number);
  if (ec != std::errc() || (end != s.data() + s.size() && !isBlank(*end))) return false;
  rest = trim(s.substr(static_cast<std::size_t>(end - s.data())));
  return true;
}

class Reader {
 public:
  HelpLibrary finish() {
    endPanel();
    return std::move(lib_);
  }

  void line(std::string_view raw) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (startsWithWord(raw, "@panel")) {
      // The panel before ends even if this line proves to have no number; the lines that follow
      // are then skipped until a valid @panel.
      endPanel();
      unsigned long id = 0;
      std::string_view title;
      // A panel line without a number starts nothing: its text is dropped.
      if (!numberAndRest(raw.substr(6), id, title)) return;
      inPanel_ = true;
      panel_ = HelpPanel{id, title.empty() ? untitled(id) : std::string(title), {}};
      return;
    }
    if (!inPanel_) return;  // the header before the first panel
    if (raw.substr(0, 2) == "@#") return;
    if (startsWithWord(raw, "@link")) {
      unsigned long target = 0;
      std::string_view text;
      // An @link without a number falls through and is kept as ordinary text.
      if (numberAndRest(raw.substr(5), target, text)) {
        endBlock();
        panel_.blocks.push_back({HelpBlock::link, std::string(text), target});
        return;
      }
    }
    // "@@link 5" becomes the text "@link 5". This comes after the tests for commands, so the
    // shortened line is not taken for one.
    if (raw.substr(0, 2) == "@@") raw.remove_prefix(1);

    if (trim(raw).empty()) {
      endBlock();
    } else if (isBlank(raw.front())) {
      // A change of kind ends the open block; lines of the same kind join it. Verbatim lines keep
      // their leading blanks, paragraph lines are trimmed.
      if (open_.kind != HelpBlock::verbatim) endBlock();
      open_.kind = HelpBlock::verbatim;
      if (!open_.text.empty()) open_.text += '\n';
      open_.text += raw;
      hasOpen_ = true;
    } else {
      if (open_.kind != HelpBlock::paragraph) endBlock();
      open_.kind = HelpBlock::paragraph;
      if (!open_.text.empty()) open_.text += ' ';
      open_.text += trim(raw);
      hasOpen_ = true;
    }
  }

 private:
  void endBlock() {
    if (hasOpen_) panel_.blocks.push_back(std::move(open_));
    open_ = HelpBlock{};
    hasOpen_ = false;
  }
  void endPanel() {
    endBlock();
    if (inPanel_) lib_.panels.emplace(panel_.id, std::move(panel_));  // the first of a number counts
    inPanel_ = false;
    panel_ = HelpPanel{};
  }

  HelpLibrary lib_;
  HelpPanel panel_;
  HelpBlock open_;
  bool hasOpen_ = false;
  bool inPanel_ = false;
};

}  // namespace

bool readHelpLibrary(const std::string& path, std::string& text, std::size_t limit) {
  return readSmallFile(path, text, limit);
}

void HelpLibrary::merge(HelpLibrary&& other) {
  for (auto& [id, panel] : other.panels) panels.emplace(id, std::move(panel));
}

HelpLibrary parseHelpLibrary(std::string_view text) {
  Reader r;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    r.line(text.substr(0, nl));
    // A last line without a newline has been handed over by now; a text ending in a newline adds
    // no empty line.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return r.finish();
}

std::string plainText(const HelpPanel& panel, const HelpLibrary& library) {
  std::string out;
  for (const HelpBlock& b : panel.blocks) {
    if (!out.empty()) out += "\n\n";
    if (b.kind == HelpBlock::link) {
      std::string text = b.text;
      if (text.empty()) {
        // A link without text of its own shows its target's title, or the "Panel 7" form if the
        // library has no panel 7.
        auto it = library.panels.find(b.target);
        text = it != library.panels.end() ? it->second.title : untitled(b.target);
      }
      out += "-> " + text;
    } else {
      out += b.text;
    }
  }
  return out;
}

}  // namespace layer
