/*
 * Keeps a short list of file names in the profile and mirrors it in the Recent submenu. Both add
 * and clear end in keep, which writes the whole list out; fillMenu only reads the list and has to
 * be called again for a change to show.
 */
#include "app/recent.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/profile.h"
#include "platform/window.h"
#include "app/resources.h"

namespace {
constexpr const char* kKey = "recent/files";
}

ARecentFiles::ARecentFiles() {
  for (std::string& f : IProfile::list(kKey)) {
    if (f.empty() || f.front() != '/' || std::find(files_.begin(), files_.end(), f) != files_.end()) continue;
    if (files_.size() < kMost) files_.push_back(std::move(f));
  }
}

void ARecentFiles::add(const IString& file) {
  if (file.length() == 0) return;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(file.str(), ec);
  if (ec) return;
  const std::string name = p.lexically_normal().string();
  // Erasing first turns a repeated file into a move to the front: a, b, c with c added becomes c,
  // a, b.
  files_.erase(std::remove(files_.begin(), files_.end(), name), files_.end());
  files_.insert(files_.begin(), name);
  if (files_.size() > kMost) files_.resize(kMost);
  keep();
}

void ARecentFiles::clear() {
  files_.clear();
  keep();
}

void ARecentFiles::keep() const { IProfile::setList(kKey, files_); }

void ARecentFiles::fillMenu(IMenu& menu) const {
  // Deletes by identifier, not by files_.size(), since the menu may hold more items than the list
  // has now; kMost must not exceed IDM_RECENTFILES.
  for (unsigned long i = 0; i < IDM_RECENTFILES; ++i) menu.deleteItem(IDM_RECENTFILE + i);
  menu.deleteItem(IDM_RECENTSEPARATOR);
  menu.deleteItem(IDM_RECENTCLEAR);
  for (std::size_t i = 0; i < files_.size(); ++i) {
    const unsigned long id = IDM_RECENTFILE + static_cast<unsigned long>(i);
    std::string shown;  // a tilde in the name is not a mnemonic
    for (const char c : files_[i]) shown += c == '~' ? std::string("~~") : std::string(1, c);
    menu.addText(id, "~" + std::to_string(i + 1) + " " + shown, IDM_RECENT);
    std::error_code ec;
    menu.enableItem(id, std::filesystem::is_regular_file(files_[i], ec));
  }
  if (!files_.empty()) menu.addSeparator(IDM_RECENTSEPARATOR, IDM_RECENT);
  menu.addText(IDM_RECENTCLEAR, "~Clear list", IDM_RECENT);
  menu.enableItem(IDM_RECENTCLEAR, !files_.empty());
}
