#include "platform/largebuffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t kHuge = std::size_t{2} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnPages = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnPages = false;
#else
constexpr bool kOwnPages = true;
#endif
#else
constexpr bool kOwnPages = true;
#endif

bool mapped(std::size_t bytes) { return kOwnPages && bytes >= kLargeBuffer; }

// Whole huge pages: a part of one at the end would be small pages.
std::size_t rounded(std::size_t bytes) { return (bytes + kHuge - 1) & ~(kHuge - 1); }

}  // namespace

void* takeLarge(std::size_t bytes) {
  if (!mapped(bytes)) return ::operator new(bytes, std::nothrow);
  const std::size_t size = rounded(bytes);
  if (size < bytes || size + kHuge < size) return nullptr;
  // Mapped with a page to spare, then cut to a 2 MiB boundary: only whole
  // aligned stretches can be huge pages.
  void* p = ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t at = (base + kHuge - 1) & ~(std::uintptr_t{kHuge} - 1);
  if (at > base) ::munmap(p, at - base);
  if (const std::uintptr_t tail = base + kHuge - at; tail > 0) ::munmap(reinterpret_cast<void*>(at + size), tail);
  ::madvise(reinterpret_cast<void*>(at), size, MADV_HUGEPAGE);  // only a hint: small pages do as well
  return reinterpret_cast<void*>(at);
}

void giveBackLarge(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (!mapped(bytes)) {
    ::operator delete(p);
    return;
  }
  ::munmap(p, rounded(bytes));
}
