// A presentation space in front of another that joins the lines falling in
// one pixel column into one span. A dense series (a million points across a
// few hundred pixels) is mostly such lines: drawn one by one they set the same
// pixels over and over. The picture is unchanged: consecutive vertical lines in
// one column cover exactly the pixels from their lowest to their highest point,
// and the span is drawn as lines through the same first and last points.
#pragma once

#include <cstdint>

#include "platform/gpi.h"

class ColumnMergePresSpace : public PresSpace {
 public:
  explicit ColumnMergePresSpace(PresSpace& target) : target_(target) {}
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

 private:
  PresSpace& target_;
  POINTL current_{};  // the pen, as the target has it (when known_)
  bool known_ = false;
  bool open_ = false;
  std::int32_t x_ = 0, first_ = 0, low_ = 0, high_ = 0, last_ = 0;
};
