/*
 * Tests the value coding from three sides: values that go out and come back, bytes that must be
 * refused, and a reused buffer compared with a fresh one. One exact byte sequence is pinned as
 * well, since a round trip alone would not notice Writer and Reader changing together.
 */
#include "platform/persist/OBStoreValueCoding.h"

#include "platform/core/OBError.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(OBStoreValueCoding, EveryStorableKindRoundTripsWithItsEncoding) {
    // The numbers sit at edges: a negative short needs sign extension, UINT64_MAX needs the
    // unsigned path, and the reals are exact in binary so that equality can hold.
    const OBValue values[] = {
        OBValue(),
        OBValue(true),
        OBValue(short(-3)),
        OBValue(static_cast<unsigned long long>(UINT64_MAX)),
        OBValue(2.5f),
        OBValue(-0.125),
        OBValue("text with \0 inside"),
        OBValue(OBData::fromString(std::string("\x00\xff", 2))),
        OBValue(OBDate::withTimeIntervalSinceReferenceDate(-12.75)),
        OBValue::array({OBValue(1), OBValue::dictionary({{"b", OBValue("x")}, {"a", OBValue()}})}),
    };
    for (const auto& v : values) {
        auto back = obStoreDecodeValue(obStoreEncodeValue(v));
        ASSERT_TRUE(back) << v.description();
        EXPECT_EQ(*back, v) << v.description();
        // The width travels in a byte of its own, so it is checked apart from the value.
        EXPECT_EQ(back->typeEncoding(), v.typeEncoding()) << v.description();
    }
    // Index 9 is the nested array. Its keys were given as b, a, so a coding that sorted them would
    // show here.
    auto ordered = obStoreDecodeValue(obStoreEncodeValue(values[9]));
    EXPECT_EQ(ordered->array()[1].dictionary().keys(), (std::vector<std::string>{"b", "a"}));
}

TEST(OBStoreValueCoding, CutOrForeignBytesDoNotDecode) {
    OBData whole = obStoreEncodeValue(OBValue::array({OBValue("abc"), OBValue(4)}));
    // Tries each proper prefix, from no bytes at all to one byte short.
    for (size_t n = 0; n < whole.length(); ++n) EXPECT_FALSE(obStoreDecodeValue(whole.subdata(0, n))) << n;
    EXPECT_FALSE(obStoreDecodeValue(OBData::fromString("not an encoding")));
    OBData longer = whole;
    longer.append("x", 1);
    EXPECT_FALSE(obStoreDecodeValue(longer));
    // The unstorable part sits inside a container here and in the next check, so the test must
    // descend to find it.
    EXPECT_FALSE(obStoreValueIsStorable(OBValue::array({OBValue(1), OBValue::structure("{P=dd}", "0123456789abcdef", 16)})));
    EXPECT_FALSE(obStoreValueIsStorable(OBValue::dictionary({{"error", OBValue(OBError::make("d", 1))}})));
}

TEST(OBStoreValueCoding, AKeptBufferEncodesEachValueAsAFreshOneDoes) {
    // One buffer for many values, as a save reuses it per column: a large value grows it, and a small one
    // after it leaves nothing of the large one behind.
    OBDictionary many;
    // The lengths run from 0 to 39, so empty strings are among the entries.
    for (int i = 0; i < 300; ++i) many.set("key " + std::to_string(i), OBValue(std::string(size_t(i % 40), 'v')));
    const OBValue values[] = {
        OBValue(7),
        OBValue(std::string(5000, 'x')),
        OBValue(true),
        OBValue(std::move(many)),
        OBValue::array({OBValue(1.5), OBValue("short")}),
        OBValue(),
    };
    std::vector<uint8_t> kept;
    for (const auto& v : values) {
        obStoreEncodeValueInto(v, kept);
        OBData fresh = obStoreEncodeValue(v);
        // The sizes must agree before memcmp reads that many bytes from both buffers, hence an
        // assertion that stops the test.
        ASSERT_EQ(kept.size(), fresh.length()) << v.kindName();
        EXPECT_EQ(0, std::memcmp(kept.data(), fresh.bytes(), kept.size())) << v.kindName();
        auto back = obStoreDecodeValue(OBData(kept.data(), kept.size()));
        ASSERT_TRUE(back) << v.kindName();
        EXPECT_EQ(*back, v) << v.kindName();
    }
    // The layout itself: the format byte, the tag, the encoding character and eight little-endian bytes.
    obStoreEncodeValueInto(OBValue(int(0x0102)), kept);
    EXPECT_EQ(kept, (std::vector<uint8_t>{1, 'i', 'i', 0x02, 0x01, 0, 0, 0, 0, 0, 0}));
}
