#include "FLAsset.h"

#include "FLDictionaryAsset.h"

#include <gtest/gtest.h>

TEST(FLAsset, SnapshotKeepsTheURLsAbsoluteStringAndNothingForNoURL) {
    // A record holding its url as text gives the same snapshot as one that makes the URL.
    const std::vector<OBValue> urls = {OBValue("file:///var/Books/1.epub"), OBValue("https://example.com/a?b=1#c"),
                                       OBValue("relative/path.epub"), OBValue("http://exa mple.com/"),
                                       OBValue("%zz"), OBValue(""), OBValue(12), OBValue()};
    for (const OBValue& url : urls) {
        SCOPED_TRACE(url.description());
        Ref<FLDictionaryAsset> record = FLDictionaryAsset::makeWithFields(OBDictionary{{"assetID", "1"}, {"url", url}});
        const OBDictionary snapshot = FLAsset::snapshotOfRecord(record.get());
        Ref<OBURL> made = record->url();
        if (made) {
            ASSERT_TRUE(snapshot["url"].isString());
            EXPECT_EQ(snapshot["url"].string(), made->absoluteString());
        } else {
            EXPECT_FALSE(snapshot.contains("url"));
        }
    }
}
