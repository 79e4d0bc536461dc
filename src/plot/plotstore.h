// The plot data store: every value read, the data-set records, the plot
// extents and the per-column visibility flags. Needs no window or thread;
// the plot window derives from it.
//
// One thread writes it: the window's (reading, importing, New, the column
// dialog). The drawing thread reads it meanwhile, without a lock: every
// field is a Relaxed value, so a pass may see a set half read, a row count
// ahead of its values or a table being widened. The reader clamps every set
// number and pool index before it uses one and never assumes two fields
// agree; what it draws wrong then, the redraw asked after the change puts
// right. The column and file names are the exception: text, held under a
// lock of their own and handed out as copies.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plot/relaxed.h"
#include "plot/timefield.h"

#ifndef CORVALA_POOL_SIZE
#define CORVALA_POOL_SIZE 4000
#endif

// The value pool: up to size() cells, taken from the system a step at a time
// as they are first written, so a large pool costs nothing until it is used,
// and one the system cannot give all of fills up early rather than failing.
// Any thread may read a cell; only the filling thread maps and writes. A step
// once mapped stays at its address until the pool goes.
class APool {
 public:
  static constexpr int kStepBits = 21;  // 16 MiB of cells a step
  static constexpr std::int64_t kStep = std::int64_t{1} << kStepBits;

  explicit APool(std::int64_t cells);
  ~APool();
  APool(const APool&) = delete;
  APool& operator=(const APool&) = delete;

  std::int64_t size() const { return size_; }
  // Cell i (0 <= i < size()); a cell never written reads as 0.0.
  double operator[](std::int64_t i) const {
    const Relaxed<double>* step = steps_[static_cast<std::size_t>(i >> kStepBits)].load(std::memory_order_acquire);
    return step ? step[i & (kStep - 1)].load() : 0.0;
  }
  // Makes every cell below end (at most size()) writable; false when the
  // system has no memory for them (ranShort says so from then on).
  bool reach(std::int64_t end);
  bool ranShort() const { return short_; }
  // Cell i, below what reach has made writable.
  Relaxed<double>& cell(std::int64_t i) {
    return steps_[static_cast<std::size_t>(i >> kStepBits)].load(std::memory_order_relaxed)[i & (kStep - 1)];
  }
  // Writes count values from cell at on (all below what reach has made writable).
  void put(std::int64_t at, const double* vals, std::size_t count);
  void fill(std::int64_t from, std::int64_t to, double v);
  // Cells below end read as 0.0 again, their memory given back.
  void release(std::int64_t end);
  // Reads other's cells from now on, as far as other has mapped them, and
  // writes none (reach refuses); other must outlive this pool and is not to
  // be written meanwhile.
  void share(const APool& other);

 private:
  std::int64_t size_;
  std::size_t count_;  // steps
  std::unique_ptr<std::atomic<Relaxed<double>*>[]> steps_;
  std::size_t mapped_ = 0;  // steps mapped, from the first on; filling thread only
  bool short_ = false;
  bool shared_ = false;
};

class APlotStore {
 public:
  static constexpr int kMaxSets = 10;     // data sets held at once
  // Visibility flags: global columns 0 to kFlags - 1 can be drawn, wider
  // than any line a file can hold a table of (kLineCap) sensibly has.
  static constexpr int kFlags = 32768;
  // The pool of a store made without a size of its own: the build's, unless
  // the command line has chosen another (setDefaultPoolSize).
  static constexpr std::int64_t kPool = CORVALA_POOL_SIZE;  // values in all sets together
  static_assert(kPool > 0 && kPool <= INT32_MAX, "pool size must fit a 32-bit index");
  static std::int64_t defaultPoolSize();
  // For the stores made from now on; 1 to maxPoolSize().
  static void setDefaultPoolSize(std::int64_t values);
  // The most values a pool can hold here: a 32-bit index, and the machine's memory.
  static std::int64_t maxPoolSize();
  // The pool of the programs when no size is asked for: half of maxPoolSize(),
  // so that what the pool takes leaves the system room.
  static std::int64_t machinePoolSize();

  // One data set: a row-major table inside the pool.
  struct BufInfo {
    Relaxed<std::int32_t> maxRow;    // rows stored
    Relaxed<std::int32_t> maxCol;    // widest row
    Relaxed<std::int32_t> StartBuf;  // pool index of row 0, column 0
    Relaxed<std::int32_t> StartCol;  // global number of column 0
    // Cells from one row to the next: maxCol, or more while the set is being
    // filled (room for rows that keep widening); the cells past maxCol read 0.0.
    Relaxed<std::int32_t> stride;
  };

  // The pool's memory is taken only as values arrive (APool): a large pool
  // costs nothing until it is used.
  explicit APlotStore(std::int64_t poolValues = defaultPoolSize());
  virtual ~APlotStore() = default;
  APlotStore(const APlotStore&) = delete;
  APlotStore& operator=(const APlotStore&) = delete;

  bool initialize();
  bool newBuffer();
  bool appendPoint(int nRow, int nCol, double val);
  // Appends count values as columns 0.. of row nRow, as appendPoint one after
  // another would (false where it would be, with the values before stored).
  bool appendRow(int nRow, const double* vals, std::size_t count);
  // The least and the greatest of some values, taken one after another as
  // the extents take them.
  struct Span {
    bool any = false;
    bool missing = false;  // a gap was among them
    double lo = 0.0, hi = 0.0;
    // The least and the greatest finite value above 0 (posLo above posHi while there is none).
    double posLo = kNoPositive, posHi = 0.0;
    void add(double v) {
      if (v != v) {  // not a number, a gap: no extent has it
        missing = true;
        return;
      }
      if (!any) {
        lo = hi = v;
        any = true;
      } else {
        if (v > hi) hi = v;
        if (v < lo) lo = v;
      }
      if (v > 0.0 && v < kNoPositive) {
        if (v < posLo) posLo = v;
        if (v > posHi) posHi = v;
      }
    }
    // The span of these values and then those of s, as if added one by one.
    void add(const Span& s) {
      missing = missing || s.missing;
      if (!s.any) return;
      add(s.lo);
      add(s.hi);
      if (s.posLo < posLo) posLo = s.posLo;
      if (s.posHi > posHi) posHi = s.posHi;
    }
    static constexpr double kNoPositive = std::numeric_limits<double>::infinity();
  };
  // Appends rows of exactly width values each from row nRow on, with the
  // spans of their abscissae and ordinates, as appendRow row by row would:
  // only where the set already has rows that wide, its last row complete,
  // and all of them fit the pool. Otherwise stores nothing and returns false.
  bool appendRows(int nRow, const double* vals, std::size_t rows, std::size_t width, const Span& x, const Span& y);
  // appendRows in three steps, so that several threads can store the values:
  // the pool index the first cell goes to (-1 where appendRows would store
  // nothing); the values into their cells, from any thread, never two on one
  // cell; and then, on the filling thread, the rows counted with their spans.
  // The place is the first cell's number as if the set's rows lay end to end.
  std::int64_t placeRows(int nRow, std::size_t rows, std::size_t width);
  void putCells(std::int64_t at, const double* vals, std::size_t count);
  void rowsPlaced(int nRow, std::size_t rows, const Span& x, const Span& y);
  // Takes the memory for the next cells values after the set being filled
  // from the system, on up to threads threads at once, so that storing them
  // later does not wait for it page by page. Changes no value.
  void prepare(std::int64_t cells, unsigned threads);
  // The set being filled is complete: the cells its last row lacks are
  // gaps. newBuffer ends the set before it as well.
  void endSet();
  // Takes every row (and the column names) out of the last set, which is
  // filled again from row 0: the extents become those of the sets before
  // it, cell by cell. The set keeps its file's name.
  void emptyLastSet();
  // Takes the last set away altogether: the next newBuffer starts it anew.
  void dropLastSet();
  bool getPoint(int& nBuf, int& nRow, int& nCol, double& val) const;
  void checkCol(unsigned long idCol);
  void uncheckCol(unsigned long idCol);

  // Value of row r, column c of set k; 0.0 for any cell outside the set's table.
  double valueAt(int k, int r, int c) const;
  // Rows of the longest set.
  int longestSet() const;
  // Global columns in use (one past the last set's last column).
  int globalColumns() const;
  // Values this store's pool holds at most.
  std::int64_t poolSize() const { return pool_; }
  // Whether the pool stopped short of poolSize() for want of memory.
  bool poolRanShort() const { return buffer.ranShort(); }
  // One past the highest pool cell written since the store was made.
  std::int64_t usedCells() const { return used_; }
  // Whether any abscissa / ordinate has been stored since initialize.
  bool hasAbscissa() const { return haveX_; }
  bool hasOrdinate() const { return haveY_; }
  // Whether a gap may be in the pool since initialize.
  bool hasMissing() const { return missing_; }

  // One past the cells of the rows of a set whose values no longer change
  // (all but its last row, which may still be filled): a pass may keep what
  // it worked out of them while rewrites() stays the same.
  std::int64_t settledEnd(int set) const {
    return set >= 0 && set < kMaxSets ? settled_[set].load(std::memory_order_acquire) : 0;
  }
  // Counts the times stored values were changed in place (a table widened
  // or packed, a set emptied or moved, the store cleared): odd while that is
  // under way. Read it before and after reading settled values: the same
  // even count both times, and they were read whole.
  std::uint64_t rewrites() const { return rewrites_.load(std::memory_order_acquire); }
  // (Read as a change of nothing, so that the reads before it are ordered
  // before any rewrite it does not see; it costs a cache line, once a series.)
  bool unchangedSince(std::uint64_t count) const { return rewrites_.fetch_add(0, std::memory_order_acq_rel) == count; }
  // Brackets such a change, on the filling thread (a rolling set moving its rows back).
  class Rewrite {
   public:
    explicit Rewrite(APlotStore& store);
    ~Rewrite();
    Rewrite(const Rewrite&) = delete;
    Rewrite& operator=(const Rewrite&) = delete;

   private:
    APlotStore& store_;
  };

  // What a value that is not there is stored as: it draws no point, breaks
  // the line and counts in no extent.
  static constexpr double kMissing = __builtin_nan("");

  // Names of a set's columns from its file's heading line (index = column of
  // the set, 0 the abscissa; an empty name is none), and the name of the file
  // it was read from (without its folder). Safe from any thread; newBuffer and initialize forget them.
  void setColumnNames(int set, std::vector<std::string> names);
  std::string columnName(int set, int col) const;
  // What a stored column holds, beside its name: its units (from a units row
  // under the names) and its kind, which axes, readout and Save ask rather
  // than guess from the values. Columns of words are never stored: a set
  // keeps only their names (textColumns). setColumnNames forgets units and kinds.
  using ColumnKind = timefield::ColumnKind;  // number, time or time of day
  struct ColumnInfo {
    std::string name;
    std::string units;
    ColumnKind kind = ColumnKind::number;
    bool operator==(const ColumnInfo&) const = default;
  };
  void setColumnInfo(int set, std::vector<ColumnInfo> columns);
  ColumnInfo columnInfo(int set, int col) const;  // an empty number column outside the set
  // The name with its units, as the legend and the column dialog show it: "flow [l/min]".
  std::string columnLabel(int set, int col) const;
  // Names of the set's file's columns of words, skipped when it was read.
  void setTextColumns(int set, std::vector<std::string> names);
  std::vector<std::string> textColumns(int set) const;
  // How the set's file was read, in one line for the user.
  void setReadNote(int set, std::string note);
  std::string readNote(int set) const;
  void setSetFile(int set, std::string name);
  std::string setFile(int set) const;
  // The set and the column within it of a global column; false when no set has it.
  bool columnAt(int global, int& set, int& col) const;
  // Takes over another store's names and file names (for a copy of its data).
  void copyNamesFrom(const APlotStore& other);
  // Becomes a copy of other: its sets, extents, flags and names, and its
  // values, copied or (share) read from other's pool, which then takes no
  // memory twice; a store that shares is read only, and other must outlive
  // it unchanged.
  void copyStoreFrom(const APlotStore& other, bool share);

  Relaxed<std::int32_t> NumBuf;
  Relaxed<double> MaxY;
  Relaxed<double> MinY;
  Relaxed<double> MinX;
  Relaxed<double> MaxX;
  // The least and the greatest finite value above 0 among the abscissae and
  // among the ordinates (what a logarithmic axis shows); false when there is none.
  bool positiveExtent(bool abscissa, double& lo, double& hi) const;
  // The positive extents become exactly those of the spans given (rows that
  // have left a rolling window take theirs with them).
  void setPositiveExtents(const Span& x, const Span& y);
  BufInfo Buf[kMaxSets];
  Relaxed<std::int32_t> checked[kFlags];
  APool buffer;  // poolSize() values

 protected:
  // Cells up to end have been written.
  void touched(std::int64_t end) {
    if (end > used_) used_ = end;
  }

 private:
  bool holds(std::int64_t end) { return end <= pool_ && buffer.reach(end); }
  // Every row of set b but its last is settled.
  void settle(int b);
  bool widen(int b, std::int32_t newCols);
  bool compact(int b);
  void setEnds(int b);
  void clearCells(std::int64_t from, std::int64_t to);
  void extend(int nCol, double val);
  void extend(int nCol, const Span& span);

  std::int64_t pool_;
  Relaxed<std::int64_t> used_{0};
  Relaxed<bool> haveX_;
  Relaxed<bool> haveY_;
  Relaxed<bool> missing_;
  // The positive extents; lo above hi while there are none.
  Relaxed<double> posLoX_, posHiX_, posLoY_, posHiY_;
  // What each set's last row has had stored so far; touched by the filling thread only.
  struct LastRow {
    std::int64_t stored = 0;            // values stored into it
    std::int32_t lowest = INT32_MAX;    // the lowest column among them
  };
  LastRow lastRow_[kMaxSets];

  struct SetNames {
    std::vector<ColumnInfo> columns;
    std::vector<std::string> text;
    std::string file;
    std::string note;
  };
  std::atomic<std::int64_t> settled_[kMaxSets] = {};  // settledEnd
  mutable std::atomic<std::uint64_t> rewrites_{0};
  int rewriting_ = 0;  // Rewrites open; filling thread only

  mutable std::mutex namesLock_;
  SetNames names_[kMaxSets];  // guarded by namesLock_
};
