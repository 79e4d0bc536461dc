// The desktop's file dialog, shown modally while the object is constructed.
#pragma once

#include <string>
#include <vector>

#include "platform/pmtypes.h"

class IWindow;

class IFileDialog {
 public:
  enum Style { defaultStyle = 0 };

  class Settings {
   public:
    Settings& setTitle(unsigned long stringId);  // from the string table
    Settings& setTitle(const IString& title);
    Settings& setFileName(const IString& name);
    Settings& setSaveAsDialog(bool save = true);  // a save dialog: new names may be typed
    // The kinds of file offered, e.g. "PNG picture (*.png)"; the first is chosen.
    Settings& setFileTypes(std::vector<std::string> types);
    const std::vector<std::string>& fileTypes() const { return types_; }
    const IString& title() const { return title_; }
    const IString& fileName() const { return name_; }
    bool isSaveAsDialog() const { return save_; }

   private:
    IString title_;
    IString name_;
    bool save_ = false;
    std::vector<std::string> types_;
  };

  IFileDialog(IWindow* parent, IWindow* owner, const Settings& settings, Style style = defaultStyle);
  bool pressedOK() const { return ok_; }
  IString fileName() const { return name_; }

 private:
  bool ok_ = false;
  IString name_;
};
