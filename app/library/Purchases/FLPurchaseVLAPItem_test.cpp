/*
 * Checks the purchase item on its own, without the parser: freezing and thawing, the id that falls
 * back to the info, keyed reads and writes, derived values, copying and archiving. Tests build an
 * item with item(), fill it through direct setters, keyed setters or a dictionary, and read it
 * back by another route, so a mix-up between typed fields and info shows as a mismatch. One test
 * reads frozen records from several threads at once. Order matters in places, since a read of
 * itemID() or a call to freeze() changes what later calls do.
 */
#include "app/library/Purchases/FLPurchaseVLAPItem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Before freezing, an item with nothing set has a null info; freezing turns that into an empty
// dictionary, so readers of a frozen item can count and look up without a null check.
TEST(FLPurchaseVLAPItem, FreezingFixesTheInfo) {
    Ref<FLPurchaseVLAPItem> empty = FLPurchaseVLAPItem::item();
    EXPECT_TRUE(empty->additionalInfo().isNull());
    empty->freeze();
    ASSERT_TRUE(empty->additionalInfo().isDictionary());
    EXPECT_EQ(empty->additionalInfo().count(), 0u);

    Ref<FLPurchaseVLAPItem> item = FLPurchaseVLAPItem::item();
    item->setObject_forKey("Fiction", "vlap.songgenre");
    item->freeze();
    item->freeze();  // a second freeze changes nothing
    item->setObject_forKey("x", "new");
    item->setObject_forKey(OBValue(), "vlap.songgenre");
    // On a frozen item the whole update is dropped, the "name" entry included, which is why the
    // name is still unset below. Freezing does not cover the direct setters: setName goes through
    // afterwards.
    item->updateItemWithDictionary(OBDictionary{{"name", "Renamed"}, {"other", 1}});
    EXPECT_EQ(item->additionalInfo(), OBValue::dictionary({{"vlap.songgenre", "Fiction"}}));
    EXPECT_FALSE(item->name());
    item->setName("Direct setters still work");
    EXPECT_EQ(item->name(), "Direct setters still work");

    item->thaw();
    item->setObject_forKey("x", "new");
    EXPECT_EQ(item->objectForKey("new"), OBValue("x"));
    // Thawing empties the frozen side, so additionalInfo() answers from the mutable info again and
    // keyed writes take effect.
    EXPECT_TRUE(item->frozenInfo().isNull());
}

TEST(FLPurchaseVLAPItem, ItemIDFallsBackToTheLongIDAndKeepsIt) {
    Ref<FLPurchaseVLAPItem> item = FLPurchaseVLAPItem::item();
    EXPECT_EQ(item->itemID(), 0u);
    item->setObject_forKey(OBValue(42ull), "vlmp.longitemid");
    // This read matters to the next check: it copies 42 into the field. From then on the field
    // answers, so changing the info to 7 has no effect; without this read the later call would
    // give 7.
    EXPECT_EQ(item->itemID(), 42u);
    item->setObject_forKey(OBValue(7ull), "vlmp.longitemid");
    EXPECT_EQ(item->itemID(), 42u);

    Ref<FLPurchaseVLAPItem> direct = FLPurchaseVLAPItem::item();
    // A field set by hand wins over the info: 5 stays although the info says 42.
    direct->setItemID(5);
    direct->setObject_forKey(OBValue(42ull), "vlmp.longitemid");
    EXPECT_EQ(direct->itemID(), 5u);
}

// Frozen records are shared between threads: the id comes from the info at
// freezing, so concurrent readers only read it.
TEST(FLPurchaseVLAPItem, FrozenRecordsReadTheSameIDFromManyThreads) {
    std::vector<Ref<FLPurchaseVLAPItem>> records;
    for (uint64_t i = 1; i <= 200; ++i) {
        Ref<FLPurchaseVLAPItem> r = FLPurchaseVLAPItem::item();
        // Record number i carries i * 1000, so the record at index 0 must read 1000 and the one at
        // index 199 must read 200000. A mix-up between records would show as a wrong number.
        r->setObject_forKey(OBValue(i * 1000), "vlmp.longitemid");
        r->freeze();
        records.push_back(r);
    }
    // Eight threads may count a mismatch at the same moment, so the counter is atomic. The threads
    // are joined before it is compared, and before the vectors they capture by reference go away.
    std::atomic<int> wrong = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&] {
            // The readers go through the records in the same order, which makes it likely that
            // several of them meet on one record while its id is being read.
            for (size_t i = 0; i < records.size(); ++i)
                if (records[i]->itemID() != (i + 1) * 1000 || records[i]->dictionaryRepresentation()["vlmp.itemid"] != OBValue((i + 1) * 1000))
                    ++wrong;
        });
    for (auto& t : readers) t.join();
    EXPECT_EQ(wrong, 0);
}

TEST(FLPurchaseVLAPItem, KeyedAccess) {
    Ref<FLPurchaseVLAPItem> item = FLPurchaseVLAPItem::item();
    item->setSongalbumid(7);
    item->setSongartist("Artist");
    // The info now holds a different artist under the key that also answers for the field. The
    // read below must give "Artist", so the field hides the info's value.
    item->setObject_forKey("info artist", "vlap.songartist");
    EXPECT_EQ(item->objectForKey("vlap.songalbumid"), OBValue("7"));
    EXPECT_EQ(item->objectForKey("vlap.songartist"), OBValue("Artist"));
    EXPECT_TRUE(item->objectForKey("vlap.songalbum").isNull());

    // Key-value coding: fields by name, everything else through the info, observed.
    int heard = 0;
    auto token = obObserve(item.get(), "isPlaying", 0, [&](OBObject*, const OBDictionary&) { ++heard; });
    obSetValueForKey(item.get(), true, "isPlaying");
    obSetValueForKey(item.get(), "Dune", "com.orivane.melodex.series-name");
    obSetValueForKey(item.get(), "Title", "name");
    obSetValueForKey(item.get(), "99", "itemID");
    // One notice is expected although four keys were set, because the observer is registered for
    // "isPlaying" alone.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(item->objectForKey("isPlaying"), OBValue(true));
    EXPECT_EQ(item->name(), "Title");
    EXPECT_EQ(item->itemID(), 99u);
    EXPECT_EQ(obValueForKey(item.get(), "com.orivane.melodex.series-name"), OBValue("Dune"));
    EXPECT_EQ(obValueForKey(item.get(), "name"), OBValue("Title"));
    EXPECT_EQ(obValueForKey(item.get(), "vlap.songalbumid"), OBValue("7"));
}

TEST(FLPurchaseVLAPItem, DerivedValues) {
    struct Case {
        OBDictionary info;
        int32_t mediaKind;
    };
    // With neither key the kind is 0; with both, "mediaKind" wins, so 32 is expected and not 8.
    const Case cases[] = {
        {{}, 0},
        {{{"com.orivane.melodex.mediakind", 8}}, 8},
        {{{"mediaKind", 32}, {"com.orivane.melodex.mediakind", 8}}, 32},
    };
    for (const auto& c : cases) {
        Ref<FLPurchaseVLAPItem> item = FLPurchaseVLAPItem::item();
        item->updateItemWithDictionary(c.info);
        EXPECT_EQ(item->mediaKind(), c.mediaKind);
    }

    Ref<FLPurchaseVLAPItem> item = FLPurchaseVLAPItem::item();
    item->setName("Dune");
    // The largest 32-bit id shows two readings of the same bits: -1 in the dictionary, where it is
    // signed, and 4294967295 in the description.
    item->setContainerItemID(0xFFFFFFFF);
    item->setObject_forKey("kept", "other");
    item->setHasVideo(true);
    OBDictionary d = item->dictionaryRepresentation();
    EXPECT_EQ(d["vlmp.containeritemid"], OBValue(-1));
    EXPECT_EQ(d["name"], OBValue("Dune"));
    EXPECT_EQ(d["other"], OBValue("kept"));
    EXPECT_EQ(d["hasVideo"], OBValue(true));
    EXPECT_FALSE(d.contains("vlap.songalbum"));
    // Zero is a value but not a true one, so it clears the flag. The getter then gives null rather
    // than false, and the dictionary has no "hasVideo" key at all.
    item->setHasVideo(OBValue(0));
    EXPECT_TRUE(item->hasVideo().isNull());
    EXPECT_FALSE(item->dictionaryRepresentation().contains("hasVideo"));

    EXPECT_TRUE(item->expectedDate().isNull());
    EXPECT_NE(item->description().find("Dune, 0, (null), (null), containerItemID = 4294967295, isPreorder = 0"),
              std::string::npos)
        << item->description();
    // Any date under this key marks a preorder, even one at the very start of 1970.
    item->setObject_forKey(OBDate::withTimeIntervalSince1970(0), "com.orivane.melodex.preorder-expected-date");
    EXPECT_TRUE(item->expectedDate().isDate());
    EXPECT_NE(item->description().find("isPreorder = 1"), std::string::npos);
}

TEST(FLPurchaseVLAPItem, CopiesAndArchivesKeepNameAndInfoOnly) {
    Ref<FLPurchaseVLAPItem> item = FLPurchaseVLAPItem::item();
    item->setName("Dune");
    // The album, container id and download status are given values other than their defaults so
    // that their absence from the copy and the archive can be seen.
    item->setSongalbum("Album");
    item->setContainerItemID(3);
    item->setDownloadStatus(2);
    item->setObject_forKey(OBValue(42ull), "vlmp.longitemid");
    item->setObject_forKey(OBValue::array({1, 2}), "list");
    item->freeze();

    Ref<FLPurchaseVLAPItem> copy = item->copy();
    EXPECT_EQ(copy->name(), "Dune");
    EXPECT_FALSE(copy->songalbum());
    EXPECT_EQ(copy->additionalInfo(), item->additionalInfo());
    copy->setObject_forKey("writable", "x");  // the copy is not frozen
    EXPECT_EQ(copy->objectForKey("x"), OBValue("writable"));

    Ref<OBError> error;
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(item), true, &error);
    ASSERT_TRUE(data) << (error ? error->description() : "");
    auto back = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<FLPurchaseVLAPItem>(*data, &error);
    ASSERT_TRUE(back) << (error ? error->description() : "");
    EXPECT_EQ(back->name(), "Dune");
    EXPECT_EQ(back->objectForKey("list"), OBValue::array({1, 2}));
    EXPECT_EQ(back->itemID(), 42u);  // only through the long id in the info
    EXPECT_FALSE(back->songalbum());
    EXPECT_EQ(back->containerItemID(), 0u);
    EXPECT_EQ(back->downloadStatus(), 0);

    Ref<FLPurchaseVLAPItem> merged = FLPurchaseVLAPItem::itemWithItem(item.get());
    EXPECT_EQ(merged->name(), "Dune");
    EXPECT_EQ(merged->objectForKey("list"), OBValue::array({1, 2}));
}
