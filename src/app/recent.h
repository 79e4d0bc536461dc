// Files > Recent: the files last opened or imported, newest first, kept
// from one run to the next.
#pragma once

#include <string>
#include <vector>

#include "platform/pmtypes.h"

class IMenu;

class ARecentFiles {
 public:
  static constexpr std::size_t kMost = 8;

  // The list the last run left.
  ARecentFiles();
  // Puts file (made absolute) first; an older entry of it goes.
  void add(const IString& file);
  void clear();
  const std::vector<std::string>& files() const { return files_; }
  // Rebuilds the Recent submenu: one item per file, greyed when the file is
  // no longer there, then "Clear list" (greyed for an empty list).
  void fillMenu(IMenu& menu) const;

 private:
  void keep() const;
  std::vector<std::string> files_;
};
