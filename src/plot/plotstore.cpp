#include "plot/plotstore.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::atomic<std::int64_t> defaultPool{APlotStore::kPool};

std::size_t pageSize() {
  const long p = ::sysconf(_SC_PAGESIZE);
  return p > 0 ? static_cast<std::size_t>(p) : 4096;
}

// Anonymous pages read as zero bytes, a zero double, and are given memory
// only when first written: the pool is never cleared as a whole.
Relaxed<double>* mapPool(std::size_t bytes) {
  static_assert(sizeof(Relaxed<double>) == sizeof(double), "a cell is a plain double");
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // A large pool fills in huge pages: far fewer faults while storing, and
  // far fewer pages to hand back.
  if (bytes >= (std::size_t{8} << 20)) ::madvise(p, bytes, MADV_HUGEPAGE);
  return std::launder(static_cast<Relaxed<double>*>(p));
}

}  // namespace

std::int64_t APlotStore::defaultPoolSize() { return defaultPool.load(); }

void APlotStore::setDefaultPoolSize(std::int64_t values) {
  defaultPool.store(std::clamp<std::int64_t>(values, 1, maxPoolSize()));
}

std::int64_t APlotStore::maxPoolSize() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const std::int64_t memory =
      pages > 0 ? static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(pageSize()) : std::int64_t{INT32_MAX} * 8;
  return std::max<std::int64_t>(1, std::min<std::int64_t>(INT32_MAX, memory / static_cast<std::int64_t>(sizeof(double))));
}

void APlotStore::PoolRelease::operator()(Relaxed<double>* cells) const {
  if (cells) ::munmap(cells, bytes);
}

namespace {
std::size_t poolBytes(std::int64_t values) {
  return static_cast<std::size_t>(std::clamp<std::int64_t>(values, 1, INT32_MAX)) * sizeof(double);
}
}  // namespace

APlotStore::APlotStore(std::int64_t poolValues)
    : buffer(mapPool(poolBytes(poolValues)), PoolRelease{poolBytes(poolValues)}),
      pool_(static_cast<std::int64_t>(poolBytes(poolValues) / sizeof(double))) {}

bool APlotStore::initialize() {
  // What was written goes back to the system; it reads as zeros again.
  const std::size_t usedBytes = static_cast<std::size_t>(used_.load()) * sizeof(double);
  const std::size_t page = pageSize();
  const std::size_t whole = usedBytes / page * page;
  auto* base = reinterpret_cast<char*>(buffer.get());
  if (whole > 0 && ::madvise(base, whole, MADV_DONTNEED) != 0) std::memset(base, 0, whole);
  for (std::size_t i = whole / sizeof(double); i < static_cast<std::size_t>(used_.load()); ++i) buffer[i] = 0.0;
  used_ = 0;
  MaxY = 0.0;
  MinY = 0.0;
  MinX = 0.0;
  MaxX = 0.0;
  haveX_ = false;
  haveY_ = false;
  NumBuf = 0;
  for (BufInfo& b : Buf) {
    b.StartBuf = 0;
    b.maxCol = 0;
    b.maxRow = 0;
  }
  for (LastRow& r : lastRow_) r = {};
  std::lock_guard<std::mutex> g(namesLock_);
  for (SetNames& n : names_) n = {};
  return true;
}

bool APlotStore::newBuffer() {
  const int n = NumBuf;
  if (n >= kMaxSets) return false;
  endSet();
  if (n == 0) {
    Buf[0].StartCol = 0;
    Buf[0].StartBuf = 0;
  } else {
    const BufInfo& prev = Buf[n - 1];
    Buf[n].StartCol = prev.maxCol + prev.StartCol;
    // The next set begins after the whole table of the previous one.
    const std::int64_t end = std::int64_t{prev.StartBuf} + std::int64_t{prev.maxRow} * prev.maxCol;
    Buf[n].StartBuf = static_cast<std::int32_t>(std::min(end, pool_));
  }
  Buf[n].maxRow = 0;
  Buf[n].maxCol = 0;
  lastRow_[n] = {};
  {
    std::lock_guard<std::mutex> g(namesLock_);
    names_[n] = {};
  }
  NumBuf = n + 1;
  return true;
}

void APlotStore::clearCells(std::int64_t from, std::int64_t to) {
  to = std::min(to, pool_);
  for (std::int64_t i = std::max<std::int64_t>(from, 0); i < to; ++i) buffer[i] = 0.0;
  touched(to);
}

// Moves the set's rows to a wider stride, last cell first so nothing is overwritten
// before it has moved; the new cells read as 0.0.
bool APlotStore::widen(BufInfo& set, std::int32_t newCols) {
  const std::int64_t start = set.StartBuf;
  const std::int64_t rows = set.maxRow;
  const std::int64_t oldCols = set.maxCol;
  if (rows > 0 && start + (rows - 1) * newCols + oldCols > pool_) return false;
  if (rows > 0) touched(std::min(pool_, start + rows * newCols));
  for (std::int64_t r = rows - 1; r >= 0; --r) {
    for (std::int64_t c = newCols - 1; c >= 0; --c) {
      const std::int64_t dst = start + r * newCols + c;
      if (dst >= pool_) continue;
      buffer[dst] = c < oldCols ? buffer[start + r * oldCols + c].load() : 0.0;
    }
  }
  set.maxCol = newCols;
  return true;
}

bool APlotStore::appendPoint(int nRow, int nCol, double val) {
  const int b = NumBuf - 1;
  if (b < 0 || nRow < 0 || nCol < 0) return false;
  BufInfo& set = Buf[b];
  const std::int64_t cols = std::max<std::int64_t>(set.maxCol, std::int64_t{nCol} + 1);
  const std::int64_t pos = std::int64_t{set.StartBuf} + std::int64_t{nRow} * cols + nCol;
  if (pos >= pool_) return false;
  const std::int32_t rowsBefore = set.maxRow;
  const bool wider = cols > set.maxCol;
  if (wider && !widen(set, static_cast<std::int32_t>(cols))) return false;
  // Cells that read as 0.0 without ever being stored are drawn like any other,
  // so they count in the extents too: those of a row once it is complete, and
  // rows before the last that widening gave empty cells. Every such cell lies
  // before pos, inside the pool.
  if (wider && rowsBefore > 1) extend(1, 0.0);
  if (nRow >= rowsBefore) {
    if (rowsBefore > 0) endRow(b, cols);
    if (nRow > rowsBefore) {  // whole rows skipped
      extend(0, 0.0);
      if (cols > 1) extend(1, 0.0);
    }
    // Rows not stored before start out as zeros.
    clearCells(set.StartBuf + std::int64_t{rowsBefore} * cols, set.StartBuf + (std::int64_t{nRow} + 1) * cols);
    set.maxRow = nRow + 1;
    lastRow_[b] = {};
  }
  if (nRow == set.maxRow - 1) {
    lastRow_[b].stored += 1;
    lastRow_[b].lowest = std::min(lastRow_[b].lowest, nCol);
  }
  buffer[pos] = val;
  touched(pos + 1);

  if (b + 1 < kMaxSets) {
    const std::int64_t end = std::int64_t{set.StartBuf} + std::int64_t{set.maxRow} * set.maxCol;
    Buf[b + 1].StartBuf = static_cast<std::int32_t>(std::min(end, pool_));
  }
  extend(nCol, val);
  return true;
}

bool APlotStore::appendRow(int nRow, const double* vals, std::size_t count) {
  const int b = NumBuf - 1;
  if (b < 0 || nRow < 0) return false;
  BufInfo& set = Buf[b];
  const std::int64_t cols = set.maxCol;
  const std::int64_t start = std::int64_t{set.StartBuf} + std::int64_t{nRow} * cols;
  // The usual row: the next one, no wider than the set, inside the pool.
  // Anything else goes value by value.
  if (nRow != set.maxRow || nRow == 0 || count == 0 || static_cast<std::int64_t>(count) > cols ||
      start + cols > pool_) {
    for (std::size_t c = 0; c < count; ++c) {
      if (!appendPoint(nRow, static_cast<int>(c), vals[c])) return false;
    }
    return true;
  }
  endRow(b, cols);
  for (std::int64_t i = static_cast<std::int64_t>(count); i < cols; ++i) buffer[start + i] = 0.0;
  set.maxRow = nRow + 1;
  lastRow_[b] = {static_cast<std::int64_t>(count), 0};
  for (std::size_t c = 0; c < count; ++c) {
    buffer[start + static_cast<std::int64_t>(c)] = vals[c];
    extend(c == 0 ? 0 : 1, vals[c]);
  }
  touched(start + cols);
  if (b + 1 < kMaxSets) Buf[b + 1].StartBuf = static_cast<std::int32_t>(std::min(start + cols, pool_));
  return true;
}

bool APlotStore::appendRows(int nRow, const double* vals, std::size_t rows, std::size_t width, const Span& x,
                            const Span& y) {
  const std::int64_t at = placeRows(nRow, rows, width);
  if (at < 0) return false;
  putCells(at, vals, rows * width);
  rowsPlaced(nRow, rows, x, y);
  return true;
}

std::int64_t APlotStore::placeRows(int nRow, std::size_t rows, std::size_t width) const {
  const int b = NumBuf - 1;
  if (b < 0 || b >= kMaxSets || nRow <= 0 || rows == 0) return -1;
  const BufInfo& set = Buf[b];
  const std::int64_t cols = set.maxCol;
  const std::int64_t start = std::int64_t{set.StartBuf} + std::int64_t{nRow} * cols;
  if (nRow != set.maxRow || static_cast<std::int64_t>(width) != cols || lastRow_[b].stored < cols ||
      rows > static_cast<std::size_t>(INT32_MAX) || start + static_cast<std::int64_t>(rows) * cols > pool_ ||
      std::int64_t{nRow} + static_cast<std::int64_t>(rows) > INT32_MAX)
    return -1;
  return start;
}

void APlotStore::putCells(std::int64_t at, const double* vals, std::size_t count) {
  Relaxed<double>* const cells = buffer.get() + at;
  for (std::size_t i = 0; i < count; ++i) cells[i] = vals[i];
}

void APlotStore::rowsPlaced(int nRow, std::size_t rows, const Span& x, const Span& y) {
  const int b = NumBuf - 1;
  BufInfo& set = Buf[b];
  const std::int64_t cols = set.maxCol;
  const std::int64_t end = std::int64_t{set.StartBuf} + (std::int64_t{nRow} + static_cast<std::int64_t>(rows)) * cols;
  touched(end);
  set.maxRow = static_cast<std::int32_t>(nRow + static_cast<std::int64_t>(rows));
  lastRow_[b] = {cols, 0};
  extend(0, x);
  extend(1, y);
  if (b + 1 < kMaxSets) Buf[b + 1].StartBuf = static_cast<std::int32_t>(std::min(end, pool_));
}

void APlotStore::prepare(std::int64_t cells, unsigned threads) {
  const int b = NumBuf - 1;
  if (b < 0 || cells <= 0) return;
  const BufInfo& set = Buf[b];
  // Cells past the set's end belong to no set yet and read as 0.0 already.
  const std::int64_t end = std::int64_t{set.StartBuf} + std::int64_t{set.maxRow} * set.maxCol;
  const std::int64_t from = std::max<std::int64_t>(end, used_);
  const std::int64_t to = std::min(end + cells, pool_);
  if (to <= from) return;
  constexpr std::int64_t kPage = 4096 / sizeof(double);
  const auto touch = [this](std::int64_t lo, std::int64_t hi) {
    for (std::int64_t i = lo; i < hi; i += kPage) buffer[i] = 0.0;
  };
  const std::int64_t n = std::max<std::int64_t>(1, std::min<std::int64_t>(threads, (to - from) / (kPage * 64)));
  std::vector<std::thread> helpers;
  for (std::int64_t k = 1; k < n; ++k) {
    const std::int64_t lo = from + (to - from) * k / n, hi = from + (to - from) * (k + 1) / n;
    try {
      helpers.emplace_back(touch, lo, hi);
    } catch (const std::system_error&) {
      touch(lo, hi);
    }
  }
  touch(from, from + (to - from) / n);
  for (std::thread& t : helpers) t.join();
  touched(to);
}

void APlotStore::endSet() {
  const int b = NumBuf - 1;
  if (b < 0 || b >= kMaxSets) return;
  const BufInfo& set = Buf[b];
  if (set.maxRow <= 0) return;
  // The last row's cells as far as the pool reaches.
  const std::int64_t row = std::int64_t{set.StartBuf} + std::int64_t{set.maxRow - 1} * set.maxCol;
  endRow(b, std::min<std::int64_t>(set.maxCol, pool_ - row));
}

void APlotStore::emptyLastSet() {
  const int n = NumBuf;
  if (n <= 0 || n > kMaxSets) return;
  haveX_ = false;
  haveY_ = false;
  MinX = MaxX = MinY = MaxY = 0.0;
  for (int k = 0; k + 1 < n; ++k) {
    const BufInfo& s = Buf[k];
    const std::int64_t cols = s.maxCol;
    for (std::int64_t i = 0; i < std::int64_t{s.maxRow} * cols; ++i) {
      const std::int64_t idx = s.StartBuf + i;
      if (idx >= pool_) break;
      extend(i % cols == 0 ? 0 : 1, buffer[idx]);
    }
  }
  BufInfo& last = Buf[n - 1];
  last.maxRow = 0;
  last.maxCol = 0;
  lastRow_[n - 1] = {};
  setColumnNames(n - 1, {});  // the file read again names them anew
  if (n < kMaxSets) Buf[n].StartBuf = last.StartBuf;
}

// The last row of set b is complete at this width: what it lacks stays 0.0.
void APlotStore::endRow(int b, std::int64_t width) {
  const LastRow& last = lastRow_[b];
  if (last.stored >= width) return;
  const bool noAbscissa = last.lowest > 0;
  if (noAbscissa) extend(0, 0.0);
  if (width - last.stored > (noAbscissa ? 1 : 0)) extend(1, 0.0);
}

// As extending by each of the span's values in turn.
void APlotStore::extend(int nCol, const Span& span) {
  if (!span.any) return;
  extend(nCol, span.lo);
  extend(nCol, span.hi);
}

// Column 0 widens the abscissa extents, every other column the ordinate ones;
// the first value of each kind sets both ends.
void APlotStore::extend(int nCol, double val) {
  Relaxed<double>& lo = nCol == 0 ? MinX : MinY;
  Relaxed<double>& hi = nCol == 0 ? MaxX : MaxY;
  Relaxed<bool>& have = nCol == 0 ? haveX_ : haveY_;
  if (!have) {
    lo = val;
    hi = val;
    have = true;
  } else {
    if (val > hi) hi = val;
    if (val < lo) lo = val;
  }
}

int APlotStore::longestSet() const {
  int rows = 0;
  const int sets = NumBuf;
  for (int k = 0; k < sets && k < kMaxSets; ++k) rows = std::max<int>(rows, Buf[k].maxRow);
  return rows;
}

int APlotStore::globalColumns() const {
  const int sets = NumBuf;
  if (sets <= 0) return 0;
  const BufInfo& last = Buf[std::min(sets, kMaxSets) - 1];
  return last.StartCol + last.maxCol;
}

double APlotStore::valueAt(int k, int r, int c) const {
  if (k < 0 || k >= NumBuf || k >= kMaxSets) return 0.0;
  const BufInfo& s = Buf[k];
  const std::int64_t cols = s.maxCol;
  if (r < 0 || r >= s.maxRow || c < 0 || c >= cols) return 0.0;
  const std::int64_t idx = std::int64_t{s.StartBuf} + std::int64_t{r} * cols + c;
  if (idx < 0 || idx >= pool_) return 0.0;
  return buffer[idx];
}

// One step of the walk over row r of every set, then row r + 1 and so on.
// A set with no row r is passed over; the walk ends after the longest set.
bool APlotStore::getPoint(int& nBuf, int& nRow, int& nCol, double& val) const {
  const int sets = std::min<int>(NumBuf, kMaxSets);
  if (sets <= 0) {
    nBuf = 0;
    nRow += 1;
    nCol = 0;
    return false;
  }
  const int rows = longestSet();
  if (nBuf < 0 || nBuf >= sets) nBuf = 0;
  for (;;) {
    const BufInfo& s = Buf[nBuf];
    const int col = nCol - s.StartCol;
    if (col > s.maxCol - 1 || nRow >= s.maxRow) {
      nBuf += 1;
      if (nBuf > sets - 1) {
        nBuf = 0;
        nRow += 1;
        nCol = 0;
        if (nRow >= rows) return false;
      } else {
        nCol = Buf[nBuf].StartCol;
      }
      continue;
    }
    val = valueAt(nBuf, nRow, col);
    return true;
  }
}

void APlotStore::checkCol(unsigned long idCol) {
  if (idCol < static_cast<unsigned long>(kFlags)) checked[idCol] = 1;
}

void APlotStore::uncheckCol(unsigned long idCol) {
  if (idCol < static_cast<unsigned long>(kFlags)) checked[idCol] = 0;
}

void APlotStore::setColumnNames(int set, std::vector<std::string> names) {
  std::vector<ColumnInfo> columns(names.size());
  for (std::size_t c = 0; c < names.size(); ++c) columns[c].name = std::move(names[c]);
  setColumnInfo(set, std::move(columns));
}

std::string APlotStore::columnName(int set, int col) const { return columnInfo(set, col).name; }

void APlotStore::setColumnInfo(int set, std::vector<ColumnInfo> columns) {
  if (set < 0 || set >= kMaxSets) return;
  std::lock_guard<std::mutex> g(namesLock_);
  names_[set].columns = std::move(columns);
}

APlotStore::ColumnInfo APlotStore::columnInfo(int set, int col) const {
  if (set < 0 || set >= kMaxSets || col < 0) return {};
  std::lock_guard<std::mutex> g(namesLock_);
  const std::vector<ColumnInfo>& columns = names_[set].columns;
  return static_cast<std::size_t>(col) < columns.size() ? columns[static_cast<std::size_t>(col)] : ColumnInfo{};
}

std::string APlotStore::columnLabel(int set, int col) const {
  const ColumnInfo c = columnInfo(set, col);
  if (c.units.empty()) return c.name;
  return c.name.empty() ? "[" + c.units + "]" : c.name + " [" + c.units + "]";
}

void APlotStore::setTextColumns(int set, std::vector<std::string> names) {
  if (set < 0 || set >= kMaxSets) return;
  std::lock_guard<std::mutex> g(namesLock_);
  names_[set].text = std::move(names);
}

std::vector<std::string> APlotStore::textColumns(int set) const {
  if (set < 0 || set >= kMaxSets) return {};
  std::lock_guard<std::mutex> g(namesLock_);
  return names_[set].text;
}

void APlotStore::setReadNote(int set, std::string note) {
  if (set < 0 || set >= kMaxSets) return;
  std::lock_guard<std::mutex> g(namesLock_);
  names_[set].note = std::move(note);
}

std::string APlotStore::readNote(int set) const {
  if (set < 0 || set >= kMaxSets) return {};
  std::lock_guard<std::mutex> g(namesLock_);
  return names_[set].note;
}

void APlotStore::setSetFile(int set, std::string name) {
  if (set < 0 || set >= kMaxSets) return;
  std::lock_guard<std::mutex> g(namesLock_);
  names_[set].file = std::move(name);
}

std::string APlotStore::setFile(int set) const {
  if (set < 0 || set >= kMaxSets) return {};
  std::lock_guard<std::mutex> g(namesLock_);
  return names_[set].file;
}

bool APlotStore::columnAt(int global, int& set, int& col) const {
  const int sets = std::clamp<int>(NumBuf, 0, kMaxSets);
  for (int k = 0; k < sets; ++k) {
    const int first = Buf[k].StartCol;
    if (global >= first && global < first + Buf[k].maxCol) {
      set = k;
      col = global - first;
      return true;
    }
  }
  return false;
}

void APlotStore::copyNamesFrom(const APlotStore& other) {
  if (&other == this) return;
  std::scoped_lock g(namesLock_, other.namesLock_);
  for (int k = 0; k < kMaxSets; ++k) names_[k] = other.names_[k];
}
