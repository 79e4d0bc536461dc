/*
 * Hands out big blocks straight from mmap, aligned for huge pages, and small ones from operator
 * new; either way failure gives null, and the block's size decides how it goes back.
 */
#include "plot/largebuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {
constexpr std::size_t kHuge = std::size_t{2} << 20;
}

void* takeLarge(std::size_t bytes) {
  if (bytes < kLargeBuffer) return ::operator new(bytes, std::nothrow);
  // Mapped with room to spare, then cut to a 2 MiB boundary: only whole
  // aligned stretches can be huge pages.
  const std::size_t span = bytes + kHuge;
  void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  // Rounds up to a 2 MiB boundary: base 0x300000 gives 0x400000, and the 1 MiB in front is
  // unmapped.
  const std::uintptr_t at = (base + kHuge - 1) & ~(std::uintptr_t{kHuge} - 1);
  if (at > base) ::munmap(p, at - base);
  const long page = ::sysconf(_SC_PAGESIZE);
  const std::uintptr_t step = page > 0 ? static_cast<std::uintptr_t>(page) : 4096;
  const std::uintptr_t end = base + span, used = (at + bytes + step - 1) & ~(step - 1);
  if (end > used) ::munmap(reinterpret_cast<void*>(used), end - used);
  ::madvise(reinterpret_cast<void*>(at), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(at);
}

void giveBackLarge(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  // Needs the size passed to takeLarge, since that alone tells a heap block from a mapping.
  if (bytes < kLargeBuffer) {
    ::operator delete(p);
    return;
  }
  ::munmap(p, bytes);
}
