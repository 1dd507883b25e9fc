#pragma once
// SHA-256 computed here, for digests a program needs before (or without) the
// crypto library: the first digest through the library sets up its providers and
// configuration, which costs more than hashing a few kilobytes. The bytes are the
// standard ones, so stored digests compare equal to the library's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class OBSHA256 {
public:
    using Digest = std::array<uint8_t, 32>;

    OBSHA256() noexcept;
    void update(const void* bytes, size_t length) noexcept;
    void update(std::string_view text) noexcept { update(text.data(), text.size()); }
    // The digest of everything fed so far; the hasher then starts over.
    Digest finish() noexcept;

    static Digest digest(const void* bytes, size_t length) noexcept;
    static Digest digest(std::string_view text) noexcept { return digest(text.data(), text.size()); }

private:
    void reset() noexcept;
    void compress(const uint8_t* block) noexcept;

    uint32_t _state[8];
    uint64_t _length = 0;  // bytes fed
    uint8_t _block[64];
    size_t _filled = 0;
};
