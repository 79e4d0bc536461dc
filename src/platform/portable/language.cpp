/*
 * Works out which languages the environment asks for and turns English texts into the ones to
 * show. A text is looked up whole first; failing that, it is matched against the stored patterns,
 * the pattern is looked up instead, and the parts cut from the text go into the translation. The
 * lookup, its code and the patterns are plain globals without a lock, so they must be set before
 * other threads read them.
 */
#include "platform/language.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace language {

namespace {

Lookup theLookup = nullptr;
std::string theCode;
std::vector<std::string> thePatterns;

// A placeholder's number (1 to 9) at text[i], or 0.
int placeholderAt(std::string_view text, std::size_t i) {
  if (i + 1 >= text.size() || text[i] != '%') return 0;
  const char d = text[i + 1];
  return d >= '1' && d <= '9' ? d - '0' : 0;
}

// A piece of a pattern, either literal or placeholder; literal is a view into the pattern, which
// must outlive it.
struct Token {
  std::string_view literal;  // when number is 0
  int number = 0;
};

std::vector<Token> tokens(std::string_view pattern) {
  std::vector<Token> out;
  std::size_t from = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (const int n = placeholderAt(pattern, i)) {
      // Skips empty literals: "%1 of %2" becomes %1, " of ", %2.
      if (i > from) out.push_back({pattern.substr(from, i - from), 0});
      out.push_back({{}, n});
      from = i + 2;
      ++i;
    }
  }
  if (from < pattern.size()) out.push_back({pattern.substr(from), 0});
  return out;
}

// Matches tokens from ti on against text from pos, backtracking over where each part ends; parts
// may hold leftovers when it fails.
bool matchFrom(const std::vector<Token>& t, std::size_t ti, std::string_view text, std::size_t pos,
               std::vector<std::string>& parts) {
  // The whole text must be used up, so a closing placeholder grows until it reaches the end.
  if (ti == t.size()) return pos == text.size();
  if (t[ti].number == 0) {
    const std::string_view lit = t[ti].literal;
    return text.substr(pos, lit.size()) == lit && matchFrom(t, ti + 1, text, pos + lit.size(), parts);
  }
  // A part ends where the next literal can begin; the shortest that lets the
  // rest match is taken.
  for (std::size_t end = pos; end <= text.size(); ++end) {
    if (ti + 1 < t.size() && t[ti + 1].number == 0 &&
        text.substr(end, t[ti + 1].literal.size()) != t[ti + 1].literal)
      continue;
    parts[static_cast<std::size_t>(t[ti].number - 1)] = std::string(text.substr(pos, end - pos));
    if (matchFrom(t, ti + 1, text, end, parts)) return true;
  }
  return false;
}

// Arguments are copied in without being scanned again, so a "%2" inside a file name stays as it
// is. A placeholder with no argument is left standing.
std::string putIn(std::string_view text, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int n = placeholderAt(text, i);
    if (n > 0 && static_cast<std::size_t>(n) <= args.size()) {
      out += args[static_cast<std::size_t>(n - 1)];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "de_DE.UTF-8@euro" as "de_DE" and "de"; nothing for an empty name.
void addLanguage(std::string_view name, std::vector<std::string>& out) {
  // With neither mark found, both finds give npos and the name stays whole.
  name = name.substr(0, std::min(name.find('.'), name.find('@')));
  if (name.empty()) return;
  // A name without '_' yields itself twice; the duplicate check keeps one.
  for (std::string_view n : {name, name.substr(0, name.find('_'))}) {
    if (std::find(out.begin(), out.end(), n) == out.end()) out.emplace_back(n);
  }
}

bool isEnglish(std::string_view name) {
  return name == "C" || name.substr(0, 5) == "POSIX" || name.substr(0, 2) == "C." || name == "en" ||
         name.substr(0, 3) == "en_" || name.substr(0, 3) == "en.";
}

}  // namespace

std::vector<std::string> wanted() {
  return wanted([](const char* name) -> const char* { return std::getenv(name); });
}

std::vector<std::string> wanted(const std::function<const char*(const char* name)>& get) {
  std::vector<std::string> out;
  const auto value = [&get](const char* name) -> std::string_view {
    const char* v = get(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view list = value("LANGUAGE");
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view one = list.substr(0, colon);
    // English also cuts off the locale variables: "fr:en:de" gives only "fr".
    if (isEnglish(one)) return out;
    addLanguage(one, out);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string_view v = value(name);
    if (v.empty()) continue;
    if (!isEnglish(v)) addLanguage(v, out);
    // The first variable with a value decides even when it is English, so LC_ALL=C hides
    // LANG=de_DE.
    break;
  }
  return out;
}

void setLookup(Lookup lookup, std::string code) {
  theLookup = lookup;
  // Without a lookup the code is dropped, so current() reports English.
  theCode = lookup ? std::move(code) : std::string();
}

const std::string& current() { return theCode; }

void setPatterns(std::vector<std::string> patterns) {
  thePatterns.clear();
  for (std::string& p : patterns) {
    bool placeholder = false;
    for (std::size_t i = 0; i < p.size(); ++i) placeholder = placeholder || placeholderAt(p, i) > 0;
    // A text without placeholders needs no pattern, since the whole-text lookup covers it.
    if (placeholder) thePatterns.push_back(std::move(p));
  }
}

bool matches(std::string_view pattern, std::string_view text, std::vector<std::string>& parts) {
  const std::vector<Token> t = tokens(pattern);
  int most = 0;
  for (const Token& k : t) most = std::max(most, k.number);
  // Sized by the highest number, not the count: a pattern with only %2 gives two parts, the first
  // empty.
  parts.assign(static_cast<std::size_t>(most), std::string());
  return matchFrom(t, 0, text, 0, parts);
}

std::string shown(std::string_view english) {
  if (!theLookup || english.empty()) return std::string(english);
  if (std::optional<std::string> t = theLookup(english)) return std::move(*t);
  std::vector<std::string> parts;
  for (const std::string& p : thePatterns) {
    if (!matches(p, english, parts)) continue;
    // A matching pattern that the catalogue lacks does not end the search; a later one may still
    // be translated.
    if (std::optional<std::string> t = theLookup(p)) return putIn(*t, parts);
  }
  return std::string(english);
}

std::string shown(std::string_view pattern, const std::vector<std::string>& args) {
  std::optional<std::string> t;
  if (theLookup) t = theLookup(pattern);
  // The arguments go in even when the pattern stays English.
  return putIn(t ? std::string_view(*t) : pattern, args);
}

}  // namespace language
