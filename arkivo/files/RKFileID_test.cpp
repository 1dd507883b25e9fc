#include "arkivo/files/RKFileID.h"

#include "arkivo/files/RKDecoder.h"
#include "arkivo/files/RKEncoder.h"
#include "platform/frameworks/rekeep/RKDomain.h"

#include <gtest/gtest.h>

#include <unordered_set>

TEST(RKFileID, StableAndNamedByItsText) {
    auto domain = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
    auto a = RKFileID::fileIDWithDomain_relativePath(domain.get(), "Library/Preferences/x.plist");
    auto b = RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "Library/Preferences/x.plist");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    // Fixed across devices and runs: the drive layout rests on it.
    EXPECT_EQ(a->string(), "1716f8954804ed65ce49136002f8ece136feea57");
    EXPECT_EQ(a->string().size(), 40u);
    EXPECT_EQ(a->filenamePrefix(), a->string().substr(0, 2));
    EXPECT_EQ(a->filenameWithPrefix(), a->string().substr(0, 2) + "/" + a->string());
    EXPECT_EQ(a->description(), a->string());
    EXPECT_FALSE(a->isEqual(RKFileID::fileIDWithDomainName_relativePath("HomeDomain", "Library").get()));

    auto parsed = RKFileID::fileIDWithString(a->string());
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->isEqualToFileID(a.get()));
    EXPECT_TRUE(a->copy()->isEqual(a.get()));

    std::unordered_set<Ref<RKFileID>, RKFileIDHash, RKFileIDEqual> set{a, b, parsed};
    EXPECT_EQ(set.size(), 1u);
}

TEST(RKFileID, OnlyTwentyBytesMakeAnIdentifier) {
    std::string text(40, 'a');
    EXPECT_TRUE(RKFileID::fileIDWithString(text));
    text[7] = 'g';
    for (const std::string& bad : {std::string(), text, std::string(38, 'a'), std::string(42, 'a')})
        EXPECT_FALSE(RKFileID::fileIDWithString(bad)) << bad;
    EXPECT_FALSE(RKFileID::fileIDWithData(OBData(std::vector<uint8_t>(19))));
    EXPECT_FALSE(RKFileID::fileIDWithData(OBData(std::vector<uint8_t>(21))));
    auto zero = RKFileID::fileIDWithData(OBData(std::vector<uint8_t>(20)));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->hash(), 0u);
    // Same bytes in another kind of object are not an identifier.
    EXPECT_FALSE(zero->isEqual(RKDomain::domainWithName_rootPath("x", std::nullopt).get()));
}

TEST(RKFileID, LegacyCodingIsTheTwentyBytes) {
    auto id = RKFileID::fileIDWithDomainName_relativePath("MediaDomain", "Media/a.jpg");
    auto e = RKEncoder::encoderToMemory();
    id->encode(e.get());
    OBData out = e->data();
    EXPECT_EQ(out, id->data());
    auto back = RKFileID::fileIDWithDecoder(RKDecoder::decoderWithData(out).get());
    EXPECT_TRUE(back->isEqualToFileID(id.get()));
}
