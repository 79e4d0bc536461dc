// corvala-shots FOLDER: draws a handful of example plots the way the program
// does (a drawing thread running passes on request) and saves each as a PNG.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "surfaces/raster.h"
#include "platform/thread.h"
#include "plot/plotrender.h"

namespace {

constexpr long kWidth = 640;
constexpr long kHeight = 400;

// Owns neither the renderer nor the surface: both are locals of draw(), which therefore waits for
// this thread to end before it lets them go.
class LoopFn : public IThreadFn {
 public:
  LoopFn(APlotRenderer& renderer, IPresSpaceHandle hps) : renderer_(renderer), hps_(hps) {}
  void run() override {
    renderer_.drawingLoop(hps_);
    DosExit(EXIT_THREAD, 0);
  }

 private:
  APlotRenderer& renderer_;
  IPresSpaceHandle hps_;
};

struct Shot {
  const char* file;
  std::function<void(APlotRenderer&)> fill;
};

// Adds one data set: newBuffer() comes first so that the points go into a set of their own, and
// calling this twice gives a plot two sets. The length of the vector from row(r) decides the
// number of columns; {x, y} fills columns 0 and 1 of row r.
void set(APlotRenderer& store, int rows, const std::function<std::vector<double>(int)>& row) {
  store.newBuffer();
  for (int r = 0; r < rows; ++r) {
    const std::vector<double> values = row(r);
    for (std::size_t c = 0; c < values.size(); ++c) store.appendPoint(r, static_cast<int>(c), values[c]);
  }
}

const std::vector<Shot>& shots() {
  static const std::vector<Shot> all{
      {"empty.png", [](APlotRenderer&) {}},
      {"one-series.png",
       [](APlotRenderer& s) { set(s, 200, [](int r) { return std::vector<double>{r * 0.05, std::sin(r * 0.05) * 3}; }); }},
      {"three-series.png",
       [](APlotRenderer& s) {
         set(s, 300, [](int r) {
           const double x = r * 0.04;
           return std::vector<double>{x, std::sin(x) * 2, std::cos(x * 1.5), x / 6 - 1};
         });
         s.checkCol(2);
         s.checkCol(3);
       }},
      {"two-sets.png",
       [](APlotRenderer& s) {
         set(s, 120, [](int r) { return std::vector<double>{double(r), std::sqrt(r) * 4}; });
         set(s, 80, [](int r) { return std::vector<double>{r * 1.5, 50 - r * 0.5, 20 + 15 * std::sin(r / 6.0)}; });
         s.checkCol(3);  // the second set's first series (global columns 2 to 4)
         s.checkCol(4);
       }},
      {"sweep.png",
       [](APlotRenderer& s) {
         // x runs 0, 1, 2, 0, 1, 2, so it jumps back after the third row. The row function may
         // hold y by reference because set() calls it only before returning.
         const double y[] = {1, 3, 2, 2.5, 4, 3.5};
         set(s, 6, [&](int r) { return std::vector<double>{double(r % 3), y[r]}; });
       }},
  };
  return all;
}

bool draw(const Shot& shot, const std::filesystem::path& folder) {
  APlotRenderer store;
  store.setPlotSize({kWidth, kHeight});
  store.initialize();
  // Every shot starts with column 1 chosen; the fill functions choose only further columns.
  store.checkCol(1);
  shot.fill(store);

  RasterPresSpace surface(static_cast<int>(kWidth) + 2 * kPlotBorder, static_cast<int>(kHeight) + 2 * kPlotBorder);
  IThread thread;
  thread.start(std::make_shared<LoopFn>(store, &surface));
  // The order matters: waiting for one pass before TM_STOP lets the picture be drawn first, and
  // waiting for the thread afterwards keeps it from drawing on the surface while that is saved or
  // destroyed.
  store.SetThreadMessage(TM_REDRAW);
  store.waitForPasses(1);
  store.SetThreadMessage(TM_STOP);
  TID id = thread.id();
  DosWaitThread(&id, DCWW_WAIT);

  const std::filesystem::path out = folder / shot.file;
  if (const std::error_code ec = surface.savePng(out.string())) {
    std::fprintf(stderr, "corvala-shots: cannot write %s: %s\n", out.string().c_str(), ec.message().c_str());
    return false;
  }
  std::printf("%s\n", out.string().c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvala-shots FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  bool ok = true;
  // draw() stands left of && so that it runs even after a failure; ok && draw(...) would skip the
  // remaining shots.
  for (const Shot& shot : shots()) ok = draw(shot, folder) && ok;
  return ok ? 0 : 1;
}
