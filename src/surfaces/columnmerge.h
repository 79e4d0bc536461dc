// A presentation space in front of another that joins the lines falling in
// one pixel column into one span. A dense series (a million points across a
// few hundred pixels) is mostly such lines: drawn one by one they set the same
// pixels over and over. The picture is unchanged: consecutive vertical lines in
// one column cover exactly the pixels from their lowest to their highest point,
// and the span is drawn as lines through the same first and last points.
#pragma once

#include <cstdint>

#include "platform/gpi.h"

// The joining itself, without a virtual call: the drawing pass feeds its
// points straight into the one of the merge it draws through.
class ColumnJoiner {
 public:
  explicit ColumnJoiner(PresSpace& target) : target_(target) {}

  // A line in the open span's column only widens the span.
  void line(POINTL pt) {
    if (open_ && pt.x == x_) {
      if (pt.y < low_) low_ = pt.y;
      if (pt.y > high_) high_ = pt.y;
      last_ = pt.y;
      return;
    }
    lineElsewhere(pt);
  }
  void move(POINTL pt);
  // Draws the span in progress, if any.
  void flush();
  // Forgets the span in progress without drawing it (an abandoned pass).
  void drop();
  // The target has moved the pen on its own (text): the next line goes straight through.
  void forgetPen() { known_ = false; }
  PresSpace& target() const { return target_; }

 private:
  void lineElsewhere(POINTL pt);

  PresSpace& target_;
  POINTL current_{};  // the pen, as the target has it (when known_)
  bool known_ = false;
  bool open_ = false;
  std::int32_t x_ = 0, first_ = 0, low_ = 0, high_ = 0, last_ = 0;
};

class ColumnMergePresSpace : public PresSpace {
 public:
  explicit ColumnMergePresSpace(PresSpace& target) : join_(target) {}
  ~ColumnMergePresSpace() override { flush(); }
  ColumnMergePresSpace(const ColumnMergePresSpace&) = delete;
  ColumnMergePresSpace& operator=(const ColumnMergePresSpace&) = delete;

  void move(POINTL pt) override;
  void line(POINTL pt) override;
  void box(long control, POINTL corner) override;
  void setColor(long colour) override;
  void charString(long count, const char* text) override;

  // Draws the span in progress, if any; call before looking at the picture.
  void flush();
  ColumnJoiner& joiner() { return join_; }

 private:
  ColumnJoiner join_;
};
