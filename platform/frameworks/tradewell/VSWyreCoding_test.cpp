#include "platform/frameworks/tradewell/VSWyreCoding.h"

#include "platform/frameworks/tradewell/VSWyreValueWriter.h"

#include <gtest/gtest.h>

TEST(VSWyreCoding, ARepliedListSharesEachLongerKeyAndStringAcrossItsRecords) {
    OBArray records;
    for (int i = 0; i < 3; ++i)
        records.push_back(OBDictionary{{"0", i},
                                       {"1", OBDictionary{{"VSDownloadPropertyTitle", "Book " + std::to_string(i)},
                                                          {"VSDownloadPropertyKind", "VSDownloadKindEBook"}}}});
    VSWyreValueWriter writer;
    ASSERT_TRUE(writer.writeValue(OBValue(records)));
    auto decoded = VSWyreCoding::decodeValue(writer.takeBytes());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, OBValue(records));
    const OBDictionary& first = (*decoded)[0]["1"].dictionary();
    const OBDictionary& last = (*decoded)[2]["1"].dictionary();
    EXPECT_EQ(first.begin()->first.data(), last.begin()->first.data());
    EXPECT_EQ(first["VSDownloadPropertyKind"].string().data(), last["VSDownloadPropertyKind"].string().data());
    EXPECT_EQ(last["VSDownloadPropertyTitle"].string(), "Book 2");
}
