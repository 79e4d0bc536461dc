// The drawing thread's loop and its request word: passes run on a thread of
// their own, requests from this thread start, end and stop them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

#include "plot/datafiles.h"
#include "display_support.h"
#include "platform/dos.h"
#include "surfaces/raster.h"
#include "platform/thread.h"

namespace {

using namespace std::chrono_literals;
using C = GpiCall;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 20s;  // only ever reached when something is broken

// drawingLoop on an IThread; stopped and waited for on the way out.
class DrawingThread {
 public:
  DrawingThread(APlotRenderer& renderer, IPresSpaceHandle hps) : renderer_(renderer) {
    thread_.start(std::make_shared<LoopFn>(renderer, hps));
  }
  ~DrawingThread() { stop(); }
  void stop() {
    renderer_.SetThreadMessage(TM_STOP);
    TID id = thread_.id();
    DosWaitThread(&id, DCWW_WAIT);
  }

 private:
  APlotRenderer& renderer_;
  IThread thread_;
};

std::size_t boxes(const std::vector<GpiCall>& calls) {
  std::size_t n = 0;
  for (const GpiCall& c : calls) n += c.kind == GpiCall::Box;
  return n;
}

// Abscissa 0, 1, 2 again and again: every third point is a retrace.
void addSweeps(APlotStore& store, int sweeps) {
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < 3 * sweeps; ++i) rows.push_back({static_cast<double>(i % 3), static_cast<double>(i)});
  addSet(store, rows);
}

TEST(DrawRequest, WaitEndsWithARequestOrWhenTheTimeRunsOut) {
  ADrawRequest request;
  EXPECT_FALSE(request.waitFor(5ms));  // nothing asked
  request.set(TM_IDLE);
  EXPECT_FALSE(request.waitFor(5ms));  // idle is no request

  const auto start = Clock::now();
  std::thread asker([&] {
    std::this_thread::sleep_for(20ms);
    request.set(TM_REDRAW);
  });
  EXPECT_TRUE(request.waitFor(60s));
  asker.join();
  EXPECT_LT(Clock::now() - start, 10s);
  EXPECT_TRUE(request.waitFor(10s));  // still there: waiting takes nothing
  EXPECT_EQ(request.take(), TM_REDRAW);
  EXPECT_EQ(request.get(), TM_IDLE);
}

TEST(DrawRequest, StopIsFinalAndIsNotTaken) {
  ADrawRequest request;
  request.set(TM_REDRAW);
  request.set(TM_STOP);
  request.set(TM_REDRAW);
  EXPECT_EQ(request.take(), TM_STOP);
  EXPECT_EQ(request.take(), TM_STOP);
  EXPECT_TRUE(request.pending());
  EXPECT_TRUE(request.waitFor(0ms));
}

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.initialize();
    store.checkCol(1);
  }
  RecordingPresSpace record;
  NotingRenderer store{&record};
};

TEST_F(LoopTest, RequestRunsOnePassThenTheThreadWaits) {
  addSet(store, {{0, 0}, {2, 10}});
  DrawingThread thread(store, &record);
  store.SetThreadMessage(TM_REDRAW);
  store.waitForPasses(1);
  EXPECT_EQ(store.GetThreadMessage(), TM_IDLE);
  const auto onePass =
      concat(passStart(101, 51, cHeading(0, 10)), {C::move(4, 4), C::color(1), C::line(4, 4), C::line(104, 54)});
  EXPECT_EQ(record.calls(), onePass) << record.dump();

  store.SetThreadMessage(TM_REDRAW);
  store.waitForPasses(2);
  EXPECT_EQ(record.calls(), concat(onePass, onePass)) << record.dump();
}

TEST_F(LoopTest, SeveralRequestsBeforeTheThreadLooksGiveOnePass) {
  for (int i = 0; i < 3; ++i) store.SetThreadMessage(TM_REDRAW);
  DrawingThread thread(store, &record);
  store.waitForPasses(1);
  std::this_thread::sleep_for(50ms);  // room for a second pass that must not come
  EXPECT_EQ(store.passes(), 1u);
  EXPECT_EQ(boxes(record.calls()), 1u) << record.dump();
  EXPECT_EQ(store.GetThreadMessage(), TM_IDLE);
}

TEST_F(LoopTest, StopEndsAnIdleThread) {
  DrawingThread thread(store, &record);
  thread.stop();
  EXPECT_EQ(store.passes(), 0u);
  EXPECT_EQ(record.size(), 0u);
}

TEST_F(LoopTest, NothingChangesTheWordOnceStopIsSet) {
  store.SetThreadMessage(TM_STOP);
  store.SetThreadMessage(TM_REDRAW);
  store.SetThreadMessage(TM_IDLE);
  EXPECT_EQ(store.GetThreadMessage(), TM_STOP);
  store.drawingLoop(&record);  // returns at once, no pass
  EXPECT_EQ(record.size(), 0u);
}

// The first retrace pause of a pass over many sweeps is call 15: the eight
// calls of box and heading, the start move, the colour, three lines, the move.
constexpr std::size_t kFirstPause = 15;

TEST_F(LoopTest, StopDuringALongPassEndsItAtOnce) {
  addSweeps(store, 40);
  store.setPause(60s);  // far longer than the test may take
  DrawingThread thread(store, &record);
  store.SetThreadMessage(TM_REDRAW);
  ASSERT_TRUE(record.waitForCalls(kFirstPause, kPatience)) << record.dump();

  const auto start = Clock::now();
  thread.stop();
  EXPECT_LT(Clock::now() - start, 10s) << "the stop waited for the pause";
  const auto calls = record.calls();
  ASSERT_EQ(calls.size(), kFirstPause) << record.dump();
  EXPECT_EQ(calls.back(), C::note("pause"));
  EXPECT_EQ(store.passes(), 1u);
}

TEST_F(LoopTest, RedrawDuringAPauseStartsAFreshPass) {
  addSweeps(store, 40);
  store.setPause(60s);
  DrawingThread thread(store, &record);
  store.SetThreadMessage(TM_REDRAW);
  ASSERT_TRUE(record.waitForCalls(kFirstPause, kPatience)) << record.dump();
  store.SetThreadMessage(TM_REDRAW);
  ASSERT_TRUE(record.waitForCalls(2 * kFirstPause, kPatience)) << record.dump();
  const auto calls = record.calls();
  const std::vector<GpiCall> first(calls.begin(), calls.begin() + kFirstPause);
  const std::vector<GpiCall> second(calls.begin() + kFirstPause, calls.begin() + 2 * kFirstPause);
  EXPECT_EQ(first, second) << record.dump();
  EXPECT_EQ(store.passes(), 1u);  // the first pass, abandoned; the second waits in its pause
}

TEST(RetracePause, LastsItsTimeWhenNothingIsAsked) {
  APlotRenderer store;
  store.initialize();
  store.setPlotSize({100, 50});
  store.checkCol(1);
  addSet(store, {{0, 0}, {1, 1}, {0, 2}});
  RecordingPresSpace record;
  const auto start = Clock::now();
  store.drawGraph(&record);
  EXPECT_GE(Clock::now() - start, 95ms);

  store.setRetracePauses(false);
  record.clear();
  store.drawGraph(&record);
  EXPECT_EQ(record.size(), 5u);  // the same pass, not paused
}

// The first thread fills and clears the store while passes run on the
// drawing thread (ThreadSanitizer checks that every shared access is sound).
TEST(SharedStore, FillingWhilePassesRun) {
  APlotRenderer store;
  store.initialize();
  store.setPlotSize({320, 200});
  store.setRetracePauses(false);
  store.checkCol(1);
  RasterPresSpace surface(328, 208);
  {
    DrawingThread thread(store, &surface);
    for (int round = 0; round < 8; ++round) {
      store.initialize();
      for (int set = 0; set < 3; ++set) {
        ASSERT_TRUE(store.newBuffer());
        for (int r = 0; r < 100; ++r) {
          ASSERT_TRUE(store.appendPoint(r, 0, static_cast<double>(r % 37)));
          ASSERT_TRUE(store.appendPoint(r, 1, std::sin(static_cast<double>(r) / 7)));
          ASSERT_TRUE(store.appendPoint(r, 2 + set % 2, static_cast<double>(r * round)));
          if (r % 25 == 0) store.SetThreadMessage(TM_REDRAW);
        }
        if (set == 1) {
          store.checkCol(3);
        } else {
          store.uncheckCol(3);
        }
      }
      surface.withImage([](const PixelImage&) {});
    }
    const std::uint32_t before = store.passes();
    store.SetThreadMessage(TM_REDRAW);
    store.waitForPasses(before + 1);
  }
  EXPECT_GE(store.passes(), 1u);
}

// What the main window does on Open and Import, on this thread, while the
// drawing thread draws every request it gets.
class Files : public ADataFiles {
 public:
  explicit Files(APlotStore& store) : store_(store) {}

 protected:
  APlotStore* dataStore() override { return &store_; }

 private:
  APlotStore& store_;
};

TEST(SharedStore, ReadingAndImportingFilesWhilePassesRun) {
  const auto path = std::filesystem::temp_directory_path() / ("corvala-loop-" + std::to_string(::getpid()) + ".dat");
  {
    std::ofstream out(path);
    for (int r = 0; r < 120; ++r) out << "\t" << r << "\t" << std::sin(r / 9.0) << "\t" << (r % 17) * 0.5 << "\n";
  }
  const IString before = filename;
  filename = path.string();

  APlotRenderer store;
  store.setPlotSize({320, 200});
  store.setRetracePauses(false);
  store.initialize();
  store.checkCol(1);
  store.checkCol(5);  // the imported set's second series
  RasterPresSpace surface(328, 208);
  Files files(store);
  {
    DrawingThread thread(store, &surface);
    for (int round = 0; round < 6; ++round) {
      store.initialize();  // Open
      ASSERT_TRUE(files.Reader());
      store.SetThreadMessage(TM_REDRAW);
      ASSERT_TRUE(files.Reader());  // Import
      store.SetThreadMessage(TM_REDRAW);
    }
    const std::uint32_t seen = store.passes();
    store.SetThreadMessage(TM_REDRAW);
    store.waitForPasses(seen + 1);
  }
  filename = before;
  std::filesystem::remove(path);
  EXPECT_EQ(store.NumBuf, 2);
  EXPECT_EQ(store.Buf[1].StartCol, 3);
  EXPECT_GE(store.passes(), 1u);
}

}  // namespace
