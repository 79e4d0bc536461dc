// A rolling window over the set a stream or a followed file is read into:
// only its newest rows are held (the last N, or those within a span of the
// abscissa of the newest). The set is a ring of rows in the pool: the oldest
// are dropped from its front (its start moves on), and once the room left
// behind is half as large as what is held the rows are moved back to where
// the set began, so the pool's part in use stays flat however long the
// stream runs. The extents are those of the rows held (and of the sets
// before), kept by sliding minima and maxima as rows come and go.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "plot/plotstore.h"

struct ARollingChoice {
  enum class Kind { everything, lastRows, lastSpan };
  Kind kind = Kind::everything;
  std::int64_t rows = 0;  // lastRows: how many
  double span = 0.0;      // lastSpan: of the abscissa (seconds for times)
  bool operator==(const ARollingChoice&) const = default;
};

// "90s", "10m", "2h", "1d" or a plain number (of the abscissa's units):
// false for anything else, or a span that is not above 0.
bool parseSpan(const std::string& text, double& span);
// A span as parseSpan reads it back: "90s", "10m", "1.5h".
std::string spanText(double span);
// A count of rows: a whole number from 1 (digits only); false for anything else.
bool parseRowCount(const std::string& text, std::int64_t& rows);
// A choice as the settings keep it ("everything", "rows 1000", "span 10m")
// and back; nullopt for a word that is none of them.
std::string rollingWord(const ARollingChoice& choice);
std::optional<ARollingChoice> rollingFromWord(const std::string& word);

class ARollingRows {
 public:
  void choose(const ARollingChoice& choice) { choice_ = choice; }
  const ARollingChoice& choice() const { return choice_; }
  bool isOn() const { return choice_.kind != ARollingChoice::Kind::everything; }

  // The set (the store's last) is filled anew from its first row.
  void restart(APlotStore& store, int set);
  // The rows the set holds now go into the ring, as if appended one by one:
  // the oldest past the window are dropped at once (a choice made while
  // following).
  void hold(APlotStore& store, int set);
  // Appends a row to the set as appendRow does, making room first by
  // dropping the oldest rows past the window; false when it does not fit.
  bool append(APlotStore& store, int set, const double* values, std::size_t count);
  // After rows were appended: the rows held and the store's extents.
  void settle(APlotStore& store, int set);
  // Rows dropped since the last restart.
  std::int64_t dropped() const { return first_; }

 private:
  // Sliding minimum or maximum of the values of rows first_ on.
  struct Slide {
    std::deque<std::pair<std::int64_t, double>> q;  // (row, value), monotone
    void push(std::int64_t row, double v, bool least);
    void dropBefore(std::int64_t row);
  };
  std::array<Slide*, 8> slides() {
    return {&minX_, &maxX_, &minY_, &maxY_, &posMinX_, &posMaxX_, &posMinY_, &posMaxY_};
  }
  void clearSlides();
  void fold(const APlotStore& store, int set, int row);
  void refold(const APlotStore& store, int set);
  void dropFront(APlotStore& store, int set, std::int64_t rows);
  // Drops the rows older than the span before the newest row's abscissa x.
  void dropOlderThanSpan(APlotStore& store, int set, double x);
  void compact(APlotStore& store, int set);

  ARollingChoice choice_;
  std::int32_t origin_ = 0;   // pool index where the set began
  std::int32_t width_ = 0;    // the set's width the slides were folded at
  std::int64_t first_ = 0;    // rows dropped: the number of the set's row 0 since the restart
  Slide minX_, maxX_, minY_, maxY_;
  // The same over the values above 0 only, for a logarithmic axis.
  Slide posMinX_, posMaxX_, posMinY_, posMaxY_;
  APlotStore::Span beforeX_, beforeY_;  // the extents of the sets before
};
