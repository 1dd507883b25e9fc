#pragma once
// Equality of two runs of bytes of one length, inline for the short runs keys and repeated strings
// are (a call into memcmp costs more than comparing them).

#include <cstddef>
#include <cstdint>
#include <cstring>

// Whether the first and the last `sizeof(Word)` bytes agree: for a run of one to two words' length, all of it.
template <typename Word>
inline bool obSameEnds(const char* a, const char* b, size_t n) noexcept {
    Word a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof(Word));
    std::memcpy(&b0, b, sizeof(Word));
    std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

[[gnu::always_inline]] inline bool obSameBytes(const char* a, const char* b, size_t n) noexcept {
    if (a == b) return true;
    if (n > 32) return std::memcmp(a, b, n) == 0;
    // The first sixteen bytes and the last sixteen.
    if (n > 16) return obSameEnds<uint64_t>(a, b, 16) && obSameEnds<uint64_t>(a + n - 16, b + n - 16, 16);
    if (n >= 8) return obSameEnds<uint64_t>(a, b, n);
    if (n >= 4) return obSameEnds<uint32_t>(a, b, n);
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
