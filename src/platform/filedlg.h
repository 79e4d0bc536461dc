// The desktop's file dialog, shown modally while the object is constructed.
#pragma once

#include <cstddef>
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
    // A choice offered beside the file name, under label, selected at first
    // (in place of the kinds of file when there are none; below them when
    // there are).
    Settings& setChoices(const IString& label, const std::vector<IString>& choices, std::size_t selected);
    // A further choice on a row of its own below, under label (a mnemonic
    // marked with ~): one of offered, or any text typed in; text is shown at first.
    Settings& setTypedChoice(const IString& label, const std::vector<IString>& offered, const IString& text);
    const IString& title() const { return title_; }
    const IString& choiceLabel() const { return choiceLabel_; }
    const std::vector<IString>& choices() const { return choices_; }
    std::size_t selectedChoice() const { return selected_; }
    const IString& typedLabel() const { return typedLabel_; }
    const std::vector<IString>& typedOffered() const { return typedOffered_; }
    const IString& typedText() const { return typedText_; }
    const IString& fileName() const { return name_; }
    bool isSaveAsDialog() const { return save_; }

   private:
    IString title_;
    IString name_;
    bool save_ = false;
    std::vector<std::string> types_;
    IString choiceLabel_;
    std::vector<IString> choices_;
    std::size_t selected_ = 0;
    IString typedLabel_;
    std::vector<IString> typedOffered_;
    IString typedText_;
  };

  IFileDialog(IWindow* parent, IWindow* owner, const Settings& settings, Style style = defaultStyle);
  bool pressedOK() const { return ok_; }
  IString fileName() const { return name_; }
  // The choice taken with the name (the one selected at first if none was offered).
  std::size_t choice() const { return choice_; }
  // The typed choice's text as it stood when the name was taken.
  IString typedChoice() const { return typed_; }

 private:
  bool ok_ = false;
  std::size_t choice_ = 0;
  IString name_;
  IString typed_;
};
