#pragma once
// Equality of two runs of bytes of one length, inline for the short runs keys and repeated strings
// are (a call into memcmp costs more than comparing them).

#include <cstddef>
#include <cstdint>
#include <cstring>

inline bool obSameBytes(const char* a, const char* b, size_t n) noexcept {
    if (a == b) return true;
    if (n > 16) return std::memcmp(a, b, n) == 0;
    if (n >= 8) {
        // Two words that overlap for fewer than sixteen bytes.
        uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + n - 8, 8);
        std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n >= 4) {
        uint32_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 4);
        std::memcpy(&b0, b, 4);
        std::memcpy(&a1, a + n - 4, 4);
        std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
