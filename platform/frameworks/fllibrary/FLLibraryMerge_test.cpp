/*
 * Checks how the records several sources hold for one asset become one set of fields, which source
 * wins, and that the two ways of building a record agree.
 */
#include "FLLibraryMerge.h"

#include "platform/persist/OBStoreValueCoding.h"

#include <gtest/gtest.h>

TEST(FLLibraryMerge, TheLowestRankWinsAndOthersFillWhatTheyPropagate) {
    // The keys are source identifiers and the numbers are ranks: 210 beats 260 and 380, so the
    // download record supplies the title although it has no asset ID of its own.
    OBDictionary records{
        {"purchases", FLLibraryMerge::recordWithRank_fields(380, {{"assetID", "1"}, {"title", "Store"}, {"genre", "Poetry"},
                                                                   {"purchaseDate", "d"}, {"lastOpenDate", "o"}})},
        {"plist", FLLibraryMerge::recordWithRank_fields(260, {{"assetID", "1"}, {"title", "Local"}})},
        {"download", FLLibraryMerge::recordWithRank_fields(210, {{"temporaryAssetID", "t9"}, {"title", "Loading"}})},
    };
    // Each entry holds the rank, the mask of propagated properties and the nil asset ID flag. Only
    // purchases has a mask, and 0xfe includes 0x08 and 0x80 but not 0x2000.
    std::map<std::string, FLLibrarySourceTraits> traits{{"purchases", {380, 0xfe, false}}, {"plist", {260, 0, false}},
                                                        {"download", {210, 0, false}}};
    OBDictionary merged = FLLibraryMerge::mergedFieldsOfRecords(records, traits);
    EXPECT_EQ(merged["title"], OBValue("Loading"));
    EXPECT_EQ(merged["dataSourceIdentifier"], OBValue("download"));
    EXPECT_EQ(merged["assetID"], OBValue("1"));           // from the first record that knows it
    EXPECT_EQ(merged["temporaryAssetID"], OBValue("t9"));
    EXPECT_EQ(merged["genre"], OBValue("Poetry"));       // 0x08 propagated
    EXPECT_EQ(merged["purchaseDate"], OBValue("d"));     // 0x80 propagated
    EXPECT_TRUE(merged["lastOpenDate"].isNull());        // 0x2000 not
    EXPECT_EQ(FLLibraryMerge::winnerOfRecords(records), "download");

    // A winner that propagates a nil asset id keeps the asset without one.
    traits["download"].propagatesNilAssetID = true;
    EXPECT_TRUE(FLLibraryMerge::mergedFieldsOfRecords(records, traits)["assetID"].isNull());
    // Without records there is no winner, so not even dataSourceIdentifier is written.
    EXPECT_TRUE(FLLibraryMerge::mergedFieldsOfRecords({}, traits).empty());
}

TEST(FLLibraryMerge, EqualRanksAreSettledByIdentifierNotArrival) {
    // "b" is listed first on purpose: a tie settled by arrival would pick it.
    OBDictionary ab{{"b", FLLibraryMerge::recordWithRank_fields(5, {{"title", "B"}})},
                    {"a", FLLibraryMerge::recordWithRank_fields(5, {{"title", "A"}})}};
    EXPECT_EQ(FLLibraryMerge::winnerOfRecords(ab), "a");
    struct Case { uint64_t mask; size_t fields; };
    // 0xfe is 0x7e plus 0x80, so the step from 16 to 19 fields shows that 0x80 brings three.
    const Case cases[] = {{0, 0}, {0x02, 2}, {0x7e, 16}, {0xfe, 19}, {0x2000, 3}};
    for (const auto& c : cases) EXPECT_EQ(FLLibraryMerge::fieldsOfPropagatedProperties(c.mask).size(), c.fields) << c.mask;
}

TEST(FLLibraryMerge, ARecordMadeInOnePartIsTheDictionaryOneAndStoresTheSameBytes) {
    const OBDictionary fields{{"assetID", "1"}, {"title", "Store"}, {"generation", 3}};
    const int64_t rank = 380;
    const OBValue one = FLLibraryMerge::recordValueWithRank_fields(rank, OBValue(fields));
    const OBValue plain(FLLibraryMerge::recordWithRank_fields(rank, fields));
    EXPECT_EQ(one, plain);
    // Equality is not taken as enough: key sequence, number encoding and stored bytes must match
    // too, so either builder can be used for stored records.
    EXPECT_EQ(one.dictionary().keys(), plain.dictionary().keys());
    EXPECT_EQ(one["rank"].typeEncoding(), plain["rank"].typeEncoding());
    EXPECT_EQ(obStoreEncodeValue(one).view(), obStoreEncodeValue(plain).view());
}
