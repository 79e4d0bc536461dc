// Identifiers of the program's resources: windows, menu commands, the column
// dialog and its items, strings, the help table and the help panels.
#pragma once

struct ResourceBundle;

// Windows
constexpr unsigned long ID_MAINWINDOW = 200;  // frame, menu, accelerators, icon
constexpr unsigned long ID_PLOTWINDOW = 201;  // the frame's client
constexpr unsigned long ID_COLUMNSWINDOW = 6000;  // the column dialog, for help

// Menu template 200: submenus and commands
constexpr unsigned long IDM_QUIT = 258;
constexpr unsigned long IDM_UNUSED = 259;  // produced by nothing
constexpr unsigned long IDM_SUBMENU = 261;  // Set and Help share it
constexpr unsigned long IDM_INSTRUCTIONS = 262;
constexpr unsigned long IDM_PRODUCTINFO = 263;
constexpr unsigned long IDM_READ = 264;
constexpr unsigned long IDM_COLUMNS = 266;
constexpr unsigned long IDM_HEADINGS = 267;
constexpr unsigned long IDM_AXIS = 268;
constexpr unsigned long IDM_OPEN = 269;
constexpr unsigned long IDM_SAVEAS = 270;
constexpr unsigned long IDM_IMPORT = 271;
constexpr unsigned long IDM_FILES = 272;
constexpr unsigned long IDM_NEW = 273;
constexpr unsigned long IDM_PRINT = 274;
// Files > Recent: the submenu, one command per file (newest first), and its
// own items.
constexpr unsigned long IDM_RECENT = 275;
constexpr unsigned long IDM_RECENTFILE = 276;  // 276 to 283
constexpr unsigned long IDM_RECENTFILES = 8;
constexpr unsigned long IDM_RECENTCLEAR = 284;
constexpr unsigned long IDM_RECENTSEPARATOR = 285;
// Posted by a file read in the background: rows are waiting to be stored.
constexpr unsigned long IDM_READSLICE = 286;
// Posted by a followed stream's thread: bytes have come in.
constexpr unsigned long IDM_STREAMNOTICE = 288;
// Posted by a file saved in the background: the save has ended.
constexpr unsigned long IDM_SAVEDONE = 289;
// Pictures of the plot and the legend.
constexpr unsigned long IDM_EXPORTPICTURE = 290;
constexpr unsigned long IDM_COPYPICTURE = 291;
constexpr unsigned long IDM_LEGEND = 292;
// Set > Style: the submenu and one command per style, in the order of
// kStyleChoices; Set > Light theme; Files > Copy command.
constexpr unsigned long IDM_STYLE = 293;
constexpr unsigned long IDM_STYLEFIRST = 294;  // 294 to 298
constexpr unsigned long IDM_STYLES = 5;
constexpr unsigned long IDM_LIGHTTHEME = 299;
constexpr unsigned long IDM_COPYCOMMAND = 300;
constexpr unsigned long IDM_FOLLOW = 287;  // Set > Follow, checked while on
constexpr unsigned long IDM_PAUSE = 301;   // Set > Pause (Space), checked while paused
constexpr unsigned long IDM_ROLLING = 302;  // Set > Rolling window
constexpr unsigned long IDM_FILEINFO = 310;  // Files > File information
constexpr unsigned long IDM_SEPARATOR = 65535;

// Column dialog
constexpr unsigned long DLG_COLUMNS = 256;
constexpr unsigned long ID_FIRSTCHECK = 6266;  // box " 1"; boxes 1 to 12 follow in order
constexpr unsigned long ID_COLUMNBOXES = 12;
constexpr unsigned long ID_MORECHECKS = 20000;  // box 13 and on follow in order
constexpr unsigned long ID_WORDCHECKS = 53000;  // greyed boxes of columns of words, past every box 13 and on
constexpr unsigned long ID_HELPBUTTON = 6278;
constexpr unsigned long ID_COLUMNSTEXT = 5636;
constexpr unsigned long ID_ABSCISSABUTTON = 6279;  // Abscissa...: the column dialog's abscissa

// String table
constexpr unsigned long STR_HELPTITLE = 5;
constexpr unsigned long STR_OPENTITLE = 7;
constexpr unsigned long STR_SAVETITLE = 8;
constexpr unsigned long STR_IMPORTTITLE = 9;
constexpr unsigned long STR_EXPORTTITLE = 10;

// Help
constexpr unsigned long ID_HELPTABLE = 6144;
constexpr unsigned long ID_MAINHELPSUBTABLE = 6145;
constexpr unsigned long ID_COLUMNSHELPSUBTABLE = 6146;
constexpr unsigned long PANEL_GENERAL = 100;
constexpr unsigned long PANEL_COLUMNS = 200;
constexpr unsigned long PANEL_KEYS = 1000;

// The program's resources, built once.
const ResourceBundle& corvalaResources();
// Hands them to the window layer; call before the first window is built.
void installResources();
