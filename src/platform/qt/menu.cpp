// The frame's menu bar, built from a menu template.
#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/layer.h"
#include "platform/resource.h"

namespace layer {

// Null if the number is unknown or belongs to a command or separator; addText and addSeparator
// then add nothing.
QMenu* submenuOf(FrameImpl* f, unsigned long submenuId) {
  for (const auto& item : f->menuItems)
    if (item.id == submenuId && !item.command && item.action && item.action->menu()) return item.action->menu();
  return nullptr;
}

namespace {

// The keys of the frame's accelerator table that give command, so the menu
// can show them beside the item.
QList<QKeySequence> keysFor(const FrameImpl* f, unsigned long command) {
  // Stays empty for a frame without the accelerator style, without resources or without a table
  // under its own id. Several keys may give the same command, and all are collected.
  QList<QKeySequence> out;
  if (!(f->style & IFrameWindow::accelerator)) return out;
  const ResourceBundle* bundle = ResourceBundle::current();
  const AccelTableRes* table = bundle ? bundle->acceleratorTable(f->id) : nullptr;
  if (!table) return out;
  for (const AccelRes& key : table->keys)
    if (key.command == command) out += keysOf(key);
  return out;
}

// A checkable action flips itself when chosen; the check mark belongs to
// the program, so put back what it set before the command is delivered.
}  // namespace

void addCommand(FrameImpl* f, QMenu* menu, QMenuBar* bar, const MenuItemRes& item) {
  // The keys are shown after a tab, in the menu's shortcut column; the frame's
  // own shortcuts do the work (an action with them too would make each key
  // ambiguous while the menu bar has the focus).
  QString text = mnemonicText(item.text);
  QStringList keys;
  for (const QKeySequence& k : keysFor(f, item.id)) keys << k.toString(QKeySequence::NativeText);
  // The result looks like "Open", a tab, then "Ctrl+O, F3". itemText relies on the tab to cut the
  // keys off again.
  if (!keys.isEmpty()) text += u'\t' + keys.join(QStringLiteral(", "));
  // A null menu puts the item straight on the bar; callers give one of the two.
  QAction* a = menu ? menu->addAction(text) : bar->addAction(text);
  a->setEnabled(!item.disabled);
  // The action's data holds the check state the program set, starting unchecked. checkItem updates
  // it and the handler below restores it: with true stored, a click flips the mark off and
  // setChecked puts it back on.
  a->setData(false);
  const unsigned long command = item.id;
  // With the frame's window as context, Qt drops the connection when that window is destroyed.
  QObject::connect(a, &QAction::triggered, f->frame, [f, a, command] {
    if (a->isCheckable()) a->setChecked(a->data().toBool());
    // Last, because a handler may delete this very item or rebuild the menu; nothing here touches
    // the action afterwards.
    f->dispatchCommand(command, CMDSRC_MENU);
  });
  f->menuItems.push_back({item.id, a, true});
}

namespace {

void addItems(FrameImpl* f, QMenu* menu, const std::vector<MenuItemRes>& items) {
  for (const MenuItemRes& item : items) {
    // An item without text counts as a separator too. Separators from the template are not
    // recorded in menuItems, so they can't be reached by number.
    if (item.separator || !item.text) {
      menu->addSeparator();
    } else if (!item.items.empty()) {
      QMenu* sub = menu->addMenu(mnemonicText(item.text));
      sub->menuAction()->setEnabled(!item.disabled);
      // Recorded as no command, which lets submenuOf find it and keeps checkItem away from it.
      f->menuItems.push_back({item.id, sub->menuAction(), false});
      addItems(f, sub, item.items);
    } else {
      addCommand(f, menu, nullptr, item);
    }
  }
}

}  // namespace

void FrameImpl::buildMenuBar(unsigned long resourceId) {
  // The old bar goes first, so menuBar() below creates a fresh one. Without a template for
  // resourceId that bar stays empty.
  clearMenuBar();
  QMenuBar* bar = frame->menuBar();
  const ResourceBundle* bundle = ResourceBundle::current();
  const MenuRes* res = bundle ? bundle->menu(resourceId) : nullptr;
  if (!res) return;
  for (const MenuItemRes& item : res->items) {
    if (item.separator || !item.text) {
      bar->addSeparator();
    } else if (!item.items.empty()) {
      QMenu* sub = bar->addMenu(mnemonicText(item.text));
      sub->menuAction()->setEnabled(!item.disabled);
      menuItems.push_back({item.id, sub->menuAction(), false});
      addItems(this, sub, item.items);
    } else {
      addCommand(this, nullptr, bar, item);
    }
  }
}

void FrameImpl::clearMenuBar() {
  menuItems.clear();
  if (QWidget* old = frame->menuWidget()) {
    frame->setMenuWidget(nullptr);
    // Deleted later, since a rebuild may be asked for while one of the bar's own items is being
    // handled.
    old->deleteLater();
  }
}

}  // namespace layer

namespace {

// Calls fn for each item with the number, not just the first, and for none if the handle has no
// frame. commandsOnly leaves out submenus and separators.
template <class Fn>
void forItems(HWND owner, unsigned long itemId, bool commandsOnly, Fn fn) {
  layer::FrameImpl* f = layer::frameImpl(owner);
  if (!f) return;
  for (const auto& item : f->menuItems)
    if (item.id == itemId && item.action && (item.command || !commandsOnly)) fn(item.action.data());
}

}  // namespace

IMenu& IMenu::checkItem(unsigned long itemId, bool check) {
  forItems(menuOwnerHandle_, itemId, true, [check](QAction* a) {
    a->setCheckable(true);
    // The data must change along with the mark, or the next click would bring the old state back.
    a->setData(check);
    a->setChecked(check);
  });
  return *this;
}

bool IMenu::isItemChecked(unsigned long itemId) const {
  bool checked = false;
  // True if at least one command with the number is checked; an unknown number gives false.
  forItems(menuOwnerHandle_, itemId, true, [&checked](QAction* a) { checked = checked || a->isChecked(); });
  return checked;
}

IMenu& IMenu::enableItem(unsigned long itemId, bool enable) {
  forItems(menuOwnerHandle_, itemId, false, [enable](QAction* a) { a->setEnabled(enable); });
  return *this;
}

bool IMenu::isItemEnabled(unsigned long itemId) const {
  bool enabled = false;
  forItems(menuOwnerHandle_, itemId, false, [&enabled](QAction* a) { enabled = enabled || a->isEnabled(); });
  return enabled;
}

IMenu& IMenu::addText(unsigned long newItemId, const IString& text, unsigned long intoSubmenuId) {
  layer::FrameImpl* f = layer::frameImpl(menuOwnerHandle_);
  if (QMenu* sub = f ? layer::submenuOf(f, intoSubmenuId) : nullptr) {
    MenuItemRes item;
    // Borrowed from the caller's string, which lasts for this call; addCommand turns it into a
    // QString before returning.
    item.text = text.c_str();
    item.id = newItemId;
    layer::addCommand(f, sub, nullptr, item);
  }
  return *this;
}

IMenu& IMenu::addSeparator(unsigned long newItemId, unsigned long intoSubmenuId) {
  layer::FrameImpl* f = layer::frameImpl(menuOwnerHandle_);
  // Unlike a template's separator, this one is recorded under its number, so deleteItem can remove
  // it.
  if (QMenu* sub = f ? layer::submenuOf(f, intoSubmenuId) : nullptr)
    f->menuItems.push_back({newItemId, sub->addSeparator(), false});
  return *this;
}

IMenu& IMenu::deleteItem(unsigned long itemId) {
  layer::FrameImpl* f = layer::frameImpl(menuOwnerHandle_);
  if (!f) return *this;
  auto& items = f->menuItems;
  // Removes all entries with the number. They leave menuItems at once, so lookups no longer find
  // them, though the actions live until the event loop deletes them.
  for (auto it = items.begin(); it != items.end();) {
    if (it->id != itemId) {
      ++it;
      continue;
    }
    // Later: the item may be the one whose choice is being handled now.
    if (it->action) it->action->deleteLater();
    if (it->action) it->action->setVisible(false);
    it = items.erase(it);
  }
  return *this;
}

IString IMenu::itemText(unsigned long itemId) const {
  IString text;
  forItems(menuOwnerHandle_, itemId, false, [&text](QAction* a) {
    // If several items share the number, the first text that is not empty stays.
    if (text.length() > 0) return;
    QString t = a->text().section(u'\t', 0, 0);
    // Turns Qt's marks back into the program's. Tildes are doubled first, before new ones appear,
    // and "&&" is parked as \x01 so that its halves are not taken for mnemonics: "Save && &Exit"
    // becomes "Save & ~Exit".
    t.replace(u'~', QStringLiteral("~~"))
        .replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .replace(u'&', u'~')
        .replace(u'\x01', u'&');
    text = layer::utf8(t);
  });
  return text;
}

IMenuBar::IMenuBar(unsigned long resourceId, IFrameWindow* owner) {
  menuOwner_ = owner;
  if (layer::FrameImpl* f = layer::frameImpl(owner)) {
    menuOwnerHandle_ = owner->handle();
    f->buildMenuBar(resourceId);
  }
}

IMenuBar::~IMenuBar() {
  // The frame is looked up again by handle; if none is found there is nothing to clear.
  if (layer::FrameImpl* f = layer::frameImpl(menuOwnerHandle_)) f->clearMenuBar();
}
