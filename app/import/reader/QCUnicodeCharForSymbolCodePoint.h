#pragma once
// The Unicode character of a code point (0x20 to 0xFF) of the Symbol font's own
// encoding; 0 for a code point that encoding cannot convert (logged) or one out
// of range (reported).

#include <cstdint>

char16_t QCUnicodeCharForSymbolCodePoint(uint32_t codePoint);
