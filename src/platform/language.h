// The language texts are shown in. Every text is written in English; a
// catalogue for the language the locale asks for (the window layer's, or
// corvala-plot's own) gives the text shown instead, and a text it lacks is
// shown in English. The choice is made once at start, before any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Marks a text for the catalogue's tools (lupdate finds it by this name)
// where it is written, without translating it there: it is translated where
// it is shown. "Corvala" is the one context of the program's texts.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace language {

// The languages asked for, most wanted first, as gettext reads them:
// LANGUAGE's colon-separated list, then the first set of LC_ALL,
// LC_MESSAGES and LANG. "de_DE.UTF-8@euro" gives "de_DE" and then "de".
// English, C and POSIX end the list: the texts are English already.
std::vector<std::string> wanted();
// The same with the variables' values from get (null for one not set).
std::vector<std::string> wanted(const std::function<const char*(const char* name)>& get);

// The catalogue in use: the text shown for an English one, or nothing when
// it has none. Set once at start; with none set every text is English.
using Lookup = std::optional<std::string> (*)(std::string_view english);
void setLookup(Lookup lookup, std::string code);
// The language in use ("de"), or "" for English.
const std::string& current();

// Texts the program composes, with %1 to %9 where names and numbers go
// ("Reading %1"), so a composed text can be translated whole where it is
// shown. Set once at start, before any thread.
void setPatterns(std::vector<std::string> patterns);

// The text to show for english: the catalogue's for the whole text, else
// for the first pattern it matches, with the parts put in; else english.
std::string shown(std::string_view english);
// A pattern's text to show, with %1, %2, ... replaced by args in order.
std::string shown(std::string_view pattern, const std::vector<std::string>& args);

// Where the parts of text go in pattern: true and the parts (in the order
// of their numbers) when text reads as pattern with something in place of
// each %N (a part may be empty, the first match from the left wins).
bool matches(std::string_view pattern, std::string_view text, std::vector<std::string>& parts);

}  // namespace language
