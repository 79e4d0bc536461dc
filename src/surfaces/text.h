// Text as the surfaces draw it: UTF-8, as the data files' names are, with
// any byte that starts no UTF-8 character taken as a Latin-1 one. Every
// character takes one advance, whatever its bytes.
#pragma once

#include <cstdint>

// The character of text at i, moving i past it: a whole UTF-8 sequence as
// its code point, any other byte as the Latin-1 character it stands for.
std::uint32_t nextCharacter(const char* text, long count, long& i);

// How many characters the count bytes of text hold.
long charactersIn(const char* text, long count);
