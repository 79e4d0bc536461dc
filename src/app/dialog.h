// The column selection dialog: a check box per ordinate column (twelve,
// or one for every column the data has when that is more), whose states
// are kept from one use to the next.
#pragma once

#include "platform/pmtypes.h"
#include "plot/plotstore.h"

#include <functional>
#include <string>

class IHelpWindow;

// Boxes there can be: one for every global column that has a visibility flag, but column 0.
inline constexpr unsigned long kColumnBoxes = APlotStore::kFlags - 1;
// Check states of the items from the first box on; box n is entry n - 1.
extern unsigned short ButtonState[kColumnBoxes];
// The item id of box n (1 to kColumnBoxes): the template's twelve, then
// the boxes made for wider data.
unsigned long columnBoxId(unsigned long n);
// The boxes the dialog shows for a store: twelve, or one for each of its
// global columns after the first when they are more.
unsigned long columnBoxes(const APlotStore* store);

// Runs the dialog modally. True when the user confirmed with OK: the states
// shown then are taken into ButtonState and *p points at it. False when the
// dialog was cancelled, closed or could not be loaded: nothing changes.
bool Dialog(unsigned long Owner, unsigned long ResourceId, unsigned short** p);

// Treats one message taken for the dialog.
MRESULT ChildDlgProc(HWND hwndDlg, unsigned long msg, MPARAM mp1, MPARAM mp2);

// Where the dialog's Help button shows the column help (null: nowhere).
void setColumnHelp(IHelpWindow* help);

// What the dialog's Abscissa button does (null: nothing); it runs while
// the dialog stays up.
void setAbscissaChooser(std::function<void()> choose);

// Where the dialog takes the names of the columns from (null: it shows the
// box numbers only).
void setColumnStore(const APlotStore* store);
// The label of box n: its number, then for a column that exists its name
// from the file's heading and, with more than one set, its file's name
// (" 4: temperature (second.dat)"); the number alone when it says nothing more.
std::string columnLabel(const APlotStore& store, unsigned long box, const char* number);
