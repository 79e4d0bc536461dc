// A presentation space that draws nothing and remembers every call, in order,
// so tests can read a pass back call by call. Safe to draw on one thread while
// another reads the record.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gpi.h"

struct GpiCall {
  enum Kind { Move, Line, Box, Color, Text, Note };
  Kind kind = Move;
  POINTL pt{};       // Move, Line: the point; Box: the corner
  long value = 0;    // Box: the control flags; Color: the colour index
  std::string text;  // Text: the characters drawn; Note: the mark

  bool operator==(const GpiCall&) const = default;
  std::string toString() const;

  static GpiCall move(std::int32_t x, std::int32_t y) { return {Move, {x, y}, 0, {}}; }
  static GpiCall line(std::int32_t x, std::int32_t y) { return {Line, {x, y}, 0, {}}; }
  static GpiCall box(long control, std::int32_t x, std::int32_t y) { return {Box, {x, y}, control, {}}; }
  static GpiCall color(long colour) { return {Color, {}, colour, {}}; }
  static GpiCall chars(std::string text) { return {Text, {}, 0, std::move(text)}; }
  static GpiCall note(std::string mark) { return {Note, {}, 0, std::move(mark)}; }
};

class RecordingPresSpace : public PresSpace {
 public:
  void move(POINTL pt) override;
  void line(POINTL pt) override;
  void box(long control, POINTL corner) override;
  void setColor(long colour) override;
  void charString(long count, const char* text) override;

  // Adds a mark of the caller's own (say, where a pass paused) to the record.
  void note(std::string mark);

  // Called on the drawing thread after each call has been recorded, with the
  // number of calls recorded so far. It may change the renderer's request word;
  // it must not draw on this surface.
  void setObserver(std::function<void(const GpiCall&, std::size_t)> observer);

  std::vector<GpiCall> calls() const;
  std::size_t size() const;
  void clear();
  // Waits until at least n calls are recorded; false when the time ran out first.
  bool waitForCalls(std::size_t n, std::chrono::milliseconds timeout) const;

  // One call per line, for failure messages.
  std::string dump() const;
  static std::string dump(const std::vector<GpiCall>& calls);

 private:
  void add(GpiCall call);

  mutable std::mutex lock_;
  mutable std::condition_variable grown_;
  std::vector<GpiCall> calls_;
  std::function<void(const GpiCall&, std::size_t)> observer_;
};
