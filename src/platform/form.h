// A small modal dialog of labelled fields: lines of text, check boxes and
// choices between a few options, with OK and Cancel. Before OK is taken the
// program may look at the values and refuse them with a sentence, which the
// dialog shows while it stays open. Cancel, Escape and closing change nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pmtypes.h"

class IWindow;

class IFormDialog {
 public:
  enum class Kind { heading, text, check, choice };
  // Why the values cannot be taken, as a sentence for the person; empty
  // when they can.
  using Validator = std::function<std::string(const IFormDialog& form)>;

  IFormDialog(IWindow* owner, const IString& title);

  // Each returns the field's number, counting from 0 in the order added.
  // A '~' in a label marks its mnemonic.
  int addHeading(const IString& line);  // a line that groups the fields below it
  int addText(const IString& label, const IString& value);
  int addCheck(const IString& label, bool checked);
  int addChoice(const IString& label, const std::vector<IString>& options, int chosen);
  // Field only takes input while the choice field shows that option.
  IFormDialog& enableWhen(int field, int choiceField, int option);
  IFormDialog& setValidator(Validator validator);

  // Shows the form and waits: true once OK was pressed and the values were
  // taken (they are then the form's values); false for Cancel, Escape or
  // closing the window (the values stay as they were before).
  bool show();

  const IString& title() const { return title_; }
  int count() const { return static_cast<int>(fields_.size()); }
  Kind kind(int field) const;
  IString label(int field) const;
  IString text(int field) const;
  bool isChecked(int field) const;
  int chosen(int field) const;
  std::vector<IString> options(int field) const;
  bool isEnabled(int field) const;
  // The first field whose label is label, else the first whose label reads
  // the same without the '~'; -1 when there is none.
  int find(const IString& label) const;

  // What a person does in the form; used by the layer and by tests that
  // stand in for the person.
  IFormDialog& setText(int field, const IString& value);
  IFormDialog& setChecked(int field, bool checked);
  IFormDialog& choose(int field, int option);

  struct Field {
    Kind kind = Kind::text;
    std::string label;
    std::string text;
    bool checked = false;
    std::vector<std::string> options;
    int chosen = 0;
    int enabledBy = -1;  // a choice field, or -1
    int enabledOption = 0;
  };
  const std::vector<Field>& fields() const { return fields_; }

 private:
  const Field* at(int field) const;
  Field* at(int field);
  // Whether the values may be taken; shows why not through refusal.
  bool acceptable(std::string& refusal) const;
  bool showWidgets();
  bool showToResponder();

  IWindow* owner_;
  IString title_;
  std::vector<Field> fields_;
  Validator validator_;
};
