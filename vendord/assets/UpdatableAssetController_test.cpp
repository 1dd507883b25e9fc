/*
 * Drives a controller made for each test through a message server in the same process, while a
 * local HTTP server supplies manifests and assets. Results are read from the cache on disk, the
 * replies, the job held by the background task agent and the controller's tables. The network
 * observer, bag cache, daemon and task agent are shared by the whole process, so the fixture puts
 * the network on Wi-Fi before a test and restores it afterwards. Work crosses several queues, so
 * tests pump until a condition holds or drain the queues before reading what background work left.
 */
#include "vendord/assets/UpdatableAssetController.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/frameworks/tradewell/testing/VSWyreTestRequest.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDeviceConditions.h"
#include "vendord/assets/UpdatableAssetTestFixture.h"
#include "vendord/assets/UpdateAssetsOperation.h"
#include "vendord/frame/Daemon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

constexpr std::string_view Service = "com.orivane.vendord.assets-test";

class UpdatableAssetControllerTest : public UpdatableAssetTestFixture {
protected:
    void SetUp() override {
        // The network is up before the controller exists; otherwise a test's first refresh would
        // fail or be deferred.
        ASSERT_TRUE(onNetwork(PSDeviceNetworkWiFi, VSNetworkTypeWiFi));
        controller = UpdatableAssetController::make();
        wyreServer = VSWyreServer::makeWithServiceName(std::string(Service));
        // Observed before the server starts, so that messages 159 and 160 have their handlers when
        // the first one arrives.
        controller->observeWyreServer(wyre());
        ASSERT_TRUE(wyre()->start(nullptr));
        entitle(true);
    }
    void TearDown() override {
        // Updates still running use this test's server and directories, so they finish before
        // anything is taken down.
        controller->_operationQueue()->waitUntilAllOperationsAreFinished();
        wyre()->stop();
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        // The cache outlives the test, and a bag left in it could be found by the next test's
        // controller.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        onNetwork(PSDeviceNetworkWiFi, VSNetworkTypeWiFi);
    }
    VSWyreServer* wyre() { return wyreServer.get(); }
    // The test program as a client of its own identifier, privately entitled or not at all.
    void entitle(bool entitled) {
        // Two directories, so that withdrawing the entitlement means pointing at the one where
        // nothing is registered, with no entry to remove.
        std::string registry = root.path() + (entitled ? "/entitlements-private" : "/entitlements-none");
        ::mkdir(registry.c_str(), 0700);
        ::setenv("VYN_ENTITLEMENTS_DIR", registry.c_str(), 1);
        if (!entitled) return;
        // The messages are sent by this very process, so the executable to register is the running
        // test program, found through /proc/self/exe.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        ASSERT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, Client, "1.0", {{"com.orivane.vendord.private", OBValue(true)}}, nullptr));
    }
    // The device's network as the daemon sees it. The observer follows the conditions of the root it first
    // saw; a reachability change makes it read this test's.
    static bool onNetwork(PSDeviceNetwork network, int64_t type) {
        VINetworkObserver::sharedObserver()->followDeviceConditions();
        // False when the conditions cannot be set, or when the observer does not report the
        // expected type in time; a type of 0 stands for no network.
        if (!PSDeviceConditions::setNetwork(network)) return false;
        OBReachability* reachability = OBReachability::reachabilityForInternetConnection();
        OBNotificationCenter::defaultCenter()->postNotificationName_object(std::string(OBReachabilityChangedNotification), reachability);
        // The observer takes up the change in its own time, so returning earlier could let a test
        // run on the old network.
        return OBTestPump::runUntil([&] { return VINetworkObserver::sharedObserver()->networkType() == type; });
    }
    // Success is a reply whose "0" is null, so a missing reply is recorded as a failure here and
    // not left to the caller's check.
    OBValue send(int64_t number, std::vector<std::pair<std::string, OBValue>> values = {}) {
        std::optional<OBValue> reply = VSWyreTestRequest(Service, number, values, 60);
        EXPECT_TRUE(reply) << "no reply to " << number;
        return reply.value_or(OBValue());
    }
    OBValue refresh() { return send(159, {{"1", OBValue(manifestURL()->absoluteString())}}); }
    // The result is not a dictionary when the client has no job.
    static OBValue job(const std::string& client) {
        Daemon::daemon()->dialogCountForTesting();  // the daemon's queue has handled the add
        return PSBackgroundTaskAgent::shared()->copyJob(DaemonBackgroundTaskServiceName, UpdatableAssetController::backgroundTaskIdentifierForClient(client));
    }
    // Seconds from now to the job's window start, and to its end.
    static std::pair<double, double> window(const std::string& client) {
        // The agent keeps absolute times, so the same clock is subtracted: a window opening at now
        // + 3600 gives 3600, less the moment passed since scheduling. That is why the tests allow
        // 5 seconds.
        OBValue scheduled = job(client);
        double now = OBClock::shared().now();
        return {scheduled[PSBackgroundTaskAgentJobWindowStart].doubleValue() - now, scheduled[PSBackgroundTaskAgentJobWindowEnd].doubleValue() - now};
    }
    // Drains the queues in the order work moves through them: the controller's queue adds
    // operations, the operations run, and the daemon's queue handles the jobs. In another order, a
    // queue could be found empty before the earlier one has fed it.
    void settle() {
        controller->deferredScheduleValuesForTesting();
        controller->_operationQueue()->waitUntilAllOperationsAreFinished();
        Daemon::daemon()->dialogCountForTesting();
    }

    Ref<UpdatableAssetController> controller;
    Ref<VSWyreServer> wyreServer;
    const Asset css{"lyrics.css", "3", "body { color: teal }"};
};

TEST_F(UpdatableAssetControllerTest, ARefreshAnswersWhenDoneAndTheNextJobFollowsThePollInterval) {
    serveManifest("1", {css}, 600);
    OBValue reply = refresh();
    EXPECT_TRUE(reply["0"].isNull()) << reply.description();
    EXPECT_EQ(currentVersion(), "1");
    EXPECT_EQ(controller->lastModifiedForClientForTesting(Client), "Sat, 01 Jan 2022 00:00:00 GMT");
    // The reply does not promise that the job is already with the agent, so the test waits for it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return job(Client).isDictionary(); }));
    auto [start, end] = window(Client);
    EXPECT_NEAR(start, 3600, 5) << "600 seconds are raised to an hour";
    // The window stays open for an hour: 7200 - 3600.
    EXPECT_NEAR(end, 7200, 5);
    OBValue scheduled = job(Client);
    // The job carries what a later refresh needs, as the arguments that came with the request are
    // gone by then: manifest URL, client and user agent under "1", "2" and "3".
    EXPECT_EQ(scheduled["1"].string(), manifestURL()->absoluteString());
    EXPECT_EQ(scheduled["2"].string(), Client);
    EXPECT_TRUE(scheduled["3"].isString()) << "the client's user agent";
    EXPECT_FALSE(scheduled[PSBackgroundTaskAgentJobCellularAllowed].boolValue());
    EXPECT_TRUE(scheduled[PSBackgroundTaskAgentJobNetworkRequired].boolValue());

    // A manifest without a poll interval: twelve hours. A bad digest fails the refresh with 400, the old cache stays,
    // and the schedule goes on.
    serveManifest("2", {Asset{"lyrics.css", "4", "new"}}, std::nullopt, "Sun, 02 Jan 2022 00:00:00 GMT");
    EXPECT_TRUE(refresh()["0"].isNull());
    settle();
    // No interval in the manifest means the default, 43200 seconds.
    EXPECT_NEAR(window(Client).first, 43200, 5);
    // The digest is that of "other" while the body is "bad", so the download itself succeeds and
    // only the check fails. The 600 here must not reach the schedule.
    serveManifest("3", {Asset{"lyrics.css", "5", "bad", std::nullopt, md5Of("other")}}, 600, "Mon, 03 Jan 2022 00:00:00 GMT");
    reply = refresh();
    EXPECT_EQ(reply["0"].longLongValue(), UpdateAssetsOperationErrorDigestMismatch) << reply.description();
    // The reply holds the code under "0" and the error object under "1"; the object is checked for
    // presence before its domain is read.
    EXPECT_EQ(reply["1"].objectAs<OBError>() ? reply["1"].objectAs<OBError>()->domain() : "", UpdateAssetsOperationErrorDomain);
    EXPECT_EQ(currentVersion(), "2");
    // Had Monday's date been kept, the next request could be answered as not modified, and version
    // 3 would never be tried again although its assets were not stored.
    EXPECT_EQ(controller->lastModifiedForClientForTesting(Client), "Sun, 02 Jan 2022 00:00:00 GMT")
        << "a failed update is asked for again in full";
    settle();
    EXPECT_NEAR(window(Client).first, 43200, 5) << "the newest cached manifest still times the job";
}

TEST_F(UpdatableAssetControllerTest, WithoutANetworkARequestFailsAtOnceAndBackgroundRefreshesWaitForWiFi) {
    serveManifest("1", {css});
    ASSERT_TRUE(onNetwork(PSDeviceNetworkNone, 0));
    EXPECT_EQ(refresh()["0"].longLongValue(), UpdateAssetsOperationErrorNoNetwork);
    // The request fails before anything is fetched.
    EXPECT_EQ(fetchesOf("/m/manifest.json"), 0u);

    ASSERT_TRUE(onNetwork(PSDeviceNetworkCellular, VINetworkTypeCellular));
    // A path of its own, so that the server's log can tell whether the replaced refresh ever ran.
    Ref<OBURL> earlier = OBURL::URLWithString(server.URLString("/earlier/manifest.json"));
    // The scheduler is called directly with the background flag set, because only background
    // refreshes are kept waiting. Cellular is a network, but not the Wi-Fi they need.
    controller->_scheduleUpdateAssetsOperationWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_completion(
        earlier, nullptr, Client, std::nullopt, true, nullptr);
    controller->_scheduleUpdateAssetsOperationWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_completion(
        manifestURL(), nullptr, Client, std::nullopt, true, nullptr);
    // Reading the table waits for the controller's queue, so both calls above have been handled by
    // now.
    auto deferred = controller->deferredScheduleValuesForTesting();
    ASSERT_EQ(deferred.size(), 1u) << "the later refresh replaces the one waiting";
    EXPECT_EQ(deferred[0]->manifestURL()->absoluteString(), manifestURL()->absoluteString());
    EXPECT_EQ(fetchesOf("/m/manifest.json"), 0u);

    // The change to Wi-Fi alone starts the waiting refresh; nothing schedules it again.
    ASSERT_TRUE(onNetwork(PSDeviceNetworkWiFi, VSNetworkTypeWiFi));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return currentVersion() == "1"; }));
    EXPECT_TRUE(controller->deferredScheduleValuesForTesting().empty());
    EXPECT_EQ(server.requestsForPath("/earlier/manifest.json").size(), 0u);
}

TEST_F(UpdatableAssetControllerTest, TheFirstBagNamingClientsRefreshesEachOnceAndLaterBagsNothing) {
    serveManifest("1", {css});
    // A manifest without assets is enough to show that this client was refreshed.
    server.handle("/other/manifest.json", OBTestHTTPResponse::text(manifestJSON("4", {})));
    auto load = [](const OBDictionary& clients) {
        Ref<VIURLBag> bag = VIURLBag::makeWithDictionary({{std::string(UpdatableAssetManifestBagKey), OBValue(clients)}});
        // The bag is in the cache before the notification goes out, so an observer that looks it
        // up there finds this one.
        VIURLBagCache::sharedCache()->setURLBag_forContext(bag.get(), VSURLBagContext::contextWithBagType(0).get());
        OBNotificationCenter::defaultCenter()->postNotificationName_object(VIURLBagDidLoadNotification, bag.get());
    };
    // The number 42 is no manifest URL. That entry has to be passed over without keeping the other
    // two clients from being refreshed.
    load(OBDictionary{{Client, OBValue(manifestURL()->absoluteString())},
                      {"com.example.broken", OBValue(int64_t(42))},
                      {"com.example.other", OBValue(server.URLString("/other/manifest.json"))}});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return currentVersion() == "1"; }));
    // The two clients' updates are separate operations, so the second is waited for on its own.
    ASSERT_TRUE(OBTestPump::runUntil([&] {
        return VSUpdatableAssetCacheManager::initWithClientIdentifier("com.example.other")->loadCurrentCachedManifest() != nullptr;
    }));
    // Observing ends with the first bag that names clients, which is what limits this to one
    // round.
    EXPECT_FALSE(controller->isObservingBagLoadsForTesting());

    load(OBDictionary{{"com.example.later", OBValue(server.URLString("/other/manifest.json"))}});
    settle();
    EXPECT_FALSE(job("com.example.later").isDictionary()) << "bag loads after the first schedule nothing";
    // The later client's entry points at the same path, so a refresh for it would raise this count
    // to 2.
    EXPECT_EQ(server.requestsForPath("/other/manifest.json").size(), 1u);
}

TEST_F(UpdatableAssetControllerTest, ClearingRemovesTheCallersCacheAndUnentitledClientsAreRefused) {
    serveManifest("1", {css});
    ASSERT_TRUE(refresh()["0"].isNull());
    ASSERT_TRUE(std::filesystem::exists(cache()->cacheRoot()->path()));
    std::string other = VSUpdatableAssetCacheManager::initWithClientIdentifier("com.example.other")->cacheRoot()->path();
    // A file in another client's cache shows how far the clear reaches.
    write(other + "/Assets/1_kept", "kept");

    EXPECT_TRUE(send(160)["0"].isNull());
    EXPECT_FALSE(std::filesystem::exists(cache()->cacheRoot()->path()));
    EXPECT_TRUE(std::filesystem::exists(other + "/Assets/1_kept"));

    // The same program now looks like a client without the private entitlement, and both messages
    // must be refused with 107.
    entitle(false);
    for (int64_t number : {159, 160}) {
        OBValue reply = number == 159 ? refresh() : send(160);
        EXPECT_EQ(reply["0"].longLongValue(), 107) << number;
    }
    // The one fetch is from the refresh at the start; the refused 159 never reached the server.
    EXPECT_EQ(fetchesOf("/m/manifest.json"), 1u);
}

TEST_F(UpdatableAssetControllerTest, ARequestNamesAWebManifestAndOnlyTheSystemsShippedOne) {
    // A file URL and a missing URL get the same answer, 124.
    EXPECT_EQ(send(159, {{"1", OBValue(std::string("file:///etc/passwd"))}})["0"].longLongValue(), 124);
    EXPECT_EQ(send(159)["0"].longLongValue(), 124);

    // A shipped manifest the client names itself is not read: the server's manifest is updated to from nothing.
    std::string planted = root.path() + "/tmp/planted";
    // The planted manifest is version 9 and lists lyrics.css at version 3, the same as the
    // server's. If it were read, the planted file could pass for the current asset and its text
    // would turn up in the cache.
    write(planted + "/manifest.json", manifestJSON("9", {Asset{"lyrics.css", "3", "planted", std::string("lyrics.css")}}));
    write(planted + "/lyrics.css", "planted");
    serveManifest("1", {css});
    EXPECT_TRUE(send(159, {{"1", OBValue(manifestURL()->absoluteString())}, {"2", OBValue(OBURL::fileURLWithPath(planted + "/manifest.json")->absoluteString())}})["0"]
                    .isNull());
    EXPECT_EQ(currentVersion(), "1");
    // The version alone could not tell the two files apart, so the content is compared.
    EXPECT_EQ(contentsOf(assetFile("lyrics.css", "3")), css.body);
    EXPECT_EQ(UpdatableAssetController::_bundledManifestURLForClientIdentifier("com.orivane.Music")->path(), root.path() + "/Library/Lyrastage/manifest.json");
    // Null for a client that has no shipped manifest, so its first update starts from an empty
    // cache.
    EXPECT_FALSE(UpdatableAssetController::_bundledManifestURLForClientIdentifier(Client));
}

}  // namespace
