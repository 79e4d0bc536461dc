// Printing a picture: the desktop's print dialog, then one page drawn on a
// thread of its own, so the window stays responsive while the printer (or
// the PDF file) is fed.
#pragma once

#include <functional>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/gpi.h"
#include "platform/pmtypes.h"

class IWindow;

class IPrintJob {
 public:
  // Draws the picture on hps, a presentation space of the size the job was
  // made for. Runs on the job's own thread.
  using Drawing = std::function<void(IPresSpaceHandle hps)>;
  // Told on the first thread once the page is done: false when it could not
  // be printed.
  using Finished = std::function<void(bool printed)>;

  // Shows the print dialog over owner, for a picture of size pixels (a wide
  // one is offered in landscape). A test's responder answers it instead.
  // With choices, the dialog offers one of them under label, selected at
  // first; choice() is the one taken.
  IPrintJob(IWindow* owner, const IString& title, ISize size, const IString& label = IString(),
            const std::vector<IString>& choices = {}, std::size_t selected = 0);
  ~IPrintJob();  // waits for a page still being printed
  IPrintJob(const IPrintJob&) = delete;
  IPrintJob& operator=(const IPrintJob&) = delete;

  // Whether the person chose to print.
  bool pressedOK() const;
  std::size_t choice() const;

  // Prints one page: the picture scaled to fill the page's printable area,
  // its proportions kept, at the top of the page. False when the dialog was
  // cancelled or a page is already on its way.
  // The page is drawn in the theme's colours.
  bool start(Drawing drawing, Finished finished, ATheme theme = ATheme::dark);
  bool isPrinting() const;
  // Blocks until the page is done (at once when none was started).
  void waitUntilDone();

  // Where the page goes: the printer's name or the file's.
  IString destination() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> d_;
};
