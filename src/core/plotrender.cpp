#include "plotrender.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/thread.h"

namespace {

constexpr std::int32_t kMargin = 4;  // the plot box starts 4 pixels into the surface
constexpr auto kRetracePause = std::chrono::milliseconds(100);
constexpr std::size_t kNumber = 64;  // the widest float in fixed notation is 43 characters

// A device coordinate: truncated toward zero; anything not finite or outside
// the 32-bit range becomes INT32_MIN rather than trapping.
std::int32_t toDevice(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

std::int32_t clampToDevice(long v) {
  return static_cast<std::int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// One axis of the plot: the smallest value lands on the box's first pixel,
// the largest on its last. Worked out as a fraction of the range so both ends
// are exact. A range that is zero or unusable puts the data in the middle.
class Axis {
 public:
  Axis(float min, float max, long pixels)
      : lo_(min), range_(double{max} - double{min}), last_(static_cast<double>(std::max(pixels - 1, 0L))) {
    flat_ = !(range_ > 0.0) || !std::isfinite(range_) || !std::isfinite(lo_);
    centre_ = toDevice(std::trunc(last_ / 2) + kMargin);
  }

  std::int32_t at(float v) const {
    if (flat_) return centre_;
    return toDevice((double{v} - lo_) / range_ * last_ + kMargin);
  }

 private:
  double lo_;
  double range_;
  double last_;
  bool flat_ = false;
  std::int32_t centre_ = kMargin;
};

// printf's "%9.2f" without the C library's locale: always a decimal point.
char* putNumber(char* out, double v) {
  char digits[kNumber];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 2);
  const std::size_t n = ec == std::errc{} ? static_cast<std::size_t>(end - digits) : 0;
  for (std::size_t pad = n; pad < 9; ++pad) *out++ = ' ';
  std::memcpy(out, digits, n);
  return out + n;
}

}  // namespace

APlotRenderer::APlotRenderer() : ThreadMsg(static_cast<std::int32_t>(TM_IDLE)) {}

void APlotRenderer::SetThreadMessage(long Tmsg) {
  const auto next = static_cast<std::int32_t>(Tmsg);
  std::int32_t now = ThreadMsg.load();
  do {
    if (now == TM_STOP) return;  // shutting down: nothing revives the thread
  } while (!ThreadMsg.compare_exchange_weak(now, next));
  ThreadMsg.notify_all();  // the idle drawing thread
  wakeWaiters(ThreadMsg);  // a retrace pause
}

long APlotRenderer::GetThreadMessage() const { return ThreadMsg.load(); }

bool APlotRenderer::requestPending() const {
  const std::int32_t msg = ThreadMsg.load(std::memory_order_acquire);
  return msg == TM_REDRAW || msg == TM_STOP;
}

void APlotRenderer::setRetracePauses(bool on) { pauses_ = on; }

void APlotRenderer::setPlotSize(ISize size) {
  width_ = size.w;
  height_ = size.h;
}

ISize APlotRenderer::plotSize() const { return {width_, height_}; }

std::uint32_t APlotRenderer::passes() const { return passes_.load(); }

void APlotRenderer::waitForPasses(std::uint32_t n) const {
  for (std::uint32_t seen = passes_.load(); seen < n; seen = passes_.load()) passes_.wait(seen);
}

bool APlotRenderer::waitForRequest(std::chrono::nanoseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::int32_t msg = ThreadMsg.load();
    if (msg == TM_REDRAW || msg == TM_STOP) return true;
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return false;
    waitForChange(ThreadMsg, msg, left);
  }
}

void APlotRenderer::retracePause() {
  if (pauses_) waitForRequest(kRetracePause);
}

void APlotRenderer::drawPass(IPresSpaceHandle hps) {
  const ISize size = plotSize();
  const POINTL p0{kMargin, kMargin};
  GpiMove(hps, &p0);
  GpiSetColor(hps, CLR_BLACK);
  const POINTL corner{clampToDevice(size.w + kMargin - 1), clampToDevice(size.h + kMargin - 1)};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  GpiSetColor(hps, CLR_BLUE);
  GpiMove(hps, &p0);
  drawHeadings(hps);
  drawGraph(hps);
}

void APlotRenderer::drawHeadings(IPresSpaceHandle hps) {
  // "%9.2f %9.2f  ", shown whole however wide the numbers are.
  char Text[2 * kNumber + 4];
  char* end = putNumber(Text, double{MinY});
  *end++ = ' ';
  end = putNumber(end, double{MaxY});
  *end++ = ' ';
  *end++ = ' ';

  const POINTL at{2, clampToDevice(plotSize().h - 15)};
  GpiMove(hps, &at);
  GpiSetColor(hps, CLR_WHITE);
  GpiCharString(hps, static_cast<long>(end - Text), Text);
}

bool APlotRenderer::drawGraph(IPresSpaceHandle hps) {
  std::int32_t ColorCount = 0;
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  bool rows = false;
  for (int k = 0; k < sets; ++k) rows = rows || Buf[k].maxRow > 0;
  if (!rows) return false;

  const ISize size = plotSize();
  const Axis xAxis(MinX, MaxX, size.w);
  const Axis yAxis(MinY, MaxY, size.h);
  ColorCount = 1;

  for (int k = 0; k < sets; ++k) {
    const std::int64_t OffsetBuf = Buf[k].StartBuf;
    const std::int64_t OffsetCol = Buf[k].StartCol;
    const std::int64_t SizeCol = Buf[k].maxCol;
    if (OffsetBuf < 0 || OffsetBuf >= kPool) continue;
    for (std::int64_t j = 1; j < SizeCol; ++j) {
      // Columns past the flag table have no way to be chosen: never drawn.
      const std::int64_t column = OffsetCol + j;
      if (column < 0 || column >= kFlags || !checked[column]) continue;
      if (OffsetBuf + j >= kPool) break;

      POINTL pt1{xAxis.at(buffer[OffsetBuf]), yAxis.at(buffer[OffsetBuf + j])};
      auto oldX = static_cast<std::uint32_t>(pt1.x);
      GpiMove(hps, &pt1);
      GpiSetColor(hps, ColorCount);
      ColorCount += 1;

      for (std::int64_t i = 0; i < Buf[k].maxRow; ++i) {
        if (requestPending()) return false;
        const std::int64_t pos = SizeCol * i + OffsetBuf;
        if (pos + j >= kPool) break;  // the pool's end: a table being rewritten
        pt1.x = xAxis.at(buffer[pos]);
        pt1.y = yAxis.at(buffer[pos + j]);
        // Left of the previous point (as unsigned numbers): a new sweep starts
        // there; get there without a line and give the eye a moment.
        const auto x = static_cast<std::uint32_t>(pt1.x);
        if (oldX > x) {
          GpiMove(hps, &pt1);
          retracePause();
        } else {
          GpiLine(hps, &pt1);
        }
        oldX = x;
      }
    }
  }
  return true;
}

void APlotRenderer::drawingLoop(IPresSpaceHandle hps) {
  for (;;) {
    std::int32_t msg = ThreadMsg.load();
    if (msg == TM_STOP) return;
    if (msg == TM_REDRAW) {
      // Only if it still holds the redraw: a stop written meanwhile stays.
      if (ThreadMsg.compare_exchange_strong(msg, static_cast<std::int32_t>(TM_IDLE))) {
        drawPass(hps);
        passes_.fetch_add(1);
        passes_.notify_all();
      }
      continue;
    }
    ThreadMsg.wait(msg);
  }
}
