// The main window: the frame with its menu, help and message box, the plot
// window as its client, the drawing thread, and the menu commands.
#pragma once

#include "datafiles.h"
#include "graph.h"
#include "platform/help.h"
#include "platform/thread.h"
#include "platform/window.h"

class AHelpHandler : public IHelpHandler {
 public:
  // Keys help is panel 1000.
  bool keysHelpId(IEvent& evt) override;
};

class MyWindow : public IFrameWindow, public ICommandHandler, public ADataFiles {
 public:
  static constexpr Style frameStyle = titleBar | systemMenu | sizingBorder | minimizeButton |
                                      maximizeButton | accelerator | windowIcon | shellPosition;

  explicit MyWindow(unsigned long windowId);
  ~MyWindow() override;

  bool setupHelp();
  // Lets the user confirm or change name in a file dialog titled by string t;
  // true when a name was confirmed with OK (it is then in name).
  bool openFile(IWindow* parent, IWindow* desktop, unsigned long t, IString& name);
  bool command(ICommandEvent& cmdevt) override;
  // How often the commands have asked the drawing thread for a new pass.
  unsigned long redrawsAsked() const { return redrawsAsked_; }

  APlotWindow* pPlotWindow = nullptr;
  IMenuBar* menuBar = nullptr;
  IThread thread;
  IHelpWindow* help = nullptr;

 protected:
  APlotStore* dataStore() override { return pPlotWindow; }
  IWindow* messageOwner() override { return this; }

 private:
  void redraw();
  void showFileName();
  void quit();

  AHelpHandler* helpHandler = nullptr;
  unsigned long redrawsAsked_ = 0;
};

// The product information box.
inline constexpr const char* kProductTitle = "Corvala";
inline constexpr const char* kProductText =
    "An OS/2 PM Corvala  program. Questions, bug reports and the ways to reach "
    "its makers are in the README that comes with Corvala.";
