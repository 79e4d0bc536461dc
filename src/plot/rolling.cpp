/*
 * Keeps the newest rows of one set in the store's pool together with the extents of what is held,
 * and turns window choices into words and back. An append drops rows past a row-count window,
 * closes the gap in front once it has grown, stores the new row, folds it into sliding queues and
 * then applies a span window. The extents kept here reach the store only through settle, so that
 * call has to follow a batch of appends. Rows are numbered from the last restart, which hold
 * performs itself for rows already there.
 */
#include "plot/rolling.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// The number must start the text and at most one unit letter may follow: "1.5h" gives 1.5 * 3600 =
// 5400, while "10min" fails on its extra letters. span is written only on success.
bool parseSpan(const std::string& text, double& span) {
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::fixed);
  if (ec != std::errc{} || p == text.data()) return false;
  double unit = 1.0;
  if (p != end) {
    if (p + 1 != end) return false;
    switch (*p) {
      case 's': unit = 1.0; break;
      case 'm': unit = 60.0; break;
      case 'h': unit = 3600.0; break;
      case 'd': unit = 86400.0; break;
      default: return false;
    }
  }
  // Negated so that a NaN, which from_chars can read, fails too. The product is tested because a
  // finite number may overflow once its unit is applied.
  if (!(v > 0.0) || !std::isfinite(v * unit)) return false;
  span = v * unit;
  return true;
}

// Takes the largest unit the span fills at least once and divides into whole tenths: 5400 is no
// full day, but fmod(5400, 360) is 0, so it becomes "1.5h"; 100 leaves 4 against 6 and stays
// "100s".
std::string spanText(double span) {
  struct Unit {
    double seconds;
    char letter;
  };
  for (const Unit u : {Unit{86400.0, 'd'}, Unit{3600.0, 'h'}, Unit{60.0, 'm'}}) {
    if (span >= u.seconds && std::fmod(span, u.seconds / 10.0) == 0.0) {
      char digits[64];
      const auto r = std::to_chars(digits, digits + sizeof digits, span / u.seconds);
      return std::string(digits, r.ptr) + u.letter;
    }
  }
  char digits[64];
  const auto r = std::to_chars(digits, digits + sizeof digits, span);
  return std::string(digits, r.ptr) + 's';
}

bool parseRowCount(const std::string& text, std::int64_t& rows) {
  // At most nine digits, so stoll can neither throw nor overflow; text that fails becomes 0 and is
  // turned down with a real 0 below.
  const bool digits = !text.empty() && text.size() < 10 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const long long n = digits ? std::stoll(text) : 0;
  if (n < 1) return false;
  rows = n;
  return true;
}

std::string rollingWord(const ARollingChoice& choice) {
  switch (choice.kind) {
    case ARollingChoice::Kind::lastRows: return "rows " + std::to_string(choice.rows);
    case ARollingChoice::Kind::lastSpan: return "span " + spanText(choice.span);
    case ARollingChoice::Kind::everything: break;
  }
  return "everything";
}

std::optional<ARollingChoice> rollingFromWord(const std::string& word) {
  if (word == "everything") return ARollingChoice{};
  ARollingChoice c;
  // Both parsers write their result only on success, so a failed attempt leaves c at its defaults
  // for the next test.
  if (word.starts_with("rows ") && parseRowCount(word.substr(5), c.rows)) {
    c.kind = ARollingChoice::Kind::lastRows;
    return c;
  }
  if (word.starts_with("span ") && parseSpan(word.substr(5), c.span)) {
    c.kind = ARollingChoice::Kind::lastSpan;
    return c;
  }
  return std::nullopt;
}

// The front of the queue is the extreme and the values behind it are later ones that may take
// over. For a minimum, pushing 4 onto 3, 5 removes 5 and leaves 3, 4. An equal value is removed as
// well, since the newer one stays in the window longer.
void ARollingRows::Slide::push(std::int64_t row, double v, bool least) {
  // A value the new one beats can never be the extreme again.
  while (!q.empty() && (least ? q.back().second >= v : q.back().second <= v)) q.pop_back();
  q.emplace_back(row, v);
}

void ARollingRows::Slide::dropBefore(std::int64_t row) {
  while (!q.empty() && q.front().first < row) q.pop_front();
}

// Has to run before rows are appended to a set: it fixes the pool index compact moves rows back to
// and starts the row numbers again at 0.
void ARollingRows::restart(APlotStore& store, int set) {
  const APlotStore::BufInfo& b = store.Buf[set];
  origin_ = b.StartBuf;
  width_ = b.maxCol;
  first_ = 0;
  clearSlides();
  beforeX_ = beforeY_ = APlotStore::Span{};
  // The sets before stay as they are: their extents are taken once.
  for (int k = 0; k < set && k < APlotStore::kMaxSets; ++k) {
    const APlotStore::BufInfo& s = store.Buf[k];
    const std::int64_t cols = s.maxCol, stride = s.stride;
    for (std::int64_t r = 0; cols > 0 && r < s.maxRow; ++r) {
      for (std::int64_t c = 0; c < cols; ++c) {
        const std::int64_t at = s.StartBuf + r * stride + c;
        // Cells past the pool's end must not be read; the rows after this one stop here at once
        // too.
        if (at >= store.poolSize()) break;
        const double v = store.buffer[at];
        if (std::isnan(v)) continue;
        (c == 0 ? beforeX_ : beforeY_).add(v);
      }
    }
  }
}

// Enters one row into the eight queues. Column 0 is the abscissa; the other columns are first
// reduced to one lowest and one highest value, so a row adds at most one entry to a queue.
void ARollingRows::fold(const APlotStore& store, int set, int row) {
  const APlotStore::BufInfo& b = store.Buf[set];
  const std::int64_t cols = b.maxCol;
  const std::int64_t at = std::int64_t{b.StartBuf} + std::int64_t{row} * b.stride;
  // Numbered since the restart and not by place in the set, so entries stay valid when rows are
  // dropped or moved.
  const std::int64_t n = first_ + row;
  if (cols <= 0 || at + cols > store.poolSize()) return;
  APlotStore::Span x;
  x.add(store.buffer[at]);
  APlotStore::Span y;
  for (std::int64_t c = 1; c < cols; ++c) y.add(store.buffer[at + c]);
  const auto push = [n](const APlotStore::Span& s, Slide& lo, Slide& hi, Slide& posLo, Slide& posHi) {
    if (s.any) {
      lo.push(n, s.lo, true);
      hi.push(n, s.hi, false);
    }
    if (s.posLo <= s.posHi) {
      posLo.push(n, s.posLo, true);
      posHi.push(n, s.posHi, false);
    }
  };
  push(x, minX_, maxX_, posMinX_, posMaxX_);
  push(y, minY_, maxY_, posMinY_, posMaxY_);
}

void ARollingRows::clearSlides() {
  for (Slide* s : slides()) *s = Slide{};
}

void ARollingRows::refold(const APlotStore& store, int set) {
  clearSlides();
  width_ = store.Buf[set].maxCol;
  for (int r = 0; r < store.Buf[set].maxRow; ++r) fold(store, set, r);
}

// Moves no cells: the start advances and the count shrinks by the same rows, so the set's end
// stays put. first_ must grow before the queues are trimmed, as it is the limit they are trimmed
// to.
void ARollingRows::dropFront(APlotStore& store, int set, std::int64_t rows) {
  APlotStore::BufInfo& b = store.Buf[set];
  rows = std::min<std::int64_t>(rows, b.maxRow);
  if (rows <= 0) return;
  b.StartBuf = static_cast<std::int32_t>(b.StartBuf + rows * b.stride);
  b.maxRow = static_cast<std::int32_t>(b.maxRow - rows);
  first_ += rows;
  for (Slide* s : slides()) s->dropBefore(first_);
}

// Changes only where the rows lie; first_ and the queues count rows, not pool places, and need no
// update.
void ARollingRows::compact(APlotStore& store, int set) {
  APlotStore::BufInfo& b = store.Buf[set];
  const std::int64_t from = b.StartBuf;
  if (from <= origin_) return;
  const APlotStore::Rewrite rewrite(store);
  const std::int64_t cells = std::int64_t{b.maxRow} * b.stride;
  // Forward, the rows held being later in the pool than where they go.
  // The cells were written before, so they are writable.
  for (std::int64_t i = 0; i < cells; ++i) store.buffer.cell(origin_ + i) = store.buffer[from + i];
  b.StartBuf = origin_;
  if (set + 1 < APlotStore::kMaxSets) store.Buf[set + 1].StartBuf = static_cast<std::int32_t>(origin_ + cells);
}

bool ARollingRows::append(APlotStore& store, int set, const double* values, std::size_t count) {
  APlotStore::BufInfo& b = store.Buf[set];
  if (choice_.kind == ARollingChoice::Kind::lastRows && b.maxRow >= choice_.rows)
    dropFront(store, set, b.maxRow - choice_.rows + 1);
  // The new row may be wider than the set, so the room is reckoned at the wider of the two.
  const std::int64_t cols = std::max<std::int64_t>(b.stride, static_cast<std::int64_t>(count));
  const std::int64_t held = std::int64_t{b.maxRow} * b.stride;
  const std::int64_t behind = b.StartBuf - origin_;
  const bool noRoom = std::int64_t{b.StartBuf} + (b.maxRow + 1) * cols > store.poolSize();
  // Waiting for a gap of half the rows held keeps the copying in proportion to the rows dropped.
  // With a window of 1000 rows at stride 3, 999 rows or 2997 cells are held here, and the move
  // comes at a gap of 1500 cells, after 500 drops.
  if (behind > 0 && (noRoom || behind >= std::max<std::int64_t>(held / 2, cols))) compact(store, set);
  if (!store.appendRow(b.maxRow, values, count)) return false;
  // A changed width makes the folded entries out of date, so the rows held are folded again;
  // refold notes the new width and later appends fold one row only.
  if (b.maxCol != width_)
    refold(store, set);
  else
    fold(store, set, b.maxRow - 1);
  if (choice_.kind == ARollingChoice::Kind::lastSpan && count > 0) dropOlderThanSpan(store, set, values[0]);
  return true;
}

// Stops at the first row inside the span and always keeps the newest. With a span of 60 and x =
// 100 the limit is 40, so leading rows at 30 and 39 go and one at 40 stays. The negated test makes
// a NaN abscissa count as old; a NaN x drops nothing.
void ARollingRows::dropOlderThanSpan(APlotStore& store, int set, double x) {
  if (std::isnan(x)) return;
  // Rows older than the span before the newest go; one with no abscissa too.
  const APlotStore::BufInfo& b = store.Buf[set];
  const double from = x - choice_.span;
  std::int64_t old = 0;
  while (old + 1 < b.maxRow && !(store.buffer[std::int64_t{b.StartBuf} + old * b.stride] >= from)) ++old;
  dropFront(store, set, old);
}

void ARollingRows::hold(APlotStore& store, int set) {
  restart(store, set);
  refold(store, set);
  const APlotStore::BufInfo& b = store.Buf[set];
  // No row is about to be added, so the window is filled exactly, where append leaves one place
  // free.
  if (choice_.kind == ARollingChoice::Kind::lastRows && b.maxRow > choice_.rows)
    dropFront(store, set, b.maxRow - choice_.rows);
  if (choice_.kind == ARollingChoice::Kind::lastSpan && b.maxRow > 0 && b.maxCol > 0)
    dropOlderThanSpan(store, set, store.buffer[std::int64_t{b.StartBuf} + std::int64_t{b.maxRow - 1} * b.stride]);
  // The rows kept go back to where the set began: the room of those dropped is free again.
  compact(store, set);
  settle(store, set);
}

void ARollingRows::settle(APlotStore& store, int set) {
  APlotStore::Span x = beforeX_, y = beforeY_;
  // The extremes held, added as values: a positive one widens the positive extents too.
  for (const Slide* s : {&minX_, &maxX_, &posMinX_, &posMaxX_})
    if (!s->q.empty()) x.add(s->q.front().second);
  for (const Slide* s : {&minY_, &maxY_, &posMinY_, &posMaxY_})
    if (!s->q.empty()) y.add(s->q.front().second);
  store.setPositiveExtents(x, y);
  // With no value at all the store's former limits are left as they were.
  if (x.any) {
    store.MinX = x.lo;
    store.MaxX = x.hi;
  }
  if (y.any) {
    store.MinY = y.lo;
    store.MaxY = y.hi;
  }
  const APlotStore::BufInfo& b = store.Buf[set];
  if (set + 1 < APlotStore::kMaxSets)
    store.Buf[set + 1].StartBuf = static_cast<std::int32_t>(std::int64_t{b.StartBuf} + std::int64_t{b.maxRow} * b.stride);
}
