/*
 * Checks the conversions between text, bytes and integer, then the form and distinctness of random
 * identifiers.
 */
#include "platform/core/OBUUID.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <set>

TEST(OBUUID, StringsBothWays) {
    auto u = OBUUID::makeWithUUIDString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->UUIDString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(u->UUIDBytes()[0], 0xE6);
    EXPECT_EQ(u->UUIDBytes()[15], 0x5F);
    EXPECT_TRUE(u->isEqual(OBUUID::makeWithUUIDString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").get()));
    EXPECT_EQ(OBUUID::makeWithUUIDBytes(u->UUIDBytes())->UUIDString(), u->UUIDString());
    // E6 21 E1 F8 C3 6C 49 5A read from the last byte to the first.
    EXPECT_EQ(u->firstEightBytesAsLittleEndianInteger(), int64_t(0x5A496CC3F8E121E6));
    // In turn: empty, without hyphens, one character short, a letter that is not hex, one
    // character too long, and an underscore for a hyphen.
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", "E621E1F8_C36C-495A-93FC-0C247A3E6E5F"})
        EXPECT_FALSE(OBUUID::makeWithUUIDString(bad)) << bad;
}

TEST(OBUUID, RandomIdentifiersAreVersionFourAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        auto u = OBUUID::UUID();
        std::string s = u->UUIDString();
        // Character 14 opens the third group and holds the version. Character 19 opens the fourth;
        // its top two bits are fixed at 10, which leaves 8, 9, A or B.
        EXPECT_EQ(s[14], '4');
        EXPECT_NE(std::string("89AB").find(s[19]), std::string::npos);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 100u);
    // The class makes one by name too, as the system's plain initialiser does.
    auto byName = obClassNamed("OBUUID")->makeInstance();
    EXPECT_EQ(obCast<OBUUID>(byName)->UUIDString().size(), 36u);
}
