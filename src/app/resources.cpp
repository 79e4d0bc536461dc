// The program's resources: menu, accelerators, column dialog, strings, help
// table and icon, compiled in and addressed by their identifiers.
#include "app/resources.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/resource.h"

namespace {

MenuItemRes item(const char* text, unsigned long id) {
  MenuItemRes it;
  it.text = text;
  it.id = id;
  return it;
}

MenuItemRes submenu(const char* text, unsigned long id, std::vector<MenuItemRes> items) {
  MenuItemRes it = item(text, id);
  it.items = std::move(items);
  return it;
}

MenuItemRes separator() {
  MenuItemRes it;
  it.id = IDM_SEPARATOR;
  it.separator = true;
  it.disabled = true;
  return it;
}

MenuRes mainMenu() {
  MenuRes menu;
  menu.id = ID_MAINWINDOW;
  menu.codePage = 437;
  menu.items = {
      submenu("~Files", IDM_FILES,
              {item("~New...", IDM_NEW), item("~Saveas...", IDM_SAVEAS), item("~Open...", IDM_OPEN),
               item("~Import data file...", IDM_IMPORT),
               submenu("Re~cent", IDM_RECENT, {item("~Clear list", IDM_RECENTCLEAR)}), item("~Quit", IDM_QUIT),
               item("~Read", IDM_READ),
               item("~Print", IDM_PRINT), item("~Export picture...", IDM_EXPORTPICTURE),
               item("Cop~y picture", IDM_COPYPICTURE)}),
      submenu("~Set", IDM_SUBMENU,
              {item("~Headings", IDM_HEADINGS), item("~Axis", IDM_AXIS), item("~Columns", IDM_COLUMNS),
               item("~Legend", IDM_LEGEND)}),
      submenu("~Help", IDM_SUBMENU,
              {item("~Instructions", IDM_INSTRUCTIONS), separator(),
               item("~Product Information", IDM_PRODUCTINFO)}),
  };
  return menu;
}

AccelTableRes mainKeys() {
  AccelTableRes keys;
  keys.id = ID_MAINWINDOW;
  keys.codePage = 437;
  // F1 and F3 as ever, then the desktop's own keys for four of the commands,
  // and Ctrl with a letter for the pictures (the same on every desktop).
  keys.keys = {{VK_F1, true, IDM_INSTRUCTIONS},   {VK_F3, true, IDM_QUIT},
               {VK_STD_OPEN, true, IDM_OPEN},     {VK_STD_SAVEAS, true, IDM_SAVEAS},
               {VK_STD_QUIT, true, IDM_QUIT},     {VK_STD_REFRESH, true, IDM_READ},
               {'E', false, IDM_EXPORTPICTURE, true}, {'C', false, IDM_COPYPICTURE, true}};
  return keys;
}

DlgItemRes dlgItem(DlgItemRes::Kind kind, const char* text, unsigned long id, int x, int y, int cx,
                   int cy, unsigned long style) {
  DlgItemRes it;
  it.kind = kind;
  it.text = text;
  it.id = id;
  it.x = x;
  it.y = y;
  it.cx = cx;
  it.cy = cy;
  it.style = style;
  return it;
}

DialogRes columnsDialog() {
  using K = DlgItemRes;
  constexpr unsigned long box = DS_VISIBLE | DS_GROUP;
  DialogRes dlg;
  dlg.id = DLG_COLUMNS;
  dlg.codePage = 437;
  DlgItemRes frame = dlgItem(K::frame, "Corvala Column Selection", DLG_COLUMNS, 83, 24, 130, 73,
                             DS_VISIBLE | DS_CLIPSIBLINGS | DS_SAVEBITS | DS_DLGBORDER);
  frame.frameFlags = FCF_TITLEBAR | FCF_SYSMENU;
  dlg.items = {
      frame,
      dlgItem(K::pushButton, "OK", 1, 5, 5, 32, 14, DS_VISIBLE | DS_TABSTOP | DS_DEFAULT),
      dlgItem(K::pushButton, "Cancel", 2, 47, 5, 32, 14, DS_VISIBLE | DS_TABSTOP),
      dlgItem(K::pushButton, "Help", ID_HELPBUTTON, 87, 5, 33, 14, DS_VISIBLE | DS_TABSTOP),
      dlgItem(K::staticText, "Check Columns to be Plotted", ID_COLUMNSTEXT, 6, 65, 124, 8,
              DS_VISIBLE | DS_GROUP | DS_TEXT),
      dlgItem(K::autoCheckBox, " 1", ID_FIRSTCHECK + 0, 6, 56, 40, 10, box),
      dlgItem(K::autoCheckBox, " 2", ID_FIRSTCHECK + 1, 6, 46, 40, 10, box),
      dlgItem(K::autoCheckBox, " 3", ID_FIRSTCHECK + 2, 6, 36, 40, 10, box),
      dlgItem(K::autoCheckBox, " 4", ID_FIRSTCHECK + 3, 6, 26, 40, 10, box),
      dlgItem(K::autoCheckBox, " 5", ID_FIRSTCHECK + 4, 48, 57, 40, 10, box),
      dlgItem(K::autoCheckBox, " 6", ID_FIRSTCHECK + 5, 48, 47, 40, 10, box),
      dlgItem(K::autoCheckBox, " 7", ID_FIRSTCHECK + 6, 48, 37, 40, 10, box),
      dlgItem(K::autoCheckBox, " 8", ID_FIRSTCHECK + 7, 48, 27, 40, 10, box),
      dlgItem(K::autoCheckBox, " 9", ID_FIRSTCHECK + 8, 87, 56, 40, 10, box),
      dlgItem(K::autoCheckBox, "10", ID_FIRSTCHECK + 9, 87, 46, 40, 10, box),
      dlgItem(K::autoCheckBox, "11", ID_FIRSTCHECK + 10, 87, 36, 40, 10, box),
      dlgItem(K::autoCheckBox, "12", ID_FIRSTCHECK + 11, 87, 26, 40, 10, box),
  };
  return dlg;
}

HelpTableRes helpTable() {
  HelpTableRes table;
  table.id = ID_HELPTABLE;
  table.entries = {
      {static_cast<unsigned short>(ID_MAINWINDOW), 0xFFFF0000u | ID_MAINHELPSUBTABLE,
       static_cast<unsigned short>(PANEL_GENERAL)},
      {static_cast<unsigned short>(ID_COLUMNSWINDOW), 0xFFFF0000u | ID_COLUMNSHELPSUBTABLE,
       static_cast<unsigned short>(PANEL_COLUMNS)},
  };
  return table;
}

// A small plot: a grey-rimmed black box with a white heading stroke and two
// series, blue and red, as the window shows them.
class IconCanvas {
 public:
  static constexpr int kSize = 32;
  IconCanvas() : px_(kSize * kSize, 0x00000000u) {}

  void fill(int x0, int y0, int x1, int y1, std::uint32_t argb) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, argb);
  }
  void line(int x0, int y0, int x1, int y1, std::uint32_t argb) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      set(x0, y0, argb);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  // Points given with y up, as the plot draws them.
  void polyline(std::initializer_list<std::pair<int, int>> pts, std::uint32_t argb) {
    const std::pair<int, int>* prev = nullptr;
    for (const auto& p : pts) {
      if (prev) line(prev->first, kSize - 1 - prev->second, p.first, kSize - 1 - p.second, argb);
      prev = &p;
    }
  }
  std::vector<std::uint32_t> take() { return std::move(px_); }

 private:
  void set(int x, int y, std::uint32_t argb) {
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) px_[static_cast<std::size_t>(y * kSize + x)] = argb;
  }
  std::vector<std::uint32_t> px_;
};

IconRes mainIcon() {
  constexpr std::uint32_t rim = 0xFFB0B0B0u, black = 0xFF000000u, white = 0xFFFFFFFFu,
                          blue = 0xFF3060FFu, red = 0xFFFF3030u;
  IconCanvas c;
  c.fill(1, 1, 30, 30, rim);
  c.fill(3, 3, 28, 28, black);
  c.fill(5, 5, 14, 6, white);
  c.polyline({{4, 6}, {9, 14}, {13, 11}, {18, 20}, {22, 16}, {27, 24}}, blue);
  c.polyline({{4, 12}, {9, 8}, {14, 9}, {19, 6}, {23, 10}, {27, 7}}, red);
  IconRes icon;
  icon.id = ID_MAINWINDOW;
  icon.width = IconCanvas::kSize;
  icon.height = IconCanvas::kSize;
  icon.argb = c.take();
  return icon;
}

ResourceBundle build() {
  ResourceBundle b;
  b.menus = {mainMenu()};
  b.accelerators = {mainKeys()};
  b.dialogs = {columnsDialog()};
  b.strings = {{STR_HELPTITLE, "Help Window"},
               {STR_OPENTITLE, "Corvala Open File"},
               {STR_SAVETITLE, "Corvala Save File"},
               {STR_IMPORTTITLE, "Corvala Import FIle"},
               {STR_EXPORTTITLE, "Corvala Export Picture"}};
  b.stringCodePage = 437;
  b.helpTables = {helpTable()};
  b.icons = {mainIcon()};
  return b;
}

}  // namespace

const ResourceBundle& corvalaResources() {
  static const ResourceBundle bundle = build();
  return bundle;
}

void installResources() { ResourceBundle::install(&corvalaResources()); }
