/*
 * Compares the identifier with a digest computed independently over the joined string, and checks
 * the text form in both directions.
 */
#include "platform/frameworks/rekeep/RKFileIDBytes.h"

#include "platform/core/OBData.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(RKFileIDBytes, DigestOfTheNameADashAndThePath) {
    uint8_t bytes[RKFileIDLength];
    RKGetFileIDBytes("HomeDomain", "Library/Preferences/a.plist", bytes, sizeof bytes);
    EXPECT_EQ(RKStringWithBytes(bytes, sizeof bytes),
              OBData::fromString("HomeDomain-Library/Preferences/a.plist").sha1Digest().hexadecimalString());
}

TEST(RKFileIDBytes, TextFormRoundTripsAndRefusesOtherText) {
    uint8_t bytes[4] = {0x00, 0xAB, 0x10, 0xFF};
    EXPECT_EQ(RKStringWithBytes(bytes, 4), "00ab10ff");
    uint8_t back[4];
    // Mixed case is accepted on input, though the output above is lower case.
    ASSERT_TRUE(RKBytesWithString("00AB10ff", back, 4));
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    // In turn: empty, one digit short, one digit too many, and the right length with a character
    // that is no hexadecimal digit.
    for (const char* bad : {"", "00ab10f", "00ab10ff0", "00ab10fg"}) EXPECT_FALSE(RKBytesWithString(bad, back, 4)) << bad;
}
