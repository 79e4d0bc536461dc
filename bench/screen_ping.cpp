// From a line written to its pixels on the screen: writes rows of "i\t0" at
// RATE lines a second into PIPE, which the window follows; every 250 ms one
// row is "i\t1", a spike at the newest abscissa. Another thread reads the
// window's last pixel columns from the X server as fast as it can and
// notes when the spike has reached them. Prints the median, 95th
// percentile and worst delay over SECONDS seconds.
//
//   screen_ping WINDOW PIPE [SECONDS [RATE]]
//
// The plot must show the data's own range (the newest row at the right
// edge), without a legend.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Whether the window's last columns show anything bright in their upper
// half (below the menu bar and the texts at the top).
bool spikeShown(Display* d, Window w, int width, int height) {
  constexpr int kColumns = 16;
  const int top = height / 8, rows = height / 2 - top;
  XImage* img = XGetImage(d, w, width - kColumns - 2, top, kColumns, rows, AllPlanes, ZPixmap);
  if (!img) return false;
  bool seen = false;
  for (int y = 0; y < rows && !seen; ++y)
    for (int x = 0; x < kColumns && !seen; ++x) {
      const unsigned long p = XGetPixel(img, x, y);
      seen = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 150;
    }
  XDestroyImage(img);
  return seen;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screen_ping WINDOW PIPE [SECONDS [RATE]]\n");
    return 2;
  }
  const Window win = std::strtoul(argv[1], nullptr, 0);
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
  const int rate = argc > 4 ? std::atoi(argv[4]) : 1000;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "screen_ping: no display\n");
    return 1;
  }
  XWindowAttributes at{};
  XGetWindowAttributes(d, win, &at);
  const int fd = ::open(argv[2], O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror("screen_ping: pipe");
    return 1;
  }
  std::atomic<long long> pingAt{0};  // ns since start of the ping waited for, 0 for none
  std::atomic<bool> done{false};
  std::vector<double> delays;
  const Clock::time_point t0 = Clock::now();
  const auto since = [&] { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count(); };
  std::thread watcher([&] {
    bool was = true;
    while (!done.load()) {
      const bool now = spikeShown(d, win, at.width, at.height);
      const long long p = pingAt.load();
      if (now && !was && p != 0) {
        delays.push_back(static_cast<double>(since() - p) / 1e6);
        pingAt.store(0);
      }
      was = now;
    }
  });
  const int every = rate / 4;
  long pings = 0;
  for (long i = 0; i < static_cast<long>(seconds) * rate; ++i) {
    // The first spike sets the vertical range; the delays count from the second.
    const bool ping = i % every == every - 1;
    const std::string row = std::to_string(i) + (ping ? "\t1\n" : "\t0\n");
    if (::write(fd, row.data(), row.size()) != static_cast<ssize_t>(row.size())) break;
    if (ping && i > every) {
      pingAt.store(since());
      ++pings;
    }
    std::this_thread::sleep_until(t0 + std::chrono::microseconds(1000000LL * (i + 1) / rate));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  done = true;
  watcher.join();
  ::close(fd);
  XCloseDisplay(d);
  std::sort(delays.begin(), delays.end());
  std::printf("  write to screen: %zu of %ld spikes seen", delays.size(), pings);
  if (!delays.empty())
    std::printf(", median %.1f ms, 95th percentile %.1f ms, worst %.1f ms", delays[delays.size() / 2],
                delays[delays.size() * 95 / 100], delays.back());
  std::printf("\n");
  return 0;
}
