/*
 * Values are encoded with VSWyreValueWriter and read back through VSWyreCoding::decodeValue(),
 * which takes a bare value without frame or descriptors. The tests cover the sharing of repeated
 * keys and strings between records, the refusal of incomplete bytes, and the nesting limit.
 */
#include "platform/frameworks/tradewell/VSWyreCoding.h"

#include "platform/frameworks/tradewell/VSWyreValueWriter.h"

#include <gtest/gtest.h>

TEST(VSWyreCoding, ARepliedListSharesEachLongerKeyAndStringAcrossItsRecords) {
    OBArray records;
    // Each record holds two dictionaries of different keys, and the third lacks the second's last entry.
    for (int i = 0; i < 3; ++i) {
        // IsDiverted alternates true, false, true, and only records 0 and 1 get a job identifier,
        // so record 2 ends its "3" dictionary one entry earlier than the shape read before it.
        OBDictionary diverted{{"VSDownloadPropertyIsDiverted", i % 2 == 0}};
        if (i < 2) diverted.set("VSDownloadPropertyDivertedJobIdentifier", "job " + std::to_string(i));
        records.push_back(OBDictionary{{"0", i},
                                       {"1", OBDictionary{{"VSDownloadPropertyTitle", "Book " + std::to_string(i)},
                                                          {"VSDownloadPropertyKind", "VSDownloadKindEBook"}}},
                                       {"3", diverted}});
    }
    VSWyreValueWriter writer;
    ASSERT_TRUE(writer.writeValue(OBValue(records)));
    // The encoded bytes are a temporary that is gone after this statement, so the decoded value
    // has to stand without them.
    auto decoded = VSWyreCoding::decodeValue(writer.takeBytes());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, OBValue(records));
    const OBDictionary& first = (*decoded)[0]["1"].dictionary();
    const OBDictionary& last = (*decoded)[2]["1"].dictionary();
    // Comparing data() compares addresses: a second copy of the same text would fail here although
    // the values are equal.
    EXPECT_EQ(first.begin()->first.data(), last.begin()->first.data());
    EXPECT_EQ(first["VSDownloadPropertyKind"].string().data(), last["VSDownloadPropertyKind"].string().data());
    // The titles differ from record to record, so this one must come from its own bytes and not
    // from the string read before it.
    EXPECT_EQ(last["VSDownloadPropertyTitle"].string(), "Book 2");
    EXPECT_EQ((*decoded)[2]["3"].dictionary().keys(), std::vector<std::string>{"VSDownloadPropertyIsDiverted"});
    EXPECT_EQ((*decoded)[0]["3"].dictionary().begin()->first.data(), (*decoded)[2]["3"].dictionary().begin()->first.data());
}

TEST(VSWyreCoding, RefusesEveryTruncationOfAValue) {
    OBArray records;
    for (int i = 0; i < 3; ++i)
        records.push_back(OBDictionary{{"n", i}, {"t", i % 2 == 0}, {"f", false}, {"r", 0.5 + i}, {"s", "text " + std::to_string(i % 2)},
                                       {"d", OBData("ab", 2)}, {"z", OBValue()}, {"a", OBValue::array({1, "x"})},
                                       {"o", OBDictionary{{"k", -int64_t(i)}}}});
    VSWyreValueWriter writer;
    ASSERT_TRUE(writer.writeValue(OBValue(records)));
    const std::string bytes = writer.takeBytes();
    // The whole run must decode first; otherwise the refusals below would prove nothing.
    ASSERT_EQ(VSWyreCoding::decodeValue(bytes), OBValue(records));
    // Each shorter prefix lacks a byte that some count, length or scalar still needs: 0 bytes has
    // no tag, and 4 bytes has the array's tag but only three of its count's four bytes.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(VSWyreCoding::decodeValue(std::string_view(bytes).substr(0, length)).has_value()) << length;
}

TEST(VSWyreCoding, ReadsValuesNestedToTheMaximumDepthAndNoDeeper) {
    // A scalar inside `levels` arrays or dictionaries of one element each sits at depth `levels`.
    for (bool dictionaries : {false, true}) {
        for (int levels : {VSWyreMaximumDepth, VSWyreMaximumDepth + 1}) {
            VSWyreValueWriter writer;
            for (int i = 0; i < levels; ++i) {
                if (dictionaries) {
                    writer.beginDictionary(1);
                    writer.writeKey("k");
                } else {
                    writer.beginArray(1);
                }
            }
            writer.writeInteger(7);
            auto decoded = VSWyreCoding::decodeValue(writer.bytes());
            ASSERT_EQ(decoded.has_value(), levels <= VSWyreMaximumDepth) << levels << dictionaries;
            if (!decoded) continue;
            const OBValue* inner = &*decoded;
            for (int i = 0; i < levels; ++i) inner = dictionaries ? &(*inner)["k"] : &(*inner)[0];
            EXPECT_EQ(*inner, OBValue(7));
        }
    }
}
