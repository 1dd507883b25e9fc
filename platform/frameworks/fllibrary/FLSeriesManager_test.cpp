/*
 * Runs the series manager against a plist in a temporary root, with lookups that answer on the
 * calling thread, so each result can be checked right after the call. A second manager made with
 * the same path plays the next launch: it shares no memory with the first, so whatever it knows
 * came from the file. One further test covers the sync switches.
 */
#include "FLSeriesManager.h"

#include "FLSeriesItem.h"
#include "FLSyncUserDefaults.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <optional>

TEST(FLSeriesManager, WithoutAStoreLookupNothingIsTakenAndTheCallerHearsWhy) {
    OBTemporaryDeviceRoot root;
    auto manager = FLSeriesManager::makeWithPath(root.path() + "/Series.plist");
    Ref<OBError> heard;
    // Kept apart from the error so that a completion that never ran can be told from one that ran
    // without an error.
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
        // Of the four entries only two are taken: the one without an id and the plain text make no
        // item. The container has no "seriesId", so the checks below find it by its davu id.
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
    // One id from the first update and one from the recheck; the second update added none because
    // 10 was in the map by then.
    EXPECT_EQ(asked.size(), 2u);

    // Reads the file that the first manager wrote while merging the answer.
    auto again = FLSeriesManager::makeWithPath(path);
    EXPECT_EQ(again->allSeriesItemDavuIds(), std::vector<std::string>{"10"});
    EXPECT_EQ(again->allSeriesContainerIds(), std::vector<std::string>{"S"});
    ASSERT_TRUE(again->seriesContainerWithSeriesId("S"));
    EXPECT_EQ(again->seriesItemWithDavuId("10")->title(), "Book One");
    EXPECT_EQ(again->seriesItemWithDavuId("10")->price().string(), "$4.99") << "the price survives too";
    EXPECT_TRUE(again->seriesContainerWithSeriesId("S")->price().isNull());
    EXPECT_EQ(again->itemsOfSeriesId("S").size(), 1u);
    // "10" brings the book and then its container S, "99" is unknown and skipped, and "S" has been
    // seen already, which leaves two.
    EXPECT_EQ(again->allSeriesItemsForDavuIDs({"10", "99", "S"}).size(), 2u) << "the book and its series, each once";
}

TEST(FLSyncUserDefaults, SwitchesAreOnUntilTurnedOff) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(FLSyncUserDefaults::isAnnotationSyncEnabled());
    EXPECT_TRUE(FLSyncUserDefaults::isCollectionSyncEnabled());
    FLSyncUserDefaults::setCollectionSyncEnabled(false);
    EXPECT_FALSE(FLSyncUserDefaults::isCollectionSyncEnabled());
    // Turning one switch off must leave the other alone.
    EXPECT_TRUE(FLSyncUserDefaults::isAnnotationSyncEnabled());
    // Puts the switch back to the state this test expects at its start.
    FLSyncUserDefaults::setCollectionSyncEnabled(true);
}

TEST(FLSeriesManager, BuyParametersComeFromAFreshLookupOfTheBook) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/Series.plist";
    auto manager = FLSeriesManager::makeWithPath(path);
    // The lookup holds this by reference, so assigning a new text later changes what the store
    // answers next.
    std::string offer = "id=10&price=499";
    int lookups = 0;
    manager->setLookup([&](const std::vector<std::string>& ids, auto done) {
        ++lookups;
        if (ids == std::vector<std::string>{"down"}) return done({}, OBError::make("T", 1, "offline"));
        // The same four entries answer whichever id is asked for, so no asked book counts as
        // removed between the cases. Each entry covers one rule: a usable offer, a number instead
        // of a text, a text one byte over the limit, and a container that does carry a text.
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
        // Optional, because an empty text is a valid answer here: only an unset value shows that
        // the handler was not called.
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
    // Book 10 is known by now, so the new text can only arrive if the manager asks again instead
    // of using the item it holds.
    offer = "id=10&price=299";
    std::string again;
    manager->fetchBuyParametersForSeriesItemWithDavuId_completionHandler("10", [&](const std::string& p, Ref<OBError>) { again = p; });
    EXPECT_EQ(again, "id=10&price=299") << "a known book is looked up again for its current offer";
    // Five of the six cases reach the lookup, as the empty id is turned away before it, and the
    // repeated request for 10 makes six.
    EXPECT_EQ(lookups, 6);

    auto relaunched = FLSeriesManager::makeWithPath(path);
    // The book itself must be in the file; otherwise the empty text below would prove nothing
    // about the offer.
    ASSERT_TRUE(relaunched->seriesItemWithDavuId("10"));
    EXPECT_EQ(relaunched->seriesItemWithDavuId("10")->buyParameters(), "") << "offers are not kept across launches";
}

TEST(FLSeriesManager, BooksInNoSeriesAreNotAskedAgainButARecheckAsks) {
    OBTemporaryDeviceRoot root;
    auto manager = FLSeriesManager::makeWithPath(root.path() + "/Series.plist");
    // Holds one list per lookup, so both the number of lookups and the ids sent in each can be
    // checked.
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
    // The first answer that succeeds: 10 is stored, while 20 was asked for but not answered and is
    // noted as outside any series.
    manager->updateSeriesWithDavuIds({"10", "20"});
    // Only 30 is neither known nor noted, so it goes out alone as the fourth lookup.
    manager->updateSeriesWithDavuIds({"10", "20", "30"});
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked.back(), std::vector<std::string>{"30"}) << "10 is known, 20 is in no series";
    // A recheck does not consult the noted ids, so 20 is sent although it was found in no series.
    manager->updateAndRecheckDavuID("20");
    EXPECT_EQ(asked.back(), std::vector<std::string>{"20"});
}

TEST(FLSeriesManager, ALookupReportsWhatItAddedChangedAndRemoved) {
    OBTemporaryDeviceRoot root;
    auto manager = FLSeriesManager::makeWithPath(root.path() + "/Series.plist");
    OBArray answer;
    // Reads the answer through a reference, so each step below sets what the store says before it
    // calls the manager.
    manager->setLookup([&](const std::vector<std::string>&, auto done) { done(answer, nullptr); });
    std::vector<OBDictionary> heard;
    // Listens to this manager's posts only. The counts below rely on the block having run by the
    // time the update call returns.
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLSeriesManagerUpdatesSeriesNotificationName, manager.get(), nullptr, [&](OBNotification* n) { heard.push_back(n->userInfo()); });
    // Gives an empty list for an absent key, as the manager leaves out the keys that have nothing
    // to report.
    auto ids = [](const OBDictionary& info, std::string_view key) {
        std::vector<std::string> out;
        if (info[key].isArray())
            for (const OBValue& v : info[key].array()) out.push_back(v.string());
        return out;
    };
    using V = std::vector<std::string>;
    const auto book = [](const char* id, const char* title) { return OBValue::dictionary({{"davuId", id}, {"seriesId", "S"}, {"title", title}}); };
    const OBValue series = OBValue::dictionary({{"davuId", "S"}, {"isContainer", true}});

    answer = OBArray({book("10", "One"), book("11", "Two"), series});
    // Only 10 is asked for, yet all three entries are new to the map, so all three are reported as
    // added, in the order of the answer.
    manager->updateSeriesWithDavuIds({"10"});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(ids(heard[0], FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsAddedKey), (V{"10", "11", "S"}));
    EXPECT_FALSE(heard[0].contains(std::string(FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsUpdatedKey)));

    // Each item's dictionary equals the stored one, so the added, removed and updated lists are
    // all empty and nothing is posted.
    manager->updateAndRecheckDavuID("10");
    EXPECT_EQ(heard.size(), 1u) << "the same answer changes nothing";

    answer = OBArray({book("10", "One, revised"), series});
    // 11 is missing from this answer too but was not asked for, so it stays and only the new title
    // of 10 is reported.
    manager->updateAndRecheckDavuID("10");
    // Now 11 is asked for and not answered, so it is removed. 10 compares equal this time and is
    // not reported again.
    manager->updateAndRecheckDavuID("11");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(ids(heard[1], FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsUpdatedKey), (V{"10"}));
    EXPECT_EQ(ids(heard[2], FLSeriesManagerUpdatesSeriesNotificationUserInfoDavuIDsRemovedKey), (V{"11"}));
    EXPECT_FALSE(manager->seriesItemWithDavuId("11"));
    // S is still in the file as well, but a container is not listed among the books.
    EXPECT_EQ(FLSeriesManager::makeWithPath(root.path() + "/Series.plist")->allSeriesItemDavuIds(), (V{"10"})) << "the removal is kept";
    // The block refers to the local list above, so it must not stay registered once the test has
    // ended.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}
