// A pass over as many points as the pool allows (1,000,000 in a build with a
// large pool) still gives way to a new request before its next point.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "plot/plotrender.h"

namespace {

// Rows of two values the pool holds, up to a million.
std::int64_t pointsToDraw() { return std::min<std::int64_t>(1'000'000, APlotStore::kPool / 2); }

class Renderer : public APlotRenderer {
 public:
  Renderer() {
    initialize();
    newBuffer();
    const auto n = static_cast<int>(pointsToDraw());
    for (int i = 0; i < n; ++i) appendPoint(i, 0, static_cast<double>(i));
    for (int i = 0; i < n; ++i) appendPoint(i, 1, static_cast<double>((i * 37) % 1000));
    for (unsigned long c = 0; c < kFlags; ++c) uncheckCol(c);
    checkCol(1);
    setPlotSize(ISize{792, 592});
  }
};

// Counts the points of the series (the moves and lines after the heading)
// and, at point `at`, hands control to a callback that may post a request, on
// this thread or another.
class CountingSurface : public PresSpace {
 public:
  CountingSurface(std::int64_t at, std::function<void()> onPoint) : at_(at), onPoint_(std::move(onPoint)) {}
  void move(POINTL) override { point(); }
  void line(POINTL) override { point(); }
  void box(long, POINTL) override {}
  void setColor(long) override {}
  void charString(long, const char*) override { armed_ = true; }

  std::int64_t points = 0;
  std::int64_t atRequest = -1;

 private:
  void point() {
    if (!armed_) return;
    ++points;
    if (points == at_) {
      onPoint_();
      atRequest = points;
    }
  }
  bool armed_ = false;
  std::int64_t at_;
  std::function<void()> onPoint_;
};

}  // namespace

TEST(LargePass, RunsToTheEndWithoutARequest) {
  Renderer r;
  CountingSurface s(-1, [] {});
  r.drawPass(&s);
  // The move to the start point and one line per row.
  EXPECT_GE(s.points, pointsToDraw());
  EXPECT_LE(s.points, pointsToDraw() + 2);
}

class LargePassRequest : public ::testing::TestWithParam<long> {};

// The request comes from the drawing callback itself, half-way through.
TEST_P(LargePassRequest, EndsBeforeTheNextPoint) {
  Renderer r;
  const std::int64_t half = pointsToDraw() / 2;
  CountingSurface s(half, [&] { r.SetThreadMessage(GetParam()); });
  s.charString(0, "");  // counting starts here, as after the heading
  EXPECT_FALSE(r.drawGraph(&s));
  EXPECT_EQ(s.atRequest, half);
  EXPECT_EQ(s.points, half) << "points drawn after the request";
}

// The request comes from another thread while the pass runs on its own thread,
// as in the window: the drawing thread waits at point `half` until the first
// thread has posted the request, and then must not draw another point.
TEST_P(LargePassRequest, FromTheFirstThreadEndsBeforeTheNextPoint) {
  Renderer r;
  const std::int64_t half = pointsToDraw() / 2;
  std::mutex m;
  std::condition_variable cv;
  bool reached = false, posted = false;
  CountingSurface s(half, [&] {
    std::unique_lock<std::mutex> g(m);
    reached = true;
    cv.notify_all();
    cv.wait(g, [&] { return posted; });
  });
  std::atomic<bool> finished{false};
  std::thread drawing([&] {
    r.drawPass(&s);
    finished = true;
  });
  {
    std::unique_lock<std::mutex> g(m);
    cv.wait(g, [&] { return reached; });
    EXPECT_FALSE(finished);
    r.SetThreadMessage(GetParam());
    posted = true;
    cv.notify_all();
  }
  drawing.join();
  EXPECT_EQ(s.atRequest, half);
  EXPECT_EQ(s.points, half) << "points drawn after the request";
  EXPECT_EQ(r.GetThreadMessage(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Requests, LargePassRequest, ::testing::Values(TM_REDRAW, TM_STOP),
                         [](const auto& p) { return p.param == TM_STOP ? std::string("stop") : std::string("redraw"); });
