// What the program remembers from one run to the next: where its windows
// were, the folder its file dialogs last showed, its recent files. Kept where
// the desktop keeps a program's settings (~/.config/corvala/corvala.conf), in
// the INI form Qt's settings use, which files of earlier runs are in.
// A missing, unreadable or damaged file reads as empty and is never reported;
// a file that cannot be written stays as it was. Only a regular file is read
// or written: a pipe, a device or a folder in its place is left alone (a link
// is followed and stays a link). Qt-free.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class IProfile {
 public:
  // Off: nothing is read or written for the rest of the run, so the program
  // starts as if it had never run and leaves nothing behind. On at start.
  static void setSettingsEnabled(bool enabled);
  static bool settingsEnabled();

  // Values are texts or lists of texts under keys like "group/name". A text
  // is bytes: a file name that is not UTF-8 reads back as it was written.
  static std::optional<std::string> text(const std::string& key);
  static void setText(const std::string& key, const std::string& value);
  static std::vector<std::string> list(const std::string& key);
  static void setList(const std::string& key, const std::vector<std::string>& values);

  // A value as the file spells it once unescaped ("@Size(500 400)", "true"),
  // for the window layer's own kinds of value; nullopt when missing.
  static std::optional<std::string> raw(const std::string& key);
  // Several such values, written in one go.
  static void setRaw(const std::vector<std::pair<std::string, std::string>>& values);

  // The settings file: $XDG_CONFIG_HOME/corvala/corvala.conf, by default
  // under ~/.config; empty when there is no home to keep it in.
  static std::string fileName();
};
