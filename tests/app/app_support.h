// What the program's tests share: a person stand-in answering the dialogs
// through the seam, a way to run the first thread's events for a while, and
// a private current folder per test.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pmtypes.h"
#include "platform/seam.h"

class IFormDialog;

namespace apptest {

using namespace std::chrono_literals;

struct FileDialogSeen {
  std::string title;
  std::string initialName;
  bool save = false;
};

struct HelpSeen {
  unsigned long panel = 0;
  std::string windowTitle;
  std::string heading;
  std::string text;
};

class Person : public seam::Responder {
 public:
  // Message boxes seen, as (title, text).
  std::vector<std::pair<std::string, std::string>> boxes;
  // Answers for the next file dialogs, in order; nullopt is Cancel.
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<FileDialogSeen> fileDialogs;
  // Choices offered beside the name, as (texts, the one selected at first),
  // and the texts to take with the next names; none left keeps the selected one.
  std::vector<std::pair<std::vector<std::string>, std::size_t>> choicesOffered;
  std::deque<std::string> choiceAnswers;
  // The time format's text shown at first in each file dialog that offers
  // one, and the texts to leave there (typed or picked); none left keeps it.
  std::vector<std::string> timeFormatsShown;
  std::deque<std::string> timeFormatAnswers;
  // Whether to agree to replace an existing file, and the names asked about.
  bool agreeToReplace = true;
  std::vector<std::string> replaceAsked;
  // What the person does in a dialog from a template.
  std::function<void(HWND dlg, unsigned long templateId)> inDialog;
  std::vector<unsigned long> dialogTemplates;
  std::vector<HelpSeen> help;
  // What the person does in a form: changes it and presses OK (true) or
  // Cancel (false); told the sentence of a refused OK. Unset: Cancel.
  std::function<bool(IFormDialog& form, const std::string& refusal)> inForm;
  std::vector<std::string> formTitles;
  std::vector<std::string> refusals;  // one per form round; empty before the first OK
  // The PDF file to print into when the print dialog comes; nullopt: Cancel.
  std::optional<std::string> printTo;
  std::vector<std::string> printDialogs;
  // The choices the print dialog offered, the one selected at first, and the
  // one to take (unset: the one selected).
  std::vector<std::string> printChoices;
  std::size_t printSelected = 0;
  std::optional<std::size_t> printChoice;

  void messageBox(const std::string& title, const std::string& text) override;
  std::optional<std::string> fileDialog(const std::string& title, const std::string& initialName,
                                        bool save) override;
  std::size_t fileDialogChoice(const std::vector<std::string>& choices, std::size_t selected) override;
  std::string fileDialogTypedChoice(const std::vector<std::string>& offered, const std::string& text) override;
  bool confirmReplace(const std::string& name) override;
  void dialogShown(HWND dlg, unsigned long templateId) override;
  void helpShown(unsigned long panel, const std::string& title) override;
  void helpPage(unsigned long panel, const std::string& heading, const std::string& text) override;
  bool formShown(IFormDialog& form, const std::string& refusal) override;
  std::optional<std::string> printDialog(const std::string& title) override;
  std::size_t printDialogChoice(const std::vector<std::string>& choices, std::size_t selected) override;
};

// Runs the first thread's events until done() holds or the time is up.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);
void pumpFor(std::chrono::milliseconds time);

// A fresh folder that is the current directory while the object lives.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);
// The program's source tree (CORVALA_SOURCE_DIR, set by the test run).
std::filesystem::path sourceDir();

}  // namespace apptest
