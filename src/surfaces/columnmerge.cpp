#include "surfaces/columnmerge.h"

#include <algorithm>

void ColumnJoiner::flush() {
  if (!open_) return;
  open_ = false;
  // From the first point down to the lowest, up to the highest, back to the
  // last: every pixel between lowest and highest, and the pen where it was.
  if (low_ != first_) target_.line({x_, low_});
  if (high_ != low_) target_.line({x_, high_});
  if (last_ != high_ || (low_ == first_ && high_ == low_)) target_.line({x_, last_});
  current_ = {x_, last_};
}

void ColumnJoiner::drop() {
  if (!open_) return;
  open_ = false;  // the target's pen is still where the span began
}

void ColumnJoiner::lineElsewhere(POINTL pt) {
  flush();
  if (known_ && pt.x == current_.x) {
    open_ = true;
    x_ = pt.x;
    first_ = current_.y;
    low_ = std::min(current_.y, pt.y);
    high_ = std::max(current_.y, pt.y);
    last_ = pt.y;
    return;
  }
  target_.line(pt);
  current_ = pt;
  known_ = true;
}

void ColumnJoiner::move(POINTL pt) {
  flush();
  target_.move(pt);
  current_ = pt;
  known_ = true;
}

void ColumnMergePresSpace::flush() { join_.flush(); }

void ColumnMergePresSpace::line(POINTL pt) { join_.line(pt); }

void ColumnMergePresSpace::move(POINTL pt) { join_.move(pt); }

void ColumnMergePresSpace::box(long control, POINTL corner) {
  join_.flush();
  join_.target().box(control, corner);
}

void ColumnMergePresSpace::setColor(long colour) {
  join_.flush();
  join_.target().setColor(colour);
}

void ColumnMergePresSpace::charString(long count, const char* text) {
  join_.flush();
  join_.target().charString(count, text);
  // Where text leaves the pen is the target's business: the next line goes
  // straight through.
  join_.forgetPen();
}
