// Files > File information: a line for each data set saying how its file
// was read (separator, names and units rows, columns of words skipped, times,
// the abscissa), with its rows, columns and missing values. The window is
// not modal and is brought up to date whenever the data change while it shows.
#include <algorithm>
#include <string>
#include <vector>

#include "app/corvala.h"
#include "platform/infowindow.h"
#include "platform/language.h"
#include "plot/readnote.h"

namespace {

constexpr const char* kFileInfoTitle = QT_TRANSLATE_NOOP("Corvala", "File information");

// Whatever the lines are made of but the gaps, which only change with the rows.
std::string stateOf(const APlotStore& store) {
  std::string key;
  const int sets = std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets);
  for (int k = 0; k < sets; ++k)
    key += store.setFile(k) + '\n' + store.readNote(k) + '\n' + std::to_string(store.Buf[k].maxRow.load()) + ' ' +
           std::to_string(store.Buf[k].maxCol.load()) + ' ' + std::to_string(store.Buf[k].StartBuf.load()) + '\n';
  return key;
}

std::vector<std::string> fileLines(const APlotStore& store) {
  using language::shown;
  std::vector<std::string> lines;
  const int sets = std::clamp<int>(store.NumBuf, 0, APlotStore::kMaxSets);
  for (int k = 0; k < sets; ++k) {
    std::string file = store.setFile(k);
    if (file.empty()) file = shown(QT_TRANSLATE_NOOP("Corvala", "data set %1"), {std::to_string(k + 1)});
    lines.push_back(file + ": " + datafile::readSummary(store, k));
    std::string words;
    for (const std::string& name : store.textColumns(k)) words += (words.empty() ? "" : ", ") + name;
    if (!words.empty()) lines.push_back("    " + shown(QT_TRANSLATE_NOOP("Corvala", "columns of words skipped: %1"), {words}));
  }
  if (lines.empty()) lines.push_back(shown(QT_TRANSLATE_NOOP("Corvala", "No data set is loaded.")));
  return lines;
}

}  // namespace

void MyWindow::showFileInformation() {
  if (!fileInfo_) fileInfo_ = std::make_unique<IInfoWindow>(this, kFileInfoTitle);
  fileInfoShown_ = stateOf(*pPlotWindow);
  fileInfo_->setLines(fileLines(*pPlotWindow));
  fileInfo_->show();
}

void MyWindow::refreshFileInformation() {
  if (!fileInfo_ || !fileInfo_->isShown()) return;
  std::string now = stateOf(*pPlotWindow);
  if (now == fileInfoShown_) return;
  fileInfoShown_ = std::move(now);
  fileInfo_->setLines(fileLines(*pPlotWindow));
}
