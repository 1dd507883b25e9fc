/*
 * Checks the hasher against published digests, and against the crypto library for many lengths and
 * ways of splitting the input, including reuse after finish.
 */
#include "platform/core/OBSHA256.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string hex(const OBSHA256::Digest& d) { return OBData(d.data(), d.size()).hexadecimalString(); }

std::string library(const std::string& text) {
    return OBDigest::digest(OBDigest::Algorithm::SHA256, text.data(), text.size()).hexadecimalString();
}

std::string bytesOfLength(size_t n) {
    std::string s(n, '\0');
    // 131 is odd, so any 256 consecutive bytes all differ (7, 138, 13 and so on) and a misplaced
    // byte shows in the digest.
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 131 + 7) & 0xff);
    return s;
}

}  // namespace

TEST(OBSHA256, KnownVectors) {
    EXPECT_EQ(hex(OBSHA256::digest("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(OBSHA256::digest("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // At 56 bytes the message leaves no room for the length, so the padding runs into a second
    // block.
    EXPECT_EQ(hex(OBSHA256::digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// Every length around the block and padding edges, and a few long ones, agree with the crypto library.
TEST(OBSHA256, AgreesWithTheCryptoLibraryAtEveryLength) {
    for (size_t n = 0; n <= 300; ++n) {
        std::string text = bytesOfLength(n);
        ASSERT_EQ(hex(OBSHA256::digest(text)), library(text)) << "length " << n;
    }
    for (size_t n : {1000u, 4095u, 4096u, 65537u}) {
        std::string text = bytesOfLength(n);
        EXPECT_EQ(hex(OBSHA256::digest(text)), library(text)) << "length " << n;
    }
}

TEST(OBSHA256, FedInPiecesMatchesTheWholeAndStartsOverAfterFinish) {
    std::string text = bytesOfLength(1000);
    // The sizes fall below, at and above the 64-byte block, so pieces end inside blocks, on their
    // edges and across them.
    for (size_t piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
        OBSHA256 hasher;
        for (size_t at = 0; at < text.size(); at += piece) hasher.update(text.substr(at, piece));
        EXPECT_EQ(hex(hasher.finish()), library(text)) << "pieces of " << piece;
        hasher.update("abc");
        EXPECT_EQ(hex(hasher.finish()), library("abc"));
    }
}
