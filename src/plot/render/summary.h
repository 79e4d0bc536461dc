// The least and greatest value of each block of a column's rows, on a few
// levels of blocks, so that a pass over a dense series can take a whole block
// at once wherever every point of it would only widen the pixel column it is
// in (or lies wholly beside the range on show). Kept by the drawing thread
// from the rows the store says are settled, and grown as rows arrive.
// Header only: asked at every block. Calls nothing.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace render {

// The least and the greatest of a block's values; both not a number when
// one of them is (a gap), so that no test on them passes.
struct Block {
  double lo;
  double hi;
};

// One column's blocks: level 0 holds blocks of kRows0 rows, each level above
// blocks of kFan blocks of the level below. Rows are counted from the first
// row the set had when the summary began (a rolling set drops rows from its
// front: their blocks stay, unused). rising says a block's values never fall.
struct ColumnSummary {
  static constexpr int kBits0 = 5;
  static constexpr int kFanBits = 3;
  static constexpr int kLevels = 6;
  static constexpr std::int64_t kRows0 = std::int64_t{1} << kBits0;
  static constexpr std::int64_t kFan = std::int64_t{1} << kFanBits;
  static constexpr int bitsOf(int level) { return kBits0 + level * kFanBits; }

  std::vector<Block> level[kLevels];
  std::vector<std::uint8_t> rising[kLevels];
  // Rows summarized (whole blocks of level 0).
  std::int64_t rows() const { return static_cast<std::int64_t>(level[0].size()) << kBits0; }
  std::size_t bytes() const {
    std::size_t n = 0;
    for (int l = 0; l < kLevels; ++l) n += level[l].capacity() * sizeof(Block) + rising[l].capacity();
    return n;
  }
};

// What a pass needs of one series' summary: the abscissae's and the
// ordinates' blocks, where the series' row 0 lies among them, and how many
// of the series' rows they cover.
struct SeriesSummary {
  const ColumnSummary* x = nullptr;
  const ColumnSummary* y = nullptr;
  std::int64_t offset = 0;  // the summary's row number of the series' row 0
  std::int64_t rows = 0;    // the series' rows from 0 that whole blocks cover

  // The largest block beginning at the series' row i and ending at or
  // before row end that take(x block, y block, rising) accepts, larger ones
  // first: its rows, or 0 when there is none.
  template <class Take>
  std::int64_t largest(std::int64_t i, std::int64_t end, Take&& take) const {
    const std::int64_t a = offset + i;
    if ((a & (ColumnSummary::kRows0 - 1)) != 0) return 0;
    const std::int64_t limit = offset + std::min(end, rows);
    int top = (a == 0 ? 64 : std::countr_zero(static_cast<std::uint64_t>(a)));
    top = std::min((top - ColumnSummary::kBits0) / ColumnSummary::kFanBits, ColumnSummary::kLevels - 1);
    for (int l = top; l >= 0; --l) {
      const std::int64_t size = std::int64_t{1} << ColumnSummary::bitsOf(l);
      if (a + size > limit) continue;
      const auto q = static_cast<std::size_t>(a >> ColumnSummary::bitsOf(l));
      if (q >= x->level[l].size() || q >= y->level[l].size()) continue;
      if (take(x->level[l][q], y->level[l][q], x->rising[l][q] != 0)) return size;
    }
    return 0;
  }
};

}  // namespace render
