#include "FLAssetRecord.h"
#include "FLLibraryMerge.h"

#include <gtest/gtest.h>

TEST(FLAssetRecord, EveryStoredKeyNamesItsOwnFieldAndOthersNameNone) {
    for (size_t field = 0; field < FLAssetFieldCount; ++field)
        EXPECT_EQ(FLAssetRecord::fieldOfKey(FLAssetRecord::keyOfField(field)), field) << FLAssetRecord::keyOfField(field);
    EXPECT_EQ(FLAssetRecord::fieldOfKey("sample"), size_t(FLAssetField_isSample));  // the stored key, not the getter
    for (const char* other : {"isSample", "", "path", "zzz"}) EXPECT_EQ(FLAssetRecord::fieldOfKey(other), size_t(FLAssetFieldCount));
    // Every key a property group fills is a field the merge can fill by index.
    for (const std::string& key : FLLibraryMerge::fieldsOfPropagatedProperties(~uint64_t(0)))
        EXPECT_LT(FLAssetRecord::fieldOfKey(key), size_t(FLAssetFieldCount)) << key;
}

TEST(FLAssetRecord, ViewsARecordsFieldsAndPassesOverOtherKeys) {
    const OBValue fields(OBDictionary{{"title", "T"}, {"legacyKey", 3}, {"permlink", "p"}});
    FLAssetRecord record;
    record.viewFields(fields);
    EXPECT_EQ(record.value(FLAssetField_title), OBValue("T"));
    EXPECT_EQ(record.value(FLAssetField_permlink), OBValue("p"));
    EXPECT_EQ(record[FLAssetField_author], nullptr);
    EXPECT_TRUE(record.value(FLAssetField_author).isNull());

    // The dictionary form of a merge keeps a winner's keys that name no field.
    OBDictionary records{{"s", FLLibraryMerge::recordWithRank_fields(1, fields.dictionary())}};
    OBDictionary merged = FLLibraryMerge::mergedFieldsOfRecords(records, {});
    EXPECT_EQ(merged["legacyKey"], OBValue(3));
    EXPECT_EQ(merged["dataSourceIdentifier"], OBValue("s"));
    EXPECT_EQ(records["s"].dictionary().keys(), (std::vector<std::string>{"rank", "fields"}));
}
