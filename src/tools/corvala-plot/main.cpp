// corvala-plot: draws data files into a PNG, SVG or PDF picture the way the
// window does, for scripts and machines without a display. Same reader, same
// store, same renderer and colours as the window; no retrace pauses.
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "plot/datafiles.h"
#include "options.h"
#include "output.h"
#include "surfaces/columnmerge.h"
#include "platform/msgbox.h"
#include "surfaces/pdf.h"
#include "surfaces/png.h"
#include "surfaces/raster.h"
#include "surfaces/svg.h"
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

void fail(const std::string& text) { std::fprintf(stderr, "corvala-plot: %s\n", oneLine(text).c_str()); }

bool readFiles(PlotJob& job, const std::vector<std::string>& files, datafile::Separator separator) {
  bool rows = false;
  fileSeparator = separator;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The first file replaces everything, as Open does; the others are added, as Import does.
    if (i == 0) job.renderer.initialize();
    filename = files[i];
    const datafile::ReadOutcome outcome = job.readFile();
    std::string text = files[i] + ": " + (outcome == datafile::ReadOutcome::done ? "" : datafile::messageFor(outcome).text);
    switch (outcome) {
      case datafile::ReadOutcome::done:
        rows = true;
        continue;
      case datafile::ReadOutcome::noRows:
        continue;  // said below, unless another file has rows
      case datafile::ReadOutcome::poolFull:
        text += " (this build holds " + std::to_string(APlotStore::kPool) + " values in all files)";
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
    fail(files.size() == 1 ? files[0] + ": " + datafile::kNoRows : "none of the files holds rows of numbers");
    return false;
  }
  return true;
}

// One pass into the surface. A dense series reaches it as a few lines per
// pixel column: the same picture, much less work (and much smaller files).
void drawInto(APlotRenderer& renderer, PresSpace& ps) {
  ColumnMergePresSpace merge(ps);
  renderer.drawPass(&merge);
  merge.flush();
}

// Draws the pass and writes it into path; why that failed, or no error.
std::error_code draw(APlotRenderer& renderer, const PlotOptions& o, const std::string& path) {
  renderer.setRetracePauses(false);
  renderer.setPlotSize(ISize{o.width - 2 * kPlotBorder, o.height - 2 * kPlotBorder});
  switch (o.format) {
    case PlotFormat::png: {
      RasterPresSpace ps(o.width, o.height);
      drawInto(renderer, ps);
      return writePng(ps, path);
    }
    case PlotFormat::svg: {
      SvgPresSpace ps(o.width, o.height);
      drawInto(renderer, ps);
      return ps.save(path);
    }
    case PlotFormat::pdf: {
      PdfPresSpace ps(o.width, o.height);
      drawInto(renderer, ps);
      return ps.save(path);
    }
  }
  return std::make_error_code(std::errc::invalid_argument);
}

}  // namespace

int main(int argc, char** argv) {
  PlotOptions o;
  const std::string err = parseOptions(std::vector<std::string>(argv + 1, argv + argc), o);
  if (!err.empty()) {
    fail(err);
    return 2;
  }
  if (o.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("corvala-plot %s (pool of %lld values)\n", CORVALA_VERSION,
                static_cast<long long>(APlotStore::kPool));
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

  if (!readFiles(job, o.files, o.separator)) return 1;
  if (const std::error_code why = draw(job.renderer, o, out.path())) {
    fail("cannot write '" + o.output + "': " + why.message());
    return 1;
  }
  if (!out.commit()) {
    fail(out.error());
    return 1;
  }
  return 0;
}
