// The main window and the dispatch of the menu commands.
#include "corvala.h"

#include <string>

#include "dialog.h"
#include "platform/dos.h"
#include "platform/filedlg.h"
#include "platform/pmwin.h"
#include "resources.h"

bool AHelpHandler::keysHelpId(IEvent& evt) {
  evt.setResult(PANEL_KEYS);
  return true;
}

MyWindow::MyWindow(unsigned long windowId) : IFrameWindow(windowId, frameStyle), ICommandHandler() {
  handleEventsFor(this);
  setupHelp();
  setupMbox();
  menuBar = new IMenuBar(ID_MAINWINDOW, this);
  pPlotWindow = new APlotWindow(ID_PLOTWINDOW, this, IRectangle());
  setClient(pPlotWindow);
  showFileName();
  setFocus();
  show();
  pPlotWindow->startDrawing(thread);
}

MyWindow::~MyWindow() {
  // The drawing thread draws into this frame: it ends before anything goes.
  if (pPlotWindow) pPlotWindow->stopDrawing();
  TID tid = thread.id();
  DosWaitThread(&tid, DCWW_WAIT);

  stopHandlingEventsFor(this);
  setColumnHelp(nullptr);
  if (helpHandler) helpHandler->stopHandlingEventsFor(this);
  delete helpHandler;
  delete help;
  delete menuBar;
  setClient(nullptr);
  delete pPlotWindow;
}

bool MyWindow::setupHelp() {
  help = new IHelpWindow(ID_HELPTABLE, this);
  help->addLibraries("DORERE.HLP");
  help->setTitle(STR_HELPTITLE);
  setColumnHelp(help);
  helpHandler = new AHelpHandler;
  helpHandler->handleEventsFor(this);
  return true;
}

bool MyWindow::openFile(IWindow* parent, IWindow* desktop, unsigned long t, IString& name) {
  IFileDialog::Settings settings;
  settings.setTitle(t);
  settings.setFileName(name);
  if (t == STR_SAVETITLE) settings.setSaveAsDialog();
  IFileDialog dlg(desktop, parent, settings, IFileDialog::defaultStyle);
  if (!dlg.pressedOK()) return false;
  name = dlg.fileName();
  return true;
}

void MyWindow::redraw() {
  ++redrawsAsked_;
  pPlotWindow->SetThreadMessage(TM_REDRAW);
}

void MyWindow::showFileName() {
  const std::string& path = filename.str();
  const auto slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  setTitle(base.empty() ? IString("Corvala") : IString("Corvala - " + base));
}

void MyWindow::quit() {
  // The frame goes only after the drawing thread has let go of it.
  pPlotWindow->SetThreadMessage(TM_STOP);
  TID tid = thread.id();
  DosWaitThread(&tid, DCWW_WAIT);
  WinPostMsg(handle(), WM_CLOSE, nullptr, nullptr);
}

bool MyWindow::command(ICommandEvent& cmdevt) {
  switch (cmdevt.commandId()) {
    case IDM_QUIT:
      quit();
      return true;
    case IDM_UNUSED:
      return true;
    case IDM_INSTRUCTIONS:
      help->show(IHelpWindow::general);
      menuBar->checkItem(IDM_INSTRUCTIONS, true);
      return true;
    case IDM_PRODUCTINFO:
      diagnostic(kProductTitle, kProductText);
      return true;
    case IDM_READ:
      pPlotWindow->initialize();
      Reader();
      redraw();
      return true;
    case IDM_COLUMNS: {
      unsigned short* buttons = nullptr;
      if (Dialog(handle(), DLG_COLUMNS, &buttons)) {
        for (unsigned long i = 1; i <= ID_COLUMNBOXES; ++i) {
          if (buttons[i - 1] != 0)
            pPlotWindow->checkCol(i);
          else
            pPlotWindow->uncheckCol(i);
        }
        redraw();
      }
      return true;
    }
    case IDM_OPEN:
      // Nothing is thrown away until a file has been chosen.
      if (openFile(this, IWindow::desktopWindow(), STR_OPENTITLE, filename)) {
        showFileName();
        pPlotWindow->initialize();
        Reader();
        redraw();
      }
      return true;
    case IDM_SAVEAS:
      if (openFile(this, IWindow::desktopWindow(), STR_SAVETITLE, filename)) {
        showFileName();
        Saver();
      }
      return true;
    case IDM_IMPORT:
      if (openFile(this, IWindow::desktopWindow(), STR_IMPORTTITLE, filename)) {
        showFileName();
        Reader();
        redraw();
      }
      return true;
    case IDM_NEW:
      pPlotWindow->initialize();
      redraw();
      return true;
    case IDM_HEADINGS:
    case IDM_AXIS:
    case IDM_PRINT:
      return true;
    default:
      return false;
  }
}
