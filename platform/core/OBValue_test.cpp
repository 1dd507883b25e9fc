#include "platform/core/OBValue.h"

#include "platform/core/OBTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

TEST(OBValue, NumbersKeepTheirEncodingAndCompareByValue) {
    struct Case {
        OBValue value;
        const char* encoding;
    };
    const Case cases[] = {
        {OBValue(true), "B"},         {OBValue(char('a')), "c"},     {OBValue(uint8_t(1)), "C"},
        {OBValue(int16_t(1)), "s"},   {OBValue(uint16_t(1)), "S"},   {OBValue(1), "i"},
        {OBValue(1u), "I"},           {OBValue(int64_t(1)), "q"},    {OBValue(uint64_t(1)), "Q"},
        {OBValue(1.0f), "f"},         {OBValue(1.0), "d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.typeEncoding(), c.encoding);
        EXPECT_TRUE(c.value.isNumber());
    }
    // 1, 1.0 and true are one value, and hash alike.
    EXPECT_EQ(OBValue(1), OBValue(1.0));
    EXPECT_EQ(OBValue(true), OBValue(int64_t(1)));
    EXPECT_EQ(OBValue(1).hash(), OBValue(1.0).hash());
    EXPECT_EQ(OBValue(true).hash(), OBValue(1u).hash());
    EXPECT_NE(OBValue(1), OBValue(1.5));
    EXPECT_NE(OBValue(1), OBValue("1"));
    // Large integers compare exactly, not through doubles.
    EXPECT_NE(OBValue(int64_t(9007199254740993)), OBValue(int64_t(9007199254740992)));
    EXPECT_EQ(OBValue(std::numeric_limits<uint64_t>::max()).unsignedLongLongValue(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(OBValue(std::numeric_limits<uint64_t>::max()).compare(OBValue(int64_t(-1))), 1);
}

TEST(OBValue, DictionariesKeepOrderAndCompareWithoutIt) {
    OBValue a = OBValue::dictionary({{"z", 1}, {"a", 2}});
    OBValue b = OBValue::dictionary({{"a", 2}, {"z", 1}});
    EXPECT_EQ(a.dictionary().keys(), (std::vector<std::string>{"z", "a"}));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    a.set("z", 3);  // replaces in place
    EXPECT_EQ(a.dictionary().keys(), (std::vector<std::string>{"z", "a"}));
    EXPECT_NE(a, b);
    EXPECT_TRUE(a["missing"].isNull());
    EXPECT_TRUE(OBValue(5)["key"].isNull());

    // Large dictionaries index their keys; lookups stay right through growth and erasure.
    OBDictionary big;
    for (int i = 0; i < 200; ++i) big.set("key" + std::to_string(i), i);
    EXPECT_TRUE(big.erase("key17"));
    big.set("key17", -17);
    OBDictionary copy = big;
    for (int i = 0; i < 200; ++i) EXPECT_EQ(copy["key" + std::to_string(i)].intValue(), i == 17 ? -17 : i);
    EXPECT_EQ(copy.keys().back(), "key17");
}

TEST(OBValue, SmallDictionariesFindEveryKeyTheyHoldAndNoneTheyDoNot) {
    // Below the index's threshold keys are told apart by a bit each, which many keys share.
    OBDictionary d;
    for (int i = 0; i < 30; ++i) d.set("k" + std::to_string(i), i);
    for (int i = 0; i < 30; i += 3) EXPECT_TRUE(d.erase("k" + std::to_string(i)));
    d.set("k0", 100);
    d.set("", -1);
    for (int i = 0; i < 30; ++i) {
        const OBValue* v = d.find("k" + std::to_string(i));
        if (i % 3 || i == 0) {
            ASSERT_TRUE(v) << i;
            EXPECT_EQ(v->intValue(), i == 0 ? 100 : i);
        } else {
            EXPECT_FALSE(v) << i;
        }
    }
    EXPECT_EQ(d[""].intValue(), -1);
    EXPECT_FALSE(d.contains("k30"));
    // A copy, a dictionary moved from a decoder's block and one made from a buffer find what the first does.
    OBValue room = OBValue::dictionaryWithCapacity(40);
    room.mutableDictionary() = d;
    OBDictionary buffer = d;
    const OBDictionary copies[] = {OBDictionary(d), std::move(room.mutableDictionary()), OBValue::dictionaryFrom(buffer).dictionary()};
    for (const OBDictionary& copy : copies) {
        EXPECT_EQ(copy.size(), d.size());
        for (const auto& [key, value] : d) EXPECT_EQ(copy[key], value) << key;
        EXPECT_FALSE(copy.contains("k3"));
    }
    d.clear();
    EXPECT_FALSE(d.contains("k1"));
    EXPECT_TRUE(d.empty());
}

TEST(OBValue, ADecodersDictionaryInOneAllocationActsAsAnyOther) {
    for (size_t room : {size_t(0), size_t(2), size_t(40)}) {
        OBValue made = OBValue::dictionaryWithCapacity(room);
        OBDictionary& entries = made.mutableDictionary();
        // Past its room it grows, and a repeated key replaces in place.
        for (int i = 0; i < 36; ++i) entries.set("key " + std::to_string(i), i);
        entries.set("key 1", "one");
        OBDictionary plain;
        for (int i = 0; i < 36; ++i) plain.set("key " + std::to_string(i), i == 1 ? OBValue("one") : OBValue(i));
        EXPECT_EQ(made, OBValue(plain)) << room;
        EXPECT_EQ(made.dictionary().keys(), plain.keys()) << room;

        OBValue copy = made;
        copy.set("key 2", "two");  // copied on write
        EXPECT_EQ(made["key 2"].intValue(), 2);
        // Moved out of the value's block, the entries stay whole.
        OBDictionary moved = std::move(made.mutableDictionary());
        EXPECT_EQ(moved.size(), 36u);
        EXPECT_EQ(moved["key 35"].intValue(), 35);
        EXPECT_TRUE(moved.erase("key 0"));
        EXPECT_EQ(moved.begin()->first, "key 1");
    }

    // The entries move in and the buffer is left empty, its keys gone, ready for the next record.
    OBDictionary buffer;
    std::vector<OBValue> records;
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < (r == 2 ? 40 : 5); ++i) buffer.set("field " + std::to_string(i), r * 100 + i);
        records.push_back(OBValue::dictionaryFrom(buffer));
        EXPECT_TRUE(buffer.empty());
        EXPECT_FALSE(buffer.contains("field 1"));
    }
    EXPECT_EQ(records[0]["field 4"].intValue(), 4);
    EXPECT_EQ(records[1]["field 4"].intValue(), 104);
    EXPECT_EQ(records[2]["field 39"].intValue(), 239);
    EXPECT_EQ(records[2].count(), 40u);
    EXPECT_EQ(OBValue::dictionaryFrom(buffer), OBValue(OBDictionary()));
}

TEST(OBValue, ALargeDictionaryFindsEveryKeyAfterItsEntriesMoveOrAreReplaced) {
    // From 32 entries keys are found through an index of views into them, which must follow them.
    auto fill = [](OBDictionary& d, int count) {
        for (int i = 0; i < count; ++i) d.set("k" + std::to_string(i), i);
    };
    auto findsAll = [](const OBDictionary& d, int count) {
        for (int i = 0; i < count; ++i)
            if (!d.contains("k" + std::to_string(i))) return false;
        return d.size() == size_t(count);
    };
    OBDictionary grown;
    fill(grown, 40);
    grown.reserve(1000);  // the entries move to a larger buffer
    EXPECT_TRUE(findsAll(grown, 40));

    // Replaced by an empty dictionary of a decoder's block, then filled again past the index's threshold.
    OBDictionary replaced;
    fill(replaced, 40);
    OBValue room = OBValue::dictionaryWithCapacity(8);
    replaced = std::move(room.mutableDictionary());
    fill(replaced, 33);
    EXPECT_TRUE(findsAll(replaced, 33));
    EXPECT_FALSE(replaced.contains("k35"));
}

TEST(OBValue, CopiesAreIndependent) {
    OBValue original = OBValue::array({OBValue::dictionary({{"k", "v"}})});
    OBValue copy = original;
    copy.mutableArray().push_back(OBValue("more"));
    copy.mutableArray()[0].set("k", "changed");
    EXPECT_EQ(original.count(), 1u);
    EXPECT_EQ(original[0]["k"].string(), "v");
    EXPECT_EQ(copy[0]["k"].string(), "changed");
    EXPECT_EQ(original.deepCopy(), original);
}

TEST(OBValue, Descriptions) {
    struct Case {
        OBValue value;
        const char* text;
    };
    const Case cases[] = {
        {OBValue(), "<null>"},
        {OBValue(true), "1"},
        {OBValue(-3), "-3"},
        {OBValue(2.5), "2.5"},
        {OBValue("plain"), "plain"},
        {OBValue(OBData::fromString("\x01\x02\x03\x04\x05")), "<01020304 05>"},
        {OBValue(OBDate::withTimeIntervalSinceReferenceDate(0)), "2001-01-01 00:00:00 +0000"},
        {OBValue(OBDate::withTimeIntervalSinceReferenceDate(-0.5)), "2000-12-31 23:59:59 +0000"},
        {OBValue(OBDate::distantPast()), "0-12-30 00:00:00 +0000"},
        // A moment no calendar date stands for shows its seconds since 2001.
        {OBValue(OBDate::withTimeIntervalSinceReferenceDate(std::nan(""))), "<date out of range: nan>"},
        {OBValue(OBDate::withTimeIntervalSinceReferenceDate(1e300)), "<date out of range: 1e+300>"},
        {OBValue(OBDate::withTimeIntervalSinceReferenceDate(-1e300)), "<date out of range: -1e+300>"},
        {OBValue(OBDate::withTimeIntervalSinceReferenceDate(HUGE_VAL)), "<date out of range: inf>"},
        {OBValue::array({1, "two words"}), "(\n    1,\n    \"two words\"\n)"},
        {OBValue::dictionary({{"k", OBValue::array({})}}), "{\n    k = (\n    );\n}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.description(), c.text);
}

TEST(OBValue, ConversionsBetweenKinds) {
    EXPECT_TRUE(OBValue("YES").boolValue());
    EXPECT_TRUE(OBValue("  12").boolValue());
    EXPECT_FALSE(OBValue("0").boolValue());
    EXPECT_FALSE(OBValue("no").boolValue());
    EXPECT_EQ(OBValue("42").longLongValue(), 42);
    EXPECT_EQ(OBValue(3.9).intValue(), 3);
    EXPECT_EQ(OBValue(7).stringValue(), "7");
    EXPECT_TRUE(OBValue(7).string().empty());  // not a string
    std::unordered_set<OBValue> set{OBValue(1), OBValue(1.0), OBValue("1")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(OBValue, SharedStorageCountsAsOftenAsItIsReachedAndIsWalkedOnce) {
    const uint64_t element = OBValueExpandedElementSize;
    EXPECT_EQ(OBValue(3).expandedSize(UINT64_MAX), element);
    EXPECT_EQ(OBValue::dictionary({{"key", "text"}, {"d", OBData::fromString("12")}}).expandedSize(UINT64_MAX),
              5 * element + 3 + 4 + 1 + 2);
    EXPECT_EQ(obSharedTreeForTesting(3).expandedSize(UINT64_MAX), 15 * element);
    // Shared or not, the same value has the same size.
    OBValue apart = OBValue::array({OBValue::array({7, 7}), OBValue::array({7, 7})});
    EXPECT_EQ(obSharedTreeForTesting(2).expandedSize(UINT64_MAX), apart.expandedSize(UINT64_MAX));
    EXPECT_EQ(apart[0].sharedStorage(), nullptr);
    EXPECT_NE(obSharedTreeForTesting(2)[0].sharedStorage(), nullptr);

    // Past the limit the count stops, however far the sharing reaches.
    OBValue huge = obSharedTreeForTesting(40);
    EXPECT_EQ(huge.expandedSize(1000), 1001u);
    EXPECT_TRUE(huge.expandsPast(OBValueMaximumExpandedSize));
    EXPECT_FALSE(obSharedTreeForTesting(10).expandsPast(OBValueMaximumExpandedSize));
}

TEST(OBValue, AValueThatExpandsPastTheBoundIsNotDescribedInFull) {
    OBValue huge = obSharedTreeForTesting(40);
    EXPECT_EQ(huge.fullDescription(), std::nullopt);
    EXPECT_EQ(huge.description(), "<array too large to describe: it expands past 268435456 bytes>");
    EXPECT_EQ(obSharedTreeForTesting(1).fullDescription(), "(\n    7,\n    7\n)");
}

// A value given a value it holds (a reply's first response taking the reply's place) keeps that value whole,
// copied or moved, though the part it let go of held it.
TEST(OBValue, TakesAValueItHoldsWhole) {
    auto reply = [] {
        return OBValue::dictionary({{"responses", OBValue::array({OBValue::dictionary({{"token", OBValue(std::string(40, 't'))}})})},
                                    {"status", OBValue(int64_t(200))}});
    };
    OBValue copied = reply();
    copied = copied["responses"][0];
    ASSERT_TRUE(copied.isDictionary());
    EXPECT_EQ(copied["token"].string(), std::string(40, 't'));

    OBValue moved = reply();
    moved = std::move(*moved.mutableDictionary().findMutable("responses"));
    ASSERT_TRUE(moved.isArray());
    ASSERT_EQ(moved.array().size(), 1u);
    EXPECT_EQ(moved[0]["token"].string(), std::string(40, 't'));

    OBValue same = reply();
    same = same;
    EXPECT_EQ(same["status"].longLongValue(), 200);
}
