// The column selection dialog, run directly on the dialog functions.
#include "app/dialog.h"

#include "platform/help.h"
#include "platform/pmwin.h"
#include "platform/resource.h"
#include "plot/plotstore.h"
#include "app/resources.h"

#include <algorithm>
#include <vector>

unsigned short ButtonState[kColumnBoxes] = {1};

namespace {

IHelpWindow* columnHelp = nullptr;
std::function<void()> abscissaChooser;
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

// The number a box shows, as the template writes it: " 1" to "12", then "13" on.
std::string boxNumber(unsigned long n) { return (n < 10 ? " " : "") + std::to_string(n); }

// Shows the column names beside the numbers of the boxes whose columns exist.
void labelBoxes(HWND dlg, unsigned long boxes) {
  if (!columnStore) return;
  for (unsigned long n = 1; n <= boxes; ++n) {
    const std::string number = boxNumber(n);
    const std::string label = columnLabel(*columnStore, n, number.c_str());
    if (label != number) WinSetDlgItemText(dlg, columnBoxId(n), label.c_str());
  }
}
// Columns of words were skipped when read: each stands before the boxes,
// greyed and unticked with its name, so the user sees why it is not drawn.
void greyWordColumns(HWND dlg) {
  if (!columnStore) return;
  unsigned long id = ID_WORDCHECKS;
  for (int set = 0; set < columnStore->NumBuf; ++set) {
    const std::string file = columnStore->NumBuf > 1 ? columnStore->setFile(set) : std::string();
    for (const std::string& name : columnStore->textColumns(set)) {
      if (name.empty()) continue;
      if (id > 0xFFFF) return;  // item ids are 16 bits
      const std::string label = labelText(name) + (file.empty() ? "" : " (" + labelText(file) + ")");
      if (!WinAddDlgCheckBox(dlg, id, label.c_str(), columnBoxId(1))) continue;
      WinEnableControl(dlg, id++, false);
    }
  }
}

// The last dialog ended with OK; any other way out keeps the old states.
HWND confirmed = 0;

}  // namespace

unsigned long columnBoxId(unsigned long n) {
  return n <= ID_COLUMNBOXES ? ID_FIRSTCHECK + n - 1 : ID_MORECHECKS + n - ID_COLUMNBOXES - 1;
}

unsigned long columnBoxes(const APlotStore* store) {
  const long columns = store ? store->globalColumns() : 0;
  return std::clamp<unsigned long>(static_cast<unsigned long>(std::max(columns - 1, 0L)), ID_COLUMNBOXES, kColumnBoxes);
}

void setColumnHelp(IHelpWindow* help) { columnHelp = help; }

void setColumnStore(const APlotStore* store) { columnStore = store; }

void setAbscissaChooser(std::function<void()> choose) { abscissaChooser = std::move(choose); }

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

  const unsigned long boxes = columnBoxes(columnStore);
  for (unsigned long n = ID_COLUMNBOXES + 1; n <= boxes; ++n)
    WinAddDlgCheckBox(dlg, columnBoxId(n), boxNumber(n).c_str());
  for (unsigned long n = 1; n <= boxes; ++n)
    WinSendDlgItemMsg(dlg, columnBoxId(n), BM_SETCHECK, MPFROMLONG(ButtonState[n - 1]), nullptr);
  labelBoxes(dlg, boxes);
  greyWordColumns(dlg);

  if (confirmed == dlg) confirmed = 0;
  QMSG qmsg;
  while (WinGetDlgMsg(dlg, &qmsg)) ChildDlgProc(dlg, qmsg.msg, qmsg.mp1, qmsg.mp2);

  std::vector<unsigned short> shown(boxes);
  for (unsigned long n = 1; n <= boxes; ++n)
    shown[n - 1] = static_cast<unsigned short>(
        LONGFROMMP(WinSendDlgItemMsg(dlg, columnBoxId(n), BM_QUERYCHECK, nullptr, nullptr)));
  WinDestroyWindow(dlg);

  if (confirmed != dlg) return false;
  confirmed = 0;
  // Boxes not shown (columns the data lacks) keep their states.
  std::copy(shown.begin(), shown.end(), ButtonState);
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
        case ID_ABSCISSABUTTON:
          if (abscissaChooser) abscissaChooser();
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
