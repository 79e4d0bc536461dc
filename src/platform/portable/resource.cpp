/*
 * Keeps one process-wide pointer to the program's resource tables and finds menus, dialogs,
 * strings and the like in them by number; an id that is not there gives null.
 */
#include "platform/resource.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/language.h"

namespace {

// Not owned: install() neither copies nor frees the bundle, so it must outlive its use through
// current().
std::atomic<const ResourceBundle*> installed{nullptr};

template <class T>
const T* byId(const std::vector<T>& items, unsigned long id) {
  // A linear search, so of two items with the same id the first wins.
  for (const T& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

}  // namespace

void ResourceBundle::install(const ResourceBundle* bundle) {
  // Patterns are set before the bundle can be seen; null clears only the pointer.
  if (bundle) language::setPatterns(std::vector<std::string>(bundle->texts.begin(), bundle->texts.end()));
  installed.store(bundle);
}

const ResourceBundle* ResourceBundle::current() { return installed.load(); }

const MenuRes* ResourceBundle::menu(unsigned long id) const { return byId(menus, id); }

const AccelTableRes* ResourceBundle::acceleratorTable(unsigned long id) const {
  return byId(accelerators, id);
}

const DialogRes* ResourceBundle::dialog(unsigned long id) const { return byId(dialogs, id); }

const char* ResourceBundle::string(unsigned long id) const {
  const StringRes* s = byId(strings, id);
  return s ? s->text : nullptr;
}

const HelpTableRes* ResourceBundle::helpTable(unsigned long id) const {
  return byId(helpTables, id);
}

const IconRes* ResourceBundle::icon(unsigned long id) const { return byId(icons, id); }
