// What the program remembers from one run to the next: where its windows
// were, the folder its file dialogs last showed, its recent files. Kept where
// the desktop keeps a program's settings (~/.config/corvala/corvala.conf).
// A missing, unreadable or damaged file reads as empty and is never reported;
// a file that cannot be written stays as it was. Qt-free.
#pragma once

#include <optional>
#include <string>
#include <vector>

class IProfile {
 public:
  // Off: nothing is read or written for the rest of the run, so the program
  // starts as if it had never run and leaves nothing behind. On at start.
  static void setSettingsEnabled(bool enabled);
  static bool settingsEnabled();

  // Values are texts or lists of texts under keys like "group/name".
  static std::optional<std::string> text(const std::string& key);
  static void setText(const std::string& key, const std::string& value);
  static std::vector<std::string> list(const std::string& key);
  static void setList(const std::string& key, const std::vector<std::string>& values);
};
