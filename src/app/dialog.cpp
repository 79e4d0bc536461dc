// The column selection dialog, run directly on the dialog functions.
#include "app/dialog.h"

#include "platform/help.h"
#include "platform/pmwin.h"
#include "platform/resource.h"
#include "plot/plotstore.h"
#include "app/resources.h"

unsigned short ButtonState[15] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

constexpr unsigned long kStates = sizeof ButtonState / sizeof ButtonState[0];

IHelpWindow* columnHelp = nullptr;
const APlotStore* columnStore = nullptr;
constexpr std::size_t kLongestName = 24;  // characters of a name a label shows

// Tildes of a name are its own, not mnemonics; a long name is cut short.
std::string labelText(std::string text) {
  std::size_t chars = 0, end = 0;
  for (; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && chars++ == kLongestName) break;
  }
  if (end < text.size()) text.resize(end), text += "...";
  std::string out;
  for (const char c : text) out += c == '~' ? std::string("~~") : std::string(1, c);
  return out;
}

// Shows the column names beside the numbers of the boxes whose columns exist.
void labelBoxes(HWND dlg) {
  const ResourceBundle* bundle = ResourceBundle::current();
  const DialogRes* res = bundle ? bundle->dialog(DLG_COLUMNS) : nullptr;
  if (!columnStore || !res) return;
  for (const DlgItemRes& item : res->items) {
    if (item.kind != DlgItemRes::autoCheckBox || item.id < ID_FIRSTCHECK) continue;
    const std::string label = columnLabel(*columnStore, item.id - ID_FIRSTCHECK + 1, item.text);
    if (label != item.text) WinSetDlgItemText(dlg, item.id, label.c_str());
  }
}
// The last dialog ended with OK; any other way out keeps the old states.
HWND confirmed = 0;

}  // namespace

void setColumnHelp(IHelpWindow* help) { columnHelp = help; }

void setColumnStore(const APlotStore* store) { columnStore = store; }

std::string columnLabel(const APlotStore& store, unsigned long box, const char* number) {
  std::string label = number ? number : "";
  int set = 0, col = 0;
  if (!store.columnAt(static_cast<int>(box), set, col)) return label;
  const std::string name = store.columnLabel(set, col);  // with its units
  if (!name.empty()) label += ": " + labelText(name);
  if (store.NumBuf > 1) {
    const std::string file = store.setFile(set);
    if (!file.empty()) label += " (" + labelText(file) + ")";
  }
  return label;
}

bool Dialog(unsigned long Owner, unsigned long ResourceId, unsigned short** p) {
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, Owner, nullptr, 0, ResourceId, nullptr);
  if (dlg == 0) return false;

  for (unsigned long i = 0; i < kStates; ++i)
    WinSendDlgItemMsg(dlg, ID_FIRSTCHECK + i, BM_SETCHECK, MPFROMLONG(ButtonState[i]), nullptr);
  labelBoxes(dlg);

  if (confirmed == dlg) confirmed = 0;
  QMSG qmsg;
  while (WinGetDlgMsg(dlg, &qmsg)) ChildDlgProc(dlg, qmsg.msg, qmsg.mp1, qmsg.mp2);

  unsigned short shown[kStates];
  for (unsigned long i = 0; i < kStates; ++i)
    shown[i] = static_cast<unsigned short>(
        LONGFROMMP(WinSendDlgItemMsg(dlg, ID_FIRSTCHECK + i, BM_QUERYCHECK, nullptr, nullptr)));
  WinDestroyWindow(dlg);

  if (confirmed != dlg) return false;
  confirmed = 0;
  for (unsigned long i = 0; i < kStates; ++i) ButtonState[i] = shown[i];
  *p = ButtonState;
  return true;
}

MRESULT ChildDlgProc(HWND hwndDlg, unsigned long msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          confirmed = hwndDlg;
          WinDismissDlg(hwndDlg, DID_OK);
          return nullptr;
        case DID_CANCEL:
          WinDismissDlg(hwndDlg, DID_CANCEL);
          return nullptr;
        case ID_HELPBUTTON:
          // The dialog stays up while the help is read.
          if (columnHelp) columnHelp->show(PANEL_COLUMNS);
          return nullptr;
        default:
          break;
      }
      break;
    case WM_HELP:
      if (columnHelp) columnHelp->show(PANEL_COLUMNS);
      return nullptr;
    case WM_CONTROL:
      if (SHORT2FROMMP(mp1) == BN_CLICKED) {
        // An auto check box has toggled itself; confirm the state it shows.
        const unsigned short item = SHORT1FROMMP(mp1);
        const MRESULT state = WinSendDlgItemMsg(hwndDlg, item, BM_QUERYCHECK, nullptr, nullptr);
        WinSendDlgItemMsg(hwndDlg, item, BM_SETCHECK, state, nullptr);
      }
      break;
    default:
      break;
  }
  WinDefDlgProc(hwndDlg, msg, mp1, mp2);
  return nullptr;
}
