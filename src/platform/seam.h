// The one seam through which tests answer what would otherwise wait for a
// person: message boxes, file dialogs, dialogs loaded from templates and the
// help window. With no responder installed the real widgets are shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pmtypes.h"

class IFormDialog;

namespace seam {

class Responder {
 public:
  virtual ~Responder() = default;
  // A message box is shown. It has only OK, so nothing comes back: the
  // program goes on as if OK had been pressed.
  virtual void messageBox(const std::string& title, const std::string& text) = 0;
  // A file dialog is shown; nullopt is Cancel, else the name typed or picked.
  virtual std::optional<std::string> fileDialog(const std::string& title,
                                                const std::string& initialName, bool save) = 0;
  // The file dialog offered choices beside the name and a name was taken:
  // the choice taken with it.
  virtual std::size_t fileDialogChoice(const std::vector<std::string>& /*choices*/, std::size_t selected) {
    return selected;
  }
  // The file dialog offered a typed choice and a name was taken: its text.
  virtual std::string fileDialogTypedChoice(const std::vector<std::string>& /*offered*/, const std::string& text) {
    return text;
  }
  // Saving over an existing file is to be confirmed; true replaces it.
  virtual bool confirmReplace(const std::string& /*name*/) { return true; }
  // A dialog from a template has been loaded and shown; drive it with
  // click() and press() below (each queues what a person's action would).
  // Called when the program first waits for the dialog's messages, so the
  // program has set the items up by then, as it has before a person sees them.
  virtual void dialogShown(HWND /*dlg*/, unsigned long /*templateId*/) {}
  // The help window shows a panel; title is the help window's title. A panel
  // that cannot be shown is reported too, with the panel asked for.
  virtual void helpShown(unsigned long /*panel*/, const std::string& /*title*/) {}
  // What the help window shows, as plain text: the panel's heading and its
  // text, or for a missing library or panel an empty heading and the sentence.
  virtual void helpPage(unsigned long /*panel*/, const std::string& /*heading*/,
                        const std::string& /*text*/) {}
  // The print dialog is shown; nullopt is Cancel, else the PDF file the page
  // is to be printed into.
  virtual std::optional<std::string> printDialog(const std::string& /*title*/) { return std::nullopt; }
  // The print dialog offered choices and the page is to be printed: the choice taken.
  virtual std::size_t printDialogChoice(const std::vector<std::string>& /*choices*/, std::size_t selected) {
    return selected;
  }
  // A form is shown: change its values as a person would (setText, setChecked,
  // choose) and return true for OK or false for Cancel. When the form refused
  // an OK, it asks again with the sentence it showed in refusal.
  virtual bool formShown(IFormDialog& /*form*/, const std::string& /*refusal*/) { return false; }
};

void install(Responder* responder);  // null removes it
Responder* responder();

// Queued user actions on a shown dialog, delivered by WinGetDlgMsg in order.
void click(HWND dlg, unsigned long checkBoxId);  // toggles a check box, then BN_CLICKED
void press(HWND dlg, unsigned long buttonId);    // a push button's command
void closeDialog(HWND dlg);                      // the window system's close request (or Escape)

// Files dragged from the desktop and let go over a window, with Ctrl held
// when withModifier; true when the window took them. Its drop handlers are
// told once the first thread's events run again, as after a real drop.
bool dropFiles(HWND window, const std::vector<std::string>& paths, bool withModifier = false);

// Holds a key (VK_CTRL or VK_SHIFT) down, or lets it go, for WinGetKeyState.
void holdKey(long vkey, bool down);

// The result a dialog was dismissed with; nullopt while it is up (or unknown).
std::optional<unsigned long> dialogResult(HWND dlg);

}  // namespace seam
