// corvala-plot: draws data files into a PNG, SVG or PDF picture the way the
// window does, for scripts and machines without a display. Same reader, same
// store, same renderer and colours as the window; no retrace pauses.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "german.h"
#include "options.h"
#include "output.h"
#include "platform/language.h"
#include "platform/msgbox.h"
#include "plot/axiskind.h"
#include "plot/datafiles.h"
#include "plot/detect.h"
#include "plot/picture.h"
#include "plot/plotrender.h"
#include "plot/readnote.h"

#ifndef CORVALA_VERSION
#define CORVALA_VERSION "unknown"
#endif

namespace {

// The data-file side of the main window, with the renderer as its store.
class PlotJob : public ADataFiles {
 public:
  PlotJob() { setupMbox(); }
  APlotRenderer renderer;

 protected:
  APlotStore* dataStore() override { return &renderer; }
};

// The message stays one line whatever the names in it hold: control
// characters (and the backslash that marks them) are written as escapes.
std::string oneLine(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

void fail(const std::string& text) {
  std::fprintf(stderr, "corvala-plot: %s\n", oneLine(language::shown(text)).c_str());
}

constexpr const char* kStandardInput = "-";

std::string shownName(const std::string& file) { return file == kStandardInput ? "standard input" : file; }

// Standard input is read through the reader as it comes, so it takes no more
// memory than the rows stored; it is read once (a second "-" finds its end).
// Standard input's first bytes, read before the rest to tell how it is
// separated, and then handed to the reader ahead of what follows.
long readInput(char* buf, std::size_t want) {
  for (;;) {
    const ssize_t n = ::read(0, buf, want);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

datafile::ReadOutcome readStandardInput(APlotStore& store, datafile::Separator separator, datafile::Detection& d) {
  if (!store.newBuffer()) return datafile::ReadOutcome::tooManySets;
  store.setSetFile(store.NumBuf - 1, "standard input");  // the legend's name for it
  // A pipe tells no size: it may be as large as any file, and is parsed by the team as a large file is.
  struct stat st {};
  const std::int64_t size = ::fstat(0, &st) == 0 && S_ISREG(st.st_mode) ? std::int64_t{st.st_size} : INT64_MAX;
  const datafile::ReadTuning tuning = datafile::tuningFor(store, size, false);
  std::string head(datafile::kDetectBytes, '\0');
  std::size_t have = 0;
  bool ended = false, failed = false;
  while (have < head.size() && !ended && !failed) {
    const long n = readInput(head.data() + have, head.size() - have);
    ended = n == 0;
    failed = n < 0;
    if (n > 0) have += static_cast<std::size_t>(n);
  }
  head.resize(have);
  // It has no name: the separator its first lines show, unless one is asked for.
  d = datafile::detect(head, ended, "", separator, fileTimeFormat);
  std::size_t at = std::min(d.dataFrom, head.size());  // numbers above the names passed over
  datafile::LineReader lines(
      [&](char* buf, std::size_t want) -> long {
        if (at < head.size()) {
          const std::size_t n = std::min(want, head.size() - at);
          std::memcpy(buf, head.data() + at, n);
          at += n;
          return static_cast<long>(n);
        }
        // Whole chunks, however little a pipe gives at a time: the team shares each.
        std::size_t got = 0;
        while (got < want && !failed && !ended) {
          const long n = readInput(buf + got, want - got);
          failed = n < 0;
          ended = n == 0;
          if (n > 0) got += static_cast<std::size_t>(n);
        }
        return got > 0 ? static_cast<long>(got) : failed ? -1 : 0;
      },
      tuning.chunk);
  if (at > 0) lines.startMidFile();
  lines.cutFieldsOf(d.separator);
  datafile::FieldRules rules(d.separator, datafile::timesByValue(d));
  rules.shape = datafile::rowShapeOf(d, fileAbscissa);
  const datafile::ReadOutcome outcome = datafile::readRows(store, lines, rules, tuning.threads);
  datafile::giveUnits(store, store.NumBuf - 1, d, rules.shape);
  datafile::noteHowRead(store, store.NumBuf - 1, d, rules.shape);
  return outcome;
}

// How the last set was read, for --verbose: the words File information uses.
void tellHowRead(const APlotStore& store, const std::string& file) {
  std::fprintf(stderr, "corvala-plot: %s: %s\n", oneLine(shownName(file)).c_str(),
               datafile::readSummary(store, store.NumBuf - 1).c_str());
}

datafile::ReadOutcome readNamedFile(PlotJob& job, const std::string& file, datafile::Separator separator,
                                    datafile::Detection& d) {
  datafile::InputFile input = datafile::openInput(file);
  if (!input.isOpen()) return datafile::ReadOutcome::cannotOpen;
  const datafile::Format format = datafile::detectedFormat(input.fd(), file, separator, fileTimeFormat, &d);
  const datafile::ReadOutcome outcome = job.readFile(std::move(input), format);
  if (outcome != datafile::ReadOutcome::tooManySets) {
    datafile::giveUnits(job.renderer, job.renderer.NumBuf - 1, d, format.shape);
    datafile::noteHowRead(job.renderer, job.renderer.NumBuf - 1, d, format.shape);
  }
  return outcome;
}

bool readFiles(PlotJob& job, const std::vector<std::string>& files, datafile::Separator separator, bool verbose) {
  bool rows = false;
  fileSeparator = separator;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The first file replaces everything, as Open does; the others are added, as Import does.
    if (i == 0) job.renderer.initialize();
    filename = files[i];
    datafile::ReadOutcome outcome = datafile::ReadOutcome::poolFull;
    bool noMemory = false;
    datafile::Detection d;
    try {
      outcome = files[i] == kStandardInput ? readStandardInput(job.renderer, separator, d)
                                           : readNamedFile(job, files[i], separator, d);
    } catch (const std::bad_alloc&) {
      noMemory = true;  // no memory for reading on: said as a full pool
    }
    if (verbose && outcome != datafile::ReadOutcome::cannotOpen && outcome != datafile::ReadOutcome::tooManySets)
      tellHowRead(job.renderer, files[i]);
    std::string text = shownName(files[i]) + ": " +
                       (outcome == datafile::ReadOutcome::done ? "" : datafile::messageFor(outcome).text);
    switch (outcome) {
      case datafile::ReadOutcome::done:
        rows = true;
        continue;
      case datafile::ReadOutcome::noRows:
        continue;  // said below, unless another file has rows
      case datafile::ReadOutcome::poolFull:
        if (noMemory || job.renderer.poolRanShort())
          text += " (the memory ran out after " + std::to_string(job.renderer.usedCells()) + " values)";
        else
          text += " (the pool holds " + std::to_string(job.renderer.poolSize()) + " values in all files; see --pool-size)";
        break;
      case datafile::ReadOutcome::tooManySets:
        text += " (at most " + std::to_string(APlotStore::kMaxSets) + " files)";
        break;
      case datafile::ReadOutcome::readError:
      case datafile::ReadOutcome::cannotOpen:
        break;
    }
    fail(text);
    return false;
  }
  if (!rows) {
    fail(files.size() == 1 ? shownName(files[0]) + ": " + datafile::messageFor(datafile::ReadOutcome::noRows).text
                           : "none of the files holds rows of numbers");
    return false;
  }
  if (!datafile::anythingToDraw(job.renderer)) {
    fail((files.size() == 1 ? shownName(files[0]) + ": " : std::string()) + datafile::kNothingToDraw);
    return false;
  }
  return true;
}

int run(int argc, char** argv) {
  useLocaleLanguage();
  PlotOptions o;
  const std::string err = parseOptions(std::vector<std::string>(argv + 1, argv + argc), o);
  if (!err.empty()) {
    fail(err);
    return 2;
  }
  if (o.help) {
    std::fputs(language::shown(usageText()).c_str(), stdout);
    return 0;
  }
  // The pool grows as values arrive, up to --pool-size or as much as the machine has room for.
  APlotStore::setDefaultPoolSize(o.poolSize > 0 ? o.poolSize : APlotStore::machinePoolSize());
  if (o.version) {
    const std::string pool = std::to_string(static_cast<long long>(APlotStore::defaultPoolSize()));
    std::printf("%s\n", language::shown("corvala-plot %1 (pool of %2 values)", {CORVALA_VERSION, pool}).c_str());
    return 0;
  }

  // Made first, so a picture that cannot be written is found before any reading.
  PendingOutput out(o.output);
  if (!out.ok()) {
    fail(out.error());
    return 1;
  }

  // Nothing here shows a message box; what goes wrong is said on standard error.
  IMessageBox::setBackend([](IWindow*, const std::string&, const std::string&, IMessageBox::Severity) {
    return IMessageBox::ok;
  });

  PlotJob job;
  for (int c = 0; c < APlotStore::kFlags; ++c) job.renderer.uncheckCol(static_cast<unsigned long>(c));
  for (int c : o.columns) job.renderer.checkCol(static_cast<unsigned long>(c));

  job.renderer.setPlotSettings(o.settings);

  fileTimeFormat = o.timeFormat;
  fileAbscissa = o.abscissa;
  if (!readFiles(job, o.files, o.separator, o.verbose)) return 1;
  // Only the files tell which axes hold times: ranges typed as times and
  // logarithmic scales are checked against them now.
  APlotSettings settings = job.renderer.plotSettings();
  std::string refused = takeTimeRange(o.xTimes, "horizontal", abscissaKind(job.renderer), settings.x);
  if (refused.empty()) refused = takeTimeRange(o.yTimes, "vertical", ordinateKind(job.renderer), settings.y);
  if (!refused.empty()) {
    fail(refused);
    return 2;
  }
  job.renderer.setPlotSettings(settings);
  if (const std::error_code why = writePicture(job.renderer, o.format, o.width, o.height, out.path())) {
    fail("cannot write '" + o.output + "': " + why.message());
    return 1;
  }
  if (!out.commit()) {
    fail(out.error());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing thrown may end the program unsaid; the hidden picture goes as run() unwinds.
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    fail("out of memory");
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return 1;
}
