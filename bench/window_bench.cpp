// The window program on a display, one measurement per run (see
// bench/window.sh, which runs them side by side):
//   window_bench start [POOL]  ms from main to the first complete frame, and
//                              the resident memory then (kB)
//   window_bench read FILE [POOL]  a file opened as a dropped file is: the
//                              longest the first thread was unavailable
//                              (ms, a 1 ms heartbeat's largest gap) and ms
//                              to the complete plot
//   window_bench serve FILE [POOL]  opens FILE likewise and answers every
//                              line on standard input with "finished N busy
//                              B": the passes that drew every series so
//                              far, and whether a read or a pass is under
//                              way or asked for (for window_probe --hook)
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/corvala.h"
#include "app/resources.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

template <class Done>
void pumpUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

}  // namespace

int main(int argc, char** argv) {
  const auto t0 = Clock::now();
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool serve = mode == "serve" && argc > 2;
  const bool read = (mode == "read" || serve) && argc > 2;
  const int poolArg = read ? 3 : 2;
  if (argc > poolArg) APlotStore::setDefaultPoolSize(std::strtoll(argv[poolArg], nullptr, 10));
  else if (serve) APlotStore::setDefaultPoolSize(APlotStore::machinePoolSize());  // as the program's own
  if (mode != "start" && !read) {
    std::fprintf(stderr, "usage: window_bench start [POOL] | read FILE [POOL] | serve FILE [POOL]\n");
    return 2;
  }
  installResources();
  IApplication::current();
  MyWindow win(ID_MAINWINDOW);
  APlotWindow& plot = *win.pPlotWindow;
  pumpUntil([&] { return plot.passes() >= 1; });
  if (!read) {
    std::printf("start %.2f ms, resident %ld kB, pool %lld\n", ms(Clock::now() - t0), residentKb(),
                static_cast<long long>(plot.poolSize()));
    return 0;
  }

  if (serve) {
    QEventLoop loop;  // waits for events, as the program's own loop does
    QSocketNotifier asked(0, QSocketNotifier::Read);
    QObject::connect(&asked, &QSocketNotifier::activated, [&] {
      char buf[256];
      const ssize_t n = ::read(0, buf, sizeof buf);
      if (n <= 0) loop.quit();
      for (ssize_t i = 0; i < n; ++i)
        if (buf[i] == '\n')
          std::printf("finished %u busy %d\n", plot.finishedPasses(),
                      win.isReading() || plot.isDrawing() || plot.GetThreadMessage() != TM_IDLE ? 1 : 0);
      std::fflush(stdout);
    });
    win.openDropped({IString(argv[2])}, false);
    loop.exec();
    return 0;
  }

  // The heartbeat: how long the first thread's events waited at worst.
  Clock::duration worst{};
  Clock::time_point last = Clock::now();
  QTimer beat;
  beat.setTimerType(Qt::PreciseTimer);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    if (now - last > worst) worst = now - last;
    last = now;
  });
  beat.start(1);
  pumpUntil([&] { return Clock::now() - last < std::chrono::milliseconds(1) && worst.count() > 0; });
  worst = {};

  const auto start = Clock::now();
  win.openDropped({IString(argv[2])}, false);
  // Complete: the read is over and a pass begun after it has drawn every series.
  std::uint32_t finishedAtEnd = 0;
  bool ended = false;
  pumpUntil([&] {
    if (!ended && !win.isReading()) {
      ended = true;
      finishedAtEnd = plot.finishedPasses();
    }
    return ended && plot.finishedPasses() > finishedAtEnd && plot.GetThreadMessage() == TM_IDLE &&
           !plot.isDrawing();
  });
  const auto complete = Clock::now() - start;
  std::printf("read %d rows: first thread unavailable at most %.2f ms, complete plot %.2f ms\n",
              static_cast<int>(plot.Buf[0].maxRow), ms(worst), ms(complete));
  return 0;
}
