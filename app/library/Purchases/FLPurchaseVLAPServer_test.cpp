#include "app/library/Purchases/FLPurchaseVLAPServer.h"

#include "app/library/Purchases/FLPurchaseVLAPTestService.h"
#include "app/library/Purchases/FLTolanoArtworkImageCache.h"
#include "app/library/Purchases/Storage/FLTolanoServerDatabase.h"
#include "app/library/Purchases/Storage/FLTolanoServerInfo.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"
#include "app/library/Purchases/VSURLRequestProperties+FLVLAPAdditions.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// Starts an asynchronous step and pumps until its completion came; the step's answer.
bool await(const std::function<void(FLPurchaseVLAPServer::Completion)>& start) {
    auto state = std::make_shared<std::atomic<int>>(-1);
    start([state](bool ok) { *state = ok ? 1 : 0; });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return *state != -1; }, 30)) << "the step never completed";
    return *state == 1;
}

bool configure(FLPurchaseVLAPServer* server) {
    return await([&](auto done) { server->_configureWithReason_completion(6, done); });
}

bool fetch(FLPurchaseVLAPServer* server, bool politely, int32_t reason, OBDispatchQueue* queue) {
    return await([&](auto done) { server->fetchAllItemsPolitely_reason_queue_completion(politely, reason, queue, done); });
}

struct ManualClock {
    ManualClock() { OBClock::shared().useManualTime(); }
    ~ManualClock() { OBClock::shared().useRealTime(); }
};

// The cached items of the account by store identifier, hidden ones too.
std::map<std::string, Ref<FLTolanoServerItem>> cachedItems() {
    FLTolanoServerSource* source = FLTolanoServerSource::sharedSource();
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    OBValue all = context->executeFetchRequest_error(source->allItemsFetchRequest().get(), nullptr);
    std::map<std::string, Ref<FLTolanoServerItem>> items;
    for (const OBValue& each : all.array())
        if (auto item = each.objectAs<FLTolanoServerItem>()) items[item->storeID()] = item;
    return items;
}

double now() { return OBClock::shared().now(); }

}  // namespace

TEST(FLPurchaseVLAPServer, ParametersPreferThePrefixedKeyAndStayWithinBounds) {
    struct Case {
        const char* what;
        OBDictionary parameters;
        double polling, forced;
        bool refreshes;
        const char* base;
    };
    const Case cases[] = {
        {"prefixed wins", {{"base-url", OBValue("https://plain.example/")}, {"Folians-base-url", OBValue("https://folians.example/")}},
         0, 0, true, "https://folians.example/"},
        {"seconds 0, secs 3600", {{"update-polling-frequency-seconds", OBValue(0)}, {"update-polling-frequency-secs", OBValue(3600)}},
         3600, 0, true, ""},
        {"a day of minutes", {{"forced-refresh-frequency-minutes", OBValue(1440)}, {"update-on-app-focus-enabled", OBValue(false)}},
         0, 86400, false, ""},
        {"too eager and too long", {{"update-polling-frequency-seconds", OBValue(5)}, {"forced-refresh-frequency-minutes", OBValue(1e9)}},
         60, 86400, true, ""},
        {"a week of polling", {{"Folians-update-polling-frequency-seconds", OBValue(604800)}}, 86400, 0, true, ""},
        {"not a web address", {{"base-url", OBValue("file:///etc/")}}, 0, 0, true, ""},
        {"wrong types", {{"base-url", OBValue(3)}, {"update-polling-frequency-seconds", OBValue("60")}, {"update-on-app-focus-enabled", OBValue("no")}},
         0, 0, true, ""},
    };
    for (const Case& c : cases) {
        Ref<FLPurchaseVLAPServer> server = FLPurchaseVLAPServer::make();
        ASSERT_TRUE(server);
        OBDictionary parameters = c.parameters;
        server->setBagLoader([parameters](bool, FLPurchaseVLAPServer::ValueCompletion done) { done(OBValue(parameters)); });
        double polling = -1, forced = -1;
        bool refreshes = false;
        std::string base = "unset";
        server->pollingFrequencyWithCompletionHandler([&](double s) { polling = s; });
        server->forcedRefreshFrequencyWithCompletionHandler([&](double s) { forced = s; });
        server->appRefreshesOnLaunchWithCompletionHandler([&](bool r) { refreshes = r; });
        server->URLWithRetry_completion(false, [&](const Ref<OBURL>& url) { base = url ? url->absoluteString() : ""; });
        EXPECT_EQ(polling, c.polling) << c.what;
        EXPECT_EQ(forced, c.forced) << c.what;
        EXPECT_EQ(refreshes, c.refreshes) << c.what;
        EXPECT_EQ(base, c.base) << c.what;
    }
}

TEST(FLPurchaseVLAPServer, RequestPropertiesCarryVersionsReasonAndDeviceButNoAccountWhenSignedOut) {
    OBTemporaryDeviceRoot root;
    for (bool signedIn : {true, false}) {
        BCUserAccount::setStoreAccountID_storeFrontIdentifier(signedIn ? std::optional<uint64_t>(18446744073709551615ull) : std::nullopt,
                                                              std::string("143441-1,29"));
        Ref<VSURLRequestProperties> p = newForBookVLAPRequestURL_reason("https://vlap.example/login", 6);
        EXPECT_EQ(p->HTTPMethod(), "POST");
        EXPECT_EQ(p->allowedRetryCount(), 0);
        EXPECT_EQ(p->timeoutInterval(), 90);
        EXPECT_TRUE(p->isMelodexStoreRequest());
        EXPECT_EQ(p->valueForHTTPHeaderField(VSHTTPHeaderStoreAccountIdentifier), signedIn ? "18446744073709551615" : "");
        EXPECT_EQ(p->valueForHTTPHeaderField("Client-VLAP-Version"), "3.13");
        EXPECT_EQ(p->valueForHTTPHeaderField("Client-Cloud-Purchase-Vlap-Version").rfind("1.1/Folians-", 0), 0u);
        EXPECT_EQ(p->valueForHTTPHeaderField("Client-Cloud-VLAP-Request-Reason"), "6");
        EXPECT_EQ(p->valueForHTTPHeaderField("X-Guid").size(), 40u);
    }
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
}

TEST(FLPurchaseVLAPServer, TransientFailuresRetryThreeTimesThenBackOffWithTheSquare) {
    FLPurchaseVLAPTestService service;
    ASSERT_TRUE(service.isRunning()) << service.firstLine();
    ManualClock clock;
    Ref<FLPurchaseVLAPServer> server = service.makeServer();
    // Five server errors: four in the first step, one after the first back-off.
    ASSERT_TRUE(service.addFault(R"({"path": "/vlap/server-info", "status": 503, "count": 5})"));
    const double start = now();
    EXPECT_FALSE(configure(server.get()));
    EXPECT_EQ(service.requestCount("server-info"), 4u);
    EXPECT_EQ(server->backoff()->failureCount(), 4);
    ASSERT_TRUE(server->backoff()->backoffUntil());
    EXPECT_EQ(server->backoff()->backoffUntil()->timeIntervalSinceReferenceDate() - start, 240);

    EXPECT_FALSE(configure(server.get()));
    EXPECT_EQ(service.requestCount("server-info"), 4u) << "nothing is sent while backed off";

    OBClock::shared().advance(241);
    EXPECT_FALSE(configure(server.get()));
    EXPECT_EQ(service.requestCount("server-info"), 5u);
    EXPECT_EQ(server->backoff()->backoffUntil()->timeIntervalSinceReferenceDate() - now(), 540);

    OBClock::shared().advance(541);
    EXPECT_TRUE(configure(server.get()));
    EXPECT_EQ(server->backoff()->failureCount(), 0);
    EXPECT_FALSE(server->backoff()->backoffUntil());
}

TEST(FLPurchaseVLAPServer, BackoffGrowsWithTheSquareAndStopsAtADay) {
    ManualClock clock;
    Ref<FLPurchaseVLAPBackoff> backoff = FLPurchaseVLAPBackoff::make();
    const std::pair<int64_t, double> expected[] = {{1, 0}, {2, 0}, {3, 0}, {4, 240}, {5, 540}, {6, 960}, {7, 1500}, {40, 86400}, {1000, 86400}};
    for (const auto& [count, seconds] : expected) {
        backoff->clear();
        bool mayRetry = backoff->failureIntervals(count);
        EXPECT_EQ(mayRetry, seconds == 0) << count;
        double until = backoff->backoffUntil() ? backoff->backoffUntil()->timeIntervalSinceReferenceDate() - now() : 0;
        EXPECT_EQ(until, seconds) << count;
    }
}

TEST(FLPurchaseVLAPServer, StatusOfReconnectBlocksEveryRequestForItsIntervalBoundedToADay) {
    FLPurchaseVLAPTestService service;
    ASSERT_TRUE(service.isRunning());
    ManualClock clock;
    Ref<FLPurchaseVLAPServer> server = service.makeServer();
    ASSERT_TRUE(service.addFault(R"({"path": "/vlap/server-info", "vlapStatus": 952, "reconnectInterval": 30})"));
    EXPECT_FALSE(configure(server.get()));
    ASSERT_TRUE(server->VLAPReconnectAt());
    EXPECT_EQ(server->VLAPReconnectAt()->timeIntervalSinceReferenceDate() - now(), 30);
    EXPECT_FALSE(configure(server.get()));
    OBClock::shared().advance(31);
    EXPECT_TRUE(configure(server.get()));
    EXPECT_FALSE(server->VLAPReconnectAt()) << "the first gate check after the time cleared it";
    EXPECT_EQ(service.requestCount("server-info"), 2u);

    ASSERT_TRUE(service.addFault(R"({"path": "/vlap/login", "vlapStatus": 952, "reconnectInterval": 4000000000})"));
    EXPECT_FALSE(await([&](auto done) { server->_loginWithReason_completion(6, done); }));
    EXPECT_EQ(server->VLAPReconnectAt()->timeIntervalSinceReferenceDate() - now(), 86400);
}

TEST(FLPurchaseVLAPServer, ForbiddenAnswersByTheirHeaders) {
    FLPurchaseVLAPTestService service;
    ASSERT_TRUE(service.isRunning());
    ManualClock clock;
    struct Case {
        const char* what;
        const char* fault;
        bool expired;
        double reconnect;  // seconds from now, 0 for none
    };
    const Case cases[] = {
        {"both headers", R"({"path": "/vlap/server-info", "status": 403, "headers": {"cloud-vlap-client-expired": "1", "retry-after": "30"}})", true, 0},
        {"retry later", R"({"path": "/vlap/server-info", "status": 403, "headers": {"Retry-After": "30"}})", false, 30},
        {"retry after 0", R"({"path": "/vlap/server-info", "status": 403, "headers": {"retry-after": "0"}})", false, 0},
        {"retry after -5", R"({"path": "/vlap/server-info", "status": 403, "headers": {"retry-after": "-5"}})", false, 0},
        {"plain 403", R"({"path": "/vlap/server-info", "status": 403})", false, 0},
        {"404", R"({"path": "/vlap/server-info", "status": 404})", false, 0},
    };
    const bool alertedBefore = FLPurchaseVLAPServer::hasShownClientExpiredAlert();
    for (const Case& c : cases) {
        Ref<FLPurchaseVLAPServer> server = service.makeServer();
        server->backoff()->setFailureCount(2);
        ASSERT_TRUE(service.addFault(c.fault)) << c.what;
        EXPECT_FALSE(configure(server.get())) << c.what;
        EXPECT_EQ(server->clientExpired(), c.expired) << c.what;
        double reconnect = server->VLAPReconnectAt() ? server->VLAPReconnectAt()->timeIntervalSinceReferenceDate() - now() : 0;
        EXPECT_EQ(reconnect, c.reconnect) << c.what;
        // Only answers the caller handles clear the count.
        EXPECT_EQ(server->backoff()->failureCount(), c.expired || c.reconnect || std::string(c.what).rfind("retry", 0) == 0 ? 2 : 0) << c.what;
    }
    // A second server told it is expired stops too, and the process shows one alert in all.
    Ref<FLPurchaseVLAPServer> second = service.makeServer();
    ASSERT_TRUE(service.addFault(cases[0].fault));
    const size_t sent = service.requestCount("server-info");
    EXPECT_FALSE(configure(second.get()));
    EXPECT_TRUE(second->clientExpired());
    EXPECT_FALSE(configure(second.get()));
    EXPECT_EQ(service.requestCount("server-info"), sent + 1);
    OBTestPump::drain();
    EXPECT_EQ(service.alerts.load(), alertedBefore ? 0 : 1);
}

TEST(FLPurchaseVLAPServer, UnauthorizedAnswerSignsInPolitelyAndSendsTheRequestAgain) {
    FLPurchaseVLAPTestService service("{}", /*signedIn=*/false);
    ASSERT_TRUE(service.isRunning());
    Ref<FLPurchaseVLAPServer> server = service.makeServer();
    EXPECT_TRUE(configure(server.get()));
    EXPECT_EQ(service.signInRequests.load(), 1);
    auto sent = service.requests("server-info");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["headers"]["Client-Cloud-VLAP-Request-Reason"].stringValue(), "6") << "the same request, the same reason";

    // A declined sign-in leaves the 401 to the step, which fails.
    Ref<FLPurchaseVLAPServer> declined = service.makeServer();
    service.acceptsSignIn = false;
    ASSERT_TRUE(service.addFault(R"({"path": "/vlap/server-info", "status": 401})"));
    EXPECT_FALSE(configure(declined.get()));
}

TEST(FLPurchaseVLAPServer, SetupsAreCoalescedAndASessionNeedsNoRequest) {
    FLPurchaseVLAPTestService service;
    ASSERT_TRUE(service.isRunning());
    Ref<FLPurchaseVLAPServer> server = service.makeServer();
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("test.setup");
    std::atomic<int> yes{0}, no{0};
    for (int i = 0; i < 3; ++i)
        server->setupWithReason_queue_completion(6, queue.get(), [&](bool ok) { ++(ok ? yes : no); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return yes + no == 3; }, 30));
    EXPECT_EQ(yes.load(), 3);
    EXPECT_TRUE(server->isServerSetup());
    EXPECT_FALSE(server->isServerSetupPending());
    EXPECT_TRUE(server->sessionID());
    EXPECT_EQ(service.requestCount("server-info"), 1u);
    EXPECT_EQ(service.requestCount("login"), 1u);
    EXPECT_TRUE(await([&](auto done) { server->setupWithReason_queue_completion(6, queue.get(), done); }));
    EXPECT_EQ(service.requestCount("login"), 1u);

    // A failed server information ends the setup for every caller and clears the pending mark.
    server->resetWithQueue(queue.get());
    ASSERT_TRUE(service.addFault(R"({"path": "/vlap/server-info", "vlapStatus": 500})"));
    EXPECT_FALSE(await([&](auto done) { server->setupWithReason_queue_completion(6, queue.get(), done); }));
    EXPECT_FALSE(server->isServerSetup());
    EXPECT_FALSE(server->isServerSetupPending());
}

TEST(FLPurchaseVLAPServer, FetchWritesPurchasesHiddenAndDeletedItemsIntoTheCache) {
    FLPurchaseVLAPTestService service(R"({"revision": 12, "databaseId": 7, "deleted": [5000001003],
        "items": [{"storeId": 1001, "title": "Kept", "artist": "A. Writer", "genre": "Fiction", "purchasedAt": 1400000000,
                   "artworkToken": "t-1", "artworkURL": "http://127.0.0.1:1/art-1.png", "version": "1.2"},
                  {"storeId": 1002, "title": "Hidden", "hidden": true},
                  {"storeId": 1003, "title": "Deleted"},
                  {"storeId": 1004, "title": "Coming", "preorder": true, "expectedDate": 1900000000},
                  {"storeId": 1005, "title": "No token", "purchasedToken": 0}]})");
    ASSERT_TRUE(service.isRunning());
    Ref<FLPurchaseVLAPServer> server = service.makeServer();
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("test.fetch");
    ASSERT_TRUE(fetch(server.get(), true, 6, queue.get()));

    auto items = cachedItems();
    ASSERT_EQ(items.size(), 4u) << "an entry without a purchase token is not kept";
    EXPECT_EQ(items["1001"]->title(), "Kept");
    EXPECT_EQ(items["1001"]->artist(), "A. Writer");
    EXPECT_EQ(items["1001"]->cloudID(), "5000001001");
    EXPECT_EQ(items["1001"]->artworkTokenCode(), "t-1");
    EXPECT_EQ(items["1001"]->valueForKey("version").stringValue(), "1.2");
    EXPECT_EQ(items["1001"]->valueForKey("fileExtension").stringValue(), "epub");
    EXPECT_EQ(items["1001"]->valueForKey("storeDownloadParameters").stringValue(), "salableAdamId=1001");
    EXPECT_EQ(items["1001"]->purchasedAt().date().timeIntervalSince1970(), 1400000000);
    EXPECT_FALSE(items["1001"]->isHidden());
    EXPECT_TRUE(items["1002"]->isHidden());
    EXPECT_TRUE(items["1003"]->isHidden()) << "deleted purchases are hidden, never removed";
    EXPECT_EQ(items["1004"]->valueForKey("expectedDate").date().timeIntervalSince1970(), 1900000000);

    auto itemsRequests = service.requests("databases/7/items");
    ASSERT_EQ(itemsRequests.size(), 1u);
    EXPECT_EQ(itemsRequests[0]["query"].stringValue(), "includePreorders=1&includeHiddenItems=1&includeOrivanePubBooks=1");
    EXPECT_EQ(itemsRequests[0]["bodyLength"].longLongValue(), 8 + 57) << "an empty cache sends no token pairs";
    EXPECT_EQ(itemsRequests[0]["headers"]["Content-Type"].stringValue(), "application/x-vlmp-tagged");
    for (const char* route : {"server-info", "login", "update", "databases", "databases/7/items"})
        EXPECT_EQ(service.requests(route)[0]["headers"]["Client-Cloud-VLAP-Request-Reason"].stringValue(), "5")
            << route << ": no last update for the account makes the fetch a forced one";
    OBValue dates = OBUserDefaults::standardUserDefaults()->dictionaryForKey(kTolanoVLAPClientLastSuccessfulFullUpdateDateDictionary);
    EXPECT_TRUE(dates[std::to_string(FLPurchaseVLAPTestService::kDSID)].isDate());
}

TEST(FLPurchaseVLAPServer, PoliteFetchesAskOnlyWhatIsDue) {
    FLPurchaseVLAPTestService service(R"({"revision": 3, "pollingSeconds": 300, "forcedRefreshMinutes": 1440})");
    ASSERT_TRUE(service.isRunning());
    ManualClock clock;
    Ref<FLPurchaseVLAPServer> server = service.makeServer();
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("test.polite");
    ASSERT_TRUE(fetch(server.get(), true, 6, queue.get()));
    const size_t first = service.serviceRequestCount();
    EXPECT_EQ(service.requestCount("databases/1/items"), 1u);

    EXPECT_TRUE(fetch(server.get(), true, 6, queue.get()));
    EXPECT_EQ(service.serviceRequestCount(), first) << "within the polling interval nothing is asked";

    EXPECT_TRUE(fetch(server.get(), true, 7, queue.get()));
    EXPECT_EQ(service.requestCount("update"), 2u) << "becoming active polls at once";
    EXPECT_EQ(service.requestCount("databases"), 1u) << "equal revisions: only the poll";
    const double polled = server->lastPolledAt()->timeIntervalSinceReferenceDate();

    OBClock::shared().advance(301);
    EXPECT_TRUE(fetch(server.get(), true, 4, queue.get()));
    EXPECT_EQ(service.requestCount("update"), 3u);
    EXPECT_GT(server->lastPolledAt()->timeIntervalSinceReferenceDate(), polled);
    EXPECT_EQ(service.requests("update")[2]["headers"]["Client-Cloud-VLAP-Request-Reason"].stringValue(), "4");

    EXPECT_TRUE(fetch(server.get(), false, 8, queue.get()));
    EXPECT_EQ(service.requestCount("databases/1/items"), 2u) << "an impolite fetch always fetches";
    EXPECT_EQ(service.serviceState()["itemsRequests"][1]["tokenPairs"].longLongValue(), 1) << "the cached purchase is named";
}

TEST(FLPurchaseVLAPServer, ChangedArtworkTokenDropsTheCachedArtwork) {
    FLPurchaseVLAPTestService service(R"({"items": [{"storeId": 1001, "title": "Kept", "artworkToken": "new", "artworkURL": "http://127.0.0.1:1/new.png"}]})");
    ASSERT_TRUE(service.isRunning());
    FLTolanoServerSource* source = FLTolanoServerSource::sharedSource();
    {
        Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
        Ref<FLTolanoServerInfo> info = FLTolanoServerInfo::initIntoManagedObjectContext(context.get());
        info->setUserUID("1234567890");
        Ref<FLTolanoServerDatabase> database = FLTolanoServerDatabase::initIntoManagedObjectContext(context.get());
        database->setIdentifier("1");
        database->setServer(info.get());
        Ref<FLTolanoServerItem> item = FLTolanoServerItem::initIntoManagedObjectContext(context.get());
        item->setStoreID("1001");
        item->setCloudID("5000001001");
        item->setArtworkTokenCode("old");
        item->setArtworkURLString("http://127.0.0.1:1/old.png");
        item->setValue_forKey(OBValue("42"), "purchasedTokenCode");
        item->setDatabase(database.get());
        ASSERT_TRUE(context->save(nullptr));
    }
    FLTolanoArtworkImageCache* artwork = service.artwork();
    auto path = artwork->imagePathForStoreID("1001");
    ASSERT_TRUE(path);
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    std::ofstream(*path) << "old artwork";
    ASSERT_TRUE(artwork->imageExistsForStoreID("1001"));

    Ref<FLPurchaseVLAPServer> server = service.makeServer();
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("test.artwork");
    ASSERT_TRUE(fetch(server.get(), true, 6, queue.get()));
    auto items = cachedItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items["1001"]->artworkTokenCode(), "new");
    EXPECT_EQ(items["1001"]->artworkURLString(), "http://127.0.0.1:1/new.png");
    EXPECT_FALSE(std::filesystem::exists(*path));
    EXPECT_EQ(service.serviceState()["itemsRequests"][0]["tokenPairs"].longLongValue(), 1);
    EXPECT_EQ(service.serviceState()["itemsRequests"][0]["clientIDs"][0].unsignedLongLongValue(), 5000001001u);
}
