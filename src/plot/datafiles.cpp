// The data-file face of the main window (ADataFiles): opening a file, reading
// it into a new set and telling the user what became of it. The reader's
// jobs are in read/, the writer in datawriter.cpp.
#include "plot/datafiles.h"
#include "plot/detect.h"
#include "plot/readnote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

IString filename = "DORERE.DAT";
datafile::Separator fileSeparator = datafile::Separator::automatic;
int fileAbscissa = datafile::RowShape::kFirst;
timefield::Choice fileTimeFormat;

using namespace datafile;

ADataFiles::~ADataFiles() { delete mbox; }

bool ADataFiles::setupMbox() {
  delete mbox;
  mbox = new IMessageBox(messageOwner());
  return true;
}

void ADataFiles::diagnostic(const char* title, const char* text) {
  if (!mbox) setupMbox();
  mbox->setTitle(title).show(text, IMessageBox::information, 0);
}

namespace datafile {

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

InputFile openInput(const std::string& name) {
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  InputFile file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (file.isOpen() && ::fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode)) return file;
  file.close();
  return file;
}

}  // namespace datafile

InputFile ADataFiles::openReadable(const std::string& name) {
  InputFile file = openInput(name);
  if (!file.isOpen()) {
    const ReadMessage m = messageFor(ReadOutcome::cannotOpen);
    diagnostic(m.title, m.text);
  }
  return file;
}

ReadOutcome ADataFiles::readFile() {
  InputFile file = openInput(filename.str());
  if (!file.isOpen()) return ReadOutcome::cannotOpen;
  return readFile(std::move(file));
}

ReadOutcome ADataFiles::readFile(InputFile file) {
  if (!file.isOpen()) return ReadOutcome::cannotOpen;
  Detection d;
  const Format format = detectedFormat(file.fd(), filename.str(), fileSeparator, fileTimeFormat, &d);
  const ReadOutcome outcome = readFile(std::move(file), format);
  if (APlotStore* store = dataStore(); store && outcome != ReadOutcome::tooManySets) {
    giveUnits(*store, store->NumBuf - 1, d, format.shape);
    noteHowRead(*store, store->NumBuf - 1, d, format.shape);
  }
  return outcome;
}

ReadOutcome ADataFiles::readFile(InputFile file, Format format) {
  APlotStore* store = dataStore();
  if (!store || !file.isOpen()) return ReadOutcome::cannotOpen;
  if (!store->newBuffer()) return ReadOutcome::tooManySets;
  // The legend and the column dialog tell sets apart by their files' names.
  const std::string& name = filename.str();
  store->setSetFile(store->NumBuf - 1, name.substr(name.find_last_of('/') + 1));
  return readRows(*store, file.fd(), format);
}

bool ADataFiles::Reader() {
  if (!dataStore()) return false;
  InputFile file = openReadable(filename.str());
  return file.isOpen() && Reader(std::move(file));
}

bool ADataFiles::Reader(InputFile file) {
  // The file is closed before any message is shown.
  return report(readFile(std::move(file)));
}

bool ADataFiles::report(ReadOutcome outcome) {
  if (outcome == ReadOutcome::done) {
    // Rows, and still nothing on the plot: said once, as a file with no rows is.
    if (const APlotStore* store = dataStore(); store && !anythingToDraw(*store)) diagnostic(kReadTitle, kNothingToDraw);
    return true;
  }
  const ReadMessage m = messageFor(outcome);
  diagnostic(m.title, m.text);
  // A file with no rows still has its set, and the plot is drawn as usual.
  return outcome == ReadOutcome::noRows;
}
