/*
 * Drives the controller against a store under a temporary device root, then checks the feed and
 * wire forms of single events. The fixture's helpers turn each asynchronous call into a blocking
 * one by waiting on a promise that the completion handler fulfils. Errors come back as references,
 * so a false value means success and a true one means an error was reported. The cases follow
 * events through recording, holding, completion, eviction and reopening.
 */
#include "platform/frameworks/tradewell/VSVPlayActivityController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/frameworks/tradewell/VSVPlayActivityFeedSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using Events = VSVPlayActivityController::Events;
const std::string Chimro(VSVPlayActivityControllerEndpointIdentifierChimro);

// The date of 1000 and the end time of 30.5 seconds are the values the feed test converts to
// milliseconds; fields not set here keep their defaults.
Ref<VSVPlayActivityEvent> event(uint64_t account, uint64_t storeID) {
    Ref<VSVPlayActivityEvent> e = VSVPlayActivityEvent::make();
    e->storeAccountID = account;
    e->storeID = storeID;
    e->eventDate = 1000;
    e->itemEndTime = 30.5;
    return e;
}

class VSVPlayActivityControllerTest : public ::testing::Test {
protected:
    template <typename Call>
    static Ref<OBError> wait(Call call) {
        // The handler refers to this local promise, which is sound because get blocks until the
        // handler has run on the global queue. A call that dropped its handler would hang the
        // test.
        std::promise<Ref<OBError>> done;
        call([&](const Ref<OBError>& error) { done.set_value(error); });
        return done.get_future().get();
    }
    Ref<OBError> record(const Events& events) {
        return wait([&](auto h) { store->recordPlayActivityEvents_withCompletionHandler(events, h); });
    }
    std::pair<Events, uint64_t> acquire(std::optional<uint64_t> account = std::nullopt, const std::string& endpoint = Chimro) {
        std::promise<std::pair<Events, uint64_t>> done;
        // The error is discarded, so a failed acquisition looks like an empty one with token 0.
        auto handler = [&](const Events& events, uint64_t token, const Ref<OBError>&) { done.set_value({events, token}); };
        if (account)
            store->acquirePendingPlayActivityEventsForEndpointIdentifier_withStoreAccountID_completionHandler(endpoint, *account, handler);
        else
            store->acquirePendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(endpoint, handler);
        return done.get_future().get();
    }
    Ref<OBError> complete(std::optional<std::vector<int64_t>> ids, uint64_t token, int64_t result) {
        return wait([&](auto h) {
            store->completePendingPlayActivityEventPersistentIDs_forSessionToken_withResult_completionHandler(ids, token, result, h);
        });
    }
    Ref<OBError> removeFlushed() { return wait([&](auto h) { store->removeFlushedPlayActivityEventsWithCompletionHandler(h); }); }

    // Members are built in order and destroyed in reverse, so the root is in place before the
    // store works out its default path and outlives the store.
    OBTemporaryDeviceRoot root;
    Ref<VSVPlayActivityController> store = VSVPlayActivityController::initWithWritingStyle(1);
};

}  // namespace

TEST_F(VSVPlayActivityControllerTest, AcquiredEventsAreHeldUntilCompletedAndDeliveredOnesAreRemoved) {
    ASSERT_FALSE(record({event(1, 11), event(2, 22), event(1, 33)}));
    auto [events, token] = acquire();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NE(token, 0u);
    EXPECT_EQ(events[0]->storeID, 11u);
    EXPECT_EQ(events[2]->storeAccountID, 1u);
    EXPECT_DOUBLE_EQ(events[0]->itemEndTime, 30.5);
    EXPECT_LT(events[0]->persistentID, events[1]->persistentID) << "acquired in the order recorded";
    // The rows are undelivered but carry the first session's token, which acquire's condition
    // excludes.
    EXPECT_TRUE(acquire().first.empty()) << "held by the open session";

    // One account delivered, the other given back.
    ASSERT_FALSE(complete(std::vector<int64_t>{events[0]->persistentID, events[2]->persistentID}, token, 0));
    // Result 1 frees the row without marking it delivered. It was the last row held, so the
    // session ends here and the next call with the same token fails.
    ASSERT_FALSE(complete(std::vector<int64_t>{events[1]->persistentID}, token, 1));
    EXPECT_TRUE(complete(std::nullopt, token, 0)) << "the session ended once it held nothing";
    ASSERT_FALSE(removeFlushed());
    // Two of the three rows were delivered and removed; the one given back remains.
    EXPECT_EQ(store->eventCount(), 1);
    auto [again, second] = acquire();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->storeID, 22u);
    EXPECT_NE(second, token);
}

TEST_F(VSVPlayActivityControllerTest, AccountsRevisionsAndBoundsLimitWhatIsAcquiredAndKept) {
    ASSERT_FALSE(record({event(1, 11), event(2, 22), event(1, 33)}));
    // Only the row of account 2 is marked, and it is given back so that the next acquisition sees
    // all three.
    auto [mine, token] = acquire(2);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]->storeAccountID, 2u);
    ASSERT_FALSE(complete(std::nullopt, token, 1));

    // Another endpoint past its revision sees only the later events; removal up to a revision.
    auto [all, t2] = acquire();
    ASSERT_FALSE(complete(std::nullopt, t2, 1));
    ASSERT_FALSE(wait([&](auto h) {
        // The revision is the second event's pid, and acquire asks for pids above it, so only the
        // third event is left for this endpoint.
        store->setCurrentRevision_revisionVersionToken_forEndpointIdentifier_withCompletionHandler(uint64_t(all[1]->persistentID), "v7",
                                                                                                 "com.example.endpoint", h);
    }));
    auto info = store->revisionInformationForEndpointIdentifier("com.example.endpoint");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->second, std::optional<std::string>("v7"));
    auto [later, t3] = acquire(std::nullopt, "com.example.endpoint");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0]->storeID, 33u);
    ASSERT_FALSE(complete(std::nullopt, t3, 1));
    // The bound is inclusive: the first event goes and two stay. All sessions have been completed
    // by now, so no row is protected by a token.
    ASSERT_FALSE(wait([&](auto h) { store->removePlayActivityEventsUpToRevision_withCompletionHandler(uint64_t(all[0]->persistentID), h); }));
    EXPECT_EQ(store->eventCount(), 2);

    // Past the per-call bound nothing is kept; an unknown session is an error.
    EXPECT_TRUE(record(Events(VSVPlayActivityMaximumEventsPerRecord + 1, event(1, 1))));
    EXPECT_EQ(store->eventCount(), 2);
    // Every session opened above has ended, so no token is valid at this point.
    EXPECT_TRUE(complete(std::nullopt, 12345, 0));
}

TEST_F(VSVPlayActivityControllerTest, TheStoreKeepsItsNewestEventsAndHeldOnesEndWithTheProcess) {
    // Ten calls of 10000 events fill the store to exactly 100000 rows, which does not yet evict
    // anything.
    for (int64_t batch = 0; batch < VSVPlayActivityMaximumStoredEvents / int64_t(VSVPlayActivityMaximumEventsPerRecord); ++batch)
        ASSERT_FALSE(record(Events(VSVPlayActivityMaximumEventsPerRecord, event(1, 5))));
    ASSERT_FALSE(record({event(1, 6)}));
    // The extra event makes 100001 rows. The excess is 1 but a batch of 100 is deleted, which
    // leaves 99901.
    EXPECT_EQ(store->eventCount(), VSVPlayActivityMaximumStoredEvents + 1 - VSVPlayActivityEvictionBatch);

    auto [held, token] = acquire();
    EXPECT_EQ(int64_t(held.size()), VSVPlayActivityMaximumEventsPerAcquisition);
    // The path is copied out before the controller that owns the database is released.
    std::string path = store->database()->path();
    // Letting go first closes out the old controller before a new one opens the same path;
    // assigning directly would open the second while the first still existed.
    store = nullptr;
    store = VSVPlayActivityController::initWithWritingStyle_databasePath(1, path);
    EXPECT_EQ(int64_t(acquire().first.size()), VSVPlayActivityMaximumEventsPerAcquisition) << "the old session's events are pending again";
}

TEST_F(VSVPlayActivityControllerTest, RecordingAndRevisionsTellTheEndpoints) {
    // Atomic because the observer's block and the polling loop below may run on different threads.
    std::atomic<int> chimro{0};
    // Passing the store as the object limits the block to notifications this controller posts.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VSVPlayActivityControllerEndpointRevisionInformationDidChangeNotification, store.get(), nullptr, [&](OBNotification* n) {
            if (n->userInfo()[std::string(VSVPlayActivityControllerUserInfoKeyEndpointIdentifier)] == OBValue(Chimro)) ++chimro;
        });
    ASSERT_FALSE(record({event(1, 11)}));
    // The notification is dispatched apart from the completion handler, so it may arrive after
    // record returns. The loop waits up to 1000 times 20 ms, about 20 seconds, and stops at the
    // first arrival.
    for (int i = 0; i < 1000 && chimro == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(chimro.load(), 1);
    std::promise<bool> pending;
    store->getHasPendingPlayEventsForEndpointIdentifier_withCompletionHandler(Chimro, [&](bool p, const Ref<OBError>&) { pending.set_value(p); });
    EXPECT_TRUE(pending.get_future().get());
    // The block refers to the local counter, so the observer is removed before the counter goes
    // out of scope.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_TRUE(wait([&](auto h) { store->flushPendingPlayActivityEventsForEndpointIdentifier_withCompletionHandler(Chimro, h); }))
        << "only the daemon flushes";
}

TEST(VSVPlayActivityFeedSerializationTest, EventsBecomeFeedEntriesWithTheirStoreFront) {
    Ref<VSVPlayActivityFeedSerialization> feed = VSVPlayActivityFeedSerialization::make();
    feed->setCurrentStoreFrontID("143441-1,29");
    OBValue entry = feed->propertyListObjectWithPlayActivityEvent(event(1, 42).get());
    EXPECT_EQ(entry["store-id"], OBValue("42"));
    EXPECT_EQ(entry["store-front-id"], OBValue("143441-1,29"));
    EXPECT_EQ(entry["end-position-in-milliseconds"].longLongValue(), 30500);
    // Event dates count from the 2001 reference date; 978307200 seconds separate it from the 1970
    // epoch. A date of 1000 therefore becomes 978308200000 milliseconds.
    EXPECT_EQ(entry["event-date-in-milliseconds"].longLongValue(), (978307200LL + 1000) * 1000);
    EXPECT_TRUE(feed->propertyListObjectWithPlayActivityEvent(event(1, 0).get()).isNull()) << "no store item, no entry";

    // The wire form comes back as itself; a wrong type or an overlong text is no event.
    Ref<VSVPlayActivityEvent> e = event(7, 8);
    e->containerID = "pl.1";
    // One event goes out as a wire array and is parsed again; comparing the dictionaries covers
    // all the fields they carry.
    auto back = VSVPlayActivityEvent::eventsWithWyreArray(OBValue(VSVPlayActivityEvent::wyreArrayWithEvents({e})));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->wyreDictionary(), e->wyreDictionary());
    EXPECT_FALSE(VSVPlayActivityEvent::initWithWyreDictionary({{"storeID", "8"}}));
    // The text is one character longer than the limit, the shortest that must be refused.
    EXPECT_FALSE(VSVPlayActivityEvent::initWithWyreDictionary({{"featureName", std::string(VSVPlayActivityEventMaximumTextLength + 1, 'x')}}));
}
