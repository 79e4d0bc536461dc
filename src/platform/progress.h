// A window showing how far long work has got, with a Cancel button, in the
// same style as the other services. It appears only once the work has taken
// half a second, and leaves the window it belongs to usable (menus open,
// the plot repaints). It goes when the object does.
#pragma once

#include <functional>
#include <memory>
#include <string>

class IWindow;

class IProgressDialog {
 public:
  // How long work may take before the window appears.
  static constexpr int kShowAfterMs = 500;

  // poll is asked on the first thread about ten times a second for the part
  // done (0 to 1; below 0 for not known); cancelled is called there once when
  // the person presses Cancel, presses Escape or closes the window.
  IProgressDialog(IWindow* owner, const std::string& title, const std::string& text,
                  std::function<double()> poll, std::function<void()> cancelled);
  ~IProgressDialog();
  IProgressDialog(const IProgressDialog&) = delete;
  IProgressDialog& operator=(const IProgressDialog&) = delete;

  bool isShown() const;
  // Hides the window at once, as when the work has been cancelled.
  void hide();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
