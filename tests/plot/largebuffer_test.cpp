#include "platform/largebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Every size around the heap/mapping border and the 2 MiB page: the whole
// buffer can be written and read back, and a mapped one starts on a huge
// page. Two at once, so one cannot hand out the other's memory.
TEST(LargeBuffer, EveryByteOfEverySizeIsThere) {
  for (const std::size_t bytes : {std::size_t{1}, kLargeBuffer - 1, kLargeBuffer, 2 * kMiB - 1, 2 * kMiB,
                                  2 * kMiB + 1, 5 * kMiB + 3}) {
    SCOPED_TRACE(bytes);
    auto* a = static_cast<unsigned char*>(takeLarge(bytes));
    auto* b = static_cast<unsigned char*>(takeLarge(bytes));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(a, 0x5a, bytes);
    std::memset(b, 0xa5, bytes);
    EXPECT_EQ(a[0], 0x5a);
    EXPECT_EQ(a[bytes - 1], 0x5a);
    EXPECT_EQ(b[bytes / 2], 0xa5);
#if !defined(__SANITIZE_ADDRESS__)
    if (bytes >= kLargeBuffer) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % (2 * kMiB), 0u);
    }
#endif
    giveBackLarge(a, bytes);
    giveBackLarge(b, bytes);
  }
  giveBackLarge(nullptr, 4 * kMiB);  // nothing to give back
}

}  // namespace
