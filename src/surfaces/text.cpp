/*
 * Decodes text one character at a time, falling back to a single byte wherever the bytes form no
 * valid UTF-8 sequence.
 */
#include "surfaces/text.h"

std::uint32_t nextCharacter(const char* text, long count, long& i) {
  const auto byte = [&](long at) -> std::uint32_t { return static_cast<unsigned char>(text[at]); };
  const std::uint32_t lead = byte(i++);
  // The number of continuation bytes the lead byte announces. For C3 A9 it is 1: the mask 0x1F
  // leaves 3, and (3 << 6) | 0x29 gives 0xE9.
  const int more = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : 0;
  if (more == 0 || i + more > count) return lead;
  std::uint32_t cp = lead & (0x3Fu >> more);
  for (int k = 0; k < more; ++k) {
    // i is only past the lead here, so the bytes after it are read again as characters of their
    // own.
    if ((byte(i + k) & 0xC0) != 0x80) return lead;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Overlong forms, surrogates and numbers past Unicode are no characters.
  constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[more] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) return lead;
  i += more;
  return cp;
}

long charactersIn(const char* text, long count) {
  long n = 0;
  for (long i = 0; i < count; ++n) nextCharacter(text, count, i);
  return n;
}
