/*
 * Keeps the pen position, the colour and an open run of lines, and passes finished shapes to the
 * format's virtual methods. The first line() after a break opens a run at the current position and
 * later ones extend it; a move, a box, a text or a real change of colour closes it first. The file
 * also holds the shared output helpers, which write numbers and whole files.
 */
#include "surfaces/vector.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstring>

VectorPresSpace::VectorPresSpace(int width, int height, ATheme theme)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), theme_(theme), rgb_(colourOf(CLR_BLUE, theme)) {}

// Does nothing when no run is open, so callers need not check, and endRun() is called once for a
// beginRun().
void VectorPresSpace::finishRun() {
  if (!inRun_) return;
  endRun();
  inRun_ = false;
}

void VectorPresSpace::move(POINTL pt) {
  finishRun();
  pos_ = pt;
}

void VectorPresSpace::line(POINTL pt) {
  if (!inRun_) {
    // The run takes its colour here, once, which is why setColor() must close it before changing
    // rgb_.
    beginRun(rgb_, pos_);
    inRun_ = true;
  }
  runPoint(pt);
  pos_ = pt;
}

void VectorPresSpace::box(long control, POINTL corner) {
  finishRun();
  const POINTL lo{std::min(pos_.x, corner.x), std::min(pos_.y, corner.y)};
  const POINTL hi{std::max(pos_.x, corner.x), std::max(pos_.y, corner.y)};
  // With both flags set the fill is written first, so that the outline lies over it. The position
  // stays where it was.
  if (control & DRO_FILL) fillBox(rgb_, lo, hi);
  if (control & DRO_OUTLINE) outlineBox(rgb_, lo, hi);
}

void VectorPresSpace::setColor(long colour) {
  const std::uint32_t rgb = colourOf(colour, theme_);
  // Same colour: the run goes on, so a series stays one path.
  if (rgb == rgb_) return;
  finishRun();
  rgb_ = rgb;
}

void VectorPresSpace::charString(long count, const char* str) {
  finishRun();
  if (count <= 0 || str == nullptr) return;
  // The text ends at a terminating zero, if one comes first.
  if (const void* z = std::memchr(str, 0, static_cast<std::size_t>(count)))
    count = static_cast<const char*>(z) - str;
  text(rgb_, pos_, str, count);
  // Advances by characters, not bytes: a two-byte UTF-8 letter moves the pen once. The sum is made
  // in 64 bits and capped, since a long text near the right limit would overflow the 32-bit
  // coordinate.
  const std::int64_t x = std::int64_t{pos_.x} + std::int64_t{charactersIn(str, count)} * kCharAdvance;
  pos_.x = static_cast<std::int32_t>(std::min<std::int64_t>(x, INT32_MAX));
}

namespace {
// The C library's reason for the failure that just happened.
std::error_code lastError() {
  return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
}
}  // namespace

std::error_code VectorPresSpace::writeFile(const std::string& path,
                                           std::initializer_list<std::string_view> parts) {
  // Cleared so that a failure which sets no errno is reported as io_error, not as some older
  // error.
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return lastError();
  std::error_code failed;
  for (std::string_view p : parts) {
    if (!failed && !p.empty() && std::fwrite(p.data(), 1, p.size(), f) != p.size()) failed = lastError();
  }
  // Written bytes may still sit in the stream's buffer, so a full disk can first show up here or
  // in fclose(). The file is closed even after a failure, and the first error is the one returned.
  if (std::fflush(f) != 0 && !failed) failed = lastError();
  if (std::fclose(f) != 0 && !failed) failed = lastError();
  return failed;
}

void appendNumber(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void appendInt(std::string& out, long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
