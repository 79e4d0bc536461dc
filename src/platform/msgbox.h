// Modal information boxes. The box itself is drawn by whatever backend is
// installed (the Qt window layer, or a test's recorder); without one the
// text goes to standard error so nothing is ever silently dropped.
#pragma once

#include <functional>
#include <string>

#include "platform/pmtypes.h"

class IWindow;

class IMessageBox {
 public:
  enum Severity { information, warning, error };
  enum Response { unknown, enter, ok, cancel };

  explicit IMessageBox(IWindow* owner);

  IMessageBox& setTitle(const IString& title);
  const IString& title() const { return title_; }

  // Shows text modally; returns once the user has dismissed the box.
  Response show(const IString& text, Severity severity, unsigned long helpId);

  // What draws the box. The layer installs one; tests install a recorder.
  using Backend = std::function<Response(IWindow* owner, const std::string& title,
                                         const std::string& text, Severity severity)>;
  static void setBackend(Backend backend);
  static bool hasBackend();

 private:
  IWindow* owner_;
  IString title_;
};
