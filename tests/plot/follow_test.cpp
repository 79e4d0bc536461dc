// A redraw that lets the running pass finish (what a drag asks for): the
// pass in progress is drawn to its end and the next one follows it; asked
// while the thread is idle it starts a pass at once. A plain request still
// cuts the running pass short.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "display_support.h"

namespace {

using namespace std::chrono_literals;

class Follow : public ::testing::Test {
 protected:
  void SetUp() override {
    store.initialize();
    store.checkCol(1);
    // One sweep back to the left: a pause in the middle of the series.
    addSet(store, {{0, 0}, {1, 2}, {2, 4}, {0, 6}, {1, 8}, {2, 10}});
    store.setPause(300ms);
    loop = std::thread([this] { store.drawingLoop(&record); });
  }
  void TearDown() override {
    store.SetThreadMessage(TM_STOP);
    loop.join();
  }
  // Until the running pass has reached its pause.
  void waitForPause() {
    for (int i = 0; i < 2000; ++i) {
      for (const GpiCall& c : record.calls())
        if (c.kind == GpiCall::Note) return;
      std::this_thread::sleep_for(1ms);
    }
    FAIL() << "the pass never paused";
  }
  RecordingPresSpace record;
  NotingRenderer store{&record};
  std::thread loop;
};

TEST_F(Follow, TheRunningPassFinishesAndTheNextFollows) {
  store.SetThreadMessage(TM_REDRAW);
  waitForPause();
  store.redrawWhenDone();
  store.waitForPasses(2);
  EXPECT_EQ(store.finishedPasses(), 2u) << "the pass asked to be followed was cut short";
}

TEST_F(Follow, APlainRequestStillCutsThePassShort) {
  store.SetThreadMessage(TM_REDRAW);
  waitForPause();
  store.SetThreadMessage(TM_REDRAW);
  store.waitForPasses(2);
  EXPECT_EQ(store.finishedPasses(), 1u);
}

TEST_F(Follow, AskedWhileIdleStartsAPassAtOnce) {
  store.setPause(0ms);
  store.redrawWhenDone();
  store.waitForPasses(1);
  EXPECT_EQ(store.finishedPasses(), 1u);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(store.passes(), 1u) << "one request, one pass";
}

}  // namespace
