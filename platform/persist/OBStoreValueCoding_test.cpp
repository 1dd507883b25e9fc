#include "platform/persist/OBStoreValueCoding.h"

#include "platform/core/OBError.h"

#include <gtest/gtest.h>

TEST(OBStoreValueCoding, EveryStorableKindRoundTripsWithItsEncoding) {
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
        EXPECT_EQ(back->typeEncoding(), v.typeEncoding()) << v.description();
    }
    auto ordered = obStoreDecodeValue(obStoreEncodeValue(values[9]));
    EXPECT_EQ(ordered->array()[1].dictionary().keys(), (std::vector<std::string>{"b", "a"}));
}

TEST(OBStoreValueCoding, CutOrForeignBytesDoNotDecode) {
    OBData whole = obStoreEncodeValue(OBValue::array({OBValue("abc"), OBValue(4)}));
    for (size_t n = 0; n < whole.length(); ++n) EXPECT_FALSE(obStoreDecodeValue(whole.subdata(0, n))) << n;
    EXPECT_FALSE(obStoreDecodeValue(OBData::fromString("not an encoding")));
    OBData longer = whole;
    longer.append("x", 1);
    EXPECT_FALSE(obStoreDecodeValue(longer));
    EXPECT_FALSE(obStoreValueIsStorable(OBValue::array({OBValue(1), OBValue::structure("{P=dd}", "0123456789abcdef", 16)})));
    EXPECT_FALSE(obStoreValueIsStorable(OBValue::dictionary({{"error", OBValue(OBError::make("d", 1))}})));
}
