#include "surfaces/pixelimage.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From half a large page on, a picture is worth pages of its own.
constexpr std::size_t kLarge = kHugePage / 2;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnPages = false;  // the heap, where overruns are caught
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnPages = false;
#else
constexpr bool kOwnPages = true;
#endif
#else
constexpr bool kOwnPages = true;
#endif

bool ownPages(std::size_t bytes) { return kOwnPages && bytes >= kLarge; }

std::size_t roundedUp(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

namespace pixelmemory {

void* allocate(std::size_t bytes) {
  if (!ownPages(bytes)) return ::operator new(bytes);
  const std::size_t size = roundedUp(bytes);
  if (size < bytes) throw std::bad_alloc();
  // A large page must start on a 2 MB boundary: map one more and trim.
  void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (const std::size_t tail = start + kHugePage - aligned; tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  auto* memory = reinterpret_cast<void*>(aligned);
  (void)::madvise(memory, size, MADV_HUGEPAGE);  // only a hint: small pages do as well
  return memory;
}

void release(void* memory, std::size_t bytes) noexcept {
  if (!memory) return;
  if (!ownPages(bytes)) {
    ::operator delete(memory);
    return;
  }
  ::munmap(memory, roundedUp(bytes));
}

}  // namespace pixelmemory
