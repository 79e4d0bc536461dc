#include "surfaces/raster.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "surfaces/font.h"
#include "surfaces/png.h"
#include "surfaces/text.h"

namespace {

__extension__ using Wide = __int128;  // i * dy of a line across the whole 32-bit plane

using Rgb = std::uint32_t;

Rgb rgbOf(long colour, ATheme theme) { return 0xFF000000u | colourOf(colour, theme); }

// Direct pixel access in device coordinates (origin lower left, y up).
// Everything is clipped here; callers may pass any point.
class Pixels {
 public:
  explicit Pixels(PixelImage& image)
      : w_(image.width), h_(image.height), stride_(image.width), bits_(image.isNull() ? nullptr : image.pixels.data()) {}
  // Only the columns from x0 to x1 of the image: what lies outside them is
  // clipped as what lies outside the image is, so the pixels inside are
  // those of drawing on the whole image.
  Pixels(PixelImage& image, std::int64_t x0, std::int64_t x1) : Pixels(image) {
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, w_ - 1);
    if (empty() || x0 > x1) {
      bits_ = nullptr;
      return;
    }
    bits_ += x0;
    ox_ = x0;
    w_ = x1 - x0 + 1;
  }

  bool empty() const { return bits_ == nullptr || w_ <= 0 || h_ <= 0; }

  void set(std::int64_t x, std::int64_t y, Rgb c) { put(x - ox_, y, c); }

  // Fills the rectangle between two corners, both included.
  void fill(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Rgb c) {
    x0 -= ox_;
    x1 -= ox_;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, w_ - 1);
    y1 = std::min<std::int64_t>(y1, h_ - 1);
    if (x0 > x1 || y0 > y1) return;  // wholly outside the picture
    for (std::int64_t y = y0; y <= y1; ++y) std::fill(row(y) + x0, row(y) + x1 + 1, c);
  }

  // A 1-pixel line with both end points drawn. Along the major axis every
  // step sets one pixel; the minor coordinate at step i is i * minor / major
  // rounded half up. Only the steps inside the image are walked, and they get
  // the same pixels the whole walk would give.
  void line(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Rgb c) {
    x0 -= ox_;
    x1 -= ox_;
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const std::int64_t adx = dx < 0 ? -dx : dx;
    const std::int64_t ady = dy < 0 ? -dy : dy;
    if (adx >= ady) {
      walk(x0, y0, dx < 0 ? -1 : 1, dy < 0 ? -1 : 1, adx, ady, w_, h_, false, c);
    } else {
      walk(y0, x0, dy < 0 ? -1 : 1, dx < 0 ? -1 : 1, ady, adx, h_, w_, true, c);
    }
  }

 private:
  Rgb* row(std::int64_t y) { return bits_ + (h_ - 1 - y) * stride_; }
  // At (x, y) of the columns here.
  void put(std::int64_t x, std::int64_t y, Rgb c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    row(y)[x] = c;
  }

  // Major coordinate a (limit na), minor coordinate b (limit nb); swapped says
  // a is y.
  void walk(std::int64_t a0, std::int64_t b0, std::int64_t sa, std::int64_t sb, std::int64_t major, std::int64_t minor,
            std::int64_t na, std::int64_t nb, bool swapped, Rgb c) {
    // Steps whose major coordinate lies inside the image.
    std::int64_t lo = sa > 0 ? -a0 : a0 - (na - 1);
    std::int64_t hi = sa > 0 ? na - 1 - a0 : a0;
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min(hi, major);
    if (lo > hi) return;
    if (major == 0) {
      if (swapped) {
        put(b0, a0, c);
      } else {
        put(a0, b0, c);
      }
      return;
    }
    const std::int64_t twoMajor = 2 * major;
    const std::int64_t twoMinor = 2 * minor;
    // Minor offset q and remainder r of step lo: q = (2 lo minor + major) / (2 major).
    std::int64_t q = 0;
    std::int64_t r = major;
    if (lo > 0) {
      const Wide num = Wide{lo} * twoMinor + major;
      q = static_cast<std::int64_t>(num / twoMajor);
      r = static_cast<std::int64_t>(num % twoMajor);
    }
    std::int64_t a = a0 + sa * lo;
    for (std::int64_t i = lo; i <= hi; ++i) {
      const std::int64_t b = b0 + sb * q;
      if (b >= 0 && b < nb) {
        if (swapped) {
          row(a)[b] = c;
        } else {
          row(b)[a] = c;
        }
      } else if ((sb > 0 && b >= nb) || (sb < 0 && b < 0)) {
        return;  // moving away from the image for good
      }
      a += sa;
      r += twoMinor;
      if (r >= twoMajor) {
        r -= twoMajor;
        ++q;
      }
    }
  }

  std::int64_t w_;
  std::int64_t h_;
  std::int64_t stride_;  // pixels from one row to the next
  Rgb* bits_;
  std::int64_t ox_ = 0;  // the image's column of the first one here
};

// From the program's pixels to the image's at a scale: a pixel is an s x s
// block; a line runs through one device pixel of each block, so it stays one
// device pixel wide. At scale 1 every mapping is the identity.
struct Device {
  std::int64_t s = 1;
  std::int64_t at(std::int32_t v) const { return std::int64_t{v} * s + (s - 1) / 2; }
  std::int64_t first(std::int32_t v) const { return std::int64_t{v} * s; }
  std::int64_t last(std::int32_t v) const { return std::int64_t{v} * s + s - 1; }
};

// A glyph as rows of ink, top first.
struct Glyph {
  int w = 0, h = 0;
  std::vector<std::uint8_t> ink;
  bool operator()(int r, int c) const { return r >= 0 && c >= 0 && r < h && c < w && ink[std::size_t(r * w + c)]; }
};

// Twice as large each way, a step on a diagonal becoming a smooth edge
// (Scale2x): a pixel's quarter takes its neighbours' colour where the two
// neighbours beside that corner agree and the other two do not.
Glyph doubled(const Glyph& g) {
  Glyph out{2 * g.w, 2 * g.h, std::vector<std::uint8_t>(std::size_t(4 * g.w * g.h))};
  const auto put = [&](int r, int c, bool v) { out.ink[std::size_t(r * out.w + c)] = v; };
  for (int r = 0; r < g.h; ++r) {
    for (int c = 0; c < g.w; ++c) {
      const bool p = g(r, c), above = g(r - 1, c), right = g(r, c + 1), left = g(r, c - 1), below = g(r + 1, c);
      put(2 * r, 2 * c, left == above && left != below && above != right ? above : p);
      put(2 * r, 2 * c + 1, above == right && above != left && right != below ? right : p);
      put(2 * r + 1, 2 * c, below == left && below != right && left != above ? left : p);
      put(2 * r + 1, 2 * c + 1, right == below && right != above && below != left ? below : p);
    }
  }
  return out;
}

Glyph repeated(const Glyph& g, int n) {
  Glyph out{n * g.w, n * g.h, std::vector<std::uint8_t>(std::size_t(n * n * g.w * g.h))};
  for (int r = 0; r < out.h; ++r)
    for (int c = 0; c < out.w; ++c) out.ink[std::size_t(r * out.w + c)] = g(r / n, c / n);
  return out;
}

Glyph glyphAt(std::uint32_t ch, int scale) {
  const auto& rows = rasterfont::glyph(static_cast<unsigned char>(ch < 0x80 ? ch : 0x80));
  Glyph g{rasterfont::kWidth, rasterfont::kRows, std::vector<std::uint8_t>(rasterfont::kWidth * rasterfont::kRows)};
  for (int r = 0; r < g.h; ++r)
    for (int c = 0; c < g.w; ++c)
      g.ink[std::size_t(r * g.w + c)] = (rows[std::size_t(r)] >> (rasterfont::kWidth - 1 - c)) & 1u;
  int left = scale;
  for (; left % 2 == 0; left /= 2) g = doubled(g);
  return left > 1 ? repeated(g, left) : g;
}

}  // namespace

struct RasterPresSpace::Impl {
  mutable std::mutex lock;
  PixelImage image;
  int scale = 1;
  POINTL current{};
  ATheme theme = ATheme::dark;
  Rgb colour = rgbOf(CLR_NEUTRAL, ATheme::dark);
  // The colour of every pixel while the picture is still all one colour: a
  // pass starts by filling its box with the colour a new picture has.
  std::optional<Rgb> plain;
  std::shared_ptr<const std::function<void()>> notify;
  // Drawn on since the last takeChanged (any = false: nothing).
  bool any = false;
  std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;  // both included
  bool held = false;
  bool untold = false;  // drawn on while held, not yet told
  std::chrono::steady_clock::time_point told{};
  std::optional<std::pair<long, long>> columns;

  Device device() const { return {scale}; }
  int programWidth() const { return image.width / scale; }
  int programHeight() const { return image.height / scale; }
  // The image's pixels, only those of the columns drawing is limited to.
  Pixels pixels() {
    if (!columns) return Pixels(image);
    const Device dev = device();
    const auto x0 = static_cast<std::int32_t>(std::clamp<long>(columns->first, -1, programWidth()));
    const auto x1 = static_cast<std::int32_t>(std::clamp<long>(columns->second, -1, programWidth()));
    return Pixels(image, dev.first(x0), dev.last(x1));
  }
  // The box from (x0, y0) to (x1, y1) (the program's pixels) has been
  // drawn on, as far as the picture and the columns reach.
  void mark(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    std::int64_t left = 0, right = std::int64_t{programWidth()} - 1;
    if (columns) {
      left = std::max<std::int64_t>(left, columns->first);
      right = std::min<std::int64_t>(right, columns->second);
    }
    x0 = std::max(x0, left);
    x1 = std::min(x1, right);
    y0 = std::max<std::int64_t>(y0, 0);
    y1 = std::min<std::int64_t>(y1, std::int64_t{programHeight()} - 1);
    if (x0 > x1 || y0 > y1) return;
    if (!any) {
      minX = x0, minY = y0, maxX = x1, maxY = y1;
      any = true;
    } else {
      minX = std::min(minX, x0), minY = std::min(minY, y0);
      maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
    }
  }
  void markAll() { mark(0, 0, programWidth() - 1, programHeight() - 1); }
  // The notifier to call once the lock is released: none while held, but
  // for a pass that has drawn for longer than kShowEvery.
  std::shared_ptr<const std::function<void()>> notifier() {
    if (!held) return notify;
    untold = true;
    // The clock is asked every so many calls: most calls take far less than a millisecond.
    if (++heldCalls % kCallsPerLook != 0) return nullptr;
    const auto now = std::chrono::steady_clock::now();
    if (now - told < kShowEvery) return nullptr;
    told = now;
    untold = false;
    return notify;
  }
  static constexpr std::chrono::milliseconds kShowEvery{50};
  static constexpr unsigned kCallsPerLook = 64;
  unsigned heldCalls = 0;
};

namespace {

PixelImage blankImage(int width, int height, ATheme theme) {
  return PixelImage(width, height, rgbOf(CLR_BLACK, theme));
}

void call(const std::shared_ptr<const std::function<void()>>& notify) {
  if (notify && *notify) (*notify)();
}

}  // namespace

namespace {

constexpr int kMostScale = 8;

}  // namespace

RasterPresSpace::RasterPresSpace(int width, int height, ATheme theme, int scale) : d_(std::make_unique<Impl>()) {
  d_->theme = theme;
  d_->colour = rgbOf(CLR_NEUTRAL, theme);
  d_->scale = std::clamp(scale, 1, kMostScale);
  d_->image = blankImage(width * d_->scale, height * d_->scale, theme);
  d_->plain = rgbOf(CLR_BLACK, theme);
}

RasterPresSpace::~RasterPresSpace() = default;

void RasterPresSpace::move(POINTL pt) {
  std::lock_guard<std::mutex> g(d_->lock);
  d_->current = pt;
}

void RasterPresSpace::line(POINTL pt) {
  std::shared_ptr<const std::function<void()>> notify;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    Pixels px = d_->pixels();
    const Device dev = d_->device();
    if (!px.empty()) px.line(dev.at(d_->current.x), dev.at(d_->current.y), dev.at(pt.x), dev.at(pt.y), d_->colour);
    d_->mark(d_->current.x, d_->current.y, pt.x, pt.y);
    d_->plain.reset();
    d_->current = pt;
    notify = d_->notifier();
  }
  call(notify);
}

void RasterPresSpace::box(long control, POINTL corner) {
  std::shared_ptr<const std::function<void()>> notify;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    Pixels px = d_->pixels();
    const bool unchanged = (control & DRO_FILL) && d_->plain == d_->colour;
    if (!px.empty() && !unchanged) {
      d_->plain.reset();
      const Device dev = d_->device();
      const std::int32_t x0 = std::min(d_->current.x, corner.x), x1 = std::max(d_->current.x, corner.x);
      const std::int32_t y0 = std::min(d_->current.y, corner.y), y1 = std::max(d_->current.y, corner.y);
      d_->mark(x0, y0, x1, y1);
      if (control & DRO_FILL) {
        px.fill(dev.first(x0), dev.first(y0), dev.last(x1), dev.last(y1), d_->colour);
      } else if (control & DRO_OUTLINE) {
        // Edges as lines would draw them.
        px.fill(dev.at(x0), dev.at(y0), dev.at(x1), dev.at(y0), d_->colour);
        px.fill(dev.at(x0), dev.at(y1), dev.at(x1), dev.at(y1), d_->colour);
        px.fill(dev.at(x0), dev.at(y0), dev.at(x0), dev.at(y1), d_->colour);
        px.fill(dev.at(x1), dev.at(y0), dev.at(x1), dev.at(y1), d_->colour);
      }
    }
    notify = d_->notifier();
  }
  call(notify);
}

void RasterPresSpace::setColor(long colour) {
  std::lock_guard<std::mutex> g(d_->lock);
  d_->colour = rgbOf(colour, d_->theme);
}

void RasterPresSpace::charString(long count, const char* text) {
  if (count <= 0 || !text) return;
  std::shared_ptr<const std::function<void()>> notify;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    Pixels px = d_->pixels();
    d_->plain.reset();
    std::int64_t x = d_->current.x;
    const std::int64_t base = d_->current.y;
    const std::int64_t s = d_->scale;
    d_->mark(x, base + rasterfont::kBaseline - (rasterfont::kRows - 1), x + std::int64_t{count} * kCharAdvance,
             base + rasterfont::kBaseline);
    for (long i = 0; i < count; x += kCharAdvance) {
      // One glyph per character: a hollow box for any the font lacks.
      const std::uint32_t ch = nextCharacter(text, count, i);
      if (px.empty()) continue;
      if (s == 1) {
        const auto& rows = rasterfont::glyph(static_cast<unsigned char>(ch < 0x80 ? ch : 0x80));
        for (int r = 0; r < rasterfont::kRows; ++r) {
          const std::uint8_t bits = rows[static_cast<std::size_t>(r)];
          for (int c = 0; c < rasterfont::kWidth; ++c) {
            if (bits & (1u << (rasterfont::kWidth - 1 - c))) px.set(x + c, base + rasterfont::kBaseline - r, d_->colour);
          }
        }
        continue;
      }
      // The top row of the glyph's top pixel, in device rows up from the bottom.
      const Glyph big = glyphAt(ch, static_cast<int>(s));
      const std::int64_t top = (base + rasterfont::kBaseline) * s + s - 1;
      for (int r = 0; r < big.h; ++r)
        for (int c = 0; c < big.w; ++c)
          if (big(r, c)) px.set(x * s + c, top - r, d_->colour);
    }
    // The pen ends after the text, as it would after typing it.
    const std::int64_t end = std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX);
    d_->current.x = static_cast<std::int32_t>(end);
    notify = d_->notifier();
  }
  call(notify);
}

void RasterPresSpace::setTheme(ATheme theme) {
  std::shared_ptr<const std::function<void()>> notify;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    if (theme == d_->theme) return;
    d_->theme = theme;
    d_->image = blankImage(d_->image.width, d_->image.height, theme);
    d_->plain = rgbOf(CLR_BLACK, theme);
    d_->markAll();
    notify = d_->notifier();
  }
  call(notify);
}

void RasterPresSpace::resize(int width, int height) {
  std::lock_guard<std::mutex> g(d_->lock);
  width *= d_->scale;
  height *= d_->scale;
  PixelImage next = blankImage(width, height, d_->theme);
  const PixelImage& old = d_->image;
  if (!next.isNull() && !old.isNull()) {
    const int w = std::min(width, old.width);
    const int rows = std::min(height, old.height);
    // Row 0 of an image is its top: keep the bottom rows.
    for (int y = 0; y < rows; ++y) {
      const Rgb* src = old.row(old.height - 1 - y);
      std::copy(src, src + w, next.row(height - 1 - y));
    }
  }
  if (d_->plain != rgbOf(CLR_BLACK, d_->theme)) d_->plain.reset();  // unless the kept part is blank too
  d_->image = std::move(next);
  d_->markAll();
}

int RasterPresSpace::width() const {
  std::lock_guard<std::mutex> g(d_->lock);
  return d_->image.width / d_->scale;
}

int RasterPresSpace::height() const {
  std::lock_guard<std::mutex> g(d_->lock);
  return d_->image.height / d_->scale;
}

void RasterPresSpace::setScale(int scale) {
  scale = std::clamp(scale, 1, kMostScale);
  std::shared_ptr<const std::function<void()>> notify;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    if (scale == d_->scale) return;
    const int w = d_->image.width / d_->scale, h = d_->image.height / d_->scale;
    d_->scale = scale;
    d_->image = blankImage(w * scale, h * scale, d_->theme);
    d_->plain = rgbOf(CLR_BLACK, d_->theme);
    d_->markAll();
    notify = d_->notifier();
  }
  call(notify);
}

int RasterPresSpace::scale() const {
  std::lock_guard<std::mutex> g(d_->lock);
  return d_->scale;
}

void RasterPresSpace::setChangeNotifier(std::function<void()> notify) {
  auto shared = notify ? std::make_shared<const std::function<void()>>(std::move(notify)) : nullptr;
  std::lock_guard<std::mutex> g(d_->lock);
  d_->notify = std::move(shared);
}

void RasterPresSpace::withImage(const std::function<void(const PixelImage&)>& fn) const {
  std::lock_guard<std::mutex> g(d_->lock);
  fn(d_->image);
}

IRectangle RasterPresSpace::takeChanged() {
  std::lock_guard<std::mutex> g(d_->lock);
  if (!d_->any) return {};
  d_->any = false;
  return {static_cast<long>(d_->minX), static_cast<long>(d_->minY), static_cast<long>(d_->maxX + 1),
          static_cast<long>(d_->maxY + 1)};
}

void RasterPresSpace::holdChanges(bool hold) {
  std::shared_ptr<const std::function<void()>> notify;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    if (d_->held == hold) return;
    d_->held = hold;
    if (hold) {
      d_->told = std::chrono::steady_clock::now();
      d_->untold = false;
    } else if (d_->untold) {
      d_->untold = false;
      notify = d_->notify;
    }
  }
  call(notify);
}

void RasterPresSpace::limitColumns(std::optional<std::pair<long, long>> columns) {
  std::lock_guard<std::mutex> g(d_->lock);
  d_->columns = columns;
}

std::error_code RasterPresSpace::savePng(const std::string& path) const { return writePng(*this, path); }
