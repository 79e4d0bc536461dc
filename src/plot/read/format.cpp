// What a file's name and the user's choice say about how it is read: the
// separator, whether it is gzip, and the words the choices go by on command
// lines. Calls nothing of the reader.
#include "plot/datafiles.h"
#include "plot/read/chars.h"

namespace datafile {

using namespace read;

bool separates(char c, Separator sep) {
  switch (sep) {
    case Separator::comma:
      return c == ',';
    case Separator::semicolon:
      return c == ';';
    case Separator::space:
      return isBlank(c);
    case Separator::automatic:
    case Separator::tab:
      break;
  }
  return c == '\t';
}

bool isCompressed(std::string_view name) { return endsWithNoCase(name, ".gz"); }

Format formatFor(std::string_view name, Separator choice) {
  Format f;
  f.compressed = isCompressed(name);
  if (f.compressed) name.remove_suffix(3);
  f.separator = choice != Separator::automatic ? choice
                : endsWithNoCase(name, ".csv")  ? Separator::comma
                                                : Separator::tab;
  return f;
}

namespace {
struct SeparatorName {
  Separator choice;
  const char* word;
};
constexpr SeparatorName kSeparatorNames[] = {{Separator::tab, "tab"},
                                             {Separator::comma, "comma"},
                                             {Separator::semicolon, "semicolon"},
                                             {Separator::space, "space"}};
}  // namespace

const char* separatorWord(Separator choice) {
  for (const SeparatorName& n : kSeparatorNames)
    if (n.choice == choice) return n.word;
  return "";
}

bool separatorFromWord(std::string_view word, Separator& choice) {
  for (const SeparatorName& n : kSeparatorNames) {
    if (word == n.word) {
      choice = n.choice;
      return true;
    }
  }
  return false;
}

}  // namespace datafile
