/*
 * Runs the purchase-history client against a test service and judges it by what that service
 * received: how many requests reached a route and which reason header the last one carried. An
 * update is started either directly through update(), which pumps until the completion answers, or
 * by a posted notification, after which settle() waits for the request count. Where the polling
 * interval matters, the shared clock is switched to manual time and advanced by hand. Account,
 * reachability and clock are process-wide, so a change to one of them reaches later tests unless
 * it is undone.
 */
#include "app/library/Purchases/TolanoVLAPClient.h"

#include "app/library/Purchases/FLPurchaseVLAPTestService.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/vxcommoncore/FLReachability.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXApplication.h"

#include <gtest/gtest.h>

namespace {

// Counts the store-change calls. The counter is atomic, so the test can read it whichever thread
// the call comes on.
class Delegate : public OBObject, public TolanoVLAPClientDelegate {
public:
    std::atomic<int> changes{0};
    void clientDetectedStoreChange(TolanoVLAPClient*) override { ++changes; }
};

// Turns the asynchronous update into a plain result. No answer within 30 seconds records a test
// failure and also returns false, so false means a refused or failed update only when that
// expectation held.
bool update(TolanoVLAPClient* client, bool politely, int32_t reason) {
    // -1 stands for no answer yet. The completion holds its own share of the state, so one that
    // comes after the time-out still writes to live memory.
    auto state = std::make_shared<std::atomic<int>>(-1);
    client->updatePolitely_reason_completion(politely, reason, [state](bool ok) { *state = ok ? 1 : 0; });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return *state != -1; }, 30));
    return *state == 1;
}

size_t cachedCount(TolanoVLAPClient* client) {
    Ref<OBManagedObjectContext> context = client->newManagedObjectContext();
    return context->countForFetchRequest_error(client->allItemsFetchRequest().get(), nullptr);
}

// A notification's update has no completion: waits until the route has seen `count` requests and
// the update has ended, then a little longer, so a request too many would show; the count then.
size_t settle(FLPurchaseVLAPTestService& service, TolanoVLAPClient* client, const std::string& route, size_t count) {
    OBTestPump::runUntil([&] { return service.requestCount(route) >= count && !client->isUpdatePending(); }, 30);
    // The condition is never true, so this pumps for the whole 0.3 seconds.
    OBTestPump::runUntil([] { return false; }, 0.3);
    return service.requestCount(route);
}

// A route without requests gives an empty string, so a comparison with an expected reason fails
// instead of reading from an empty list.
std::string lastReason(FLPurchaseVLAPTestService& service, const std::string& route) {
    auto sent = service.requests(route);
    return sent.empty() ? std::string() : sent.back()["headers"]["Client-Cloud-VLAP-Request-Reason"].stringValue();
}

void post(std::string_view name, OBObject* object = nullptr) { OBNotificationCenter::defaultCenter()->postNotificationName_object(name, object); }

// Manual time for one scope: the destructor brings real time back even when an ASSERT leaves the
// test early.
struct ManualClock {
    ManualClock() { OBClock::shared().useManualTime(); }
    ~ManualClock() { OBClock::shared().useRealTime(); }
};

}  // namespace

TEST(TolanoVLAPClient, CallsDuringAnUpdateShareItsOneResultAndTheFirstLoadIsAnnounced) {
    FLPurchaseVLAPTestService service;
    ASSERT_TRUE(service.isRunning());
    Ref<TolanoVLAPClient> client = TolanoVLAPClient::makeWithServer(service.makeServer().get());
    // Making a client is enough for it to become the shared one.
    EXPECT_EQ(TolanoVLAPClientServices::sharedClient(), client.get());
    std::vector<bool> announced;
    // Each notice records the value read at that moment, so the vector keeps the order of the
    // changes. The observation has to stay in scope for as long as notices are expected.
    Ref<OBKeyValueObservation> observation =
        obObserve(client.get(), "initiallyLoadingTolano", 0, [&](OBObject*, const OBDictionary&) { announced.push_back(client->isInitiallyLoadingTolano()); });
    std::atomic<int> yes{0}, no{0};
    // Nothing is pumped between the three calls, so the later two meet the first one's update. The
    // completions refer to locals, which is why the test waits for three answers before it goes
    // on.
    for (int i = 0; i < 3; ++i) client->updatePolitely_reason_completion(true, 6, [&](bool ok) { ++(ok ? yes : no); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return yes + no == 3; }, 30));
    EXPECT_EQ(yes.load(), 3);
    EXPECT_EQ(service.requestCount("login"), 1u);
    EXPECT_EQ(service.requestCount("databases/1/items"), 1u);
    EXPECT_EQ(cachedCount(client.get()), 1u);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    EXPECT_FALSE(client->isInitiallyLoadingTolano());

    // A failing update ends too; the empty-cache check is not made again.
    ASSERT_TRUE(service.addFault(R"({"path": "/vlap/update", "vlapStatus": 500})"));
    // Not polite, so the request goes out although an update has only just succeeded; a polite one
    // could be answered without reaching the fault.
    EXPECT_FALSE(update(client.get(), false, 8));
    EXPECT_FALSE(client->isUpdatePending());
    EXPECT_EQ(announced.size(), 2u);
}

TEST(TolanoVLAPClient, RefusesAtOnceWithoutAccountHostOrNetwork) {
    FLPurchaseVLAPTestService service;
    ASSERT_TRUE(service.isRunning());
    Ref<TolanoVLAPClient> client = TolanoVLAPClient::makeWithServer(service.makeServer().get());
    // One obstacle and the way to remove it again, so the next case meets only its own.
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    const Case cases[] = {
        {"signed out", [] { BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt); },
         [] { BCUserAccount::setStoreAccountID_storeFrontIdentifier(FLPurchaseVLAPTestService::kDSID, std::string("143441-1,29")); }},
        {"the host says no", [&] { service.canUpdate = false; }, [&] { service.canUpdate = true; }},
        {"no network", [] { OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBNotReachable); },
         [] { OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi); }},
    };
    for (const Case& c : cases) {
        c.set();
        // Stays -1 if the completion has not run. Nothing is pumped here, so the 0 expected below
        // proves that the refusal came inside the call.
        int answered = -1;
        client->updatePolitely_reason_completion(true, 6, [&](bool ok) { answered = ok; });
        EXPECT_EQ(answered, 0) << c.what << ": before the call returns";
        EXPECT_FALSE(client->isUpdatePending()) << c.what;
        c.undo();
    }
    EXPECT_EQ(service.serviceRequestCount(), 0u);
}

TEST(TolanoVLAPClient, ReachabilityAndActivationUpdatePolitely) {
    // The service announces a polling interval of 300 seconds, which the advance by 301 below just
    // passes.
    FLPurchaseVLAPTestService service(R"({"pollingSeconds": 300})");
    ASSERT_TRUE(service.isRunning());
    ManualClock clock;
    Ref<TolanoVLAPClient> client = TolanoVLAPClient::makeWithServer(service.makeServer().get());
    // Accounts for the first login and the first update request, so the totals expected below
    // start from one each.
    ASSERT_TRUE(update(client.get(), true, 6));

    post(UXApplicationDidBecomeActiveNotification);
    EXPECT_EQ(settle(service, client.get(), "update", 2), 2u) << "becoming active polls although the interval has not passed";
    EXPECT_EQ(lastReason(service, "update"), "7");

    // A notification from something that is no reachability object changes nothing.
    post(kNetworkReachabilityChangedNotification, client.get());
    // The session is still set up, so the stray notification did not count as a network change.
    EXPECT_TRUE(client->server()->isServerSetup());

    OBClock::shared().advance(301);
    post(kNetworkReachabilityChangedNotification, FLReachability::reachabilityForInternetConnection());
    EXPECT_EQ(settle(service, client.get(), "update", 3), 3u);
    EXPECT_EQ(service.requestCount("login"), 2u) << "the network came back: a new session";
    EXPECT_EQ(lastReason(service, "update"), "4");
}

TEST(TolanoVLAPClient, AccountChangesTruncateOnlyWhenAnAccountLeaves) {
    FLPurchaseVLAPTestService service;
    ASSERT_TRUE(service.isRunning());
    Ref<TolanoVLAPClient> client = TolanoVLAPClient::makeWithServer(service.makeServer().get());
    Ref<Delegate> delegate = adopt(new Delegate());
    client->setDelegate(delegate.get());
    std::atomic<int> resets{0};
    // The stub counts the reset and runs the continuation it was handed at once.
    client->setResetTolanoStatusHandler([&](std::function<void()> then) {
        ++resets;
        then();
    });
    client->setResetTolanoStatusHandler(nullptr);  // keeps the handler
    ASSERT_TRUE(update(client.get(), true, 6));
    ASSERT_EQ(cachedCount(client.get()), 1u);

    // The same account: nothing.
    post(VSAccountStoreChangedNotification);
    EXPECT_EQ(delegate->changes.load(), 0);

    // Signed out: the cache goes, the status is reset, the delegate hears of it.
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
    post(VSAccountStoreChangedNotification);
    // Nothing is pumped after the post, so the emptied cache, the reset and the delegate's call
    // must be complete by the time the post returns.
    EXPECT_EQ(cachedCount(client.get()), 0u);
    EXPECT_EQ(resets.load(), 1);
    EXPECT_EQ(delegate->changes.load(), 1);
    EXPECT_FALSE(client->currentAccountNumber());

    // Signing in from signed out keeps the cache, and updates with reason 1 (forced: a new account).
    ASSERT_TRUE(update(client.get(), false, 8) == false);
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(FLPurchaseVLAPTestService::kDSID, std::string("143441-1,29"));
    // Taken just before the post, so the comparison below counts only the login which the account
    // change causes.
    const size_t logins = service.requestCount("login");
    post(VSAccountStoreChangedNotification);
    EXPECT_EQ(settle(service, client.get(), "databases/1/items", 2), 2u);
    // Signing in resets the status a second time, although the cache is kept.
    EXPECT_EQ(resets.load(), 2);
    EXPECT_EQ(service.requestCount("login"), logins + 1);
    // The requests of one update can carry different reasons: server-info has 1 here, while the
    // update request after it has 5.
    EXPECT_EQ(lastReason(service, "server-info"), "1");
    EXPECT_EQ(lastReason(service, "update"), "5");
    EXPECT_EQ(cachedCount(client.get()), 1u);
    EXPECT_EQ(*client->currentAccountNumber(), FLPurchaseVLAPTestService::kDSID);
}

TEST(TolanoVLAPClient, ArtworkExpiryAsksForAtMostThreeRefreshesBetweenResets) {
    FLPurchaseVLAPTestService service(R"({"items": [{"storeId": 1001, "title": "Kept", "fullToken": "f", "fullURL": "http://127.0.0.1:1/full.png"}]})");
    ASSERT_TRUE(service.isRunning());
    ManualClock clock;
    Ref<TolanoVLAPClient> client = TolanoVLAPClient::makeWithServer(service.makeServer().get());
    ASSERT_TRUE(update(client.get(), true, 6));
    const std::string route = "databases/1/extra_data/cloud-artwork-info";
    // The fourth notice is still counted but sends nothing, hence three requests beside a count of
    // four.
    for (int i = 0; i < 4; ++i) post(kTolanoArtworkDidTimebombNotification);
    EXPECT_EQ(settle(service, client.get(), route, 3), 3u);
    EXPECT_EQ(client->timebombRetries(), 4u);
    EXPECT_EQ(lastReason(service, route), "5");

    // The refreshed address reached the cache.
    Ref<OBManagedObjectContext> context = client->newManagedObjectContext();
    OBValue items = context->executeFetchRequest_error(client->fetchRequestForStoreID("1001").get(), nullptr);
    ASSERT_EQ(items.count(), 1u);
    EXPECT_EQ(items[0].objectAs<FLTolanoServerItem>()->artworkURLString(), "http://127.0.0.1:1/full.png");

    // The network comes back after the polling interval: a new session, and the count starts again.
    OBClock::shared().advance(301);
    post(kNetworkReachabilityChangedNotification, FLReachability::reachabilityForInternetConnection());
    // Read straight after the post: the count is back at zero before the new update has run.
    EXPECT_EQ(client->timebombRetries(), 0u);
    EXPECT_EQ(settle(service, client.get(), "update", 2), 2u);
    post(kTolanoArtworkDidTimebombNotification);
    // Four in total: three from before the reset and one from after it.
    EXPECT_EQ(settle(service, client.get(), route, 4), 4u);
}

TEST(TolanoVLAPClient, ResetPoliteTimersForcesTheNextUpdate) {
    FLPurchaseVLAPTestService service;
    ASSERT_TRUE(service.isRunning());
    Ref<TolanoVLAPClient> client = TolanoVLAPClient::makeWithServer(service.makeServer().get());
    ASSERT_TRUE(update(client.get(), true, 6));
    // Answers true without a request, as the unchanged count below shows: a polite update within
    // the interval is a success, not a refusal.
    EXPECT_TRUE(update(client.get(), true, 6));
    EXPECT_EQ(service.requestCount("update"), 1u);
    EXPECT_TRUE(client->resetPoliteTimers());
    EXPECT_TRUE(update(client.get(), true, 6));
    EXPECT_EQ(service.requestCount("databases/1/items"), 2u);
    // The caller passed 6, but the forced update reports 5.
    EXPECT_EQ(lastReason(service, "databases/1/items"), "5");
}
