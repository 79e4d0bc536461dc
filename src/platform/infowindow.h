// A small window of lines to read beside the frame, not modal: the person
// reads it, selects and copies its text (Copy puts all of it on the
// clipboard) and closes it (Close, Escape) when they like. Its lines can be
// replaced while it is shown; it goes when the object does.
#pragma once

#include <memory>
#include <string>
#include <vector>

class IWindow;

class IInfoWindow {
 public:
  IInfoWindow(IWindow* owner, const std::string& title);
  ~IInfoWindow();
  IInfoWindow(const IInfoWindow&) = delete;
  IInfoWindow& operator=(const IInfoWindow&) = delete;

  // The lines shown from now on (UTF-8, shown as they are).
  IInfoWindow& setLines(const std::vector<std::string>& lines);
  // Shows the window, or raises it when shown already, and gives it the keys.
  IInfoWindow& show();
  bool isShown() const;
  // The lines shown, one after another, each ended by a newline: what Copy puts on the clipboard.
  std::string text() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
