// Online help: a help library of numbered panels, shown in a help window.
#pragma once

#include <memory>

#include "platform/pmtypes.h"
#include "platform/window.h"

class IHelpWindow {
 public:
  enum HelpType { general, keys, index, contents, using_ };

  IHelpWindow(unsigned long helpTableId, IFrameWindow* frame);
  ~IHelpWindow();
  IHelpWindow& addLibraries(const IString& names);  // file names, space separated
  IHelpWindow& addLibrary(const IString& path);      // one file, its name taken whole
  IHelpWindow& setTitle(unsigned long stringId);
  IHelpWindow& setTitle(const IString& title);
  IHelpWindow& show(HelpType type);
  IHelpWindow& show(unsigned long panelId);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Help events of a frame: asked which panel is keys help.
class IHelpHandler : public IHandler {
 public:
  IHelpHandler& handleEventsFor(IWindow* window);
  IHelpHandler& stopHandlingEventsFor(IWindow* window);
  // Sets the event's result to the keys-help panel; true when it did.
  virtual bool keysHelpId(IEvent& event);
};
