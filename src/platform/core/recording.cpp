/*
 * Records drawing calls as a list of values that can be waited for, copied or printed while
 * another thread is still drawing. The drawing methods each build a GpiCall and pass it to add,
 * which stores it, wakes waiters and then tells the observer. One mutex guards both the list and
 * the observer.
 */
#include "platform/recording.h"

#include <string_view>

std::string GpiCall::toString() const {
  const auto point = [](POINTL p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; };
  switch (kind) {
    case Move: return "move " + point(pt);
    case Line: return "line " + point(pt);
    case Box: return "box " + std::to_string(value) + " " + point(pt);
    case Color: return "color " + std::to_string(value);
    case Text: return "text \"" + text + "\"";
    case Note: return "note " + text;
  }
  return "?";
}

void RecordingPresSpace::add(GpiCall call) {
  std::function<void(const GpiCall&, std::size_t)> observer;
  std::size_t count = 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    calls_.push_back(call);
    count = calls_.size();
    // Copied under the lock but called after it is released, so the observer may itself use this
    // recorder without deadlock. count is taken here too, so it belongs to this call even if
    // others follow at once.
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
  // A zero or negative count records an empty text.
  add({GpiCall::Text, {}, 0, std::string(text, count > 0 ? static_cast<std::size_t>(count) : 0)});
}
void RecordingPresSpace::note(std::string mark) { add(GpiCall::note(std::move(mark))); }

// An add already under way on another thread may still call the previous observer after this
// returns.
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

// Compares the present size, so clear() sets a waiter back; false means the time ran out.
bool RecordingPresSpace::waitForCalls(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> g(lock_);
  return grown_.wait_for(g, timeout, [&] { return calls_.size() >= n; });
}

std::string RecordingPresSpace::dump() const { return dump(calls()); }

std::string RecordingPresSpace::dump(const std::vector<GpiCall>& calls) {
  std::string out;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    out += std::to_string(i) + ": " + calls[i].toString() + "\n";
  }
  return out;
}
