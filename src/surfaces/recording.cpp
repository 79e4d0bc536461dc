/*
 * Turns drawing calls into GpiCall values and appends them to one list, so a pass can be compared
 * or printed afterwards. The drawing methods and note() all go through add(), which stores the
 * entry, wakes waiters and then runs the observer. The list and the observer are shared between
 * threads and are touched only under lock_.
 */
#include "surfaces/recording.h"

#include <string_view>

std::string GpiCall::toString() const {
  std::string out;
  // Appends to out, so a case must assign its leading word first; a Box with value 3 at (10, 20)
  // gives "box 3 (10, 20)".
  const auto point = [&] {
    out += '(';
    out += std::to_string(pt.x);
    out += ", ";
    out += std::to_string(pt.y);
    out += ')';
  };
  switch (kind) {
    case Move:
      out = "move ";
      point();
      break;
    case Line:
      out = "line ";
      point();
      break;
    case Box:
      out = "box ";
      out += std::to_string(value);
      out += ' ';
      point();
      break;
    case Color:
      out = "color ";
      out += std::to_string(value);
      break;
    case Text:
      out = "text \"";
      out += text;
      out += '"';
      break;
    case Note:
      out = "note ";
      out += text;
      break;
  }
  return out;
}

void RecordingPresSpace::add(GpiCall call) {
  // The observer is copied under the lock and run after it is released. It can therefore call
  // size() or calls(), which take the same non-recursive mutex, and a setObserver() on another
  // thread cannot destroy it while it runs. That thread may still see one last call to the old
  // observer.
  std::function<void(const GpiCall&, std::size_t)> observer;
  std::size_t count = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    calls_.push_back(call);
    // Taken under the lock, so the number belongs to this entry even when another thread adds one
    // before the observer runs.
    count = calls_.size();
    observer = observer_;
  }
  grown_.notify_all();
  if (observer) observer(call, count);
}

void RecordingPresSpace::move(POINTL pt) { add({GpiCall::Move, pt, 0, {}}); }
void RecordingPresSpace::line(POINTL pt) { add({GpiCall::Line, pt, 0, {}}); }
void RecordingPresSpace::box(long control, POINTL corner) { add({GpiCall::Box, corner, control, {}}); }
void RecordingPresSpace::setColor(long colour) { add({GpiCall::Color, {}, colour, {}}); }
void RecordingPresSpace::charString(long count, const char* text) {
  // A negative count is recorded as empty text; a zero byte within count is kept.
  add({GpiCall::Text, {}, 0, std::string(text, count > 0 ? static_cast<std::size_t>(count) : 0)});
}
void RecordingPresSpace::note(std::string mark) { add(GpiCall::note(std::move(mark))); }

void RecordingPresSpace::setObserver(std::function<void(const GpiCall&, std::size_t)> observer) {
  std::lock_guard<std::mutex> g(lock_);
  observer_ = std::move(observer);
}

std::vector<GpiCall> RecordingPresSpace::calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

std::size_t RecordingPresSpace::size() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_.size();
}

void RecordingPresSpace::clear() {
  std::lock_guard<std::mutex> g(lock_);
  calls_.clear();
}

bool RecordingPresSpace::waitForCalls(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> g(lock_);
  // The size is tested before any waiting, so a list already long enough returns at once. It is
  // the present size that counts: entries removed by clear() no longer do.
  return grown_.wait_for(g, timeout, [&] { return calls_.size() >= n; });
}

std::string RecordingPresSpace::dump() const { return dump(calls()); }

std::string RecordingPresSpace::dump(const std::vector<GpiCall>& calls) {
  std::string out;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    out += std::to_string(i);
    out += ": ";
    out += calls[i].toString();
    out += '\n';
  }
  return out;
}
