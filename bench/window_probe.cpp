// Measures a window program from outside, as the X server sees it (see
// bench/window.sh, which runs it):
//   window_probe [options] -- COMMAND ARGS...
// starts COMMAND, finds its top-level window and then, at once:
//   - pings it every millisecond (_NET_WM_PING, which the window's own
//     thread answers): the longest round trip is the longest the window's
//     thread was unavailable;
//   - grabs the window's pixels every few milliseconds: the plot is complete
//     when the picture stays unchanged for --settle ms with no progress
//     window shown, at the first grab that showed it.
// Then, with the picture settled:
//   --wheel N   N wheel notches over the plot's centre, in and out in turn:
//               ms from the press to the first grab of the settled picture
//               (with --hook, of a pass begun after the press and finished);
//   --drag S    a drag with the right button, 125 moves a second for S
//               seconds; with --hook, the finished pictures a second.
//   --hook      COMMAND answers a line on its standard input with
//               "finished N busy B" (window_bench serve): the plot is
//               complete, and a wheel notch's picture drawn, only once
//               no read or pass is under way (a long pass changes no pixel
//               until it is done).
// Prints one line per measurement, in ms, and the program's peak resident memory.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// XTest from its shared library: the machine has it without its headers.
using FakeButton = int (*)(Display*, unsigned, int, unsigned long);
using FakeMotion = int (*)(Display*, int, int, int, unsigned long);
FakeButton fakeButton = nullptr;
FakeMotion fakeMotion = nullptr;

bool loadXTest() {
  void* lib = ::dlopen("libXtst.so.6", RTLD_NOW);
  if (!lib) return false;
  fakeButton = reinterpret_cast<FakeButton>(::dlsym(lib, "XTestFakeButtonEvent"));
  fakeMotion = reinterpret_cast<FakeMotion>(::dlsym(lib, "XTestFakeMotionEvent"));
  return fakeButton && fakeMotion;
}

// The mapped top-level windows of pid (by _NET_WM_PID), with their sizes.
struct Shown {
  Window window;
  long area;
};
std::vector<Shown> windowsOf(Display* d, pid_t pid) {
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Window root = DefaultRootWindow(d), parent = 0, *kids = nullptr;
  unsigned n = 0;
  std::vector<Shown> out;
  if (!XQueryTree(d, root, &root, &parent, &kids, &n)) return out;
  for (unsigned i = 0; i < n; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, kids[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data && items == 1 && *reinterpret_cast<long*>(data) == pid)
      out.push_back({kids[i], static_cast<long>(a.width) * a.height});
    if (data) XFree(data);
  }
  if (kids) XFree(kids);
  return out;
}

// The largest of them: the main window.
Window findWindow(Display* d, pid_t pid) {
  Window best = 0;
  long bestArea = 0;
  for (const Shown& s : windowsOf(d, pid))
    if (s.area > bestArea) {
      best = s.window;
      bestArea = s.area;
    }
  return best;
}

// Whether pid shows a top-level window other than main (a progress window:
// the read is still going on); Qt's tiny helper windows do not count.
bool otherWindow(Display* d, pid_t pid, Window main) {
  for (const Shown& s : windowsOf(d, pid))
    if (s.window != main && s.area >= 50 * 50) return true;
  return false;
}

// The pinger, on a connection of its own.
struct Pinger {
  Window target;
  std::atomic<bool> stop{false};
  std::atomic<bool> reset{false};
  std::atomic<double> worstMs{0.0};
  std::atomic<long> count{0};
  std::atomic<bool> lost{false};  // a ping went unanswered for 10 s
  std::atomic<Clock::rep> lastAnswer{0};  // when the last answer came
  std::thread thread;

  void run() {
    Display* d = XOpenDisplay(nullptr);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);  // where the answers go
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    unsigned long stamp = 1;
    while (!stop) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = target;
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(ping);
      e.xclient.data.l[1] = static_cast<long>(stamp);
      e.xclient.data.l[2] = static_cast<long>(target);
      const auto sent = Clock::now();
      XSendEvent(d, target, False, NoEventMask, &e);
      XFlush(d);
      bool answered = false;
      while (!answered && !stop) {
        while (XPending(d)) {
          XEvent r;
          XNextEvent(d, &r);
          if (r.type == ClientMessage && static_cast<Atom>(r.xclient.data.l[0]) == ping &&
              static_cast<unsigned long>(r.xclient.data.l[1]) == stamp)
            answered = true;
        }
        if (answered) break;
        if (Clock::now() - sent > std::chrono::seconds(10)) {
          lost = true;
          break;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, 5);
      }
      if (reset.exchange(false)) worstMs = 0.0;
      if (answered) {
        lastAnswer = Clock::now().time_since_epoch().count();
        const double rt = ms(Clock::now() - sent);
        if (rt > worstMs) worstMs = rt;
        ++count;
      }
      ++stamp;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XCloseDisplay(d);
  }
};

std::uint64_t hashOf(const XImage* im) {
  std::uint64_t h = 1469598103934665603ull;
  const auto* p = reinterpret_cast<const unsigned char*>(im->data);
  const std::size_t n = static_cast<std::size_t>(im->bytes_per_line) * static_cast<std::size_t>(im->height);
  // Words at a time: the picture is large and grabbed often.
  const std::size_t words = n / 8;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t w;
    std::memcpy(&w, p + i * 8, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  return h;
}

struct Grabber {
  Display* d;
  Window w;
  int width = 0, height = 0;
  std::uint64_t last = 0;
  Clock::time_point shownAt;  // when last was first seen

  bool grab() {
    XImage* im = XGetImage(d, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                           ZPixmap);
    if (!im) return false;
    const std::uint64_t h = hashOf(im);
    XDestroyImage(im);
    if (h != last) {
      last = h;
      shownAt = Clock::now();
      return true;
    }
    return false;
  }
  // Grabs until the picture has not changed for settle and done() says so
  // too; false if that took longer than limit. The picture's first grab is
  // in shownAt.
  template <class Done>
  bool settle(std::chrono::milliseconds settle, std::chrono::seconds limit, Done done) {
    const auto start = Clock::now();
    for (;;) {
      grab();
      const auto now = Clock::now();
      if (now - shownAt >= settle && done()) return true;
      if (now - start > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

// window_bench serve answers each line with "finished N busy B".
long askFinished(int to, int from, bool* busy = nullptr) {
  if (::write(to, "?\n", 2) != 2) return -1;
  std::string line;
  char c;
  while (::read(from, &c, 1) == 1 && c != '\n') line += c;
  long n = -1;
  int b = 1;
  std::sscanf(line.c_str(), "finished %ld busy %d", &n, &b);
  if (busy) *busy = b != 0;
  return n;
}

// The most memory the program has held so far (VmHWM).
long peakKb(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kb;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int wheel = 0;
  double drag = 0;
  bool hook = false;
  long settleMs = 1500;
  int a = 1;
  for (; a < argc && std::strcmp(argv[a], "--") != 0; ++a) {
    const std::string o = argv[a];
    if (o == "--wheel" && a + 1 < argc) wheel = std::atoi(argv[++a]);
    else if (o == "--drag" && a + 1 < argc) drag = std::atof(argv[++a]);
    else if (o == "--settle" && a + 1 < argc) settleMs = std::atol(argv[++a]);
    else if (o == "--hook") hook = true;
  }
  if (a + 1 >= argc) {
    std::fprintf(stderr, "usage: window_probe [--wheel N] [--drag S] [--hook] [--settle MS] -- COMMAND ARGS...\n");
    return 2;
  }
  XInitThreads();
  Display* d = XOpenDisplay(nullptr);
  if (!d || !loadXTest()) {
    std::fprintf(stderr, "window_probe: no display, or no XTest\n");
    return 2;
  }
  int toChild[2], fromChild[2];
  if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return 2;

  const auto t0 = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    if (hook) {
      ::dup2(toChild[0], 0);
      ::dup2(fromChild[1], 1);
    }
    ::close(toChild[1]);
    ::close(fromChild[0]);
    ::execvp(argv[a + 1], argv + a + 1);
    _exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);

  Window w = 0;
  while (!(w = findWindow(d, child))) {
    if (::waitpid(child, nullptr, WNOHANG) == child || Clock::now() - t0 > std::chrono::seconds(30)) {
      std::fprintf(stderr, "window_probe: no window\n");
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const auto mapped = Clock::now();
  Pinger pinger;
  pinger.target = w;
  pinger.thread = std::thread([&] { pinger.run(); });

  XWindowAttributes attrs;
  XGetWindowAttributes(d, w, &attrs);
  Grabber g{d, w, attrs.width, attrs.height, 0, Clock::now()};
  const auto always = [] { return true; };
  // Complete once the progress window has gone, if there was one, and the
  // window's thread answers: a thread kept busy paints nothing new either.
  const auto answering = [&] {
    return Clock::now() - Clock::time_point(Clock::duration(pinger.lastAnswer.load())) < std::chrono::milliseconds(100);
  };
  // With the hook: once the read is over and no pass is under way or asked for.
  const auto idle = [&] {
    bool busy = true;
    return askFinished(toChild[1], fromChild[0], &busy) >= 0 && !busy;
  };
  const bool settled = g.settle(std::chrono::milliseconds(hook ? 100 : settleMs), std::chrono::seconds(120),
                                [&] { return answering() && !otherWindow(d, child, w) && (!hook || idle()); });
  std::printf("window %.2f ms, complete plot %.2f ms, unavailable at most %.2f ms (%ld pings)%s\n", ms(mapped - t0),
              ms(g.shownAt - t0), pinger.worstMs.load(), pinger.count.load(),
              settled ? "" : " never settled");
  int status = 0;

  int x = 0, y = 0;
  Window kid;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), attrs.width / 2, attrs.height / 2, &x, &y, &kid);
  if (wheel > 0 || drag > 0) {
    fakeMotion(d, -1, x, y, 0);
    XFlush(d);
    g.settle(std::chrono::milliseconds(300), std::chrono::seconds(10), always);
  }
  if (wheel > 0) {
    std::vector<double> times;
    pinger.reset = true;
    for (int i = 0; i < wheel; ++i) {
      const unsigned button = i % 2 == 0 ? 4 : 5;
      const std::uint64_t before = g.last;
      const long finished = hook ? askFinished(toChild[1], fromChild[0]) : -1;
      const auto press = Clock::now();
      fakeButton(d, button, True, 0);
      fakeButton(d, button, False, 0);
      XFlush(d);
      // The first change, then the picture it settles to: with the hook,
      // once a pass begun after the press has drawn everything.
      while (!g.grab() && Clock::now() - press < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      g.settle(std::chrono::milliseconds(hook ? 100 : 1000), std::chrono::seconds(30), [&] {
        bool busy = true;
        return !hook || (askFinished(toChild[1], fromChild[0], &busy) > finished && !busy);
      });
      if (g.last != before) times.push_back(ms(g.shownAt - press));
    }
    std::sort(times.begin(), times.end());
    std::printf("wheel: %zu of %d steps changed the picture; press to picture median %.2f ms, worst %.2f ms; "
                "unavailable at most %.2f ms\n",
                times.size(), wheel, median(times), times.empty() ? 0.0 : times.back(), pinger.worstMs.load());
  }
  if (drag > 0) {
    const long before = hook ? askFinished(toChild[1], fromChild[0]) : -1;
    fakeButton(d, 3, True, 0);
    XFlush(d);
    const auto start = Clock::now();
    int changes = 0;
    for (long i = 0;; ++i) {
      const auto due = start + i * std::chrono::milliseconds(8);
      const double seconds = ms(due - start) / 1000.0;
      if (seconds >= drag) break;
      // To and fro along the abscissa, 80 pixels each way, once a second.
      const double phase = seconds - static_cast<long>(seconds);
      const int dx = static_cast<int>(phase < 0.5 ? phase * 160 : (1.0 - phase) * 160);
      fakeMotion(d, -1, x + dx, y, 0);
      XFlush(d);
      while (Clock::now() < due + std::chrono::milliseconds(8)) {
        if (g.grab()) ++changes;  // pictures on screen, finished or not
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
    }
    const long after = hook ? askFinished(toChild[1], fromChild[0]) : -1;
    const double secs = ms(Clock::now() - start) / 1000.0;
    fakeButton(d, 3, False, 0);
    XFlush(d);
    std::printf("drag: %.1f s, %.1f pictures on screen a second", secs, changes / secs);
    if (hook && before >= 0 && after >= 0) std::printf(", %.1f finished passes a second", static_cast<double>(after - before) / secs);
    std::printf("\n");
  }

  pinger.stop = true;
  pinger.thread.join();
  if (pinger.lost) std::printf("a ping went unanswered for 10 s\n");
  std::printf("peak resident %ld kB\n", peakKb(child));
  ::close(toChild[1]);
  ::kill(child, SIGTERM);
  ::waitpid(child, &status, 0);
  XCloseDisplay(d);
  return settled ? 0 : 1;
}
