#include "FLSeriesManager.h"

#include "FLSeriesItem.h"
#include "FLSyncUserDefaults.h"

#include "platform/core/OBError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(FLSeriesManager, WithoutAStoreLookupNothingIsTakenAndTheCallerHearsWhy) {
    OBTemporaryDeviceRoot root;
    auto manager = FLSeriesManager::makeWithPath(root.path() + "/Series.plist");
    Ref<OBError> heard;
    bool called = false;
    manager->updateSeriesDavuIds_completion({"1"}, [&](Ref<OBError> e) {
        called = true;
        heard = e;
    });
    EXPECT_TRUE(called);
    ASSERT_TRUE(heard);
    EXPECT_TRUE(manager->allSeriesItemDavuIds().empty());
}

TEST(FLSeriesManager, ALookupFillsItemsAndContainersThatSurviveALaunch) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/Series.plist";
    auto manager = FLSeriesManager::makeWithPath(path);
    std::vector<std::string> asked;
    manager->setLookup([&](const std::vector<std::string>& ids, auto done) {
        asked.insert(asked.end(), ids.begin(), ids.end());
        done(OBArray({OBValue::dictionary({{"davuId", "10"}, {"title", "Book One"}, {"seriesId", "S"}, {"sequenceNumber", 1},
                                                {"price", "$4.99"}}),
                             OBValue::dictionary({{"davuId", "S"}, {"title", "The Series"}, {"isContainer", true}}),
                             OBValue::dictionary({{"title", "no id"}}), OBValue("junk")}),
             nullptr);
    });
    manager->updateSeriesWithDavuIds({"10"});
    manager->updateSeriesWithDavuIds({"10"});  // known: not asked again
    EXPECT_EQ(asked, std::vector<std::string>{"10"});
    manager->updateAndRecheckDavuID("10");  // asked again on purpose
    EXPECT_EQ(asked.size(), 2u);

    auto again = FLSeriesManager::makeWithPath(path);
    EXPECT_EQ(again->allSeriesItemDavuIds(), std::vector<std::string>{"10"});
    EXPECT_EQ(again->allSeriesContainerIds(), std::vector<std::string>{"S"});
    ASSERT_TRUE(again->seriesContainerWithSeriesId("S"));
    EXPECT_EQ(again->seriesItemWithDavuId("10")->title(), "Book One");
    EXPECT_EQ(again->seriesItemWithDavuId("10")->price().string(), "$4.99") << "the price survives too";
    EXPECT_TRUE(again->seriesContainerWithSeriesId("S")->price().isNull());
    EXPECT_EQ(again->itemsOfSeriesId("S").size(), 1u);
    EXPECT_EQ(again->allSeriesItemsForDavuIDs({"10", "99"}).size(), 1u);
}

TEST(FLSyncUserDefaults, SwitchesAreOnUntilTurnedOff) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(FLSyncUserDefaults::isAnnotationSyncEnabled());
    EXPECT_TRUE(FLSyncUserDefaults::isCollectionSyncEnabled());
    FLSyncUserDefaults::setCollectionSyncEnabled(false);
    EXPECT_FALSE(FLSyncUserDefaults::isCollectionSyncEnabled());
    EXPECT_TRUE(FLSyncUserDefaults::isAnnotationSyncEnabled());
    FLSyncUserDefaults::setCollectionSyncEnabled(true);
}
