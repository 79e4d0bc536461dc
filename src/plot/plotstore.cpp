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

constexpr std::size_t kHuge = std::size_t{2} << 20;

// Anonymous pages read as zero bytes, a zero double, and are given memory
// only when first written. A whole step is aligned to a huge page: far fewer
// faults while storing, and far fewer pages to hand back.
Relaxed<double>* mapCells(std::size_t bytes) {
  static_assert(sizeof(Relaxed<double>) == sizeof(double), "a cell is a plain double");
  const bool huge = bytes >= 4 * kHuge;
  const std::size_t asked = huge ? bytes + kHuge : bytes;
  void* p = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (huge) {
    const auto base = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t at = (base + kHuge - 1) & ~(std::uintptr_t{kHuge} - 1);
    if (at > base) ::munmap(p, at - base);
    if (const std::uintptr_t tail = base + kHuge - at; tail > 0) ::munmap(reinterpret_cast<void*>(at + bytes), tail);
    p = reinterpret_cast<void*>(at);
    ::madvise(p, bytes, MADV_HUGEPAGE);  // only a hint: small pages do as well
  }
  return std::launder(static_cast<Relaxed<double>*>(p));
}

}  // namespace

APool::APool(std::int64_t cells)
    : size_(std::clamp<std::int64_t>(cells, 1, INT32_MAX)),
      count_(static_cast<std::size_t>((size_ + kStep - 1) >> kStepBits)),
      steps_(new std::atomic<Relaxed<double>*>[count_]) {
  for (std::size_t k = 0; k < count_; ++k) steps_[k].store(nullptr, std::memory_order_relaxed);
}

namespace {
std::size_t stepBytes(std::int64_t size, std::size_t k) {
  const std::int64_t first = static_cast<std::int64_t>(k) << APool::kStepBits;
  return static_cast<std::size_t>(std::min(APool::kStep, size - first)) * sizeof(double);
}
}  // namespace

APool::~APool() {
  for (std::size_t k = 0; k < mapped_; ++k) ::munmap(steps_[k].load(std::memory_order_relaxed), stepBytes(size_, k));
}

bool APool::reach(std::int64_t end) {
  if (end > size_ || (shared_ && end > 0)) return false;
  const auto need = static_cast<std::size_t>((std::max<std::int64_t>(end, 0) + kStep - 1) >> kStepBits);
  while (mapped_ < need) {
    Relaxed<double>* step = mapCells(stepBytes(size_, mapped_));
    if (!step) {
      short_ = true;
      return false;
    }
    steps_[mapped_].store(step, std::memory_order_release);
    ++mapped_;
  }
  return true;
}

void APool::share(const APool& other) {
  for (std::size_t k = 0; k < mapped_; ++k) ::munmap(steps_[k].load(std::memory_order_relaxed), stepBytes(size_, k));
  size_ = other.size_;
  count_ = other.count_;
  steps_.reset(new std::atomic<Relaxed<double>*>[count_]);
  for (std::size_t k = 0; k < count_; ++k)
    steps_[k].store(k < other.mapped_ ? other.steps_[k].load(std::memory_order_relaxed) : nullptr,
                    std::memory_order_relaxed);
  mapped_ = 0;  // none of them is this pool's to give back
  shared_ = true;
}

void APool::put(std::int64_t at, const double* vals, std::size_t count) {
  while (count > 0) {
    const std::int64_t inStep = at & (kStep - 1);
    const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(kStep - inStep));
    Relaxed<double>* cells = &cell(at);
    for (std::size_t i = 0; i < n; ++i) cells[i] = vals[i];
    at += static_cast<std::int64_t>(n);
    vals += n;
    count -= n;
  }
}

void APool::fill(std::int64_t from, std::int64_t to, double v) {
  for (std::int64_t i = from; i < to; ++i) cell(i) = v;
}

void APool::release(std::int64_t end) {
  const std::size_t page = pageSize();
  end = std::min(end, size_);
  for (std::size_t k = 0; k < mapped_; ++k) {
    const std::int64_t first = static_cast<std::int64_t>(k) << kStepBits;
    if (first >= end) break;
    const auto bytes = static_cast<std::size_t>(std::min(end - first, kStep)) * sizeof(double);
    const std::size_t whole = bytes / page * page;
    auto* base = reinterpret_cast<char*>(steps_[k].load(std::memory_order_relaxed));
    if (whole > 0 && ::madvise(base, whole, MADV_DONTNEED) != 0) std::memset(base, 0, whole);
    fill(first + static_cast<std::int64_t>(whole / sizeof(double)), first + static_cast<std::int64_t>(bytes / sizeof(double)),
         0.0);
  }
}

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

std::int64_t APlotStore::machinePoolSize() { return std::max<std::int64_t>(1, maxPoolSize() / 2); }

APlotStore::APlotStore(std::int64_t poolValues) : buffer(poolValues), pool_(buffer.size()) { initialize(); }

bool APlotStore::initialize() {
  const Rewrite rewrite(*this);
  // What was written goes back to the system; it reads as zeros again.
  buffer.release(used_);
  used_ = 0;
  MaxY = 0.0;
  MinY = 0.0;
  MinX = 0.0;
  MaxX = 0.0;
  haveX_ = false;
  haveY_ = false;
  posLoX_ = posLoY_ = Span::kNoPositive;
  posHiX_ = posHiY_ = 0.0;
  missing_ = false;
  NumBuf = 0;
  for (BufInfo& b : Buf) {
    b.StartBuf = 0;
    b.maxCol = 0;
    b.maxRow = 0;
    b.stride = 0;
  }
  for (LastRow& r : lastRow_) r = {};
  for (int b = 0; b < kMaxSets; ++b) settle(b);
  std::lock_guard<std::mutex> g(namesLock_);
  for (SetNames& n : names_) n = {};
  return true;
}

bool APlotStore::newBuffer() {
  const int n = NumBuf;
  if (n >= kMaxSets) return false;
  const Rewrite rewrite(*this);
  endSet();
  if (n == 0) {
    Buf[0].StartCol = 0;
    Buf[0].StartBuf = 0;
  } else {
    const BufInfo& prev = Buf[n - 1];
    Buf[n].StartCol = prev.maxCol + prev.StartCol;
    // The next set begins after the whole table of the previous one.
    const std::int64_t end = std::int64_t{prev.StartBuf} + std::int64_t{prev.maxRow} * prev.stride;
    Buf[n].StartBuf = static_cast<std::int32_t>(std::min(end, pool_));
  }
  Buf[n].maxRow = 0;
  Buf[n].maxCol = 0;
  Buf[n].stride = 0;
  lastRow_[n] = {};
  settle(n);
  {
    std::lock_guard<std::mutex> g(namesLock_);
    names_[n] = {};
  }
  NumBuf = n + 1;
  return true;
}

// Cells from..to, written already or made writable by holds.
void APlotStore::clearCells(std::int64_t from, std::int64_t to) {
  to = std::min(to, pool_);
  from = std::max<std::int64_t>(from, 0);
  if (from < to) {
    buffer.fill(from, to, kMissing);
    missing_ = true;
  }
  touched(to);
}

APlotStore::Rewrite::Rewrite(APlotStore& store) : store_(store) {
  if (store_.rewriting_++ > 0) return;
  // Acquiring: no value written in the rewrite is seen before the count says so.
  store_.rewrites_.fetch_add(1, std::memory_order_acq_rel);
}

APlotStore::Rewrite::~Rewrite() {
  if (--store_.rewriting_ > 0) return;
  // Where the rows settle may have moved with them.
  for (int b = 0; b < kMaxSets; ++b) store_.settle(b);
  store_.rewrites_.fetch_add(1, std::memory_order_release);
}

void APlotStore::settle(int b) {
  const BufInfo& set = Buf[b];
  settled_[b].store(std::int64_t{set.StartBuf} + std::int64_t{std::max(set.maxRow - 1, 0)} * set.stride,
                    std::memory_order_release);
}

// The next set, if any, begins where set b's table ends.
void APlotStore::setEnds(int b) {
  if (b + 1 >= kMaxSets) return;
  const BufInfo& set = Buf[b];
  const std::int64_t end = std::int64_t{set.StartBuf} + std::int64_t{set.maxRow} * set.stride;
  Buf[b + 1].StartBuf = static_cast<std::int32_t>(std::min(end, pool_));
}

// Makes set b's rows newCols wide. Within its stride that costs nothing (the
// cells past a row's width are gaps already); beyond it the rows move to a
// stride twice as wide, last cell first so nothing is overwritten before it
// has moved, so that rows that keep widening move the table a few times in
// all, not once a row. Where the pool has no room for that, to a stride of
// exactly newCols.
bool APlotStore::widen(int b, std::int32_t newCols) {
  BufInfo& set = Buf[b];
  const std::int64_t start = set.StartBuf;
  const std::int64_t rows = set.maxRow;
  const std::int64_t oldCols = set.maxCol;
  const std::int64_t oldStride = set.stride;
  if (newCols <= oldStride) {
    set.maxCol = newCols;
    return true;
  }
  if (rows == 0) {
    set.stride = newCols;
    set.maxCol = newCols;
    return true;
  }
  // The first row widens as it is read: moving it costs nothing.
  std::int64_t stride = rows == 1 ? newCols : std::min<std::int64_t>(std::max<std::int64_t>(newCols, 2 * oldStride), INT32_MAX);
  if (!holds(start + rows * stride)) {
    // Exactly as wide; the last row only as far as the pool reaches.
    stride = newCols;
    if (start + (rows - 1) * stride + oldCols > pool_ || !holds(std::min(pool_, start + rows * stride))) return false;
  }
  const std::int64_t end = std::min(pool_, start + rows * stride);
  touched(end);
  const Rewrite rewrite(*this);
  for (std::int64_t r = rows - 1; r >= 0; --r) {
    const std::int64_t to = start + r * stride, from = start + r * oldStride;
    buffer.fill(std::min(end, to + oldCols), std::min(end, to + stride), kMissing);
    for (std::int64_t c = std::min(oldCols, end - to) - 1; c >= 0; --c) buffer.cell(to + c) = buffer[from + c];
  }
  set.stride = static_cast<std::int32_t>(stride);
  set.maxCol = newCols;
  missing_ = true;
  return true;
}

// Moves set b's rows together to a stride of their width, first cell first;
// the cells that frees are gaps. False when there was nothing to gain.
bool APlotStore::compact(int b) {
  BufInfo& set = Buf[b];
  const std::int64_t start = set.StartBuf;
  const std::int64_t rows = set.maxRow;
  const std::int64_t cols = set.maxCol;
  const std::int64_t oldStride = set.stride;
  if (oldStride <= cols) return false;
  const Rewrite rewrite(*this);
  for (std::int64_t r = 1; r < rows; ++r) {
    const std::int64_t from = start + r * oldStride, to = start + r * cols;
    // A row the pool's end cut short keeps its lost cells as gaps, not
    // the zero read past the end.
    const std::int64_t kept = std::clamp<std::int64_t>(pool_ - from, 0, cols);
    for (std::int64_t c = 0; c < kept; ++c) buffer.cell(to + c) = buffer[from + c];
    buffer.fill(to + kept, std::min(to + cols, pool_), kMissing);
  }
  set.stride = static_cast<std::int32_t>(cols);
  clearCells(start + rows * cols, start + rows * oldStride);
  setEnds(b);
  return true;
}

bool APlotStore::appendPoint(int nRow, int nCol, double val) {
  const int b = NumBuf - 1;
  if (b < 0 || nRow < 0 || nCol < 0) return false;
  BufInfo& set = Buf[b];
  const std::int32_t rowsBefore = set.maxRow;
  // Where the value goes once the rows are no wider than they must be: past the pool, nothing changes.
  const std::int64_t exact = std::max<std::int64_t>(set.maxCol, std::int64_t{nCol} + 1);
  if (std::int64_t{set.StartBuf} + std::int64_t{nRow} * exact + nCol >= pool_) return false;
  const bool wider = nCol >= set.maxCol;
  if (wider && !widen(b, nCol + 1)) {
    if (!compact(b) || !widen(b, nCol + 1)) return false;
  }
  // The cells this value needs: its own, and a whole new row's (up to the pool's end).
  const auto need = [&] {
    const std::int64_t row = std::int64_t{set.StartBuf} + std::int64_t{nRow} * set.stride;
    return std::pair{row + nCol, nRow >= rowsBefore ? std::min(row + set.stride, pool_) : row + nCol + 1};
  };
  auto [pos, end] = need();
  if (pos >= pool_ || !holds(end)) {
    if (!compact(b)) return false;
    std::tie(pos, end) = need();
    if (pos >= pool_ || !holds(end)) return false;
  }
  const std::int64_t stride = set.stride;
  if (nRow >= rowsBefore) {
    // Rows not stored before start out as gaps: no point, in no extent.
    clearCells(set.StartBuf + std::int64_t{rowsBefore} * stride, set.StartBuf + (std::int64_t{nRow} + 1) * stride);
    set.maxRow = nRow + 1;
    lastRow_[b] = {};
  }
  if (nRow == set.maxRow - 1) {
    lastRow_[b].stored += 1;
    lastRow_[b].lowest = std::min(lastRow_[b].lowest, nCol);
  }
  if (nRow + 1 < rowsBefore) {
    // A row taken as settled changes.
    const Rewrite rewrite(*this);
    buffer.cell(pos) = val;
  } else {
    buffer.cell(pos) = val;
  }
  touched(pos + 1);
  setEnds(b);
  extend(nCol, val);
  settle(b);
  return true;
}

bool APlotStore::appendRow(int nRow, const double* vals, std::size_t count) {
  const int b = NumBuf - 1;
  if (b < 0 || nRow < 0) return false;
  BufInfo& set = Buf[b];
  const std::int64_t cols = set.maxCol;
  const std::int64_t stride = set.stride;
  const std::int64_t start = std::int64_t{set.StartBuf} + std::int64_t{nRow} * stride;
  // The usual row: the next one, no wider than the set, inside the pool.
  // Anything else goes value by value.
  if (nRow != set.maxRow || nRow == 0 || count == 0 || static_cast<std::int64_t>(count) > cols ||
      !holds(start + stride)) {
    for (std::size_t c = 0; c < count; ++c) {
      if (!appendPoint(nRow, static_cast<int>(c), vals[c])) return false;
    }
    return true;
  }
  buffer.fill(start + static_cast<std::int64_t>(count), start + stride, kMissing);
  if (static_cast<std::int64_t>(count) < cols) missing_ = true;
  set.maxRow = nRow + 1;
  lastRow_[b] = {static_cast<std::int64_t>(count), 0};
  buffer.put(start, vals, count);
  for (std::size_t c = 0; c < count; ++c) extend(c == 0 ? 0 : 1, vals[c]);
  touched(start + stride);
  setEnds(b);
  settle(b);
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

std::int64_t APlotStore::placeRows(int nRow, std::size_t rows, std::size_t width) {
  const int b = NumBuf - 1;
  if (b < 0 || b >= kMaxSets || nRow <= 0 || rows == 0) return -1;
  const BufInfo& set = Buf[b];
  const std::int64_t cols = set.maxCol;
  if (nRow != set.maxRow || static_cast<std::int64_t>(width) != cols || lastRow_[b].stored < cols ||
      rows > static_cast<std::size_t>(INT32_MAX) || std::int64_t{nRow} + static_cast<std::int64_t>(rows) > INT32_MAX)
    return -1;
  const auto end = [&] {
    return std::int64_t{set.StartBuf} + (std::int64_t{nRow} + static_cast<std::int64_t>(rows)) * set.stride;
  };
  if (!holds(end()) && (!compact(b) || !holds(end()))) return -1;
  return std::int64_t{nRow} * cols;
}

void APlotStore::putCells(std::int64_t at, const double* vals, std::size_t count) {
  const BufInfo& set = Buf[NumBuf - 1];
  const std::int64_t cols = set.maxCol;
  const std::int64_t stride = set.stride;
  const std::int64_t start = set.StartBuf;
  if (stride == cols) {
    buffer.put(start + at, vals, count);
    return;
  }
  // Row by row, each with the cells past its width cleared.
  std::int64_t r = at / cols, c = at % cols;
  while (count > 0) {
    const auto n = std::min<std::size_t>(count, static_cast<std::size_t>(cols - c));
    const std::int64_t row = start + r * stride;
    buffer.put(row + c, vals, n);
    if (c + static_cast<std::int64_t>(n) == cols) buffer.fill(row + cols, row + stride, kMissing);
    vals += n;
    count -= n;
    c = 0;
    ++r;
  }
}

void APlotStore::rowsPlaced(int nRow, std::size_t rows, const Span& x, const Span& y) {
  const int b = NumBuf - 1;
  BufInfo& set = Buf[b];
  const std::int64_t cols = set.maxCol;
  const std::int64_t end = std::int64_t{set.StartBuf} + (std::int64_t{nRow} + static_cast<std::int64_t>(rows)) * set.stride;
  touched(end);
  set.maxRow = static_cast<std::int32_t>(nRow + static_cast<std::int64_t>(rows));
  lastRow_[b] = {cols, 0};
  extend(0, x);
  extend(1, y);
  if (x.missing || y.missing) missing_ = true;
  setEnds(b);
  settle(b);
}

void APlotStore::prepare(std::int64_t cells, unsigned threads) {
  const int b = NumBuf - 1;
  if (b < 0 || cells <= 0) return;
  const BufInfo& set = Buf[b];
  // Cells past the set's end belong to no set yet.
  const std::int64_t end = std::int64_t{set.StartBuf} + std::int64_t{set.maxRow} * set.stride;
  const std::int64_t from = std::max<std::int64_t>(end, used_);
  std::int64_t to = std::min(end + cells, pool_);
  // As much as the system gives: storing finds where it ends.
  while (to > from && !buffer.reach(to)) to = from + (to - from) / 2;
  if (to <= from) return;
  constexpr std::int64_t kPage = 4096 / sizeof(double);
  const auto touch = [this](std::int64_t lo, std::int64_t hi) {
    for (std::int64_t i = lo; i < hi; i += kPage) buffer.cell(i) = 0.0;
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
  compact(b);  // a complete set takes no more of the pool than its rows
  // The cells the last row lacks are gaps already.
  lastRow_[b].stored = set.maxCol;
}

void APlotStore::emptyLastSet() {
  const int n = NumBuf;
  if (n <= 0 || n > kMaxSets) return;
  const Rewrite rewrite(*this);
  haveX_ = false;
  haveY_ = false;
  MinX = MaxX = MinY = MaxY = 0.0;
  posLoX_ = posLoY_ = Span::kNoPositive;
  posHiX_ = posHiY_ = 0.0;
  for (int k = 0; k + 1 < n; ++k) {
    const BufInfo& s = Buf[k];
    const std::int64_t cols = s.maxCol;
    for (std::int64_t r = 0; r < s.maxRow; ++r) {
      for (std::int64_t c = 0; c < cols; ++c) {
        const std::int64_t idx = s.StartBuf + r * s.stride + c;
        if (idx >= pool_) break;
        extend(c == 0 ? 0 : 1, buffer[idx]);
      }
    }
  }
  BufInfo& last = Buf[n - 1];
  last.maxRow = 0;
  last.maxCol = 0;
  last.stride = 0;
  lastRow_[n - 1] = {};
  settle(n - 1);
  setColumnNames(n - 1, {});  // the file read again names them anew
  if (n < kMaxSets) Buf[n].StartBuf = last.StartBuf;
}

void APlotStore::dropLastSet() {
  const int n = NumBuf;
  if (n <= 0 || n > kMaxSets) return;
  emptyLastSet();
  NumBuf = n - 1;
}

// As extending by each of the span's values in turn.
void APlotStore::extend(int nCol, const Span& span) {
  if (!span.any) return;
  extend(nCol, span.lo);
  extend(nCol, span.hi);
  Relaxed<double>& lo = nCol == 0 ? posLoX_ : posLoY_;
  Relaxed<double>& hi = nCol == 0 ? posHiX_ : posHiY_;
  if (span.posLo < lo) lo = span.posLo;
  if (span.posHi > hi) hi = span.posHi;
}

// Column 0 widens the abscissa extents, every other column the ordinate ones;
// the first value of each kind sets both ends. What is not a number widens none.
void APlotStore::extend(int nCol, double val) {
  if (val != val) {  // a gap widens no extent
    missing_ = true;
    return;
  }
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
  if (val > 0.0 && val < Span::kNoPositive) {
    Relaxed<double>& plo = nCol == 0 ? posLoX_ : posLoY_;
    Relaxed<double>& phi = nCol == 0 ? posHiX_ : posHiY_;
    if (val < plo) plo = val;
    if (val > phi) phi = val;
  }
}

bool APlotStore::positiveExtent(bool abscissa, double& lo, double& hi) const {
  const double l = abscissa ? posLoX_ : posLoY_;
  const double h = abscissa ? posHiX_ : posHiY_;
  if (!(l <= h)) return false;
  lo = l;
  hi = h;
  return true;
}

void APlotStore::setPositiveExtents(const Span& x, const Span& y) {
  posLoX_ = x.posLo;
  posHiX_ = x.posHi;
  posLoY_ = y.posLo;
  posHiY_ = y.posHi;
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
  const std::int64_t cols = std::min<std::int32_t>(s.maxCol, s.stride);
  if (r < 0 || r >= s.maxRow || c < 0 || c >= cols) return 0.0;
  const std::int64_t idx = std::int64_t{s.StartBuf} + std::int64_t{r} * s.stride + c;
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

void APlotStore::copyStoreFrom(const APlotStore& other, bool share) {
  // Only what the other store has written; the rest of this pool reads as zeros.
  const Rewrite rewrite(*this);
  initialize();
  NumBuf = other.NumBuf;
  MaxY = other.MaxY;
  MinY = other.MinY;
  MinX = other.MinX;
  MaxX = other.MaxX;
  haveX_ = other.haveX_.load();
  haveY_ = other.haveY_.load();
  posLoX_ = other.posLoX_.load();
  posHiX_ = other.posHiX_.load();
  posLoY_ = other.posLoY_.load();
  posHiY_ = other.posHiY_.load();
  for (int k = 0; k < kMaxSets; ++k) Buf[k] = other.Buf[k];
  for (int k = 0; k < kMaxSets; ++k) lastRow_[k] = other.lastRow_[k];
  for (int k = 0; k < kMaxSets; ++k) settle(k);
  for (int c = 0; c < kFlags; ++c) checked[c] = other.checked[c];
  copyNamesFrom(other);
  if (share) {
    buffer.share(other.buffer);
    pool_ = buffer.size();
    return;
  }
  std::int64_t cells = std::min(other.usedCells(), poolSize());
  while (cells > 0 && !buffer.reach(cells)) cells /= 2;  // as much as memory allows
  for (std::int64_t i = 0; i < cells; ++i) buffer.cell(i) = other.buffer[i];
  touched(cells);
}

void APlotStore::copyNamesFrom(const APlotStore& other) {
  if (&other == this) return;
  std::scoped_lock g(namesLock_, other.namesLock_);
  for (int k = 0; k < kMaxSets; ++k) names_[k] = other.names_[k];
}
