#pragma once
// Four-character codes of the purchase-history tagged format, compared as whole
// 32-bit values with the first character in the most significant byte
// ('mstt' is 0x6D737474).

#include <cstdint>
#include <string>

constexpr uint32_t FLVLAPCode(const char (&c)[5]) {
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) | (uint32_t(uint8_t(c[2])) << 8) |
           uint32_t(uint8_t(c[3]));
}

// The code's four characters, for logs and tests.
inline std::string FLVLAPCodeString(uint32_t code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}
