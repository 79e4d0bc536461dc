/*
 * Plays the user in tests and gives them events and files to work with. The Person callbacks
 * record what they were shown, and those that need an answer take it from queues, fields or
 * functions the test set beforehand. The pump functions run Qt events on the calling thread until
 * a condition or a deadline. TempFolder changes the current directory of the whole process, so
 * relative names given to writeFile and readFile land in it.
 */
#include <algorithm>
#include "app_support.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/form.h"
#include "platform/pmwin.h"
#include "platform/window.h"

namespace apptest {

void Person::messageBox(const std::string& title, const std::string& text) {
  boxes.emplace_back(title, text);
}

// A queued nullopt cancels quietly, while an empty queue cancels and fails the test.
std::optional<std::string> Person::fileDialog(const std::string& title, const std::string& initialName,
                                              bool save) {
  fileDialogs.push_back({title, initialName, save});
  if (fileAnswers.empty()) {
    ADD_FAILURE() << "unexpected file dialog \"" << title << "\"";
    return std::nullopt;
  }
  std::optional<std::string> answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

// Answers by text and returns its index: "b" out of {"a", "b"} gives 1. A text not on offer fails
// the test and keeps the selection.
std::size_t Person::fileDialogChoice(const std::vector<std::string>& choices, std::size_t selected) {
  choicesOffered.emplace_back(choices, selected);
  if (choiceAnswers.empty()) return selected;
  const std::string answer = choiceAnswers.front();
  choiceAnswers.pop_front();
  const auto it = std::find(choices.begin(), choices.end(), answer);
  if (it == choices.end()) ADD_FAILURE() << "no choice \"" << answer << "\"";
  return it == choices.end() ? selected : static_cast<std::size_t>(it - choices.begin());
}

std::string Person::fileDialogTypedChoice(const std::vector<std::string>& /*offered*/, const std::string& text) {
  timeFormatsShown.push_back(text);
  if (timeFormatAnswers.empty()) return text;
  std::string answer = timeFormatAnswers.front();
  timeFormatAnswers.pop_front();
  return answer;
}

bool Person::confirmReplace(const std::string& name) {
  replaceAsked.push_back(name);
  return agreeToReplace;
}

void Person::dialogShown(HWND dlg, unsigned long templateId) {
  dialogTemplates.push_back(templateId);
  if (inDialog) {
    inDialog(dlg, templateId);
  } else {
    ADD_FAILURE() << "unexpected dialog " << templateId;
    seam::closeDialog(dlg);
  }
}

void Person::helpShown(unsigned long panel, const std::string& title) {
  help.push_back({panel, title, {}, {}});
}

// A page of the panel shown last overwrites that entry's heading and text; another panel starts a
// new entry, without a window title.
void Person::helpPage(unsigned long panel, const std::string& heading, const std::string& text) {
  if (help.empty() || help.back().panel != panel) help.push_back({panel, {}, {}, {}});
  help.back().heading = heading;
  help.back().text = text;
}

bool Person::formShown(IFormDialog& form, const std::string& refusal) {
  formTitles.push_back(form.title().str());
  refusals.push_back(refusal);
  return inForm ? inForm(form, refusal) : false;
}

std::optional<std::string> Person::printDialog(const std::string& title) {
  printDialogs.push_back(title);
  return printTo;
}

std::size_t Person::printDialogChoice(const std::vector<std::string>& choices, std::size_t selected) {
  printChoices = choices;
  printSelected = selected;
  return printChoice.value_or(selected);
}

// done() is asked before any event runs, so a condition that already holds succeeds even with no
// time left. The deadline is checked only between rounds, so a slow handler can overrun it.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  IApplication::current();
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents() leaves deferred deletions alone when no event loop is running, so objects
    // given to deleteLater() need this to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void pumpFor(std::chrono::milliseconds time) { pumpUntil([] { return false; }, time); }

TempFolder::TempFolder() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvala-app-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, hence the modifiable string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Leaves the folder before removing it; the error_code overloads report failures without
  // throwing out of the destructor.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path sourceDir() {
  const char* dir = std::getenv("CORVALA_SOURCE_DIR");
  // Without the variable, three steps up from tests/app/app_support.cpp lead to the root of the
  // tree.
  return dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

}  // namespace apptest
