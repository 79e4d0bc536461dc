// Following a growing file in the main window (offscreen), with its real
// event loop and drawing thread:
//   steady  a writer appends 10 rows every 10 ms for 10 s: the delay from a
//           write to the end of the first complete pass that shows it
//           (median, 95th percentile), passes started and completed, and
//           the processor time of every thread;
//   fixed   the same with both axes fixed wider than the rows reach, so
//           that appended rows extend the picture rather than move it;
//   idle    the same window following a file nobody touches for 10 s;
//   burst   a writer appends a million rows as fast as it can: the time
//           until a complete pass shows them all.
// The pool is as large as the machine has room for, as the window's own
// start makes it, so every run holds all its rows.
// Usage: follow_bench [steady|fixed|idle|burst]... (all four by default).
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/corvala.h"
#include "app/follow.h"
#include "app/resources.h"
#include "platform/pmwin.h"
#include "platform/seam.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

long tid() { return static_cast<long>(::syscall(SYS_gettid)); }

// Processor ticks (user + system) of every thread of the process, by id, with its name.
std::map<long, std::pair<std::string, long>> threadTicks() {
  std::map<long, std::pair<std::string, long>> out;
  for (const auto& e : fs::directory_iterator("/proc/self/task")) {
    std::ifstream in(e.path() / "stat");
    std::string line;
    std::getline(in, line);
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    std::vector<std::string> f;
    std::string rest = line.substr(close + 2), word;
    for (char c : rest) {
      if (c == ' ') {
        f.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    f.push_back(word);
    if (f.size() < 13) continue;
    out[std::stol(e.path().filename().string())] = {name, std::stol(f[11]) + std::stol(f[12])};
  }
  return out;
}

std::string rowsText(long from, long to) {
  std::string text;
  for (long i = from; i < to; ++i) text += std::to_string(i) + "\t" + std::to_string((i * 37) % 101) + "\n";
  return text;
}

// A pass as the watcher saw it: the rows on hand when it began, when it ended.
struct Pass {
  int rows;
  Clock::time_point end;
  bool complete;
};

// Watches the drawing thread from the side: every pass's start and end.
class PassLog {
 public:
  explicit PassLog(const APlotWindow& plot) : plot_(plot), thread_([this] { run(); }) {}
  ~PassLog() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Pass> passes() {
    std::lock_guard<std::mutex> g(lock_);
    return passes_;
  }
  long id() const { return id_; }

 private:
  void run() {
    id_ = tid();
    // Passes end when the count moves (two passes back to back may leave no
    // gap to see); one drawing now began at about the time it is first seen.
    bool started = false;
    int rows = 0;
    std::uint32_t done = plot_.passes(), finished = plot_.finishedPasses();
    while (!stop_) {
      const std::uint32_t n = plot_.passes();
      if (n != done) {
        const std::uint32_t f = plot_.finishedPasses();
        std::lock_guard<std::mutex> g(lock_);
        if (started) passes_.push_back({rows, Clock::now(), f != finished});
        done = n;
        finished = f;
        started = false;
      }
      if (!started && plot_.isDrawing()) {
        started = true;
        rows = plot_.Buf[0].maxRow;
      }
      std::this_thread::sleep_for(200us);
    }
  }
  const APlotWindow& plot_;
  std::atomic<bool> stop_{false};
  std::atomic<long> id_{0};
  std::mutex lock_;
  std::vector<Pass> passes_;
  std::thread thread_;
};

// Message boxes are printed, not shown: a full pool ends the run.
class Printer : public seam::Responder {
 public:
  void messageBox(const std::string& title, const std::string& text) override {
    std::printf("  message \"%s\": %s\n", title.c_str(), text.c_str());
  }
  std::optional<std::string> fileDialog(const std::string&, const std::string&, bool) override {
    return std::nullopt;
  }
};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs the window's event loop while body runs on a thread of its own;
// body's end closes the window.
void withWindow(const std::string& file, const std::function<void(MyWindow&, long& helperTid)>& body) {
  installResources();
  filename = IString(file);
  MyWindow win(ID_MAINWINDOW);
  win.startFollowing();
  if (!win.follower().isOn()) {
    std::fprintf(stderr, "follow_bench: could not follow %s\n", file.c_str());
    std::exit(1);
  }
  long helper = 0;
  std::thread control([&] {
    body(win, helper);
    WinPostMsg(win.handle(), WM_CLOSE, nullptr, nullptr);
  });
  IApplication::current().run();
  control.join();
}

void printTicks(const std::map<long, std::pair<std::string, long>>& before,
                const std::map<long, std::pair<std::string, long>>& after, const std::vector<long>& skip) {
  const long hz = ::sysconf(_SC_CLK_TCK);
  for (const auto& [id, t] : after) {
    if (std::find(skip.begin(), skip.end(), id) != skip.end()) continue;
    const auto b = before.find(id);
    const long ticks = t.second - (b == before.end() ? 0 : b->second.second);
    std::printf("    thread %-16s %5ld ticks (%.2f s)%s\n", t.first.c_str(), ticks, static_cast<double>(ticks) / static_cast<double>(hz),
                id == getpid() ? "  <- first thread" : "");
  }
}

void steady(const std::string& file, bool fixed) {
  std::ofstream(file, std::ios::trunc) << rowsText(0, 10);
  withWindow(file, [&](MyWindow& win, long&) {
    APlotWindow& plot = *win.pPlotWindow;
    if (fixed) {
      APlotSettings s = plot.plotSettings();
      s.x = {true, 0.0, 12000.0, false};
      s.y = {true, -1.0, 102.0, false};
      plot.setPlotSettings(s);
      plot.SetThreadMessage(TM_REDRAW);
    }
    std::this_thread::sleep_for(300ms);
    PassLog log(plot);
    struct Write {
      Clock::time_point at;
      int rows;
    };
    std::vector<Write> writes;
    const auto before = threadTicks();
    const std::uint32_t passes0 = plot.passes(), finished0 = plot.finishedPasses(), extended0 = plot.extendedPasses();
    const unsigned long reads0 = win.follower().reads();
    const auto start = Clock::now();
    long next = 10;
    std::ofstream out(file, std::ios::app);
    const long writer = tid();
    for (int i = 0; Clock::now() - start < 10s; ++i) {
      out << rowsText(next, next + 10) << std::flush;
      next += 10;
      writes.push_back({Clock::now(), static_cast<int>(next)});
      std::this_thread::sleep_until(start + (i + 1) * 10ms);
    }
    std::this_thread::sleep_for(300ms);
    const auto after = threadTicks();
    const std::vector<Pass> seen = log.passes();
    std::vector<double> delays;
    for (const Write& w : writes) {
      for (const Pass& p : seen) {
        if (p.complete && p.rows >= w.rows && p.end >= w.at) {
          delays.push_back(ms(p.end - w.at));
          break;
        }
      }
    }
    std::sort(delays.begin(), delays.end());
    std::printf("%s: %zu writes of 10 rows every 10 ms, %zu shown\n", fixed ? "fixed" : "steady", writes.size(), delays.size());
    if (!delays.empty())
      std::printf("  write to picture: median %.1f ms, 95th percentile %.1f ms, worst %.1f ms\n",
                  delays[delays.size() / 2], delays[delays.size() * 95 / 100], delays.back());
    std::printf("  reads %lu, passes started %u, completed %u, of them extensions %u\n", win.follower().reads() - reads0,
                plot.passes() - passes0, plot.finishedPasses() - finished0, plot.extendedPasses() - extended0);
    std::printf("  processor time over the 10 s (writer and watcher left out):\n");
    printTicks(before, after, {writer, log.id()});
  });
}

void idle(const std::string& file) {
  std::ofstream(file, std::ios::trunc) << rowsText(0, 100);
  withWindow(file, [&](MyWindow& win, long&) {
    std::this_thread::sleep_for(500ms);
    const std::uint32_t passes0 = win.pPlotWindow->passes();
    const unsigned long reads0 = win.follower().reads();
    const auto before = threadTicks();
    std::this_thread::sleep_for(10s);
    const auto after = threadTicks();
    std::printf("idle: following a file left alone for 10 s: reads %lu, passes %u\n",
                win.follower().reads() - reads0, win.pPlotWindow->passes() - passes0);
    printTicks(before, after, {tid()});
  });
}

void burst(const std::string& file) {
  constexpr long kRows = 1000000;
  if (APlotStore::defaultPoolSize() < 2 * kRows) {
    std::printf("burst: skipped, the pool holds %lld values\n", static_cast<long long>(APlotStore::defaultPoolSize()));
    return;
  }
  std::ofstream(file, std::ios::trunc) << rowsText(0, 1);
  withWindow(file, [&](MyWindow& win, long&) {
    const APlotWindow& plot = *win.pPlotWindow;
    std::this_thread::sleep_for(300ms);
    PassLog log(plot);
    const std::uint32_t passes0 = plot.passes(), finished0 = plot.finishedPasses();
    const unsigned long reads0 = win.follower().reads();
    const auto start = Clock::now();
    {
      std::ofstream out(file, std::ios::app);
      for (long r = 1; r < kRows; r += 10000) out << rowsText(r, std::min(r + 10000, kRows)) << std::flush;
    }
    const auto written = Clock::now();
    Clock::time_point shown{};
    while (Clock::now() - start < 60s && shown == Clock::time_point{}) {
      for (const Pass& p : log.passes())
        if (p.complete && p.rows >= kRows) {
          shown = p.end;
          break;
        }
      std::this_thread::sleep_for(1ms);
    }
    std::printf("burst: a million rows (%.1f MB) written in %.0f ms\n",
                static_cast<double>(fs::file_size(file)) / 1e6, ms(written - start));
    if (shown == Clock::time_point{})
      std::printf("  never shown whole within 60 s (rows held %d)\n", static_cast<int>(plot.Buf[0].maxRow));
    else
      std::printf("  shown whole %.0f ms after the first write (%.0f ms after the last)\n", ms(shown - start),
                  ms(shown - written));
    std::printf("  reads %lu, passes started %u, completed %u\n", win.follower().reads() - reads0,
                plot.passes() - passes0, plot.finishedPasses() - finished0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  APlotStore::setDefaultPoolSize(APlotStore::machinePoolSize());
  const fs::path dir = fs::temp_directory_path() / ("corvala-follow-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "grow.dat").string();
  Printer printer;
  seam::install(&printer);
  std::vector<std::string> runs(argv + 1, argv + argc);
  if (runs.empty()) runs = {"steady", "fixed", "idle", "burst"};
  for (const std::string& r : runs) {
    if (r == "steady" || r == "fixed") steady(file, r == "fixed");
    else if (r == "idle") idle(file);
    else if (r == "burst") burst(file);
    else std::fprintf(stderr, "follow_bench: unknown run %s\n", r.c_str());
  }
  fs::remove_all(dir);
  return 0;
}
