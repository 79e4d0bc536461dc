// The one seam through which tests answer what would otherwise wait for a
// person: message boxes, file dialogs, dialogs loaded from templates and the
// help window. With no responder installed the real widgets are shown.
#pragma once

#include <optional>
#include <string>

#include "platform/pmtypes.h"

namespace seam {

class Responder {
 public:
  virtual ~Responder() = default;
  // A message box is shown; the return is the button pressed (true: OK).
  virtual void messageBox(const std::string& title, const std::string& text) = 0;
  // A file dialog is shown; nullopt is Cancel, else the name typed or picked.
  virtual std::optional<std::string> fileDialog(const std::string& title,
                                                const std::string& initialName, bool save) = 0;
  // Saving over an existing file is to be confirmed; true replaces it.
  virtual bool confirmReplace(const std::string& /*name*/) { return true; }
  // A dialog from a template has been loaded and shown; drive it with
  // click() and press() below (each queues what a person's action would).
  virtual void dialogShown(HWND /*dlg*/, unsigned long /*templateId*/) {}
  // The help window shows a panel.
  virtual void helpShown(unsigned long /*panel*/, const std::string& /*title*/) {}
};

void install(Responder* responder);  // null removes it
Responder* responder();

// Queued user actions on a shown dialog, delivered by WinGetDlgMsg in order.
void click(HWND dlg, unsigned long checkBoxId);  // toggles a check box, then BN_CLICKED
void press(HWND dlg, unsigned long buttonId);    // a push button's command
void closeDialog(HWND dlg);                      // the window system's close request (or Escape)

}  // namespace seam
