#include "FLSeriesManager.h"

#include "FLSeriesItem.h"
#include "FLSyncUserDefaults.h"

#include "platform/core/OBError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <optional>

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

TEST(FLSeriesManager, BuyParametersComeFromAFreshLookupOfTheBook) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/Series.plist";
    auto manager = FLSeriesManager::makeWithPath(path);
    std::string offer = "id=10&price=499";
    int lookups = 0;
    manager->setLookup([&](const std::vector<std::string>& ids, auto done) {
        ++lookups;
        if (ids == std::vector<std::string>{"down"}) return done({}, OBError::make("T", 1, "offline"));
        done(OBArray({OBValue::dictionary({{"davuId", "10"}, {"seriesId", "S"}, {"buyParams", offer}}),
                      OBValue::dictionary({{"davuId", "11"}, {"seriesId", "S"}, {"buyParams", 42}}),
                      OBValue::dictionary({{"davuId", "12"}, {"seriesId", "S"},
                                           {"buyParams", std::string(FLSeriesItem::kMaximumBuyParametersLength + 1, 'x')}}),
                      OBValue::dictionary({{"davuId", "S"}, {"isContainer", true}, {"buyParams", "id=S"}})}),
             nullptr);
    });
    struct Case {
        const char* davuId;
        std::string expected;
        bool error;
    } cases[] = {
        {"10", "id=10&price=499", false},
        {"11", "", false},  // not a text
        {"12", "", false},  // too long to be an offer's
        {"S", "", false},   // a series is no book to buy
        {"down", "", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        std::optional<std::string> heard;
        Ref<OBError> error;
        manager->fetchBuyParametersForSeriesItemWithDavuId_completionHandler(c.davuId, [&](const std::string& p, Ref<OBError> e) {
            heard = p;
            error = e;
        });
        ASSERT_TRUE(heard) << c.davuId;
        EXPECT_EQ(*heard, c.expected) << c.davuId;
        EXPECT_EQ(bool(error), c.error) << c.davuId;
    }
    offer = "id=10&price=299";
    std::string again;
    manager->fetchBuyParametersForSeriesItemWithDavuId_completionHandler("10", [&](const std::string& p, Ref<OBError>) { again = p; });
    EXPECT_EQ(again, "id=10&price=299") << "a known book is looked up again for its current offer";
    EXPECT_EQ(lookups, 6);

    auto relaunched = FLSeriesManager::makeWithPath(path);
    ASSERT_TRUE(relaunched->seriesItemWithDavuId("10"));
    EXPECT_EQ(relaunched->seriesItemWithDavuId("10")->buyParameters(), "") << "offers are not kept across launches";
}

TEST(FLSeriesManager, BooksInNoSeriesAreNotAskedAgainButARecheckAsks) {
    OBTemporaryDeviceRoot root;
    auto manager = FLSeriesManager::makeWithPath(root.path() + "/Series.plist");
    std::vector<std::vector<std::string>> asked;
    bool failing = true;
    manager->setLookup([&](const std::vector<std::string>& ids, auto done) {
        asked.push_back(ids);
        if (failing) return done({}, OBError::make("T", 1, "offline"));
        done(OBArray({OBValue::dictionary({{"davuId", "10"}, {"seriesId", "S"}})}), nullptr);
    });
    manager->updateSeriesWithDavuIds({"10", "20"});
    manager->updateSeriesWithDavuIds({"10", "20"});
    EXPECT_EQ(asked.size(), 2u) << "a failed lookup learned nothing: asked again";
    failing = false;
    manager->updateSeriesWithDavuIds({"10", "20"});
    manager->updateSeriesWithDavuIds({"10", "20", "30"});
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked.back(), std::vector<std::string>{"30"}) << "10 is known, 20 is in no series";
    manager->updateAndRecheckDavuID("20");
    EXPECT_EQ(asked.back(), std::vector<std::string>{"20"});
}
