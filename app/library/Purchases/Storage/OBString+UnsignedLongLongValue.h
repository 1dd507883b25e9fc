#pragma once
// The string class's "UnsignedLongLongValue".

#include <cstdint>
#include <string_view>

// "unsignedLongLongValue": the text read as an unsigned 64-bit number, the base
// from its prefix (0x or 0X hexadecimal, a leading 0 octal, else decimal);
// leading white space and a sign are accepted, reading stops at the first
// character that is no digit of the base, no digits give 0, and a value past
// the range gives the largest one ("-1" is the largest too, negated modulo 2^64).
uint64_t unsignedLongLongValue(std::string_view text);
