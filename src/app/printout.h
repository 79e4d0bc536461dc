// A printout of the plot: the data, column choices and settings as they
// were when Print was chosen, drawn by the same renderer onto the page on a
// thread of the print job's own. Screen redraws and new data do not touch
// it, and it never pauses at a retrace.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/print.h"
#include "plot/plotrender.h"

class IWindow;

class APrintout {
 public:
  // Shows the print dialog over owner; when the user chose to print, takes
  // a copy of plot (call on the first thread).
  APrintout(IWindow* owner, const APlotRenderer& plot);
  ~APrintout();  // waits for a page still being printed

  bool chosen() const { return job_.pressedOK(); }
  // Starts the page; finished(printed) comes on the first thread.
  bool start(std::function<void(bool printed)> finished);
  bool isPrinting() const { return job_.isPrinting(); }
  void waitUntilDone() { job_.waitUntilDone(); }
  IString destination() const { return job_.destination(); }

  // The picture printed: the plot box with the 4-pixel border around it, as
  // the window's presentation space has it.
  static ISize pictureOf(ISize plot);

 private:
  APlotRenderer copy_;
  IPrintJob job_;
};

// The colours Print and Export picture offer, dark (as the window) first.
inline constexpr const char* kColoursLabel = "Colours:";
inline constexpr const char* kThemeChoices[] = {"Dark, as the window", "Light, for paper"};
std::vector<IString> themeChoices();
ATheme themeOfChoice(std::size_t choice);

// The print dialog's title and the sentences the Print command may show.
inline constexpr const char* kPrintTitle = "Print";
inline constexpr const char* kPrintFailed = "The plot could not be printed.";
inline constexpr const char* kPrintBusy = "The plot is still being printed. Try again when it is done.";
