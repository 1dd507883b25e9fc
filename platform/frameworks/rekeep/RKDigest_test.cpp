#include "platform/frameworks/rekeep/RKDigest.h"
#include "platform/frameworks/rekeep/RKDigestSHA1.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string hex(const OBData& d) { return d.hexadecimalString(); }
}  // namespace

TEST(RKDigest, KnownDigestsWholeAndInPieces) {
    EXPECT_EQ(hex(RKDigest::sha256()->digestForData(OBData("abc", 3))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    auto sha1 = RKDigestSHA1::make();
    sha1->updateWithBytes_length("a", 1);
    sha1->updateWithBytes_length("bc", 2);
    EXPECT_EQ(hex(sha1->final()), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hex(sha1->final()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}
