/*
 * Checks record snapshots made from dictionary-backed records: that url text agrees with the URL
 * object, and that using an arena changes neither the fields nor their order.
 */
#include "FLAsset.h"

#include "FLDictionaryAsset.h"
#include "platform/core/OBValueArena.h"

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
        // The URL object is the yardstick: the test does not say which of the inputs make a URL,
        // only that the snapshot agrees with it.
        Ref<OBURL> made = record->url();
        if (made) {
            ASSERT_TRUE(snapshot["url"].isString());
            EXPECT_EQ(snapshot["url"].string(), made->absoluteString());
        } else {
            // No URL means the key is absent, not present with a null or empty value.
            EXPECT_FALSE(snapshot.contains("url"));
        }
    }
}

TEST(FLAsset, SnapshotsInAnArenaHoldTheSameFieldsAndOutliveIt) {
    EXPECT_EQ(FLAsset::snapshotValueOfRecord(nullptr), OBValue(OBDictionary()));
    // Texts short and long (past a chunk's largest part too), numbers, flags and dates: the snapshots a
    // fetch makes in one arena are the ones made without, and stay whole once the arena is gone.
    std::vector<Ref<FLDictionaryAsset>> records;
    // Every third title has 20000 characters and the others have i, so 1 gives one character and
    // 199 gives 199. The empty author, the false samples and generation 0 are values a snapshot
    // leaves out.
    for (int i = 0; i < 200; ++i)
        records.push_back(FLDictionaryAsset::makeWithFields(
            OBDictionary{{"assetID", std::to_string(i)},
                         {"title", std::string(size_t(i % 3 == 0 ? 20000 : i), 't')},
                         {"url", "file:///var/Books/" + std::to_string(i) + ".epub"},
                         {"author", ""},
                         {"generation", i},
                         {"sample", i % 2 == 0},
                         {"purchaseDate", OBValue(OBDate::withTimeIntervalSinceReferenceDate(i))}}));
    std::vector<OBDictionary> inArena;
    std::vector<OBValue> valuesInArena;
    {
        // The inner scope destroys the arena before anything is compared, so the snapshots must
        // keep their own hold on what they took from it.
        OBValueArena arena(64);
        for (const auto& record : records) {
            inArena.push_back(FLAsset::snapshotOfRecord(record.get(), &arena));
            valuesInArena.push_back(FLAsset::snapshotValueOfRecord(record.get(), &arena));
        }
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const OBDictionary plain = FLAsset::snapshotOfRecord(records[i].get());
        EXPECT_EQ(inArena[i], plain) << i;
        // Compares the keys as a list, so their order has to match as well.
        EXPECT_EQ(inArena[i].keys(), plain.keys()) << i;
        ASSERT_TRUE(valuesInArena[i].isDictionary()) << i;
        EXPECT_EQ(valuesInArena[i].dictionary(), plain) << i;
        EXPECT_EQ(valuesInArena[i].dictionary().keys(), plain.keys()) << i;
        EXPECT_FALSE(plain.contains("author"));
        EXPECT_EQ(plain.contains("sample"), i % 2 == 0);
    }
}
