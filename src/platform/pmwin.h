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
