// The main window and the dispatch of the menu commands.
#include "app/corvala.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <string>
#include <system_error>

#include "app/dialog.h"
#include "app/follow.h"
#include "plot/axiskind.h"
#include "plot/backgroundread.h"
#include "plot/backgroundsave.h"
#include "plot/detect.h"
#include "plot/readnote.h"
#include "platform/infowindow.h"
#include "platform/progress.h"
#include "platform/filedlg.h"
#include "platform/pmwin.h"
#include "platform/profile.h"
#include "app/plotdialogs.h"
#include "app/plotexplore.h"
#include "app/printout.h"
#include "app/resources.h"
#include "platform/language.h"
#include "plot/plotview.h"
#include "surfaces/raster.h"

namespace {
constexpr const char* kHelpLibrary = "DORERE.HLP";

// A file's name as it opens from any folder.
std::string absolutePath(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.lexically_normal().string();
}
}

std::filesystem::path installedHelpLibrary(const std::filesystem::path& exe) {
  if (exe.empty() || !exe.has_parent_path()) return {};
  const std::filesystem::path bin = exe.parent_path();
  if (!bin.has_parent_path()) return {};
  return bin.parent_path() / "share" / "corvala" / "examples" / kHelpLibrary;
}

bool AFileDropHandler::filesDropped(IDropEvent& evt) {
  window_.openDropped(evt.files(), evt.withModifier());
  return true;
}

bool AHelpHandler::keysHelpId(IEvent& evt) {
  evt.setResult(PANEL_KEYS);
  return true;
}

// The frame shows the raster the drawing thread draws on; the frame sizes it.
MyWindow::MyWindow(unsigned long windowId)
    : IFrameWindow(windowId, frameStyle, std::make_shared<RasterPresSpace>(0, 0)), ICommandHandler() {
  handleEventsFor(this);
  setupHelp();
  setupMbox();
  menuBar = std::make_unique<IMenuBar>(ID_MAINWINDOW, this);
  recent.fillMenu(*menuBar);
  pPlotWindow = std::make_unique<APlotWindow>(ID_PLOTWINDOW, this, IRectangle());
  setClient(pPlotWindow.get());
  setColumnStore(pPlotWindow.get());
  setAbscissaChooser([this] { chooseAbscissa(); });
  explorer = std::make_unique<APlotExplorer>(*this, *pPlotWindow);
  follower_ = std::make_unique<AFollower>(
      *pPlotWindow,
      [this] {
        ++redrawsAsked_;
        pPlotWindow->redrawWhenDone();  // a pass under way is seen before the next
      },
      [this](const char* title, const char* text) { stopFollowing(title, text); },
      [frame = handle()] { WinPostMsg(frame, WM_COMMAND, MPFROMLONG(IDM_STREAMNOTICE), nullptr); },
      [this] {
        ++redrawsAsked_;
        pPlotWindow->extendWhenDone();  // only rows added: the picture is extended where it can be
      });
  restoreLooks();
  restoreRolling();
  dropHandler = std::make_unique<AFileDropHandler>(*this);
  dropHandler->handleEventsFor(this);
  showFileName();
  setFocus();
  show();
  pPlotWindow->startDrawing(thread);
}

MyWindow::~MyWindow() {
  // A file still being read, or the data being saved, is given up, its
  // thread ended.
  progress_.reset();
  read_.reset();
  save_.reset();
  // A page still being printed is finished first; it draws on a copy of its own.
  printout.reset();
  follower_.reset();
  // The drawing thread draws into this frame: it ends before anything goes.
  if (pPlotWindow) pPlotWindow->stopDrawing();

  stopHandlingEventsFor(this);
  setColumnHelp(nullptr);
  setColumnStore(nullptr);
  setAbscissaChooser(nullptr);
  if (helpHandler) helpHandler->stopHandlingEventsFor(this);
  if (dropHandler) dropHandler->stopHandlingEventsFor(this);
  setClient(nullptr);
}

bool MyWindow::setupHelp() {
  help = std::make_unique<IHelpWindow>(ID_HELPTABLE, this);
  // The current folder first; a program started from the desktop menu finds
  // the copy installed beside it instead.
  std::error_code ec;
  std::filesystem::path installed = installedHelpLibrary(std::filesystem::read_symlink("/proc/self/exe", ec));
  // The library in the language of the texts (DORERE.de.HLP) where there is
  // one, here or installed; else the English one.
  std::string library = kHelpLibrary;
  if (const std::string& code = language::current(); !code.empty()) {
    const std::string translated = "DORERE." + code + ".HLP";
    const std::filesystem::path beside = installed.empty() ? installed : installed.parent_path() / translated;
    if (std::filesystem::exists(translated, ec) || (!beside.empty() && std::filesystem::exists(beside, ec))) {
      library = translated;
      installed = beside;
    }
  }
  if (!std::filesystem::exists(library, ec) && !installed.empty() && std::filesystem::exists(installed, ec))
    help->addLibrary(installed.string());
  else
    help->addLibraries(library);
  help->setTitle(STR_HELPTITLE);
  setColumnHelp(help.get());
  helpHandler = std::make_unique<AHelpHandler>();
  helpHandler->handleEventsFor(this);
  return true;
}

namespace {
// The separators the Open and Import dialogs offer, in the order shown.
struct SeparatorItem {
  datafile::Separator separator;
  const char* text;
};
constexpr SeparatorItem kSeparatorItems[] = {
    {datafile::Separator::automatic, "Automatic (comma for .csv, else tab)"},
    {datafile::Separator::tab, "Tab"},
    {datafile::Separator::comma, "Comma"},
    {datafile::Separator::semicolon, "Semicolon (decimal comma)"},
    {datafile::Separator::space, "Spaces and tabs"},
};

// The time formats offered beside them: the word --time-format takes, then
// what it means; a layout of one's own is typed in.
struct TimeFormatItem {
  timefield::Choice::Mode mode;
  const char* text;
};
constexpr TimeFormatItem kTimeFormatItems[] = {
    {timefield::Choice::automatic, "auto (as the file shows)"},
    {timefield::Choice::off, "none (numbers only)"},
    {timefield::Choice::dayFirst, "day-first (05.01.2024)"},
    {timefield::Choice::monthFirst, "month-first (01/05/2024)"},
    {timefield::Choice::unixSeconds, "unix (seconds since 1970)"},
    {timefield::Choice::unixMs, "unix-ms (milliseconds since 1970)"},
    {timefield::Choice::unixUs, "unix-us (microseconds since 1970)"},
    {timefield::Choice::unixNs, "unix-ns (nanoseconds since 1970)"},
};

IString timeFormatText(const timefield::Choice& choice) {
  for (const TimeFormatItem& item : kTimeFormatItems)
    if (item.mode == choice.mode && choice.mode != timefield::Choice::layout) return item.text;
  return choice.pattern;
}
}  // namespace

std::optional<timefield::Choice> timeFormatOf(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  timefield::Choice choice;
  if (text.empty()) return choice;
  for (const TimeFormatItem& item : kTimeFormatItems)
    if (text == item.text) return timefield::Choice{item.mode, {}};
  // A layout is taken whole; an offered one by its word alone ("unix").
  if (text.find('%') == std::string_view::npos) text = text.substr(0, text.find_first_of(" ("));
  if (!timefield::choiceFromWord(text, choice)) return std::nullopt;
  return choice;
}

bool MyWindow::openFile(IWindow* parent, IWindow* desktop, unsigned long t, IString& name,
                        datafile::Separator* separator, timefield::Choice* timeFormat) {
  IFileDialog::Settings settings;
  settings.setTitle(t);
  settings.setFileName(name);
  if (t == STR_SAVETITLE) settings.setSaveAsDialog();
  if (separator) {
    std::vector<IString> texts;
    std::size_t selected = 0;
    for (const SeparatorItem& item : kSeparatorItems) {
      if (item.separator == *separator) selected = texts.size();
      texts.emplace_back(item.text);
    }
    settings.setChoices("Separator:", texts, selected);
  }
  if (timeFormat) {
    std::vector<IString> texts;
    for (const TimeFormatItem& item : kTimeFormatItems) texts.emplace_back(item.text);
    settings.setTypedChoice("~Time format:", texts, timeFormatText(*timeFormat));
  }
  IFileDialog dlg(desktop, parent, settings, IFileDialog::defaultStyle);
  if (!dlg.pressedOK()) return false;
  if (timeFormat) {
    // A word that is no time format leaves the dialog as Cancel would, said why.
    const std::optional<timefield::Choice> chosen = timeFormatOf(dlg.typedChoice().str());
    if (!chosen) {
      const std::string text = language::shown(kTimeFormatUnknown, {dlg.typedChoice().str()});
      diagnostic(datafile::kDataTitle, text.c_str());
      return false;
    }
    *timeFormat = *chosen;
  }
  name = dlg.fileName();
  if (separator && dlg.choice() < std::size(kSeparatorItems)) *separator = kSeparatorItems[dlg.choice()].separator;
  return true;
}

void MyWindow::redraw() {
  ++redrawsAsked_;
  pPlotWindow->SetThreadMessage(TM_REDRAW);
  refreshFileInformation();
}

void MyWindow::showFileName() {
  const std::string& path = filename.str();
  const auto slash = path.find_last_of('/');
  const std::string base = AFollower::isStandardInput(filename) ? std::string(kStandardInput)
                           : slash == std::string::npos            ? path
                                                                   : path.substr(slash + 1);
  setTitle(base.empty() ? IString("Corvala") : IString("Corvala - " + base));
}

void MyWindow::quit() {
  // A read under way ends here; its thread goes with it.
  if (read_) {
    cancelRead();
    progress_.reset();
    read_.reset();
  }
  // So does a save: the old file stays as it was.
  progress_.reset();
  save_.reset();
  // The frame goes only after the drawing thread has let go of it.
  pPlotWindow->stopDrawing();
  WinPostMsg(handle(), WM_CLOSE, nullptr, nullptr);
}

void MyWindow::headings() {
  APlotSettings s = pPlotWindow->plotSettings();
  if (!headingsDialog(this, s)) return;
  pPlotWindow->setPlotSettings(s);
  redraw();
}

void MyWindow::axis() {
  // An axis still automatic offers the data's own range to start from.
  APlotSettings s = pPlotWindow->plotSettings();
  std::optional<AAxisRange> dataX, dataY;
  const auto data = [&](const AAxisRange& r, bool abscissa) {
    AAxisRange automatic = r;
    automatic.fixed = false;
    automatic.logarithmic = false;
    return shownRange(automatic, *pPlotWindow, abscissa, s.fit);
  };
  if (pPlotWindow->hasAbscissa()) dataX = data(s.x, true);
  if (pPlotWindow->hasOrdinate()) dataY = data(s.y, false);
  if (!axisDialog(this, s, dataX, dataY, abscissaKind(*pPlotWindow), ordinateKind(*pPlotWindow))) return;
  pPlotWindow->setPlotSettings(s);
  keepLooks(s);
  redraw();
}

void MyWindow::print() {
  // One page at a time: the job before must be done with its printer.
  if (printout && printout->isPrinting()) {
    diagnostic(kPrintTitle, kPrintBusy);
    return;
  }
  printout.reset();
  auto next = std::make_unique<APrintout>(this, *pPlotWindow);
  if (!next->chosen()) return;
  printout = std::move(next);
  printout->start([this](bool printed) {
    if (!printed) diagnostic(kPrintTitle, kPrintFailed);
  });
}

bool MyWindow::isPrinting() const { return printout && printout->isPrinting(); }

namespace {
bool standardInputIsAFile() {
  struct stat st {};
  return ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

bool MyWindow::openNamed(const IString& name, bool import, datafile::Separator separator,
                         const timefield::Choice& timeFormat) {
  // Standard input is always followed as it comes; a named pipe when asked to.
  const bool following = follower_->isOn() || (followLast_ && queued_.empty());
  if (AFollower::isStandardInput(name) || (following && AFollower::isPipe(name))) {
    if (AFollower::isStandardInput(name) && standardInputTaken_) {
      diagnostic(datafile::kDataTitle, kStandardInputOnce);
      return false;
    }
    if (import && pPlotWindow->NumBuf >= APlotStore::kMaxSets) {
      const datafile::ReadMessage m = datafile::messageFor(datafile::ReadOutcome::tooManySets);
      diagnostic(m.title, m.text);
      return false;
    }
    if (follower_->isOn() && import) stopFollowing(kFollowTitle, kFollowImported);
    if (queued_.empty()) followLast_ = false;
    if (AFollower::isStandardInput(name) && standardInputIsAFile() &&
        follower_->rolling().kind == ARollingChoice::Kind::everything)
      return readStandardInput(name, import, separator, timeFormat);
    const IString before = filename;
    const datafile::Separator separatorBefore = fileSeparator;
    const timefield::Choice timeFormatBefore = fileTimeFormat;
    filename = name;
    fileSeparator = separator;
    fileTimeFormat = timeFormat;
    fileAbscissa = abscissaOf(name);
    if (!import) pPlotWindow->initialize();
    const int sets = pPlotWindow->NumBuf;
    if (!followStream(true)) {
      filename = before;
      fileSeparator = separatorBefore;
      fileTimeFormat = timeFormatBefore;
      showFileName();
      redraw();
      return false;
    }
    showFileName();
    redraw();
    currentSet_ = pPlotWindow->NumBuf > sets ? pPlotWindow->NumBuf - 1 : -1;
    return true;
  }
  // A file that cannot be read at all costs nothing: the data, the current
  // name and the title stay as they were.
  datafile::InputFile file = openReadable(name.str());
  if (!file.isOpen()) return false;
  if (import && pPlotWindow->NumBuf >= APlotStore::kMaxSets) {
    // No room for another set: said, and the current file stays the one loaded.
    file.close();
    const datafile::ReadMessage m = datafile::messageFor(datafile::ReadOutcome::tooManySets);
    diagnostic(m.title, m.text);
    return false;
  }
  // Following goes on with a file that replaces the data; an imported set
  // would come after the followed one.
  if (follower_->isOn() && import) stopFollowing(kFollowTitle, kFollowImported);
  // The last file of the command line is followed from its first read.
  bool follow = follower_->isOn() || (followLast_ && queued_.empty());
  if (queued_.empty()) followLast_ = false;
  if (follow && !AFollower::canFollow(name, file)) {
    stopFollowing(kFollowTitle, kFollowCompressed);
    follow = false;
  }
  const int sets = becomeCurrent(name, separator, timeFormat, import);
  if (follow) {
    if (followFile(std::move(file), true)) remember();
    redraw();
  } else {
    read(std::move(file));
  }
  currentSet_ = pPlotWindow->NumBuf > sets ? pPlotWindow->NumBuf - 1 : -1;
  if (currentSet_ >= 0) setSources_[currentSet_] = {absolutePath(name.str()), separator, timeFormat};
  return true;
}

// name becomes the current file, read with separator and timeFormat, into a plot emptied
// first unless imported; gives the sets there were before it.
int MyWindow::becomeCurrent(const IString& name, datafile::Separator separator, const timefield::Choice& timeFormat,
                            bool import) {
  filename = name;
  fileSeparator = separator;
  fileTimeFormat = timeFormat;
  fileAbscissa = abscissaOf(name);
  showFileName();
  if (!import) pPlotWindow->initialize();
  return pPlotWindow->NumBuf;
}

// Standard input redirected from a file holds all its bytes already: it is
// read as that file would be (on every core, in the background when large),
// once, and its title then says the input is over.
bool MyWindow::readStandardInput(const IString& name, bool import, datafile::Separator separator,
                                 const timefield::Choice& timeFormat) {
  datafile::InputFile file(::dup(STDIN_FILENO));
  if (!file.isOpen()) {
    const datafile::ReadMessage m = datafile::messageFor(datafile::ReadOutcome::cannotOpen);
    diagnostic(m.title, m.text);
    return false;
  }
  if (follower_->isOn()) stopFollowing();
  standardInputTaken_ = true;
  const int sets = becomeCurrent(name, separator, timeFormat, import);
  read(std::move(file));
  currentSet_ = pPlotWindow->NumBuf > sets ? pPlotWindow->NumBuf - 1 : -1;
  return true;
}

bool MyWindow::followFile(datafile::InputFile file, bool newSet) {
  datafile::ReadOutcome outcome = datafile::ReadOutcome::poolFull;
  try {
    outcome = follower_->begin(std::move(file), filename, newSet);
  } catch (const std::bad_alloc&) {
    follower_->stop();
  }
  menuBar->checkItem(IDM_FOLLOW, follower_->isOn());
  if (follower_->isOn()) return true;
  const datafile::ReadMessage m = datafile::messageFor(outcome);
  if (m.text) diagnostic(m.title, m.text);
  return false;
}

bool MyWindow::followStream(bool newSet) {
  const datafile::ReadOutcome outcome = follower_->beginStream(filename, newSet);
  menuBar->checkItem(IDM_FOLLOW, follower_->isOn());
  if (follower_->isOn()) {
    if (AFollower::isStandardInput(filename)) standardInputTaken_ = true;
    return true;
  }
  const datafile::ReadMessage m = datafile::messageFor(outcome);
  if (m.text) diagnostic(m.title, m.text);
  return false;
}

void MyWindow::startFollowing() {
  if (follower_->isOn()) return;
  if (AFollower::isStandardInput(filename)) {
    diagnostic(kFollowTitle, kStandardInputOnce);
    return;
  }
  if (AFollower::isPipe(filename)) {
    const bool inPlace = currentSet_ >= 0 && currentSet_ == pPlotWindow->NumBuf - 1;
    if (!inPlace) pPlotWindow->initialize();
    followStream(!inPlace);
    currentSet_ = pPlotWindow->NumBuf - 1;
    showFileName();
    redraw();
    return;
  }
  datafile::InputFile file = openReadable(filename.str());
  if (!file.isOpen()) return;
  if (!AFollower::canFollow(filename, file)) {
    diagnostic(kFollowTitle, kFollowCompressed);
    return;
  }
  // The current file's own set, when it is the last, is read again in
  // place; otherwise the plot is emptied first, as Read does.
  const bool inPlace = currentSet_ >= 0 && currentSet_ == pPlotWindow->NumBuf - 1;
  if (!inPlace) pPlotWindow->initialize();
  if (followFile(std::move(file), !inPlace)) remember();
  currentSet_ = pPlotWindow->NumBuf - 1;
  if (currentSet_ >= 0) setSources_[currentSet_] = {absolutePath(filename.str()), fileSeparator, fileTimeFormat};
  redraw();
}

void MyWindow::stopFollowing(const char* title, const char* text) {
  follower_->stop();
  menuBar->uncheckItem(IDM_FOLLOW);
  // The data read stays, and the title says the input is over.
  if (follower_->inputEnded()) {
    showFileName();
    setTitle(IString(IFrameWindow::title().str() + kInputEnded));
  }
  if (text) diagnostic(title, text);
}

void MyWindow::read(datafile::InputFile file) {
  struct stat st {};
  // What an archive holds its size does not tell (a small one may hold a
  // gigabyte): every compressed file is read in the background.
  const bool large = (::fstat(file.fd(), &st) == 0 && st.st_size > kBackgroundReadBytes) ||
                     datafile::startsAsGzip(file.fd());
  if (!large || !pPlotWindow->newBuffer()) {
    // Too many data sets is said as any read says it.
    bool read = false;
    try {
      read = Reader(std::move(file));
    } catch (const std::bad_alloc&) {
      // No memory for the reading itself: the rows stored so far stay, as for a full pool.
      pPlotWindow->endSet();
      read = report(datafile::ReadOutcome::poolFull);
    }
    if (read) remember();
    if (AFollower::isStandardInput(filename)) {
      // Named as a stream's set is.
      if (read) pPlotWindow->setSetFile(pPlotWindow->NumBuf - 1, kStandardInput);
      setTitle(IString(title().str() + kInputEnded));
    }
    redraw();
    return;
  }
  const std::string& path = filename.str();
  const std::string base =
      AFollower::isStandardInput(filename) ? std::string(kStandardInput) : path.substr(path.find_last_of('/') + 1);
  pPlotWindow->setSetFile(pPlotWindow->NumBuf - 1, base);  // as Reader names its sets
  readCancelled_ = false;
  lastPartialRedraw_ = std::chrono::steady_clock::now();
  const HWND frame = handle();
  datafile::Detection detection;
  const datafile::Format format =
      datafile::detectedFormat(file.fd(), filename.str(), fileSeparator, fileTimeFormat, &detection);
  datafile::noteHowRead(*pPlotWindow, pPlotWindow->NumBuf - 1, detection, format.shape);
  read_ = std::make_unique<ABackgroundRead>(
      *pPlotWindow, std::move(file), [frame] { WinPostMsg(frame, WM_COMMAND, MPFROMLONG(IDM_READSLICE), nullptr); },
      format, std::move(detection));
  progress_ = std::make_unique<IProgressDialog>(
      this, datafile::kDataTitle, "Reading " + base, [this] { return readProgress(); }, [this] { cancelRead(); });
}

// Asked by the progress window: how far the file has been read. The rows
// stored so far are drawn twice a second meanwhile.
double MyWindow::readProgress() {
  if (!read_) return -1.0;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPartialRedraw_ >= std::chrono::milliseconds(500)) {
    lastPartialRedraw_ = now;
    pPlotWindow->redrawWhenDone();
  }
  if (read_->size() == 0) return -1.0;
  return static_cast<double>(read_->bytesRead()) / static_cast<double>(read_->size());
}

// The reading thread has said the read is over: the rows are all stored.
void MyWindow::readSlice() {
  if (!read_) return;
  if (const std::optional<datafile::ReadOutcome> outcome = read_->finish()) endRead(*outcome);
}

void MyWindow::endRead(datafile::ReadOutcome outcome) {
  progress_.reset();
  read_.reset();
  if (readCancelled_) {
    // The rows read so far are the file, as if it had ended there.
    setTitle(IString(title().str() + kReadCancelled));
    remember();
  } else if (report(outcome)) {
    remember();
  }
  if (!readCancelled_ && AFollower::isStandardInput(filename)) setTitle(IString(title().str() + kInputEnded));
  redraw();
  openQueued();
}

void MyWindow::cancelRead() {
  if (!read_) return;
  readCancelled_ = true;
  queued_.clear();
  if (progress_) progress_->hide();
  // The rows already parsed are stored, then the reading thread says it has ended.
  read_->cancel();
}

bool MyWindow::refusedWhileBusy() {
  if (read_) {
    diagnostic(datafile::kDataTitle, kStillReading);
    return true;
  }
  if (save_) {
    diagnostic(datafile::kSaveTitle, kStillSaving);
    return true;
  }
  return false;
}

void MyWindow::showColumns(const std::vector<int>& columns) {
  for (unsigned long i = 1; i <= kColumnBoxes; ++i) {
    ButtonState[i - 1] = 0;
    pPlotWindow->uncheckCol(i);
  }
  for (const int c : columns) {
    if (c < 1 || static_cast<unsigned long>(c) > kColumnBoxes) continue;
    ButtonState[c - 1] = 1;
    pPlotWindow->checkCol(static_cast<unsigned long>(c));
  }
  redraw();
}

// A recent file, chosen as Open would, or with Ctrl or Shift held as Import.
void MyWindow::openRecent(std::size_t index) {
  if (index >= recent.files().size()) return;
  const bool import = (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) != 0 ||
                      (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) != 0;
  openNamed(IString(recent.files()[index]), import, separatorChoice_, timeFormatChoice_);
}

// The current file has been read: it goes first in Files > Recent.
void MyWindow::remember() {
  if (AFollower::isStandardInput(filename)) return;  // not a name to open again
  recent.add(filename);
  recent.fillMenu(*menuBar);
}

void MyWindow::openDropped(const std::vector<IString>& files, bool import) {
  if (refusedWhileBusy()) return;
  queued_.assign(files.begin(), files.end());
  replaceNext_ = !import;
  openQueued();
}

// The first file that can be read replaces the data; the rest are added,
// one after the other.
void MyWindow::openQueued() {
  while (!queued_.empty() && !read_) {
    const IString name = queued_.front();
    queued_.pop_front();
    if (openNamed(name, !replaceNext_, separatorChoice_, timeFormatChoice_)) replaceNext_ = false;
  }
  // None of the files named to be followed could be opened.
  if (followLast_ && queued_.empty() && !read_) {
    followLast_ = false;
    startFollowing();
  }
}

void MyWindow::instructions() {
  help->show(IHelpWindow::general);
  menuBar->checkItem(IDM_INSTRUCTIONS, true);
}

void MyWindow::columns() {
  unsigned short* buttons = nullptr;
  pendingAbscissa_.reset();
  if (!Dialog(handle(), DLG_COLUMNS, &buttons)) return;
  // The boxes shown are taken over; columns past them keep their flags.
  const unsigned long shown = columnBoxes(pPlotWindow.get());
  for (unsigned long i = 1; i <= shown; ++i) {
    if (buttons[i - 1] != 0)
      pPlotWindow->checkCol(i);
    else
      pPlotWindow->uncheckCol(i);
  }
  const std::optional<int> chosen = std::exchange(pendingAbscissa_, std::nullopt);
  if (chosen && *chosen != abscissaOf(filename)) {
    rereadWithAbscissa(*chosen);
    return;
  }
  redraw();
}

int MyWindow::abscissaOf(const IString& name) const {
  const auto it = abscissae_.find(absolutePath(name.str()));
  return it == abscissae_.end() ? abscissaChoice_ : it->second;
}

// The column dialog's Abscissa button: taken when the dialog ends with OK.
void MyWindow::chooseAbscissa() {
  int abscissa = pendingAbscissa_.value_or(abscissaOf(filename));
  if (abscissaDialog(this, fileColumns(filename.str()), abscissa)) pendingAbscissa_ = abscissa;
}

// The current file's set read again with the abscissa chosen, kept for the
// file while the program runs: in place when it is the last set, else the
// plot is read anew from it, as Read does.
void MyWindow::rereadWithAbscissa(int abscissa) {
  abscissae_[absolutePath(filename.str())] = abscissa;
  if (AFollower::isStandardInput(filename)) {
    diagnostic(datafile::kDataTitle, kStandardInputOnce);
    return;
  }
  const bool inPlace = currentSet_ > 0 && currentSet_ == pPlotWindow->NumBuf - 1 && !follower_->isOn();
  if (inPlace) pPlotWindow->dropLastSet();
  openNamed(filename, inPlace, fileSeparator, fileTimeFormat);
}

void MyWindow::openChosen(bool import) {
  // Nothing is thrown away until a file has been chosen and opened.
  IString chosen = filename;
  // The separator and time format taken are offered first again for the rest of the run.
  if (openFile(this, IWindow::desktopWindow(), import ? STR_IMPORTTITLE : STR_OPENTITLE, chosen, &separatorChoice_,
               &timeFormatChoice_))
    openNamed(chosen, import, separatorChoice_, timeFormatChoice_);
}

void MyWindow::saveAs() {
  // The saved file becomes the current one only once it is there.
  IString chosen = filename;
  if (AFollower::isStandardInput(chosen)) chosen = IString();
  if (!openFile(this, IWindow::desktopWindow(), STR_SAVETITLE, chosen)) return;
  // A followed stream cannot pause: it is saved at once, as it has come so far.
  if (pPlotWindow->usedCells() <= backgroundSaveValues || follower_->isStream()) {
    if (Saver(chosen.str())) savedAs(chosen);
    return;
  }
  // Many values: saved on a thread of its own. Nothing may change the store
  // meanwhile, so following pauses (and goes on should the save not end well).
  followAfterSave_ = follower_->isOn();
  if (followAfterSave_) stopFollowing();
  const std::string& path = chosen.str();
  const HWND frame = handle();
  save_ = std::make_unique<ABackgroundSave>(*pPlotWindow, path, [frame] {
    WinPostMsg(frame, WM_COMMAND, MPFROMLONG(IDM_SAVEDONE), nullptr);
  });
  progress_ = std::make_unique<IProgressDialog>(
      this, datafile::kSaveTitle, "Saving " + path.substr(path.find_last_of('/') + 1),
      [this] { return save_ ? save_->progress() : -1.0; }, [this] { cancelSave(); });
}

// The saved file is the current one now, and no set was read from it.
void MyWindow::savedAs(const IString& name) {
  // A stream goes on coming in: what was saved is a copy of it so far.
  if (follower_->isStream()) return;
  stopFollowing();
  currentSet_ = -1;
  filename = name;
  fileSeparator = datafile::Separator::tab;  // what Save writes, whatever the name
  // Save writes times as ISO text, which is found again unless times are read as numbers.
  if (fileTimeFormat.mode != timefield::Choice::off) fileTimeFormat = {};
  showFileName();
}

void MyWindow::endSave() {
  if (!save_ || !save_->outcome()) return;
  const ABackgroundSave::Outcome outcome = *save_->outcome();
  const IString name(save_->name());
  progress_.reset();
  save_.reset();
  if (outcome == ABackgroundSave::Outcome::saved) {
    savedAs(name);
    return;
  }
  if (const char* text = ABackgroundSave::messageFor(outcome)) diagnostic(datafile::kSaveTitle, text);
  if (followAfterSave_) startFollowing();
}

void MyWindow::cancelSave() {
  if (!save_) return;
  if (progress_) progress_->hide();
  save_->cancel();  // its end is posted as any end
}

void MyWindow::empty() {
  stopFollowing();
  currentSet_ = -1;
  pPlotWindow->initialize();
  redraw();
}

void MyWindow::setRolling(const ARollingChoice& choice) { follower_->setRolling(choice); }

namespace {
constexpr const char* kRollingKey = "follow/rolling";
}  // namespace

void MyWindow::restoreRolling() {
  if (const auto word = IProfile::text(kRollingKey))
    if (const auto choice = rollingFromWord(*word)) follower_->setRolling(*choice);
}

void MyWindow::chooseRolling() {
  ARollingChoice choice = follower_->rolling();
  if (!rollingDialog(this, choice)) return;
  follower_->setRolling(choice);
  IProfile::setText(kRollingKey, rollingWord(choice));
}

void MyWindow::togglePause() {
  follower_->setPaused(!follower_->isPaused());
  menuBar->checkItem(IDM_PAUSE, follower_->isPaused());
}

void MyWindow::toggleFollowing() {
  if (follower_->isOn())
    stopFollowing();
  else
    startFollowing();
}

void MyWindow::forgetRecent() {
  recent.clear();
  recent.fillMenu(*menuBar);
}

bool MyWindow::command(ICommandEvent& cmdevt) {
  // No command may end the program: one that finds no memory is said and changes no more.
  try {
    return runCommand(cmdevt.commandId());
  } catch (const std::bad_alloc&) {
    diagnostic(kProductTitle, kNoMemory);
    redraw();
    return true;
  }
}

bool MyWindow::runCommand(unsigned long id) {
  const bool recentFile = id >= IDM_RECENTFILE && id < IDM_RECENTFILE + IDM_RECENTFILES;
  switch (id) {
    case IDM_READ:
    case IDM_OPEN:
    case IDM_IMPORT:
    case IDM_SAVEAS:
    case IDM_NEW:
    case IDM_PRINT:
    case IDM_FOLLOW:
      if (refusedWhileBusy()) return true;
      break;
    default:
      if (recentFile && refusedWhileBusy()) return true;
  }
  switch (id) {
    case IDM_READSLICE: readSlice(); break;
    case IDM_SAVEDONE: endSave(); break;
    case IDM_QUIT: quit(); break;
    case IDM_UNUSED: break;
    case IDM_INSTRUCTIONS: instructions(); break;
    case IDM_PRODUCTINFO: diagnostic(kProductTitle, kProductText); break;
    case IDM_READ:
      if (AFollower::isStandardInput(filename))
        diagnostic(datafile::kDataTitle, kStandardInputOnce);
      else
        openNamed(filename, false, fileSeparator, fileTimeFormat);
      break;
    case IDM_STREAMNOTICE: follower_->streamNotice(); break;
    case IDM_COLUMNS: columns(); break;
    case IDM_OPEN: openChosen(false); break;
    case IDM_IMPORT: openChosen(true); break;
    case IDM_SAVEAS: saveAs(); break;
    case IDM_NEW: empty(); break;
    case IDM_HEADINGS: headings(); break;
    case IDM_AXIS: axis(); break;
    case IDM_PRINT: print(); break;
    case IDM_EXPORTPICTURE: exportPicture(); break;
    case IDM_COPYPICTURE: copyPicture(); break;
    case IDM_LEGEND: toggleLegend(); break;
    case IDM_LIGHTTHEME: toggleLightTheme(); break;
    case IDM_COPYCOMMAND: copyCommand(); break;
    case IDM_FILEINFO: showFileInformation(); break;
    case IDM_FOLLOW: toggleFollowing(); break;
    case IDM_PAUSE: togglePause(); break;
    case IDM_ROLLING: chooseRolling(); break;
    case IDM_RECENTCLEAR: forgetRecent(); break;
    default:
      if (id >= IDM_STYLEFIRST && id < IDM_STYLEFIRST + IDM_STYLES) {
        chooseStyle(kStyleChoices[id - IDM_STYLEFIRST].style);
        break;
      }
      if (!recentFile) return false;
      openRecent(id - IDM_RECENTFILE);
  }
  return true;
}
