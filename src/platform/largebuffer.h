// Memory for large buffers filled once and given back whole (a read's
// chunks and rows, a picture's pixels): mapped in huge pages where the
// system has them, so that filling and freeing them costs a page fault per
// 2 MiB rather than per 4 KiB, which is much of the cost of a short export.
#pragma once

#include <cstddef>
#include <new>

// Size from which a buffer is mapped on its own, in whole 2 MiB pages;
// smaller ones come from the heap. Under AddressSanitizer all come from the
// heap, where overruns are caught.
inline constexpr std::size_t kLargeBuffer = std::size_t{1} << 20;

// bytes of memory (null when there is none), aligned to 2 MiB when large;
// to be given back with the same size.
void* takeLarge(std::size_t bytes);
void giveBackLarge(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = takeLarge(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { giveBackLarge(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};
