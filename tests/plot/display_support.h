// Helpers shared by the display tests: a renderer whose retrace pauses show up
// in the record, and readable printing of recorded calls.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/thread.h"
#include "plot/plotrender.h"
#include "surfaces/recording.h"

inline void PrintTo(const GpiCall& call, std::ostream* os) { *os << call.toString(); }

// A renderer that marks every retrace pause as a note in the recording, with
// a pause length of the test's choosing (zero by default: tests stay fast).
class NotingRenderer : public APlotRenderer {
 public:
  explicit NotingRenderer(RecordingPresSpace* record = nullptr) : record_(record) {
    setPlotSize({101, 51});  // 100 and 50 steps between the box's first and last pixels
  }
  void setPause(std::chrono::nanoseconds pause) { pause_ = pause; }
  using APlotRenderer::plotSize;

 protected:
  void retracePause() override {
    if (record_) record_->note("pause");
    if (pause_.count() > 0) waitForRequest(pause_);
  }

 private:
  RecordingPresSpace* record_;
  std::chrono::nanoseconds pause_{0};
};

// The drawing loop of renderer on hps, as a thread's body.
class LoopFn : public IThreadFn {
 public:
  LoopFn(APlotRenderer& renderer, IPresSpaceHandle hps) : renderer_(renderer), hps_(hps) {}
  void run() override { renderer_.drawingLoop(hps_); }

 private:
  APlotRenderer& renderer_;
  IPresSpaceHandle hps_;
};

// Rows into a new data set of the store.
inline void addSet(APlotStore& store, const std::vector<std::vector<double>>& rows) {
  ASSERT_TRUE(store.newBuffer());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      ASSERT_TRUE(store.appendPoint(static_cast<int>(r), static_cast<int>(c), rows[r][c]));
    }
  }
}

// What printf makes of the heading in the C locale: the reference for ours.
// "%9.2f" for each number, "%9.2e" from 1e15 on, where the fixed form grows too wide.
inline std::string cHeading(double minY, double maxY) {
  const auto form = [](double v) { return std::fabs(v) < 1e15 ? "%9.2f" : "%9.2e"; };
  char lo[64], hi[64], text[160];
  std::snprintf(lo, sizeof lo, form(minY), minY);
  std::snprintf(hi, sizeof hi, form(maxY), maxY);
  std::snprintf(text, sizeof text, "%s %s  ", lo, hi);
  return text;
}

// The calls every pass begins with: box, blue pen back at the box's corner, heading.
inline std::vector<GpiCall> passStart(long w, long h, const std::string& heading) {
  return {GpiCall::move(4, 4),
          GpiCall::color(CLR_BLACK),
          GpiCall::box(DRO_FILL, static_cast<std::int32_t>(w + 3), static_cast<std::int32_t>(h + 3)),
          GpiCall::color(CLR_BLUE),
          GpiCall::move(4, 4),
          GpiCall::move(4, static_cast<std::int32_t>(h - 15)),
          GpiCall::color(CLR_WHITE),
          GpiCall::chars(heading)};
}

inline std::vector<GpiCall> concat(std::vector<GpiCall> a, const std::vector<GpiCall>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
