/*
 * Checks the gzip pair by a round trip at the exact size bound, then by inputs that each function
 * must refuse.
 */
#include "platform/frameworks/storefw/VIGzip.h"

#include <gtest/gtest.h>

TEST(VIGzip, ABodyGoesAndComesBackWithinItsBound) {
    // Repetitive text, so that it surely shrinks and the packer answers a value.
    std::string text;
    for (int i = 0; i < 400; ++i) text += "<dict><key>item-id</key><integer>" + std::to_string(i) + "</integer></dict>\n";
    std::optional<OBData> packed = VICopyGzippedDataForData(OBData::fromString(text));
    ASSERT_TRUE(packed);
    EXPECT_LT(packed->length(), text.size());
    EXPECT_EQ(packed->bytes()[0], 0x1f) << "a gzip member";
    std::optional<OBData> unpacked = VICopyGunzippedDataForData(*packed, text.size());
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->toString(), text);
    EXPECT_FALSE(VICopyGunzippedDataForData(*packed, text.size() - 1)) << "past the bound: refused";
    EXPECT_FALSE(VICopyGunzippedDataForData(packed->subdata(0, packed->length() / 2), text.size())) << "cut short";
    EXPECT_FALSE(VICopyGunzippedDataForData(OBData::fromString("plain"), 100));
}

// The gzip header and trailer alone take 18 bytes, so a one-byte body can only grow.
TEST(VIGzip, ABodyThatWouldNotShrinkIsNotPacked) { EXPECT_FALSE(VICopyGzippedDataForData(OBData::fromString("a"))); }
