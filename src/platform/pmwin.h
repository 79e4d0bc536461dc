// Dialog and message functions used directly by the program.
#pragma once

#include <cstdint>

#include "platform/pmtypes.h"

using HMODULE = unsigned long;
using PFNWP = MRESULT (*)(HWND, unsigned long, MPARAM, MPARAM);

struct QMSG {
  HWND hwnd = 0;
  unsigned long msg = 0;
  MPARAM mp1 = nullptr;
  MPARAM mp2 = nullptr;
};

constexpr unsigned long WM_CREATE = 0x0001;
constexpr unsigned long WM_DESTROY = 0x0002;
constexpr unsigned long WM_COMMAND = 0x0020;
constexpr unsigned long WM_CLOSE = 0x0029;
constexpr unsigned long WM_CONTROL = 0x0030;
constexpr unsigned long WM_HELP = 0x0022;
constexpr unsigned long BM_QUERYCHECK = 0x0124;
constexpr unsigned long BM_SETCHECK = 0x0125;
constexpr unsigned short BN_CLICKED = 1;
constexpr unsigned long DID_OK = 1;
constexpr unsigned long DID_CANCEL = 2;
// Mouse and keyboard messages of a window. A mouse message's first
// parameter holds the pointer's x and y (signed, window pixels from the lower
// left); its second the key flags (KC_*) in the high 16 bits, and for
// WM_MOUSEWHEEL the wheel's turn in the low 16 (signed, 120 a notch, positive
// away from the user). WM_MOUSELEAVE: the pointer has left the window.
constexpr unsigned long WM_MOUSEMOVE = 0x0070;
constexpr unsigned long WM_BUTTON1DOWN = 0x0071;
constexpr unsigned long WM_BUTTON1UP = 0x0072;
constexpr unsigned long WM_BUTTON1DBLCLK = 0x0073;
constexpr unsigned long WM_BUTTON2DOWN = 0x0074;
constexpr unsigned long WM_BUTTON2UP = 0x0075;
constexpr unsigned long WM_BUTTON2DBLCLK = 0x0076;
constexpr unsigned long WM_BUTTON3DOWN = 0x0077;
constexpr unsigned long WM_BUTTON3UP = 0x0078;
constexpr unsigned long WM_BUTTON3DBLCLK = 0x0079;
constexpr unsigned long WM_MOUSEWHEEL = 0x0F03;
constexpr unsigned long WM_MOUSELEAVE = 0x0F04;
// A key pressed: first parameter the KC_* flags in the low 16
// bits; second the character in the low 16 and the virtual key (VK_*) in
// the high 16 bits.
constexpr unsigned long WM_CHAR = 0x007A;
constexpr unsigned short KC_CHAR = 0x0001;
constexpr unsigned short KC_VIRTUALKEY = 0x0002;
constexpr unsigned short KC_SHIFT = 0x0008;
constexpr unsigned short KC_CTRL = 0x0010;
constexpr unsigned short KC_ALT = 0x0020;
// Virtual keys of WM_CHAR besides the function keys (VK_F1 ... in resource.h).
constexpr unsigned short VK_BACKSPACE = 0x05;
constexpr unsigned short VK_ESC = 0x0F;
constexpr unsigned short VK_PAGEUP = 0x11;
constexpr unsigned short VK_PAGEDOWN = 0x12;
constexpr unsigned short VK_END = 0x13;
constexpr unsigned short VK_HOME = 0x14;
constexpr unsigned short VK_LEFT = 0x15;
constexpr unsigned short VK_UP = 0x16;
constexpr unsigned short VK_RIGHT = 0x17;
constexpr unsigned short VK_DOWN = 0x18;

// Where a WM_COMMAND came from: the low 16 bits of its second parameter.
constexpr unsigned short CMDSRC_PUSHBUTTON = 1;
constexpr unsigned short CMDSRC_MENU = 2;
constexpr unsigned short CMDSRC_ACCELERATOR = 3;
constexpr unsigned short CMDSRC_OTHER = 0;

inline MPARAM MPFROMLONG(unsigned long v) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(v)); }
inline MPARAM MPFROM2SHORT(unsigned short lo, unsigned short hi) {
  return MPFROMLONG(static_cast<unsigned long>(lo) | (static_cast<unsigned long>(hi) << 16));
}
inline unsigned long LONGFROMMP(MPARAM mp) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(mp));
}
inline unsigned short SHORT1FROMMP(MPARAM mp) { return static_cast<unsigned short>(LONGFROMMP(mp) & 0xFFFF); }
inline unsigned short SHORT2FROMMP(MPARAM mp) { return static_cast<unsigned short>((LONGFROMMP(mp) >> 16) & 0xFFFF); }

// Loads dialog template `id` and shows it; its handle, or 0.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE module, unsigned long id, void* createParams);
// The next message for the dialog (waiting for the user); false once it is dismissed.
bool WinGetDlgMsg(HWND dlg, QMSG* msg);
MRESULT WinSendDlgItemMsg(HWND dlg, unsigned long itemId, unsigned long msg, MPARAM mp1, MPARAM mp2);
bool WinDismissDlg(HWND dlg, unsigned long result);
// An item's text (a check box's label, a static text); a dialog's columns of
// check boxes widen to fit their labels, and the dialog with them.
bool WinSetDlgItemText(HWND dlg, unsigned long itemId, const char* text);
// Adds an auto check box labelled text, with item id itemId, after the
// dialog's other check boxes. Once a dialog has more check boxes than its
// template, they all stand in one column that scrolls, in the order they
// were made, the keyboard going through them in that order too. With
// beforeId, one of those boxes, the new box stands just before it instead.
bool WinAddDlgCheckBox(HWND dlg, unsigned long itemId, const char* text, unsigned long beforeId = 0);
// Greys an item (enable false) or makes it usable again: a greyed item
// takes neither keys nor clicks, and the keyboard passes over it.
bool WinEnableControl(HWND dlg, unsigned long itemId, bool enable);
// Copies up to size - 1 bytes of an item's text into buf (always ended by a
// 0); the length copied, 0 for no such item.
long WinQueryDlgItemText(HWND dlg, unsigned long itemId, long size, char* buf);
// Default dialog processing; a push button's command dismisses the dialog with the button's id.
MRESULT WinDefDlgProc(HWND dlg, unsigned long msg, MPARAM mp1, MPARAM mp2);
bool WinDestroyWindow(HWND hwnd);
// Keys whose state WinGetKeyState reports.
constexpr long VK_SHIFT = 0x09;
constexpr long VK_CTRL = 0x0A;
// The state of a key as of the input the first thread is handling now (a
// menu item chosen, a key pressed): the 0x8000 bit is set while it is down.
short WinGetKeyState(HWND desktop, long vkey);
// Posts a message to a window (for a frame, WM_CLOSE closes it). Safe from any thread.
bool WinPostMsg(HWND hwnd, unsigned long msg, MPARAM mp1, MPARAM mp2);
