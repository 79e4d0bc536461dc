// The program's resources: plain data compiled into the executable and
// addressed by number. The program installs its bundle once at start; the
// layer looks items up by identifier.
#pragma once

#include <cstdint>
#include <vector>

struct MenuItemRes {
  const char* text = nullptr;       // '~' marks the mnemonic; null for a separator
  unsigned long id = 0;
  std::vector<MenuItemRes> items;   // a submenu's items
  bool separator = false;
  bool disabled = false;
};

struct MenuRes {
  unsigned long id = 0;
  unsigned short codePage = 437;
  std::vector<MenuItemRes> items;   // the bar's submenus
};

constexpr int VK_F1 = 0x20;
constexpr int VK_F2 = 0x21;
constexpr int VK_F3 = 0x22;
// Keys the desktop chooses: each stands for the desktop's own key sequences
// for that action (Ctrl+O for Open on most), however many it has; with none,
// the usual one: Ctrl+O, Ctrl+Shift+S, Ctrl+Q and F5.
constexpr int VK_STD_OPEN = 0x1000;
constexpr int VK_STD_SAVEAS = 0x1001;
constexpr int VK_STD_QUIT = 0x1002;
constexpr int VK_STD_REFRESH = 0x1003;

struct AccelRes {
  int key = 0;                 // a VK_ value when virtualKey, else a character
  bool virtualKey = true;
  unsigned long command = 0;
  bool control = false;        // with Ctrl held (a letter: either case)
};

struct AccelTableRes {
  unsigned long id = 0;
  unsigned short codePage = 437;
  std::vector<AccelRes> keys;
};

// Dialog template items; coordinates in dialog units, origin lower left,
// the frame's relative to its owner, the items' relative to the frame.
struct DlgItemRes {
  enum Kind { frame, pushButton, staticText, autoCheckBox };
  Kind kind = frame;
  const char* text = "";
  unsigned long id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  unsigned long style = 0;       // DS_ flags below
  unsigned long frameFlags = 0;  // for the frame: FCF_ flags below
};

constexpr unsigned long DS_VISIBLE = 0x0001;
constexpr unsigned long DS_TABSTOP = 0x0002;
constexpr unsigned long DS_GROUP = 0x0004;
constexpr unsigned long DS_DEFAULT = 0x0008;
constexpr unsigned long DS_CLIPSIBLINGS = 0x0010;
constexpr unsigned long DS_SAVEBITS = 0x0020;
constexpr unsigned long DS_DLGBORDER = 0x0040;
constexpr unsigned long DS_TEXT = 0x0080;
constexpr unsigned long FCF_TITLEBAR = 0x0001;
constexpr unsigned long FCF_SYSMENU = 0x0002;

struct DialogRes {
  unsigned long id = 0;
  unsigned short codePage = 437;
  std::vector<DlgItemRes> items;  // items[0] is the frame
};

struct StringRes {
  unsigned long id = 0;
  const char* text = "";
};

struct HelpTableRes {
  struct Entry {
    unsigned short window = 0;
    std::uint32_t subtable = 0;  // 0xFFFF0000 | subtable identifier
    unsigned short extendedHelpPanel = 0;
  };
  unsigned long id = 0;
  std::vector<Entry> entries;
};

struct IconRes {
  unsigned long id = 0;
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // width * height pixels, top row first
};

struct ResourceBundle {
  std::vector<MenuRes> menus;
  std::vector<AccelTableRes> accelerators;
  std::vector<DialogRes> dialogs;
  std::vector<StringRes> strings;
  unsigned short stringCodePage = 437;
  std::vector<HelpTableRes> helpTables;
  std::vector<IconRes> icons;
  // The texts the program shows besides those above (messages, dialog
  // fields, titles), for the translation catalogue; those it composes have
  // %1, %2, ... where names and numbers go, so that a text composed in
  // English is shown translated whole.
  std::vector<const char*> texts;

  // Installs the bundle the layer looks resources up in.
  static void install(const ResourceBundle* bundle);
  static const ResourceBundle* current();

  const MenuRes* menu(unsigned long id) const;
  const AccelTableRes* acceleratorTable(unsigned long id) const;
  const DialogRes* dialog(unsigned long id) const;
  const char* string(unsigned long id) const;  // null when missing
  const HelpTableRes* helpTable(unsigned long id) const;
  const IconRes* icon(unsigned long id) const;
};
