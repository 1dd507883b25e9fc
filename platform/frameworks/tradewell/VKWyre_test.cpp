#include "VKWyre.h"

#include "platform/core/OBError.h"
#include "platform/core/OBUUID.h"

#include <gtest/gtest.h>

TEST(VKWyre, ValuesRoundTripAndKeepTheirKind) {
    OBDictionary nested{{"n", 5}, {"d", 2.5}, {"s", "text"}};
    const OBValue values[] = {OBValue(), OBValue(true), OBValue(int64_t(-7)), OBValue(0.25), OBValue("é"),
                              OBValue(OBData::fromString("abc")), OBValue(OBArray{1, "two"}), OBValue(nested),
                              OBValue(OBDate::withTimeIntervalSince1970(-86400.0 * 400 + 0.5))};
    for (const auto& value : values) {
        auto wyre = VKWyreCreateWyreObjectFromCFObject(value);
        ASSERT_TRUE(wyre) << value.kindName();
        auto back = VKWyreCreateCFObjectFromWyreObject(*wyre);
        ASSERT_TRUE(back) << value.kindName();
        EXPECT_EQ(back->kind(), value.kind());
        EXPECT_EQ(*back, value);
    }
    auto uuid = OBUUID::UUID();
    auto back = VKWyreCreateCFObjectFromWyreObject(*VKWyreCreateWyreObjectFromCFObject(OBValue(uuid)));
    ASSERT_TRUE(back && back->objectAs<OBUUID>());
    EXPECT_EQ(back->objectAs<OBUUID>()->UUIDBytes(), uuid->UUIDBytes());
}

TEST(VKWyre, DatesAreWholeNanosecondsSince1970WithinRange) {
    auto wyre = VKWyreCreateWyreObjectFromCFObject(OBValue(OBDate::withTimeIntervalSince1970(-1.5)));
    ASSERT_TRUE(wyre);
    EXPECT_EQ((*wyre)["nanoseconds"].longLongValue(), -1500000000);
    EXPECT_FALSE(VKWyreCreateWyreObjectFromCFObject(OBValue(OBDate::withTimeIntervalSince1970(9.3e9))));
    EXPECT_TRUE(VKWyreCreateWyreObjectFromCFObject(OBValue(OBDate::withTimeIntervalSince1970(-9.2e9))));
}

TEST(VKWyre, ContainersDropWhatCannotEncodeButFailWholeOnDecode) {
    const OBValue unencodable = OBValue(OBError::make("D", 1));
    auto array = VKWyreCreateWyreObjectFromCFObject(OBValue(OBArray{1, unencodable, 3}));
    ASSERT_TRUE(array);
    EXPECT_EQ(array->count(), 2u);
    auto dictionary = VKWyreCreateWyreObjectFromCFObject(OBValue(OBDictionary{{"a", 1}, {"b", unencodable}}));
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->count(), 1u);

    EXPECT_FALSE(VKWyreCreateCFObjectFromWyreObject(OBValue(OBArray{1, unencodable})));
    EXPECT_FALSE(VKWyreCreateCFObjectFromWyreObject(OBValue(OBDictionary{{"a", 1}, {"b", unencodable}})));
    EXPECT_FALSE(VKWyreCreateCFObjectFromWyreObject(OBValue(uint64_t(1) << 63)));
    EXPECT_FALSE(VKWyreCreateCFObjectFromWyreObject(OBValue(std::string("\xff\xfe"))));
}

TEST(VKWyre, DictionaryReadsByClassAndSetsOnlyWhatEncodes) {
    OBDictionary dictionary{{"s", "text"}, {"n", 4}};
    const OBValue wyre(dictionary);
    struct Case { const char* key; const char* className; bool found; };
    const Case cases[] = {{"s", "OBString", true}, {"s", "OBNumber", false}, {"n", "OBNumber", true},
                          {"n", "OBString", false}, {"missing", "", false}, {"n", "", true}};
    for (const auto& c : cases)
        EXPECT_EQ(VKWyreDictionaryCopyCFObjectWithClass(wyre, c.key, c.className).has_value(), c.found)
            << c.key << " " << c.className;

    VKWyreDictionarySetCFObject(dictionary, "s", std::nullopt);
    VKWyreDictionarySetCFObject(dictionary, "n", OBValue(OBError::make("D", 1)));
    EXPECT_EQ(dictionary["s"].string(), "text");
    EXPECT_EQ(dictionary["n"].longLongValue(), 4);
}

TEST(VKWyre, ErrorsTravelAsData) {
    auto error = OBError::make(std::string(VKErrorDomain), 2, OBDictionary{{"reason", "cancelled"}});
    auto data = VKGetDataForError(error.get());
    ASSERT_TRUE(data);
    auto back = VKGetErrorForData(&*data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->domain(), VKErrorDomain);
    EXPECT_EQ(back->code(), 2);
    EXPECT_FALSE(VKGetDataForError(nullptr));
    EXPECT_FALSE(VKGetErrorForData(nullptr));
}

TEST(VKWyre, IntegerAndBooleanReadings) {
    struct Case { OBValue value; std::optional<int64_t> integer; std::optional<bool> boolean; };
    const Case cases[] = {{OBValue(7), 7, true}, {OBValue("12"), 12, true}, {OBValue("1x"), std::nullopt, std::nullopt},
                          {OBValue(false), 0, false}, {OBValue("true"), std::nullopt, true},
                          {OBValue(OBData()), std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(VKWyreIntegerReading(c.value), c.integer) << c.value.stringValue();
        EXPECT_EQ(VKWyreBooleanReading(c.value), c.boolean) << c.value.stringValue();
    }
}
