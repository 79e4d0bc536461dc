// The drawing pass over the plot data store, and the request that tells the
// drawing thread when to run one. The plot window derives from it; the
// exporter and the tests use it on its own with a size of their choosing.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpi.h"
#include "platform/pmtypes.h"
#include "plot/drawrequest.h"
#include "plot/relaxed.h"
#include "plot/render/summary.h"
#include "plot/plotsettings.h"
#include "plot/plotstore.h"
#include "plot/workteam.h"

class ColumnJoiner;
class IWindowPicture;

class APlotRenderer : public APlotStore {
 public:
  // A store of that many values (the default pool unless a size is given).
  explicit APlotRenderer(std::int64_t poolValues = defaultPoolSize()) : APlotStore(poolValues) {}

  // Stores the request and wakes the drawing thread; once TM_STOP is set it
  // never changes again. A redraw asked this way is a whole pass.
  void SetThreadMessage(long Tmsg) {
    if (Tmsg == TM_REDRAW) {
      wholeAsked_.store(true);
      urgent_.store(true);
    }
    request_.set(Tmsg);
  }
  long GetThreadMessage() const { return request_.get(); }
  // A redraw that lets a running pass finish first, then draws with the
  // settings of that moment. A drag asks for one at every pointer move: cut
  // short at each, a long pass would never be seen.
  void redrawWhenDone();
  // The same after rows were only appended to the sets: where the view, the
  // settings and the sets' other rows are as the last pass drew them, and
  // every abscissa drawn rises, the pass draws only the columns from the
  // last rows on over the picture it left (the same pixels a whole pass
  // gives); anything else is a whole pass.
  void extendWhenDone();
  // Passes of the drawing loop that extended the picture rather than drawing it whole.
  std::uint32_t extendedPasses() const { return extended_.load(); }

  // One pass: the black box over the plot area, the heading, the series;
  // what drawGraph says of the series.
  bool drawPass(IPresSpaceHandle hps);
  void drawHeadings(IPresSpaceHandle hps);
  // True when every visible series was drawn; false when there was nothing to
  // draw or a new request ended the pass.
  bool drawGraph(IPresSpaceHandle hps);

  // The drawing thread's loop: blocks (no CPU) until TM_REDRAW, then runs a
  // pass; returns once TM_STOP is seen.
  void drawingLoop(IPresSpaceHandle hps);

  // The 100 ms pause before a retrace; on by default, exports turn it off.
  void setRetracePauses(bool on);
  // Threads a pass without retrace pauses may share a long series among, in
  // stretches of at least rowsEach rows; the picture is the same. 1 (the
  // default) for a pass a new request must be able to stop at once. Any
  // pass makes the summaries of many new rows on that many threads (each
  // stops at a new request).
  void setPassThreads(unsigned threads, std::int64_t rowsEach = kPassRowsEach);
  static constexpr std::int64_t kPassRowsEach = 64 * 1024;
  // Whether a pass over a dense series takes whole blocks of rows at once
  // from their summary (on by default; the picture is the same either way).
  // Off forgets what was kept; call it between passes.
  void setSummaries(bool on);
  // Memory the summaries hold now; call it on the drawing thread or between passes.
  std::size_t summaryBytes() const;
  // Rows the last pass (the one running) took one by one rather than in blocks.
  std::int64_t rowsTakenOneByOne() const { return oneByOne_.load(std::memory_order_relaxed); }
  // Passes asked for by appended rows (extendWhenDone, redrawWhenDone)
  // while one ran begin at most once in this time, that of one picture of
  // the screen; any other request is drawn at once. 0 (the default): no limit.
  void setFrameInterval(std::chrono::nanoseconds interval) { frame_ = interval; }
  // The plot size plotSize() gives unless a derived class knows better.
  void setPlotSize(ISize size);
  // The size a pass would draw at now.
  ISize currentPlotSize() const { return plotSize(); }

  // Title, labels, fixed ranges and ticks. May be set from any thread; a pass
  // draws with the settings in force when it began.
  void setPlotSettings(const APlotSettings& settings);
  APlotSettings plotSettings() const;

  // What the legend says of series j of set k: the column's name (or
  // "column N", N as the column dialog numbers it), with its file's name
  // when more than one set is loaded.
  std::string seriesName(int k, int j) const;

  // Takes over the data, column flags, names, plot size and settings of another
  // renderer, for a pass that must not share its store (a printout on a
  // thread of its own). Call it on the thread that changes that store. With
  // share the values are read from other's pool rather than copied: for a
  // pass done before that thread changes the store again (a picture).
  void copyFrom(const APlotRenderer& other, bool share = false);

  // Passes drawingLoop has finished or abandoned so far; those of them that
  // drew every series; whether one is running now.
  std::uint32_t passes() const;
  std::uint32_t finishedPasses() const;
  bool isDrawing() const;
  // Blocks until passes() reaches n (no CPU while waiting).
  void waitForPasses(std::uint32_t n) const;

 protected:
  // Width and height of the plot in pixels; the plot box spans (4, 4) to
  // (w + 3, h + 3).
  virtual ISize plotSize() const;
  // Before a retrace: waits the pause out, or less once a new request comes.
  virtual void retracePause();
  // Waits until a redraw or stop is asked for, or limit has passed; true for a request.
  bool waitForRequest(std::chrono::nanoseconds limit) { return request_.waitFor(limit); }
  // A new redraw or a stop has been asked for: the running pass must end.
  bool requestPending() const { return request_.pending(); }

 private:
  struct View;
  struct Layout;
  View view() const;
  void layout(const View& v, Layout& out) const;
  void takeSettings();
  void headings(IPresSpaceHandle hps, const View& v);
  void ticks(IPresSpaceHandle hps, const View& v);
  void legend(IPresSpaceHandle hps, const View& v);
  bool graph(IPresSpaceHandle hps);
  // One column of one set: where its table starts in the pool, which column, the stride, the rows.
  struct Series {
    std::int64_t OffsetBuf;
    std::int64_t j;
    std::int64_t SizeCol;
    std::int32_t rows;
    // Which way its sweeps run: 1 to the right, -1 to the left (a step the
    // other way starts a new sweep), 0 never a new sweep (lines, steps).
    int sweep = 1;
    bool steps = false;  // level to the next point's abscissa, then up or down to it
    render::SeriesSummary summary;  // none (x null): every row one by one
    // Where device column x lies along the sweeps: a step to a smaller key
    // is a step back. Rising, the column as an unsigned number (so a point
    // far off to the left counts as far to the right, as it always has);
    // falling, mirrored, the far-off points kept where they are.
    std::uint32_t sweepKey(std::int32_t x) const {
      if (sweep >= 0 || x < 0) return static_cast<std::uint32_t>(x);
      return static_cast<std::uint32_t>(INT32_MAX - x);
    }
    bool stepsBack(std::uint32_t fromKey, std::uint32_t toKey) const { return sweep != 0 && fromKey > toKey; }
    // Rows up to the pool's end (a table being rewritten may claim more).
    std::int64_t rowsInPool(std::int64_t pool) const {
      const std::int64_t room = pool - OffsetBuf - j;  // from the series' first value on
      if (room <= 0 || SizeCol <= 0) return 0;
      return std::min<std::int64_t>(rows, (room - 1) / SizeCol + 1);
    }
  };
  int sweepOf(const Series& s) const;
  // The summary of series s of set k, brought up to its settled rows first;
  // none where the store is being rewritten or summaries are off.
  render::SeriesSummary summaryOf(int k, const Series& s);
  void summarize(render::ColumnSummary& c, std::int64_t firstCell, std::int64_t stride, std::int64_t rows);
  bool pointAt(const View& v, const Series& s, std::int64_t i, POINTL& p) const;
  // The points style's marks; joined: each pixel once (a surface that joins
  // columns), else every point's mark in turn.
  bool pointSeries(IPresSpaceHandle hps, bool joined, const View& v, const Series& s, std::int32_t colour);
  template <class Sink, class Fn, class Skip>
  bool eachRow(Sink& out, const Series& s, Fn&& fn, Skip&& skip);
  template <class Sink>
  bool series(Sink& out, const View& v, const Series& s, std::int32_t colour);
  bool joinedSeries(ColumnJoiner& join, const View& v, const Series& s, std::int32_t colour);
  struct JoinRun;
  template <class Out>
  static void endRun(Out& out, const View& v, JoinRun& r, std::int64_t i);
  template <class Out>
  std::int64_t joinRows(Out& out, const View& v, const Series& s, JoinRun& r, std::int64_t first, std::int64_t end);
  bool joinedInParts(ColumnJoiner& join, const View& v, const Series& s, JoinRun& r, std::int64_t rows);
  template <class Sink>
  bool clippedSeries(Sink& out, const View& v, const Series& s, std::int32_t colour);

  void askWhenDone();
  // What the last finished pass drew, for the next to extend.
  struct Drawn;
  // Where the sets lie and how many rows they hold.
  struct HeldSets {
    int sets = 0;
    struct Set {
      std::int32_t start = 0, startCol = 0, cols = 0, stride = 0;
      std::int64_t rows = 0;
    } set[kMaxSets];
  };
  void heldNow(HeldSets& held) const;
  enum class Extend { cannot, done, cut };
  Extend extendPass(IPresSpaceHandle hps, IWindowPicture& picture);
  // sameData: only rows were appended since the last pass kept (what is known of their abscissae holds).
  void keepDrawn(const View& v, const HeldSets& held, bool sameData);
  bool sameView(const View& a, const View& b) const;
  // Whether the abscissae of set k rise (never fall, never a gap) over its first rows rows.
  bool risesTo(int k, std::int64_t rows);

  ADrawRequest request_;
  std::atomic<bool> wholeAsked_{true};
  std::atomic<bool> urgent_{false};  // a request not to wait for the next picture of the screen
  std::shared_ptr<Drawn> drawn_;  // only the drawing thread touches it (shared: Drawn is known in extend.cpp only)
  HeldSets held_;
  // While set, the first row of each set a pass draws (an extending pass).
  const std::int64_t* passFrom_ = nullptr;
  std::atomic<std::uint32_t> extended_{0};
  std::atomic<std::chrono::nanoseconds> frame_{std::chrono::nanoseconds{0}};
  IWindowPicture* picture_ = nullptr;  // what drawingLoop draws on, when it keeps its pixels
  mutable std::mutex settingsLock_;
  APlotSettings settings_;  // guarded by settingsLock_
  APlotSettings pass_;      // the running pass's copy; only the drawing thread touches it

  Relaxed<long> width_;
  Relaxed<long> height_;
  Relaxed<bool> pauses_{true};
  unsigned passThreads_ = 1;
  std::int64_t passRowsEach_ = kPassRowsEach;
  std::unique_ptr<AWorkTeam> passTeam_;
  // Each set's column summaries, kept from pass to pass by the drawing thread.
  struct SetSummary {
    bool made = false;
    std::uint64_t rewrites = 0;  // the store's count they were made at
    std::int64_t base = 0;       // pool index of their row 0
    std::int64_t stride = 0;
    std::vector<render::ColumnSummary> columns;
  };
  SetSummary summaries_[kMaxSets];
  bool summarize_ = true;
  std::atomic<std::int64_t> oneByOne_{0};  // made for the first pass that shares its series
  std::atomic<std::uint32_t> passes_{0};
  std::atomic<std::uint32_t> finished_{0};
  std::atomic<bool> drawing_{false};
  std::atomic<bool> followUp_{false};
};
