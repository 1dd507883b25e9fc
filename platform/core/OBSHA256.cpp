/*
 * Computes SHA-256 over input fed in pieces of any size. update completes a partly filled block
 * first, compresses whole blocks straight from the caller's bytes and keeps the remainder; finish
 * pads through update, writes out the state and resets the hasher.
 */
#include "platform/core/OBSHA256.h"

#include <cstring>

namespace {

constexpr uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n has to lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value.
constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

}  // namespace

OBSHA256::OBSHA256() noexcept { reset(); }

// The block buffer keeps its old bytes, which are not read because _filled is 0.
void OBSHA256::reset() noexcept {
    std::memcpy(_state, kInitial, sizeof _state);
    _length = 0;
    _filled = 0;
}

void OBSHA256::compress(const uint8_t* block) noexcept {
    uint32_t w[64];
    // Words are assembled from bytes, most significant first, so the result does not depend on the
    // machine's byte order.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = _state[0], b = _state[1], c = _state[2], d = _state[3];
    uint32_t e = _state[4], f = _state[5], g = _state[6], h = _state[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRounds[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from h down to a, so each variable is copied before it is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    _state[0] += a;
    _state[1] += b;
    _state[2] += c;
    _state[3] += d;
    _state[4] += e;
    _state[5] += f;
    _state[6] += g;
    _state[7] += h;
}

void OBSHA256::update(const void* bytes, size_t length) noexcept {
    auto* p = static_cast<const uint8_t*>(bytes);
    _length += length;
    if (_filled) {
        size_t take = std::min(length, sizeof _block - _filled);
        std::memcpy(_block + _filled, p, take);
        _filled += take;
        p += take;
        length -= take;
        // The input ran out before the block was full, so the bytes wait for the next call.
        if (_filled < sizeof _block) return;
        compress(_block);
        _filled = 0;
    }
    for (; length >= sizeof _block; p += sizeof _block, length -= sizeof _block) compress(p);
    if (length) std::memcpy(_block, p, length);
    _filled = length;
}

OBSHA256::Digest OBSHA256::finish() noexcept {
    // Taken before padding, because the padding goes through update and adds to _length.
    const uint64_t bits = _length * 8;
    const uint8_t one = 0x80;
    update(&one, 1);
    // Zeros run up to byte 56, leaving eight for the length. After 55 message bytes none are
    // needed; after 60 they fill and compress the current block, then continue to 56 in the next.
    const uint8_t zero = 0;
    while (_filled != 56) update(&zero, 1);
    uint8_t tail[8];
    for (int i = 0; i < 8; ++i) tail[i] = uint8_t(bits >> (56 - 8 * i));
    update(tail, sizeof tail);
    Digest out;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) out[size_t(4 * i + j)] = uint8_t(_state[i] >> (24 - 8 * j));
    reset();
    return out;
}

OBSHA256::Digest OBSHA256::digest(const void* bytes, size_t length) noexcept {
    OBSHA256 hasher;
    hasher.update(bytes, length);
    return hasher.finish();
}
