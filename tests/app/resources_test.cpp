// The resources the window layer builds the program's windows from.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "platform/resource.h"
#include "app/resources.h"

namespace {

// Compares the tables handed out by corvalaResources() with expected values written out here; no
// window is built. The menu, key and dialog tests flatten their entries into plain comparable rows
// and compare whole vectors, so a missing, added or moved entry fails just as a changed one does.
// Most command and item ids are given as numbers, so a changed constant cannot alter both sides
// alike.
struct Item {
  std::string text;  // empty for the separator
  unsigned long id;
  bool operator==(const Item&) const = default;
};

// Goes one level deep: the items of a nested submenu are left out and need a call of their own, as
// Recent and Style get below. A null text becomes an empty one, since std::string cannot be built
// from a null pointer.
std::vector<Item> itemsOf(const MenuItemRes& sub) {
  std::vector<Item> out;
  for (const MenuItemRes& it : sub.items) out.push_back({it.text ? it.text : "", it.id});
  return out;
}

TEST(Resources, MenuTemplateHasEverySubmenuAndItemInOrder) {
  const MenuRes* menu = corvalaResources().menu(ID_MAINWINDOW);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->codePage, 437);
  // Fatal, because the three submenus are then taken by index. Position is what tells them apart:
  // Set and Help have the same id.
  ASSERT_EQ(menu->items.size(), 3u);
  const MenuItemRes& files = menu->items[0];
  const MenuItemRes& set = menu->items[1];
  const MenuItemRes& help = menu->items[2];
  EXPECT_EQ(Item({files.text, files.id}), (Item{"~Files", 272}));
  EXPECT_EQ(Item({set.text, set.id}), (Item{"~Set", 261}));
  EXPECT_EQ(Item({help.text, help.id}), (Item{"~Help", 261}));
  EXPECT_EQ(itemsOf(files), (std::vector<Item>{{"~New...", 273},
                                               {"~Saveas...", 270},
                                               {"~Open...", 269},
                                               {"~Import data file...", 271},
                                               {"Re~cent", 275},
                                               {"~Quit", 258},
                                               {"~Read", 264},
                                               {"~Print", 274},
                                               {"~Export picture...", 290},
                                               {"Cop~y picture", 291},
                                               {"Copy co~mmand", 300},
                                               {"~File information", 310}}));
  EXPECT_EQ(itemsOf(set), (std::vector<Item>{{"~Headings", 267},
                                             {"~Axis", 268},
                                             {"~Columns", 266},
                                             {"~Legend", 292},
                                             {"~Follow", 287},
                                             {"~Pause", 301},
                                             {"~Rolling window...", 302},
                                             {"S~tyle", 293},
                                             {"L~ight theme", 299}}));
  // Index 7 is Style, counted from zero in the list above. An item inserted before it moves this
  // index, and likewise index 4 for Recent below.
  EXPECT_EQ(itemsOf(set.items[7]), (std::vector<Item>{{"~Sweeps", 294},
                                                      {"~Lines", 295},
                                                      {"~Points", 296},
                                                      {"Lines ~and points", 297},
                                                      {"S~teps", 298}}));
  EXPECT_EQ(itemsOf(help),
            (std::vector<Item>{{"~Instructions", 262}, {"", 65535}, {"~Product Information", 263}}));
  EXPECT_TRUE(help.items[1].separator);
  EXPECT_TRUE(help.items[1].disabled);
  // Recent starts with Clear list only; the program adds the files.
  EXPECT_EQ(itemsOf(files.items[4]), (std::vector<Item>{{"~Clear list", 284}}));
  for (const MenuItemRes& sub : menu->items)
    for (const MenuItemRes& it : sub.items) {
      // Only Recent (275) and Style (293) may open a further submenu. The other items must be
      // plain commands, and all but the separator must start out enabled.
      EXPECT_TRUE(it.items.empty() || it.id == 275 || it.id == 293) << it.id;
      if (!it.separator) {
        EXPECT_FALSE(it.disabled) << it.id;
      }
    }
}

TEST(Resources, AcceleratorsAreF1ForInstructionsAndF3ForQuit) {
  const AccelTableRes* keys = corvalaResources().acceleratorTable(ID_MAINWINDOW);
  ASSERT_NE(keys, nullptr);
  // At least two, not exactly two: the keys after these are checked by the next test, which starts
  // at index 2.
  ASSERT_GE(keys->keys.size(), 2u);
  EXPECT_EQ(keys->keys[0].key, VK_F1);
  EXPECT_TRUE(keys->keys[0].virtualKey);
  EXPECT_EQ(keys->keys[0].command, 262u);
  EXPECT_EQ(keys->keys[1].key, VK_F3);
  EXPECT_TRUE(keys->keys[1].virtualKey);
  EXPECT_EQ(keys->keys[1].command, 258u);
}

// Beside them, the desktop's own keys for Open, Save As, Quit and Read, and
// Ctrl+E and Ctrl+C for the pictures.
TEST(Resources, AcceleratorsAlsoHoldTheDesktopsKeys) {
  const AccelTableRes* keys = corvalaResources().acceleratorTable(ID_MAINWINDOW);
  ASSERT_NE(keys, nullptr);
  std::vector<std::tuple<int, bool, unsigned long, bool>> rest;
  // The first two keys belong to the test above. With fewer than two in the table the loop does
  // not run, and the comparison fails on an empty vector.
  for (std::size_t i = 2; i < keys->keys.size(); ++i) {
    const AccelRes& k = keys->keys[i];
    rest.emplace_back(k.key, k.virtualKey, k.command, k.control);
  }
  // Each tuple holds key, virtual key flag, command and Ctrl flag. Letters and the space are
  // characters, so their virtual key flag is false, and Ctrl is a flag of its own rather than part
  // of the key. The commands match the menu's ids: 290 exports the picture, 291 copies it, 301 is
  // Pause.
  const std::vector<std::tuple<int, bool, unsigned long, bool>> expected{
      {VK_STD_OPEN, true, 269, false},   {VK_STD_SAVEAS, true, 270, false}, {VK_STD_QUIT, true, 258, false},
      {VK_STD_REFRESH, true, 264, false}, {'E', false, 290, true},           {'C', false, 291, true},
      {' ', false, 301, false}};
  EXPECT_EQ(rest, expected);
}

// One dialog item as a single comparable value. The frame flags are not part of it, so the dialog
// test checks them separately.
struct DlgRow {
  DlgItemRes::Kind kind;
  std::string text;
  unsigned long id;
  int x, y, cx, cy;
  unsigned long style;
  bool operator==(const DlgRow&) const = default;
};

// Found by gtest through argument-dependent lookup, so it must stay in the namespace of DlgRow.
// Without it a failed comparison would print the rows as raw bytes.
void PrintTo(const DlgRow& r, std::ostream* os) {
  *os << "{" << r.kind << " \"" << r.text << "\" " << r.id << " " << r.x << "," << r.y << " " << r.cx
      << "x" << r.cy << " style " << r.style << "}";
}

TEST(Resources, ColumnDialogTemplateHasEveryItemInPlace) {
  const DialogRes* dlg = corvalaResources().dialog(DLG_COLUMNS);
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->codePage, 437);
  using K = DlgItemRes;
  constexpr unsigned long box = DS_VISIBLE | DS_GROUP;
  // The frame comes first, then its controls in template order. The check box for column n has id
  // 6265 + n, so column 1 is 6266 and column 12 is 6277. As usual in Presentation Manager, y grows
  // upwards: column 1 at y 56 stands above column 4 at y 26.
  const std::vector<DlgRow> expected = {
      {K::frame, "Corvala Column Selection", 256, 83, 24, 130, 91,
       DS_VISIBLE | DS_CLIPSIBLINGS | DS_SAVEBITS | DS_DLGBORDER},
      {K::pushButton, "OK", 1, 5, 5, 32, 14, DS_VISIBLE | DS_TABSTOP | DS_DEFAULT},
      {K::pushButton, "Cancel", 2, 47, 5, 32, 14, DS_VISIBLE | DS_TABSTOP},
      {K::pushButton, "Help", 6278, 87, 5, 33, 14, DS_VISIBLE | DS_TABSTOP},
      {K::staticText, "Check Columns to be Plotted", 5636, 6, 65, 124, 8, DS_VISIBLE | DS_GROUP | DS_TEXT},
      {K::autoCheckBox, " 1", 6266, 6, 56, 40, 10, box},
      {K::autoCheckBox, " 2", 6267, 6, 46, 40, 10, box},
      {K::autoCheckBox, " 3", 6268, 6, 36, 40, 10, box},
      {K::autoCheckBox, " 4", 6269, 6, 26, 40, 10, box},
      {K::autoCheckBox, " 5", 6270, 48, 57, 40, 10, box},
      {K::autoCheckBox, " 6", 6271, 48, 47, 40, 10, box},
      {K::autoCheckBox, " 7", 6272, 48, 37, 40, 10, box},
      {K::autoCheckBox, " 8", 6273, 48, 27, 40, 10, box},
      {K::autoCheckBox, " 9", 6274, 87, 56, 40, 10, box},
      {K::autoCheckBox, "10", 6275, 87, 46, 40, 10, box},
      {K::autoCheckBox, "11", 6276, 87, 36, 40, 10, box},
      {K::autoCheckBox, "12", 6277, 87, 26, 40, 10, box},
      {K::pushButton, "~Abscissa...", 6279, 6, 75, 60, 14, DS_VISIBLE | DS_TABSTOP},
  };
  std::vector<DlgRow> actual;
  for (const DlgItemRes& it : dlg->items)
    actual.push_back({it.kind, it.text, it.id, it.x, it.y, it.cx, it.cy, it.style});
  EXPECT_EQ(actual, expected);
  // The frame is item 0, as the comparison above expects.
  EXPECT_EQ(dlg->items[0].frameFlags, FCF_TITLEBAR | FCF_SYSMENU);
}

TEST(Resources, StringsHelpTableAndIcon) {
  const ResourceBundle& r = corvalaResources();
  const std::pair<unsigned long, const char*> strings[] = {
      {5, "Help Window"}, {7, "Corvala Open File"}, {8, "Corvala Save File"}, {9, "Corvala Import FIle"}};
  for (const auto& [id, text] : strings) {
    ASSERT_NE(r.string(id), nullptr) << id;
    EXPECT_STREQ(r.string(id), text);
  }
  // 6 lies between ids that are in use: an unknown id must give null, not a neighbour's text.
  EXPECT_EQ(r.string(6), nullptr);
  EXPECT_EQ(r.stringCodePage, 437);

  const HelpTableRes* table = r.helpTable(ID_HELPTABLE);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->entries.size(), 2u);
  EXPECT_EQ(table->entries[0].window, 200);
  // The low 16 bits hold 6145, which is 0x1801, and the high 16 bits are all ones, so the whole
  // value is 0xFFFF1801.
  EXPECT_EQ(table->entries[0].subtable, 0xFFFF0000u | 6145u);
  EXPECT_EQ(table->entries[0].extendedHelpPanel, 100);
  EXPECT_EQ(table->entries[1].window, 6000);
  EXPECT_EQ(table->entries[1].subtable, 0xFFFF0000u | 6146u);
  EXPECT_EQ(table->entries[1].extendedHelpPanel, 200);

  const IconRes* icon = r.icon(ID_MAINWINDOW);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->height, 32);
  // One value for each pixel, 1024 in all, which the counts below are measured against.
  ASSERT_EQ(icon->argb.size(), 32u * 32u);
  // A picture, not a blank: opaque black plot area with coloured series.
  std::size_t opaque = 0, coloured = 0;
  for (std::uint32_t px : icon->argb) {
    // The top byte is alpha, and 0xFF is fully opaque.
    if ((px >> 24) == 0xFF) ++opaque;
    const std::uint32_t red = (px >> 16) & 0xFF, green = (px >> 8) & 0xFF, blue = px & 0xFF;
    // Black, white and greys have three equal channels, so one differing channel makes a colour.
    // 0xFF000000 counts as opaque only, 0xFF0000FF as both.
    if (red != green || green != blue) ++coloured;
  }
  // More than 600 of 1024 pixels means that over half the icon is solid. The limit for colour is
  // far lower, at 20, as the series cover only a small part of it.
  EXPECT_GT(opaque, 600u);
  EXPECT_GT(coloured, 20u);
}

}  // namespace
