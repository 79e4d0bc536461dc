// corvala-plot: draws data files into a PNG, SVG or PDF picture the way the
// window does, for scripts and machines without a display. Same reader, same
// store, same renderer and colours as the window; no retrace pauses.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "german.h"
#include "options.h"
#include "output.h"
#include "platform/language.h"
#include "platform/msgbox.h"
#include "plot/datafiles.h"
#include "plot/picture.h"
#include "plot/plotrender.h"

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

// Standard input, read whole before anything is stored: its size sizes the pool.
struct StandardInput {
  std::string text;
  bool failed = false;
};

StandardInput readStandardInput() {
  StandardInput in;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n > 0) {
      in.text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      return in;
    } else if (errno != EINTR) {
      in.failed = true;
      return in;
    }
  }
}

constexpr const char* kStandardInput = "-";

std::string shownName(const std::string& file) { return file == kStandardInput ? "standard input" : file; }

// What a gzip archive holds uncompressed, as its last four bytes say (modulo
// 4 GiB); 0 when that cannot be read.
std::int64_t uncompressedSize(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  unsigned char tail[4] = {};
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 4 && ::pread(fd, tail, 4, st.st_size - 4) == 4;
  ::close(fd);
  return ok ? std::int64_t{tail[0]} | std::int64_t{tail[1]} << 8 | std::int64_t{tail[2]} << 16 |
                  std::int64_t{tail[3]} << 24
            : 0;
}

// A value takes at least two bytes of text ("1\n"): half a file's size, and a
// little for a last line with no line end, always holds what it stores.
std::int64_t poolFor(const std::vector<std::string>& files, const std::optional<StandardInput>& in) {
  std::int64_t values = 0;
  for (const std::string& f : files) {
    std::int64_t bytes = 0;
    struct stat st {};
    if (f == kStandardInput) {
      bytes = in ? static_cast<std::int64_t>(in->text.size()) : 0;
    } else if (::stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      bytes = st.st_size;
      if (datafile::isCompressed(f)) bytes = std::max(bytes, uncompressedSize(f));
    }
    values += bytes / 2 + 1024;
  }
  return std::clamp<std::int64_t>(values, APlotStore::kPool, APlotStore::maxPoolSize());
}

datafile::ReadOutcome readStandardInput(APlotStore& store, const StandardInput& in, datafile::Separator separator) {
  if (!store.newBuffer()) return datafile::ReadOutcome::tooManySets;
  store.setSetFile(store.NumBuf - 1, "standard input");  // the legend's name for it
  std::size_t at = 0;
  const datafile::ReadTuning tuning = datafile::tuningFor(store, static_cast<std::int64_t>(in.text.size()), false);
  datafile::LineReader lines(
      [&](char* buf, std::size_t size) -> long {
        if (in.failed && at == in.text.size()) return -1;
        const std::size_t n = std::min(size, in.text.size() - at);
        std::memcpy(buf, in.text.data() + at, n);
        at += n;
        return static_cast<long>(n);
      },
      tuning.chunk);
  // Standard input has no name: tab unless another separator is asked for.
  const datafile::Separator sep = separator == datafile::Separator::automatic ? datafile::Separator::tab : separator;
  lines.cutFieldsOf(sep);
  return datafile::readRows(store, lines, sep, tuning.threads);
}

bool readFiles(PlotJob& job, const std::vector<std::string>& files, const std::optional<StandardInput>& in,
               datafile::Separator separator) {
  bool rows = false;
  fileSeparator = separator;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The first file replaces everything, as Open does; the others are added, as Import does.
    if (i == 0) job.renderer.initialize();
    filename = files[i];
    const bool standardInput = files[i] == kStandardInput && in;
    const datafile::ReadOutcome outcome = standardInput ? readStandardInput(job.renderer, *in, separator) : job.readFile();
    std::string text = shownName(files[i]) + ": " +
                       (outcome == datafile::ReadOutcome::done ? "" : datafile::messageFor(outcome).text);
    switch (outcome) {
      case datafile::ReadOutcome::done:
        rows = true;
        continue;
      case datafile::ReadOutcome::noRows:
        continue;  // said below, unless another file has rows
      case datafile::ReadOutcome::poolFull:
        text += " (the pool holds " + std::to_string(job.renderer.poolSize()) +
                " values in all files; see --pool-size)";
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
  return true;
}

}  // namespace

int main(int argc, char** argv) {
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
  if (o.version) {
    const std::string pool = std::to_string(static_cast<long long>(APlotStore::kPool));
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

  // Standard input is read once, before the pool is made; every "-" reads that text.
  std::optional<StandardInput> in;
  if (std::find(o.files.begin(), o.files.end(), kStandardInput) != o.files.end()) in = readStandardInput();
  APlotStore::setDefaultPoolSize(o.poolSize > 0 ? o.poolSize : poolFor(o.files, in));

  PlotJob job;
  for (int c = 0; c < APlotStore::kFlags; ++c) job.renderer.uncheckCol(static_cast<unsigned long>(c));
  for (int c : o.columns) job.renderer.checkCol(static_cast<unsigned long>(c));

  job.renderer.setPlotSettings(o.settings);

  if (!readFiles(job, o.files, in, o.separator)) return 1;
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
