// The plot window and its drawing thread, inside a bare frame.
#include <gtest/gtest.h>

#include <memory>

#include "app_support.h"
#include "app/graph.h"
#include "platform/dos.h"
#include "app/resources.h"

namespace {

using namespace apptest;

// Shows the size the renderer is given. It starts no drawing thread: a
// class derived further would have to stop it in its own destructor.
class Probe : public APlotWindow {
 public:
  using APlotWindow::APlotWindow;
  using APlotWindow::plotSize;
};

class PlotWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installResources();
    frame = std::make_unique<IFrameWindow>(ID_MAINWINDOW);
    plot = new APlotWindow(ID_PLOTWINDOW, frame.get(), IRectangle());
    frame->setClient(plot);
    frame->show();
  }
  void TearDown() override {
    if (plot) plot->stopDrawing();
    frame->setClient(nullptr);
    delete plot;
    frame.reset();
    pumpFor(20ms);
  }

  // Rows whose abscissa goes back and forth: a pass of many retraces.
  void loadLongPass() {
    plot->newBuffer();
    for (int i = 0; i < 400; ++i) {
      plot->appendPoint(i, 0, static_cast<double>(i % 2));
      plot->appendPoint(i, 1, static_cast<double>(i));
    }
  }

  std::unique_ptr<IFrameWindow> frame;
  APlotWindow* plot = nullptr;
  IThread thread;
};

TEST_F(PlotWindowTest, StartsIdleAndEmptyWithOnlyColumnOneVisible) {
  EXPECT_EQ(plot->GetThreadMessage(), TM_IDLE);
  EXPECT_EQ(plot->MyParent, frame.get());
  EXPECT_EQ(plot->id(), ID_PLOTWINDOW);
  EXPECT_EQ(plot->NumBuf, 0);
  for (int c = 0; c < APlotStore::kFlags; ++c) EXPECT_EQ(plot->checked[c] != 0, c == 1) << "column " << c;
}

TEST_F(PlotWindowTest, APaintEventOnlyAsksForAPass) {
  IPaintEvent paint(plot, 0);
  EXPECT_TRUE(plot->paintWindow(paint));
  EXPECT_EQ(plot->GetThreadMessage(), TM_REDRAW);
  EXPECT_EQ(plot->passes(), 0u) << "no thread runs, so nothing may have drawn";
}

TEST_F(PlotWindowTest, ThePlotIsAsLargeAsTheCanvas) {
  Probe probe(ID_PLOTWINDOW, frame.get(), IRectangle());
  frame->setClient(&probe);
  ASSERT_TRUE(pumpUntil([&] { return probe.size().w > 0 && probe.size().h > 0; }));
  EXPECT_EQ(probe.plotSize(), probe.size());
  frame->setClient(plot);
}

TEST_F(PlotWindowTest, TheDrawingThreadDrawsOnRequestAndStops) {
  plot->startDrawing(thread);
  ASSERT_TRUE(pumpUntil([&] { return plot->passes() >= 1; })) << "the first paint event drew nothing";
  const std::uint32_t before = plot->passes();
  plot->SetThreadMessage(TM_REDRAW);
  ASSERT_TRUE(pumpUntil([&] { return plot->passes() > before; }));

  const TID tid = thread.id();
  plot->stopDrawing();
  TID t = tid;
  EXPECT_EQ(DosWaitThread(&t, DCWW_NOWAIT), NO_ERROR);
  EXPECT_EQ(plot->GetThreadMessage(), TM_STOP);
  EXPECT_NE(plot->habThread2, 0u);
  plot->stopDrawing();  // again: nothing left to wait for
}

TEST_F(PlotWindowTest, StoppingWithoutAThreadReturnsAtOnce) {
  plot->stopDrawing();
  plot->stopDrawing();
  EXPECT_EQ(plot->GetThreadMessage(), TM_STOP);
}

TEST_F(PlotWindowTest, DestroyingThePlotWindowDuringAPassJoinsItsThread) {
  plot->startDrawing(thread);
  ASSERT_TRUE(pumpUntil([&] { return plot->passes() >= 1; }));
  loadLongPass();
  plot->SetThreadMessage(TM_REDRAW);
  // Taken up, and no pass has ended since: one of many seconds is under way.
  ASSERT_TRUE(pumpUntil([&] {
    if (plot->GetThreadMessage() != TM_IDLE) return false;
    const std::uint32_t p = plot->passes();
    pumpFor(100ms);
    return plot->GetThreadMessage() == TM_IDLE && plot->passes() == p;
  }));

  const TID tid = thread.id();
  frame->setClient(nullptr);
  delete plot;
  plot = nullptr;
  TID t = tid;
  EXPECT_EQ(DosWaitThread(&t, DCWW_NOWAIT), NO_ERROR);
}

}  // namespace
