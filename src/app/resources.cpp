// The program's resources: menu, accelerators, column dialog, strings, help
// table and icon, compiled in and addressed by their identifiers.
#include "app/resources.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/language.h"
#include "platform/resource.h"

namespace {

// Builds a plain entry; the fields not set here keep the defaults of MenuItemRes. submenu() starts
// from it too.
MenuItemRes item(const char* text, unsigned long id) {
  MenuItemRes it;
  it.text = text;
  it.id = id;
  return it;
}

// An entry that carries items of its own. The list is taken by value and moved on, so it is not
// copied a second time, and calls can be nested, as for Recent and Style inside their menus.
MenuItemRes submenu(const char* text, unsigned long id, std::vector<MenuItemRes> items) {
  MenuItemRes it = item(text, id);
  it.items = std::move(items);
  return it;
}

// Has no text and is disabled, as it is not a command. All separators share IDM_SEPARATOR, so one
// cannot be told from another by its identifier.
MenuItemRes separator() {
  MenuItemRes it;
  it.id = IDM_SEPARATOR;
  it.separator = true;
  it.disabled = true;
  return it;
}

// Returns the whole menu bar as one nested value. Recent starts with Clear list alone:
// ARecentFiles::fillMenu deletes that item by its identifier and adds it again below the files, so
// IDM_RECENT and IDM_RECENTCLEAR must keep their places here.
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
               item("Cop~y picture", IDM_COPYPICTURE), item("Copy co~mmand", IDM_COPYCOMMAND),
               item("~File information", IDM_FILEINFO)}),
      submenu("~Set", IDM_SUBMENU,
              {item("~Headings", IDM_HEADINGS), item("~Axis", IDM_AXIS), item("~Columns", IDM_COLUMNS),
               item("~Legend", IDM_LEGEND),
               item("~Follow", IDM_FOLLOW), item("~Pause", IDM_PAUSE), item("~Rolling window...", IDM_ROLLING),
               submenu("S~tyle", IDM_STYLE,
                       {item("~Sweeps", IDM_STYLEFIRST + 0), item("~Lines", IDM_STYLEFIRST + 1),
                        item("~Points", IDM_STYLEFIRST + 2), item("Lines ~and points", IDM_STYLEFIRST + 3),
                        item("S~teps", IDM_STYLEFIRST + 4)}),
               item("L~ight theme", IDM_LIGHTTHEME)}),
      submenu("~Help", IDM_SUBMENU,
              {item("~Instructions", IDM_INSTRUCTIONS), separator(),
               item("~Product Information", IDM_PRODUCTINFO)}),
  };
  return menu;
}

// Maps keys to the identifiers of menu items, so a key and its item stand for the same command.
// Several keys may lead to one command: F3 and the desktop's quit key both give IDM_QUIT.
AccelTableRes mainKeys() {
  AccelTableRes keys;
  keys.id = ID_MAINWINDOW;
  // In each entry the second value tells a virtual key (true) from a character (false), and a
  // fourth value of true asks for Ctrl. The space bar has no fourth value, so it pauses when
  // pressed alone.
  keys.codePage = 437;
  // F1 and F3 as ever, then the desktop's own keys for four of the commands,
  // and Ctrl with a letter for the pictures (the same on every desktop).
  keys.keys = {{VK_F1, true, IDM_INSTRUCTIONS},   {VK_F3, true, IDM_QUIT},
               {VK_STD_OPEN, true, IDM_OPEN},     {VK_STD_SAVEAS, true, IDM_SAVEAS},
               {VK_STD_QUIT, true, IDM_QUIT},     {VK_STD_REFRESH, true, IDM_READ},
               {'E', false, IDM_EXPORTPICTURE, true}, {'C', false, IDM_COPYPICTURE, true},
               {' ', false, IDM_PAUSE}};
  return keys;
}

// Fills in one control: position first, then size. y grows upwards, so the Abscissa button at 75
// stands above the check boxes at 26 to 57, and the OK button at 5 is near the bottom.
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

// Describes the column dialog as one flat list of controls. The box for column n has the
// identifier ID_FIRSTCHECK + n - 1, so column 7 is ID_FIRSTCHECK + 6; the numbering has to stay
// without gaps for a box to be found from its column.
DialogRes columnsDialog() {
  using K = DlgItemRes;
  // Shared by the twelve check boxes. It lacks DS_TABSTOP, which the four push buttons have.
  constexpr unsigned long box = DS_VISIBLE | DS_GROUP;
  DialogRes dlg;
  dlg.id = DLG_COLUMNS;
  dlg.codePage = 437;
  // The frame is itself an item and repeats the dialog's identifier. Its size bounds the rest: it
  // is 130 wide and 91 high, the right column of boxes ends at 87 + 40 = 127 and the Abscissa
  // button at 75 + 14 = 89. A control put above or beside these needs a larger frame.
  DlgItemRes frame = dlgItem(K::frame, "Corvala Column Selection", DLG_COLUMNS, 83, 24, 130, 91,
                             DS_VISIBLE | DS_CLIPSIBLINGS | DS_SAVEBITS | DS_DLGBORDER);
  // Set afterwards, as dlgItem has no argument for it; the other controls keep the default.
  frame.frameFlags = FCF_TITLEBAR | FCF_SYSMENU;
  // frame is copied into the list, so a change to it has to come before this point.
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
      // Above the boxes: which column of the current file is the abscissa.
      dlgItem(K::pushButton, "~Abscissa...", ID_ABSCISSABUTTON, 6, 75, 60, 14, DS_VISIBLE | DS_TABSTOP),
  };
  return dlg;
}

// Ties each of two windows to a help panel by number: the main window to the general panel, the
// column window to its own.
HelpTableRes helpTable() {
  HelpTableRes table;
  table.id = ID_HELPTABLE;
  // The casts to unsigned short keep the low 16 bits, so a window or panel identifier above 65535
  // would come out as another number. The middle value has its upper 16 bits all set and the
  // subtable's identifier in the lower 16, which again holds only for an identifier that fits in
  // 16 bits.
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
  // Serves as width and height. The clipping in set and the flip in polyline follow it, but the
  // coordinates in mainIcon are written for 32 and would have to be redrawn for another size.
  static constexpr int kSize = 32;
  // Every pixel starts with alpha 0, fully transparent, so what is never drawn on stays
  // see-through.
  IconCanvas() : px_(kSize * kSize, 0x00000000u) {}

  // Both corners are included: 5 to 14 by 5 to 6 is 10 by 2 pixels. With x1 below x0 or y1 below
  // y0 nothing is drawn. Rows count from the top here, unlike the heights given to polyline.
  void fill(int x0, int y0, int x1, int y1, std::uint32_t argb) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, argb);
  }
  // Bresenham's line, in whole numbers only: err tracks how far the pixel has strayed from the
  // true line, and each round moves one step in x, in y or in both. Equal ends give a single
  // pixel.
  void line(int x0, int y0, int x1, int y1, std::uint32_t argb) {
    // dx is kept at 0 or above and dy at 0 or below, with the direction in sx and sy, so one loop
    // serves every slope and direction.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // From (4,25) to (9,17) dx is 5, dy is -8 and err starts at -3. Then e2 is -6, which passes
    // both tests: x becomes 5, y becomes 24 and err -6. Next e2 is -12, which passes only the
    // second: y becomes 23 and err -1.
    int err = dx + dy;
    for (;;) {
      set(x0, y0, argb);
      // Tested after the pixel is set, so the end point is drawn too. It is the loop's only way
      // out.
      if (x0 == x1 && y0 == y1) break;
      // Taken once for both tests: the first may change err, and the second must still judge the
      // old value for a diagonal step to come out right.
      const int e2 = 2 * err;
      // On a vertical line dx is 0 and err stays at dy, so 2 * dy is below dy and x never moves.
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      // On a horizontal line dy is 0 and err stays at dx, so 2 * dx is above dx and y never moves.
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
  // Points given with y up, as the plot draws them.
  void polyline(std::initializer_list<std::pair<int, int>> pts, std::uint32_t argb) {
    // Points into pts, whose array lasts until the call returns. Null marks the first point, which
    // has no line leading to it, so six points give five lines and a single point draws nothing.
    const std::pair<int, int>* prev = nullptr;
    for (const auto& p : pts) {
      // Turns the height over into a row counted from the top: height 6 becomes row 31 - 6 = 25,
      // height 24 becomes row 7.
      if (prev) line(prev->first, kSize - 1 - prev->second, p.first, kSize - 1 - p.second, argb);
      // The next line starts where this one ended; the shared pixel is set twice in the same
      // colour, which changes nothing.
      prev = &p;
    }
  }
  // Hands the pixels over without a copy. The canvas has none left afterwards, so this has to be
  // the last call: set checks a point against kSize, not against the length of px_.
  std::vector<std::uint32_t> take() { return std::move(px_); }

 private:
  void set(int x, int y, std::uint32_t argb) {
    // A point off the canvas is dropped, so a shape may reach over the edge. Rows lie one after
    // another: (4,25) is index 25 * 32 + 4 = 804.
    if (x >= 0 && x < kSize && y >= 0 && y < kSize) px_[static_cast<std::size_t>(y * kSize + x)] = argb;
  }
  // One value per pixel, alpha in the top byte, then red, green and blue; the top row comes first.
  std::vector<std::uint32_t> px_;
};

// Draws from back to front, as a later shape overwrites an earlier one, then packs the pixels with
// their size. Where the two series cross, red stays on top, being drawn last.
IconRes mainIcon() {
  // The leading FF makes each colour opaque. set stores a value as it is and blends nothing, so a
  // half-transparent colour would replace what is under it, not tint it.
  constexpr std::uint32_t rim = 0xFFB0B0B0u, black = 0xFF000000u, white = 0xFFFFFFFFu,
                          blue = 0xFF3060FFu, red = 0xFFFF3030u;
  IconCanvas c;
  // Leaves a ring one pixel wide undrawn, rows and columns 0 and 31, which stays transparent.
  c.fill(1, 1, 30, 30, rim);
  // Starts two pixels further in on each side, so the rim left visible is two pixels wide: 1 and 2
  // on one side, 29 and 30 on the other.
  c.fill(3, 3, 28, 28, black);
  c.fill(5, 5, 14, 6, white);
  // The highest point, 24, lands on row 7, just under the heading stroke in rows 5 and 6. Both
  // series keep to columns 4 to 27, inside the black box's 3 to 28.
  c.polyline({{4, 6}, {9, 14}, {13, 11}, {18, 20}, {22, 16}, {27, 24}}, blue);
  c.polyline({{4, 12}, {9, 8}, {14, 9}, {19, 6}, {23, 10}, {27, 7}}, red);
  IconRes icon;
  icon.id = ID_MAINWINDOW;
  // Width times height has to match the number of values in argb, here 32 * 32 = 1024.
  icon.width = IconCanvas::kSize;
  icon.height = IconCanvas::kSize;
  icon.argb = c.take();
  return icon;
}

// Every text the program shows that is not above, as it is written where it
// is used (or, for a text composed there, with %1, %2 ... in place of its
// parts), for the catalogue: the layer translates the texts it is given to
// show, whole or by these patterns. A text changed where it is used must be
// changed here too (the translation test finds one that was not).
std::vector<const char*> texts() {
  // QT_TRANSLATE_NOOP yields its second argument unchanged and only marks it for Qt's translation
  // tools under the context given first. The entries are therefore literals, and their pointers
  // stay valid for the whole run. The tilde belongs to the text: Fro~m and F~rom are two entries,
  // one for each axis. Sentences naming an axis are listed in full for both axes, as the one
  // AxisFields::scaleProblem composes, while parts that vary freely become %1 and %2.
  return {
      // The menu, the column dialog and the strings above.
      QT_TRANSLATE_NOOP("Corvala", "~Files"),
      QT_TRANSLATE_NOOP("Corvala", "~New..."),
      QT_TRANSLATE_NOOP("Corvala", "~Saveas..."),
      QT_TRANSLATE_NOOP("Corvala", "~Open..."),
      QT_TRANSLATE_NOOP("Corvala", "~Import data file..."),
      QT_TRANSLATE_NOOP("Corvala", "Re~cent"),
      QT_TRANSLATE_NOOP("Corvala", "~Clear list"),
      QT_TRANSLATE_NOOP("Corvala", "~Quit"),
      QT_TRANSLATE_NOOP("Corvala", "~Read"),
      QT_TRANSLATE_NOOP("Corvala", "~Print"),
      QT_TRANSLATE_NOOP("Corvala", "~Export picture..."),
      QT_TRANSLATE_NOOP("Corvala", "Cop~y picture"),
      QT_TRANSLATE_NOOP("Corvala", "Copy co~mmand"),
      QT_TRANSLATE_NOOP("Corvala", "~File information"),
      QT_TRANSLATE_NOOP("Corvala", "~Set"),
      QT_TRANSLATE_NOOP("Corvala", "~Headings"),
      QT_TRANSLATE_NOOP("Corvala", "~Axis"),
      QT_TRANSLATE_NOOP("Corvala", "~Columns"),
      QT_TRANSLATE_NOOP("Corvala", "~Legend"),
      QT_TRANSLATE_NOOP("Corvala", "~Follow"),
      QT_TRANSLATE_NOOP("Corvala", "S~tyle"),
      QT_TRANSLATE_NOOP("Corvala", "~Sweeps"),
      QT_TRANSLATE_NOOP("Corvala", "~Lines"),
      QT_TRANSLATE_NOOP("Corvala", "~Points"),
      QT_TRANSLATE_NOOP("Corvala", "Lines ~and points"),
      QT_TRANSLATE_NOOP("Corvala", "S~teps"),
      QT_TRANSLATE_NOOP("Corvala", "L~ight theme"),
      QT_TRANSLATE_NOOP("Corvala", "~Pause"),
      QT_TRANSLATE_NOOP("Corvala", "~Rolling window..."),
      QT_TRANSLATE_NOOP("Corvala", "~Help"),
      QT_TRANSLATE_NOOP("Corvala", "~Instructions"),
      QT_TRANSLATE_NOOP("Corvala", "~Product Information"),
      QT_TRANSLATE_NOOP("Corvala", "Corvala Column Selection"),
      QT_TRANSLATE_NOOP("Corvala", "OK"),
      QT_TRANSLATE_NOOP("Corvala", "Cancel"),
      QT_TRANSLATE_NOOP("Corvala", "Help"),
      QT_TRANSLATE_NOOP("Corvala", "Check Columns to be Plotted"),
      QT_TRANSLATE_NOOP("Corvala", "Help Window"),
      QT_TRANSLATE_NOOP("Corvala", "Corvala Open File"),
      QT_TRANSLATE_NOOP("Corvala", "Corvala Save File"),
      QT_TRANSLATE_NOOP("Corvala", "Corvala Import FIle"),
      QT_TRANSLATE_NOOP("Corvala", "Corvala Export Picture"),
      // Reading and saving files.
      QT_TRANSLATE_NOOP("Corvala", "File Read"),
      QT_TRANSLATE_NOOP("Corvala", "File cannot be open for reading"),
      QT_TRANSLATE_NOOP("Corvala", "The file could not be read to the end"),
      QT_TRANSLATE_NOOP("Corvala", "The file holds no rows of numbers"),
      QT_TRANSLATE_NOOP("Corvala", "The file has rows, but the columns to draw hold no numbers"),
      QT_TRANSLATE_NOOP("Corvala", "Reading Data"),
      QT_TRANSLATE_NOOP("Corvala", "Out of Buffer Space"),
      QT_TRANSLATE_NOOP("Corvala", "Too many data sets"),
      QT_TRANSLATE_NOOP("Corvala", "File Save"),
      QT_TRANSLATE_NOOP("Corvala", "New file open failed"),
      QT_TRANSLATE_NOOP("Corvala", "The file could not be written in full"),
      QT_TRANSLATE_NOOP("Corvala", "Side by side the data sets hold too many values to read back"),
      // The window's messages and titles; a composed one with its parts as %1, %2.
      QT_TRANSLATE_NOOP("Corvala", "A file is still being read. Wait until it is done, or cancel it."),
      QT_TRANSLATE_NOOP("Corvala", "There is not enough memory for this command."),
      QT_TRANSLATE_NOOP("Corvala", "%1 (read cancelled)%2"),
      QT_TRANSLATE_NOOP("Corvala", "Reading %1"),
      QT_TRANSLATE_NOOP("Corvala", "The data are still being saved. Wait until it is done, or cancel it."),
      QT_TRANSLATE_NOOP("Corvala", "Saving %1"),
      QT_TRANSLATE_NOOP("Corvala", "Corvala - standard input (end of input)%1"),
      QT_TRANSLATE_NOOP("Corvala", "Corvala - standard input%1"),
      QT_TRANSLATE_NOOP("Corvala", "%1 (end of input)%2"),
      QT_TRANSLATE_NOOP("Corvala", "standard input"),
      QT_TRANSLATE_NOOP("Corvala", "Standard input is read once, as it comes: it cannot be read again. Save it with Save As to read it later."),
      QT_TRANSLATE_NOOP("Corvala", "Copy Command"),
      QT_TRANSLATE_NOOP("Corvala", "The command could not be put on the clipboard."),
      QT_TRANSLATE_NOOP("Corvala", "A data set was not read from a file, so no command can read it again."),
      QT_TRANSLATE_NOOP("Corvala", "There is no data file to draw."),
      QT_TRANSLATE_NOOP("Corvala", "No column is drawn: choose at least one in Set > Columns."),
      QT_TRANSLATE_NOOP("Corvala", "The files were read with different separators; corvala-plot reads every file with one."),
      QT_TRANSLATE_NOOP("Corvala", "The files were read with different time formats; corvala-plot reads every file with one."),
      QT_TRANSLATE_NOOP("Corvala", "Colours:"),
      QT_TRANSLATE_NOOP("Corvala", "Dark, as the window"),
      QT_TRANSLATE_NOOP("Corvala", "Light, for paper"),
      QT_TRANSLATE_NOOP("Corvala", "Export Picture"),
      QT_TRANSLATE_NOOP("Corvala", "Pictures are written as PNG, SVG or PDF: the name must end in .png, .svg or .pdf, or have no extension for PNG."),
      QT_TRANSLATE_NOOP("Corvala", "Copy Picture"),
      QT_TRANSLATE_NOOP("Corvala", "The picture could not be put on the clipboard."),
      QT_TRANSLATE_NOOP("Corvala", "An OS/2 PM Corvala  program. For questions and bug reports, see \"Reporting problems\" in the README that comes with Corvala."),
      QT_TRANSLATE_NOOP("Corvala", "Print"),
      QT_TRANSLATE_NOOP("Corvala", "The plot could not be printed."),
      QT_TRANSLATE_NOOP("Corvala", "The plot is still being printed. Try again when it is done."),
      QT_TRANSLATE_NOOP("Corvala", "Follow"),
      QT_TRANSLATE_NOOP("Corvala", "A compressed file cannot be followed"),
      QT_TRANSLATE_NOOP("Corvala", "Following has stopped: an imported data set now comes after the followed one. Import first, then follow the file imported last"),
      // The file dialogs.
      QT_TRANSLATE_NOOP("Corvala", "Automatic (comma for .csv, else tab)"),
      QT_TRANSLATE_NOOP("Corvala", "Tab"),
      QT_TRANSLATE_NOOP("Corvala", "Comma"),
      QT_TRANSLATE_NOOP("Corvala", "Semicolon (decimal comma)"),
      QT_TRANSLATE_NOOP("Corvala", "Spaces and tabs"),
      QT_TRANSLATE_NOOP("Corvala", "Separator:"),
      QT_TRANSLATE_NOOP("Corvala", "~Time format:"),
      QT_TRANSLATE_NOOP("Corvala", "auto (as the file shows)"),
      QT_TRANSLATE_NOOP("Corvala", "none (numbers only)"),
      QT_TRANSLATE_NOOP("Corvala", "day-first (05.01.2024)"),
      QT_TRANSLATE_NOOP("Corvala", "month-first (01/05/2024)"),
      QT_TRANSLATE_NOOP("Corvala", "unix (seconds since 1970)"),
      QT_TRANSLATE_NOOP("Corvala", "unix-ms (milliseconds since 1970)"),
      QT_TRANSLATE_NOOP("Corvala", "unix-us (microseconds since 1970)"),
      QT_TRANSLATE_NOOP("Corvala", "unix-ns (nanoseconds since 1970)"),
      QT_TRANSLATE_NOOP("Corvala", "'%1' is no time format: choose one offered, or type a layout such as %d.%m.%Y %H:%M."),
      QT_TRANSLATE_NOOP("Corvala", "PNG picture (*.png)"),
      QT_TRANSLATE_NOOP("Corvala", "SVG picture (*.svg)"),
      QT_TRANSLATE_NOOP("Corvala", "PDF document (*.pdf)"),
      // The headings and axis dialogs.
      QT_TRANSLATE_NOOP("Corvala", "Corvala Headings"),
      QT_TRANSLATE_NOOP("Corvala", "~Title"),
      QT_TRANSLATE_NOOP("Corvala", "~Horizontal axis label"),
      QT_TRANSLATE_NOOP("Corvala", "~Vertical axis label"),
      QT_TRANSLATE_NOOP("Corvala", "Corvala Axis"),
      QT_TRANSLATE_NOOP("Corvala", "Horizontal axis"),
      QT_TRANSLATE_NOOP("Corvala", "~Automatic, from the data"),
      QT_TRANSLATE_NOOP("Corvala", "~Fixed range"),
      QT_TRANSLATE_NOOP("Corvala", "Fro~m"),
      QT_TRANSLATE_NOOP("Corvala", "~To"),
      QT_TRANSLATE_NOOP("Corvala", "~Linear scale"),
      QT_TRANSLATE_NOOP("Corvala", "Lo~garithmic scale"),
      QT_TRANSLATE_NOOP("Corvala", "Vertical axis"),
      QT_TRANSLATE_NOOP("Corvala", "A~utomatic, from the data"),
      QT_TRANSLATE_NOOP("Corvala", "F~ixed range"),
      QT_TRANSLATE_NOOP("Corvala", "F~rom"),
      QT_TRANSLATE_NOOP("Corvala", "T~o"),
      QT_TRANSLATE_NOOP("Corvala", "Lin~ear scale"),
      QT_TRANSLATE_NOOP("Corvala", "Logarit~hmic scale"),
      QT_TRANSLATE_NOOP("Corvala", "Tick marks with ~numbers"),
      QT_TRANSLATE_NOOP("Corvala", "~Data's range"),
      QT_TRANSLATE_NOOP("Corvala", "of every column"),
      QT_TRANSLATE_NOOP("Corvala", "of the columns drawn"),
      // Why a fixed range is refused.
      QT_TRANSLATE_NOOP("Corvala", "Type a number for the lower end of the horizontal axis."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the horizontal axis is not a number (use a point, not a comma, before the decimals)."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the horizontal axis is not a number."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the horizontal axis is outside the numbers Corvala can use."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the horizontal axis must be a finite number."),
      QT_TRANSLATE_NOOP("Corvala", "Type a number for the upper end of the horizontal axis."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the horizontal axis is not a number (use a point, not a comma, before the decimals)."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the horizontal axis is not a number."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the horizontal axis is outside the numbers Corvala can use."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the horizontal axis must be a finite number."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the horizontal axis must be below its upper end."),
      QT_TRANSLATE_NOOP("Corvala", "The range of the horizontal axis is too wide."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the horizontal axis must be above 0 on a logarithmic scale."),
      QT_TRANSLATE_NOOP("Corvala", "Type a number for the lower end of the vertical axis."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the vertical axis is not a number (use a point, not a comma, before the decimals)."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the vertical axis is not a number."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the vertical axis is outside the numbers Corvala can use."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the vertical axis must be a finite number."),
      QT_TRANSLATE_NOOP("Corvala", "Type a number for the upper end of the vertical axis."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the vertical axis is not a number (use a point, not a comma, before the decimals)."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the vertical axis is not a number."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the vertical axis is outside the numbers Corvala can use."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the vertical axis must be a finite number."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the vertical axis must be below its upper end."),
      QT_TRANSLATE_NOOP("Corvala", "The range of the vertical axis is too wide."),
      // The rolling window dialog.
      QT_TRANSLATE_NOOP("Corvala", "Corvala Rolling Window"),
      // The column dialog's abscissa.
      QT_TRANSLATE_NOOP("Corvala", "~Abscissa..."),
      QT_TRANSLATE_NOOP("Corvala", "Corvala Abscissa"),
      QT_TRANSLATE_NOOP("Corvala", "Abscissa"),
      QT_TRANSLATE_NOOP("Corvala", "the first column of numbers (a log's time)"),
      QT_TRANSLATE_NOOP("Corvala", "the row number (1, 2, 3...)"),
      QT_TRANSLATE_NOOP("Corvala", "Columns of words, not drawn:"),
      QT_TRANSLATE_NOOP("Corvala", "Keep ~everything"),
      QT_TRANSLATE_NOOP("Corvala", "Keep the last ~rows"),
      QT_TRANSLATE_NOOP("Corvala", "Keep the last s~pan"),
      QT_TRANSLATE_NOOP("Corvala", "~Number of rows"),
      QT_TRANSLATE_NOOP("Corvala", "~Length of the span (90s, 10m, 2h, 1d)"),
      QT_TRANSLATE_NOOP("Corvala", "The number of rows must be a whole number from 1."),
      QT_TRANSLATE_NOOP("Corvala", "The span must be a number above 0, with s, m, h or d for a span of time: 90s, 10m, 2h, 1d."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the vertical axis must be above 0 on a logarithmic scale."),
      // The same for an axis of times (%1 an example of a time).
      QT_TRANSLATE_NOOP("Corvala", "Type a time for the lower end of the horizontal axis, such as %1."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the horizontal axis is not a time (such as %1)."),
      QT_TRANSLATE_NOOP("Corvala", "Type a time for the upper end of the horizontal axis, such as %1."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the horizontal axis is not a time (such as %1)."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the horizontal axis must be before its upper end."),
      QT_TRANSLATE_NOOP("Corvala", "The horizontal axis shows times: it cannot have a logarithmic scale."),
      QT_TRANSLATE_NOOP("Corvala", "Type a time for the lower end of the vertical axis, such as %1."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the vertical axis is not a time (such as %1)."),
      QT_TRANSLATE_NOOP("Corvala", "Type a time for the upper end of the vertical axis, such as %1."),
      QT_TRANSLATE_NOOP("Corvala", "The upper end of the vertical axis is not a time (such as %1)."),
      QT_TRANSLATE_NOOP("Corvala", "The lower end of the vertical axis must be before its upper end."),
      QT_TRANSLATE_NOOP("Corvala", "The vertical axis shows times: it cannot have a logarithmic scale."),
      // The command line's complaints and the version.
      QT_TRANSLATE_NOOP("Corvala", "unknown option '%1' (see --help)"),
      QT_TRANSLATE_NOOP("Corvala", "option '%1' needs a value (see --help)"),
      QT_TRANSLATE_NOOP("Corvala", "bad column list '%1' (columns are 1 to 32767, e.g. 1,2 or 1-4)"),
      QT_TRANSLATE_NOOP("Corvala", "pool size '%1' is more than this machine can hold (at most %2 values)"),
      QT_TRANSLATE_NOOP("Corvala", "bad pool size '%1' (a number of values, 1 to %2)"),
      QT_TRANSLATE_NOOP("Corvala", "bad separator '%1' (tab, comma, semicolon or space)"),
      QT_TRANSLATE_NOOP("Corvala", "unknown style '%1' (sweeps, lines, points, lines-points or steps)"),
      QT_TRANSLATE_NOOP("Corvala", "unknown fit '%1' (every or drawn)"),
      QT_TRANSLATE_NOOP("Corvala", "bad row count '%1' for --last (a whole number from 1)"),
      QT_TRANSLATE_NOOP("Corvala", "bad span '%1' (a number, or one with s, m, h or d: 90s, 10m, 2h, 1d)"),
      QT_TRANSLATE_NOOP("Corvala", "corvala %1 (pool of %2 values)"),
  };
}

// Gathers the parts into one bundle. None of them depends on another, so the order of the steps is
// free. The menu, the keys and the icon all carry ID_MAINWINDOW and are told apart by the list
// they are in.
ResourceBundle build() {
  ResourceBundle b;
  b.menus = {mainMenu()};
  b.accelerators = {mainKeys()};
  b.dialogs = {columnsDialog()};
  // Titles addressed by number. Each is in texts() as well, letter for letter, so a change here
  // has to be made there too.
  b.strings = {{STR_HELPTITLE, "Help Window"},
               {STR_OPENTITLE, "Corvala Open File"},
               {STR_SAVETITLE, "Corvala Save File"},
               {STR_IMPORTTITLE, "Corvala Import FIle"},
               {STR_EXPORTTITLE, "Corvala Export Picture"}};
  // One code page covers the whole list of strings, while the menu, the keys and the dialog each
  // carry their own; all are given the same value.
  b.stringCodePage = 437;
  b.helpTables = {helpTable()};
  b.icons = {mainIcon()};
  b.texts = texts();
  return b;
}

}  // namespace

// Built at the first call and reused after that; the language has one thread build it even if
// several ask at once. The reference stays valid until the program ends.
const ResourceBundle& corvalaResources() {
  static const ResourceBundle bundle = build();
  return bundle;
}

// Passes the address of the static bundle, not of a temporary, so the pointer is still good after
// this returns. The first call also builds the bundle.
void installResources() { ResourceBundle::install(&corvalaResources()); }
