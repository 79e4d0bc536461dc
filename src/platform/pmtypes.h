// Basic types of the platform layer: text strings, handles, geometry.
// Qt-free; every part of the program may include it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using HWND = unsigned long;   // window handle; 0 is no window, 1 the desktop
using HAB = unsigned long;    // anchor block of a thread
using MPARAM = void*;
using MRESULT = void*;
using BOOL32 = std::int32_t;

constexpr HWND HWND_DESKTOP = 1;

// An owned text string.
class IString {
 public:
  IString() = default;
  IString(const char* text) : text_(text ? text : "") {}  // NOLINT: implicit like the original
  IString(std::string text) : text_(std::move(text)) {}    // NOLINT
  IString(std::string_view text) : text_(text) {}          // NOLINT

  IString& operator=(const char* text) {
    text_ = text ? text : "";
    return *this;
  }
  IString& operator=(std::string text) {
    text_ = std::move(text);
    return *this;
  }

  operator const char*() const { return text_.c_str(); }  // NOLINT
  const char* c_str() const { return text_.c_str(); }
  const std::string& str() const { return text_; }
  std::size_t length() const { return text_.size(); }
  bool operator==(const IString& o) const { return text_ == o.text_; }
  bool operator==(const char* o) const { return text_ == (o ? o : ""); }

 private:
  std::string text_;
};

// Width and height in pixels.
struct ISize {
  long w = 0;
  long h = 0;
  long width() const { return w; }
  long height() const { return h; }
  bool operator==(const ISize&) const = default;
};

// A point in device pixels, origin lower left, y up.
struct POINTL {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const POINTL&) const = default;
};

// A rectangle given by its lower-left and upper-right corners; empty by default.
struct IRectangle {
  long minX = 0, minY = 0, maxX = 0, maxY = 0;
  ISize size() const { return {maxX - minX, maxY - minY}; }
  bool isEmpty() const { return maxX <= minX || maxY <= minY; }
};
