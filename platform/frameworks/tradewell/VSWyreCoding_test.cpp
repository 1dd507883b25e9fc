#include "platform/frameworks/tradewell/VSWyreCoding.h"

#include "platform/frameworks/tradewell/VSWyreValueWriter.h"

#include <gtest/gtest.h>

TEST(VSWyreCoding, ARepliedListSharesEachLongerKeyAndStringAcrossItsRecords) {
    OBArray records;
    // Each record holds two dictionaries of different keys, and the third lacks the second's last entry.
    for (int i = 0; i < 3; ++i) {
        OBDictionary diverted{{"VSDownloadPropertyIsDiverted", i % 2 == 0}};
        if (i < 2) diverted.set("VSDownloadPropertyDivertedJobIdentifier", "job " + std::to_string(i));
        records.push_back(OBDictionary{{"0", i},
                                       {"1", OBDictionary{{"VSDownloadPropertyTitle", "Book " + std::to_string(i)},
                                                          {"VSDownloadPropertyKind", "VSDownloadKindEBook"}}},
                                       {"3", diverted}});
    }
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
    EXPECT_EQ((*decoded)[2]["3"].dictionary().keys(), std::vector<std::string>{"VSDownloadPropertyIsDiverted"});
    EXPECT_EQ((*decoded)[0]["3"].dictionary().begin()->first.data(), (*decoded)[2]["3"].dictionary().begin()->first.data());
}
