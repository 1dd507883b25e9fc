#include "vendord/frame/TilehomeUtility.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationLauncher.h"
#include "platform/system/PSApplicationStateMonitor.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSRemoteAlertService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/frame/Daemon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// The far end of a connection the daemon makes from an endpoint (the UI service, the plug-in).
struct Peer {
    // Shared with the handler: a message still being delivered as the peer goes lands here.
    struct Inbox {
        std::mutex lock;
        std::vector<OBValue> received;
    };
    Ref<VSWyreChannel> reading;
    Ref<VSWyreEndpoint> endpoint;
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();

    Peer() {
        endpoint = VSWyreChannel::makeEndpointPair(&reading);
        reading->setMessageHandler([inbox = inbox](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(inbox->lock);
            inbox->received.push_back(message->dictionary());
        });
        reading->resume();
    }
    ~Peer() { reading->cancel(); }
    std::vector<OBValue> messages() const {
        std::lock_guard guard(inbox->lock);
        return inbox->received;
    }
    bool heard(size_t count) {
        return OBTestPump::runUntil([&] { return messages().size() >= count; });
    }
};

TilehomeUtility* utility() { return TilehomeUtility::sharedInstance(); }

OBDictionary describing(const char* viewController) {
    return OBDictionary{{std::string(PSRemoteAlertViewControllerClassKey), viewController}};
}

OBDictionary dequeue(const char* viewController, Peer& service) {
    return utility()->_dequeueAlertWithMessage(
        OBValue(OBDictionary{{"0", int64_t(144)}, {"1", viewController}, {"2", OBValue(Ref<OBObject>(service.endpoint))}}));
}

// Collects what an alert's completion block is given (a proxy, or none).
struct Completions {
    std::mutex lock;
    std::vector<Ref<TilehomeAlertProxy>> proxies;
    TilehomeUtility::AlertCompletionBlock block() {
        return [this](TilehomeAlertProxy* proxy) {
            std::lock_guard guard(lock);
            proxies.emplace_back(proxy);
        };
    }
    size_t count() {
        std::lock_guard guard(lock);
        return proxies.size();
    }
};

struct RecordingDelegate : OBObject, TilehomeAlertProxyDelegate {
    std::mutex lock;
    std::vector<OBValue> messages;
    std::atomic<int> cancels{0};
    void alertProxy_didReceiveMessage(TilehomeAlertProxy*, const OBValue& message) override {
        std::lock_guard guard(lock);
        messages.push_back(message);
    }
    void alertProxyDidCancel(TilehomeAlertProxy*) override { ++cancels; }
    size_t count() {
        std::lock_guard guard(lock);
        return messages.size();
    }
};

}  // namespace

TEST(TilehomeUtility, ThePrintkeyAlertGoesToTheServiceThatAsksWithAProxyThatSaysHello) {
    OBTemporaryDeviceRoot root;
    size_t before = utility()->pendingAlertCountForTesting();
    utility()->_showSamplePluginAlert();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return utility()->pendingAlertCountForTesting() == before + 1; }));

    Peer service;
    OBDictionary reply = dequeue("ServicePrintkeyAlertViewController", service);
    OBValue options(reply["1"]);
    EXPECT_EQ(options["title"].string(), "Printkey");
    EXPECT_NE(options["message"].string().find('@'), std::string::npos);
    ASSERT_EQ(options["buttons"].array().size(), 2u);
    EXPECT_EQ(options["buttons"].array()[0]["title"].string(), "Use Password");
    EXPECT_EQ(options["buttons"].array()[1]["title"].string(), "Cancel");
    EXPECT_TRUE(OBValue(reply["2"]).objectAs<VSWyreEndpoint>());
    ASSERT_TRUE(service.heard(1));
    EXPECT_EQ(service.messages()[0], OBValue(OBDictionary{{"0", TilehomeAlertProxyHelloMessage}}));
    EXPECT_EQ(utility()->pendingAlertCountForTesting(), before);
    // Asked again, nothing is left for the name.
    Peer again;
    EXPECT_TRUE(dequeue("ServicePrintkeyAlertViewController", again).empty());
}

TEST(TilehomeUtility, AlertsOfOneNameGoOldestFirstAndTheProxyCarriesTheServicesMessages) {
    OBTemporaryDeviceRoot root;
    Completions first, second;
    utility()->activateAlertWithDescription_options_completionBlock(describing("ServiceTermsPageViewController"),
                                                                    OBDictionary{{"n", int64_t(1)}}, first.block());
    utility()->activateAlertWithDescription_options_completionBlock(describing("ServiceTermsPageViewController"),
                                                                    OBDictionary{{"n", int64_t(2)}}, second.block());
    Peer service;
    Peer stranger;
    size_t pending = utility()->pendingAlertCountForTesting();
    EXPECT_TRUE(dequeue("NoSuchViewController", stranger).empty());
    EXPECT_EQ(utility()->pendingAlertCountForTesting(), pending);

    OBDictionary reply = dequeue("ServiceTermsPageViewController", service);
    EXPECT_EQ(OBValue(reply["1"])["n"].longLongValue(), 1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return first.count() == 1; }));
    EXPECT_EQ(second.count(), 0u);
    Ref<TilehomeAlertProxy> proxy = first.proxies[0];
    ASSERT_TRUE(proxy);

    Ref<RecordingDelegate> held = adopt(new RecordingDelegate());
    RecordingDelegate& delegate = *held;
    proxy->setDelegate(held.get());
    EXPECT_EQ(proxy->delegate().get(), held.get());
    // The service talks to the proxy's endpoint; a message that wants a reply gets an empty one.
    Ref<VSWyreChannel> toProxy = VSWyreChannel::makeWithEndpoint(OBValue(reply["2"]).objectAs<VSWyreEndpoint>().get());
    toProxy->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
    toProxy->resume();
    Ref<OBError> error;
    Ref<VSWyreMessage> answer =
        toProxy->sendMessageWithReplySync(VSWyreMessage::make(OBValue(OBDictionary{{"0", int64_t(5)}, {"1", "agreed"}})).get(), &error);
    ASSERT_TRUE(answer) << (error ? error->description() : "");
    EXPECT_EQ(answer->dictionary(), OBValue(OBDictionary{}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate.count() == 1; }));
    proxy->sendMessage(OBValue(OBDictionary{{"0", int64_t(6)}}));
    ASSERT_TRUE(service.heard(2));
    EXPECT_EQ(service.messages()[1]["0"].longLongValue(), 6);
    // The service going away cancels the alert.
    service.reading->cancel();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return delegate.cancels == 1; }));
    proxy->setDelegate(nullptr);
    toProxy->cancel();

    Peer next;
    EXPECT_EQ(OBValue(dequeue("ServiceTermsPageViewController", next)["1"])["n"].longLongValue(), 2);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return second.count() == 1; }));
    // The delegate is held weakly: one that went is never called, and what came meanwhile waits for the next.
    Ref<TilehomeAlertProxy> later = second.proxies[0];
    ASSERT_TRUE(later);
    Ref<RecordingDelegate> gone = adopt(new RecordingDelegate());
    later->setDelegate(gone.get());
    gone = nullptr;
    EXPECT_FALSE(later->delegate());
    next.reading->cancel();
    OBTestPump::drain();
    Ref<RecordingDelegate> replacement = adopt(new RecordingDelegate());
    later->setDelegate(replacement.get());
    EXPECT_TRUE(OBTestPump::runUntil([&] { return replacement->cancels == 1; }));
    later->setDelegate(nullptr);
}

TEST(TilehomeUtility, AnAlertNoServiceAsksForEndsAfterTenSecondsWithNoProxy) {
    OBTemporaryDeviceRoot root;
    OBManualClockScope clock(0);
    Completions completions;
    size_t before = utility()->pendingAlertCountForTesting();
    utility()->activateAlertWithDescription_options_completionBlock(describing("ServicePrintkeyAlertViewController"),
                                                                    OBDictionary{{"title", "Printkey"}}, completions.block());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return utility()->pendingAlertCountForTesting() == before + 1; }));
    OBClock::shared().advance(9);
    OBTestPump::runUntilIdle();
    EXPECT_EQ(completions.count(), 0u);
    OBClock::shared().advance(1);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return completions.count() == 1; }));
    EXPECT_FALSE(completions.proxies[0]);
    EXPECT_EQ(utility()->pendingAlertCountForTesting(), before);
    Peer service;
    EXPECT_TRUE(dequeue("ServicePrintkeyAlertViewController", service).empty());
}

TEST(TilehomeUtility, PluginMessagesWaitForTheConnectionOrGetErrorAfterTenSeconds) {
    OBTemporaryDeviceRoot root;
    OBManualClockScope clock(0);
    PSNotifyCenter::setUsesInProcessHub(true);
    std::atomic<int> requests{0};
    int token = 0;
    PSNotifyCenter::shared()->registerDispatch(std::string(TilehomePluginRequestConnectionNotification), &token, nullptr,
                                               [&](int) { ++requests; });

    // Nobody registers: the reply block gets error 106 once the ten seconds pass.
    std::atomic<int> replies{0};
    Ref<OBError> timedOut;
    OBLogCapture log;
    utility()->sendPluginMessage_withReplyBlock(OBValue(OBDictionary{{"0", int64_t(1)}}), [&](const OBValue& reply, const Ref<OBError>& e) {
        EXPECT_TRUE(reply.isNull());
        timedOut = e;
        ++replies;
    });
    utility()->sendPluginMessage(OBValue(OBDictionary{{"0", int64_t(2)}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return requests == 1; }));
    OBClock::shared().advance(TilehomePluginConnectionTimeout);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return replies == 1; }));
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->code(), TilehomePluginTimeoutErrorCode);
    EXPECT_TRUE(log.contains("Plugin timeout with connection"));

    // 750's message waits for the plug-in (one request only) and reaches it after its hello.
    TilehomeUtility::sharedInstance()->sendPluginMessage(OBValue(OBDictionary{{"0", TilehomeLockscreenAccountSheetPluginMessage}}));
    TilehomeUtility::sharedInstance()->sendPluginMessage(OBValue(OBDictionary{{"0", int64_t(4)}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return requests == 2; }));
    Peer plugin;
    utility()->_registerPluginConnectionWithMessage(OBValue(OBDictionary{{"0", int64_t(2000)}}));  // no endpoint: nothing
    utility()->_registerPluginConnectionWithMessage(OBValue(OBDictionary{{"1", OBValue(Ref<OBObject>(plugin.endpoint))}}));
    ASSERT_TRUE(plugin.heard(3));
    EXPECT_EQ(plugin.messages()[0]["0"].longLongValue(), TilehomeAlertProxyHelloMessage);
    EXPECT_EQ(plugin.messages()[1]["0"].longLongValue(), TilehomeLockscreenAccountSheetPluginMessage);
    EXPECT_EQ(plugin.messages()[2]["0"].longLongValue(), 4);
    // With the connection in hand, a message goes at once.
    utility()->sendPluginMessage(OBValue(OBDictionary{{"0", int64_t(5)}}));
    ASSERT_TRUE(plugin.heard(4));
    EXPECT_EQ(requests, 2);

    // A replaced connection going away changes nothing; the current one going is dropped.
    Peer replacement;
    utility()->_registerPluginConnectionWithMessage(OBValue(OBDictionary{{"1", OBValue(Ref<OBObject>(replacement.endpoint))}}));
    ASSERT_TRUE(replacement.heard(1));
    plugin.reading->cancel();
    replacement.reading->cancel();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return log.contains("Plugin connection disappeared"); }));
    PSNotifyCenter::shared()->cancel(token);
    PSNotifyCenter::setUsesInProcessHub(false);
}

TEST(TilehomeUtility, AWakeThatEndsEarlyReleasesItsKeepAliveAssertion) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* name;
        bool launch;
        const char* logged;
    } cases[] = {
        {"not installed", true, "Could not launch: com.example.nowhere"},
        {"no process", false, "No pid for display ID: com.example.nowhere"},
    };
    for (const auto& c : cases) {
        OBLogCapture log;
        Ref<AppWakeRequest> request = AppWakeRequest::kiosklyFinishRequestWithAppIdentifier_issueIdentifiers("com.example.nowhere", OBArray{"7"});
        request->shouldLaunchApp = c.launch;
        utility()->wakeAppUsingRequest(request.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return log.contains(c.logged); })) << c.name;
        EXPECT_TRUE(OBTestPump::runUntil([&] { return Daemon::daemon()->keepAliveAssertionCountForTesting("AppWakeup") == 0; })) << c.name;
    }
}

TEST(AppWakeRequest, TravelsInADownloadsChangesetAsItsDictionary) {
    Ref<AppWakeRequest> request = AppWakeRequest::kiosklyFinishRequestWithAppIdentifier_issueIdentifiers("com.example.kiosk", OBArray{"1", "2"});
    EXPECT_EQ(request->processAssertionIdentifier, "com.orivane.vendord.finishdownload");
    EXPECT_EQ(request->processAssertionReason, AppWakeReasonBackgroundDownload);
    EXPECT_EQ(request->processAssertionInterval, 10);
    EXPECT_TRUE(request->shouldLaunchApp);
    Ref<AppWakeRequest> back = AppWakeRequest::initWithDictionary(request->copyDictionary());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->copyDictionary(), request->copyDictionary());
    EXPECT_EQ(back->launchOptions["UXApplicationLaunchOptionsKiosklyDownloadsKey"], OBValue(OBArray{"1", "2"}));
    EXPECT_FALSE(AppWakeRequest::initWithDictionary(OBValue(OBDictionary{})));
}

TEST(TilehomeUtility, BadgesAreTextAndAnyOtherValueClearsTheBadge) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(PSApplicationRecord::registerRecord(
        OBDictionary{{"BundleIdentifier", "com.example.badged"}, {"BundlePath", "/Applications/Badged.app"}}));
    struct Case {
        OBValue value;
        OBValue shown;
        bool logged;
    } cases[] = {
        {OBValue("New"), OBValue("New"), false},
        {OBValue(int64_t(12)), OBValue("12"), false},
        {OBValue(2.5), OBValue("2.5"), false},
        {OBValue(OBArray{"1"}), OBValue(), true},
    };
    for (const auto& c : cases) {
        PSApplicationWorkspace::defaultWorkspace()->setBadgeValue_forBundleIdentifier(OBValue("old"), "com.example.badged");
        OBLogCapture log;
        utility()->setBadgeValue_forIdentifier(c.value, "com.example.badged");
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            return PSApplicationWorkspace::defaultWorkspace()->badgeValueForBundleIdentifier("com.example.badged") == c.shown;
        })) << c.value.description();
        EXPECT_EQ(log.contains("Invalid value type for badge"), c.logged) << c.value.description();
    }
}

namespace {

// The utility's state-change notifications, as (identifier, state).
struct StateChanges {
    std::mutex lock;
    std::vector<std::pair<std::string, uint32_t>> heard;
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        TilehomeUtilityApplicationStateChangeNotification, nullptr, nullptr, [this](OBNotification* notification) {
            std::lock_guard guard(lock);
            heard.emplace_back(notification->userInfo()[TilehomeApplicationStateDisplayIDKey].string(),
                               uint32_t(notification->userInfo()[TilehomeApplicationStateKey].longLongValue()));
        });
    ~StateChanges() { OBNotificationCenter::defaultCenter()->removeObserver(token.get()); }
    bool has(const std::string& identifier, uint32_t state) {
        std::lock_guard guard(lock);
        return std::find(heard.begin(), heard.end(), std::pair{identifier, state}) != heard.end();
    }
    bool heardOf(const std::string& identifier) {
        std::lock_guard guard(lock);
        return std::any_of(heard.begin(), heard.end(), [&](const auto& change) { return change.first == identifier; });
    }
};

void installed(const std::string& identifier) {
    ASSERT_TRUE(PSApplicationRecord::registerRecord(OBDictionary{{"BundleIdentifier", identifier}, {"BundlePath", "/Applications/" + identifier + ".app"}}));
}

// The home screen's state of an application this test process stands for.
void homeScreenSets(const std::string& identifier, int64_t state) { PSApplicationStateMonitor::setApplicationState(identifier, state, ::getpid()); }

}  // namespace

TEST(TilehomeUtility, TheFirstAllApplicationsObservationReadsEveryStateAndTheLastEmptiesTheCache) {
    OBTemporaryDeviceRoot root;
    for (const char* identifier : {"com.example.a", "com.example.b", "com.example.c"}) installed(identifier);
    homeScreenSets("com.example.a", PSApplicationStateForegroundRunning);
    homeScreenSets("com.example.b", PSApplicationStateSuspended);
    StateChanges changes;
    std::atomic<int> opened = 0;
    utility()->beginGeneratingStateChangeNotificationsWithCompletionBlock([&] { opened += 1; });
    utility()->beginGeneratingStateChangeNotificationsWithCompletionBlock([&] { opened += 10; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return opened == 1; }));
    EXPECT_TRUE(changes.has("com.example.a", 8));
    EXPECT_TRUE(changes.has("com.example.b", 4));
    EXPECT_FALSE(changes.heardOf("com.example.c")) << "no state, no entry";
    EXPECT_EQ(utility()->applicationStateForIdentifier("com.example.b"), 4u);
    EXPECT_EQ(utility()->frontmostClientIdentifier(), "com.example.a");

    // Every application's changes reach the cache while one observation is open.
    homeScreenSets("com.example.a", PSApplicationStateSuspended);
    homeScreenSets("com.example.c", PSApplicationStateForegroundObscured);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes.has("com.example.a", 4) && changes.has("com.example.c", 32); }));
    EXPECT_EQ(utility()->frontmostClientIdentifier(), "com.example.c") << "obscured is in front too";

    utility()->endGeneratingStateChangeNotifications();
    EXPECT_EQ(utility()->frontmostClientIdentifier(), "com.example.c") << "one observation is still open";
    utility()->endGeneratingStateChangeNotifications();
    EXPECT_EQ(utility()->frontmostClientIdentifier(), "") << "closing the last empties the cache";
    utility()->endGeneratingStateChangeNotifications();  // none open: nothing
    utility()->beginGeneratingStateChangeNotificationsWithCompletionBlock([&] { opened += 100; });
    EXPECT_TRUE(OBTestPump::runUntil([&] { return opened == 101; })) << "the count did not go below zero";
    OBTestPump::runUntilIdle();
    EXPECT_EQ(opened, 101) << "the second opener's block never runs";
    utility()->endGeneratingStateChangeNotifications();  // the utility outlives the case: leave none open
    EXPECT_EQ(utility()->frontmostClientIdentifier(), "");
}

TEST(TilehomeUtility, IdentifiersAreObservedWhileCountedAndAMissAsksTheMonitor) {
    OBTemporaryDeviceRoot root;
    installed("com.example.x");
    installed("com.example.y");
    StateChanges changes;
    utility()->beginGeneratingStateChangeNotificationsForIdentifiers({"com.example.x"});
    utility()->beginGeneratingStateChangeNotificationsForIdentifiers({"com.example.x"});
    EXPECT_EQ(utility()->observationCountForIdentifierForTesting("com.example.x"), 2u);
    // Waiting on the notice, not by polling the state: each miss of a poll would ask the monitor, and a
    // late answer could fill the entry again after it goes below.
    homeScreenSets("com.example.x", PSApplicationStateForegroundRunning);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes.has("com.example.x", 8); }));
    EXPECT_EQ(utility()->applicationStateForIdentifier("com.example.x"), 8u);
    EXPECT_EQ(utility()->frontmostClientIdentifier(), "com.example.x");

    // One reference left: the entry goes, the observation stays; a miss answers 0 and asks the monitor.
    utility()->endGeneratingStateChangeNotificationsForIdentifiers({"com.example.x"});
    EXPECT_EQ(utility()->applicationStateForIdentifier("com.example.x"), 0u);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return utility()->applicationStateForIdentifier("com.example.x") == 8; }));
    homeScreenSets("com.example.x", PSApplicationStateBackgroundRunning);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return changes.has("com.example.x", 16); }));

    // The last reference gone, its changes are no longer heard: a later change of another observed
    // application arrives after it (the home screen's changes come in order).
    utility()->endGeneratingStateChangeNotificationsForIdentifiers({"com.example.x"});
    utility()->beginGeneratingStateChangeNotificationsForIdentifiers({"com.example.y"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return utility()->observationCountForIdentifierForTesting("com.example.x") == 0; }));
    homeScreenSets("com.example.x", PSApplicationStateSuspended);
    homeScreenSets("com.example.y", PSApplicationStateSuspended);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes.has("com.example.y", 4); }));
    OBTestPump::runUntilIdle();
    EXPECT_FALSE(changes.has("com.example.x", 4));
}

TEST(TilehomeUtility, TheScreenLockAndTheFrontApplicationAreTheHomeScreens) {
    OBTemporaryDeviceRoot root;
    installed("com.example.front");
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    EXPECT_TRUE(utility()->isScreenLocked());
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    EXPECT_FALSE(utility()->isScreenLocked());

    homeScreenSets("com.example.front", PSApplicationStateForegroundRunning);
    utility()->suspendFrontApplication();
    EXPECT_EQ(PSApplicationStateMonitor::make()->applicationStateForApplication("com.example.front"), PSApplicationStateSuspended);
    EXPECT_EQ(utility()->mostElevatedApplicationStateForPID(::getpid()), 4u);
}

TEST(TilehomeUtility, AFamilyContentWakeLaunchesTheApplicationSuspendedWithThePairsAndHoldsItForTenSeconds) {
    OBTemporaryDeviceRoot root;
    constexpr const char* App = "com.example.family";
    std::string package = root.path() + "/app.zip";
    ASSERT_EQ(OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-appservices-helper", "make-package", package, App, "ok"}).status, 0);
    ASSERT_TRUE(PSApplicationWorkspace::defaultWorkspace()->installApplication_withOptions_error(package, {}, nullptr));
    EXPECT_FALSE(AppWakeRequest::familyContentRemovalRequestWithAppIdentifier_accountPairs(App, OBValue(OBArray{"nothing"})))
        << "no valid pair, no request";
    Ref<AppWakeRequest> request = AppWakeRequest::familyContentRemovalRequestWithAppIdentifier_accountPairs(
        App, OBValue(OBArray{OBArray{int64_t(11), "22"}}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->processAssertionIdentifier, "com.orivane.vendord.deletefamilycontent");
    EXPECT_EQ(request->processAssertionReason, AppWakeReasonTaskCompletion);

    OBManualClockScope clock(0);
    OBLogCapture log;
    utility()->wakeAppUsingRequest(request.get());
    std::string launched = OBDeviceRoot::hostPath(std::string("/tmp/launched/") + App + ".plist");
    // A launch starts a program: on a loaded machine that takes more than a few seconds.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return std::filesystem::exists(launched) && log.contains("Taking process assertion"); }, 60));
    OBValue payload = OBPropertyListSerialization::propertyListWithContentsOfFile(launched, 0, nullptr, nullptr)[PSLaunchRequestPayloadOptionsKey];
    EXPECT_EQ(payload["UXApplicationLaunchOptionsDeletedFamilyContentKey"], request->launchOptions["UXApplicationLaunchOptionsDeletedFamilyContentKey"]);
    EXPECT_TRUE(log.contains("Taking process assertion: com.orivane.vendord.deletefamilycontent for: 10.00 seconds with reason: "
                             "ProcessAssertionReasonTaskCompletion"));
    EXPECT_EQ(Daemon::daemon()->keepAliveAssertionCountForTesting("AppWakeup"), 1u);
    OBClock::shared().advance(9);
    OBTestPump::runUntilIdle();
    EXPECT_EQ(Daemon::daemon()->keepAliveAssertionCountForTesting("AppWakeup"), 1u) << "held for the interval";
    // The release is armed just after the assertion is taken, which on a loaded machine can come a moment after the
    // log line: the clock goes on a second at a time until it fires.
    EXPECT_TRUE(OBTestPump::runUntil(
        [&] {
            OBClock::shared().advance(1);
            return Daemon::daemon()->keepAliveAssertionCountForTesting("AppWakeup") == 0;
        },
        60));
    EXPECT_TRUE(log.contains("Releasing power assertion: com.orivane.vendord.deletefamilycontent"));
    PSApplicationLauncher::sharedLauncher()->terminateApplication_reason_reportCrash_description(App, 0, false, "test over");
}

// Launch snapshots go from where each application keeps them: the two store applications in the
// shared resources directory, any other in its own data container.
TEST(TilehomeUtility, SnapshotsAreRemovedFromEachApplicationsOwnCaches) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "org.example.Reader"},
                                                     {"ApplicationType", "User"},
                                                     {std::string(PSApplicationRecordDataContainerKey), "/var/mobile/Containers/Data/Application/READER"}}));
    const std::string reader = "/var/mobile/Containers/Data/Application/READER/Library/Caches/Snapshots/org.example.Reader";
    const std::string store = "/var/mobile/Library/Caches/Snapshots/com.orivane.Pocketmart";
    const std::string elsewhere = "/var/mobile/Library/Caches/Snapshots/org.example.Reader";
    for (const auto& folder : {reader, store, elsewhere}) std::ofstream(root.makeFolder(folder) + "/Default.png") << "png";
    OBLogCapture log;
    utility()->removeDefaultPNGSnapshotsForIdentifier("org.example.Reader");
    utility()->removeDefaultPNGSnapshotsForIdentifier("com.orivane.Pocketmart");
    EXPECT_FALSE(std::filesystem::exists(OBDeviceRoot::hostPath(reader)));
    EXPECT_FALSE(std::filesystem::exists(OBDeviceRoot::hostPath(store)));
    EXPECT_TRUE(std::filesystem::exists(OBDeviceRoot::hostPath(elsewhere))) << "not the reader's own folder";
    EXPECT_TRUE(log.contains("TilehomeUtility: Removing snapshots at path: " + reader));
    // An application the device does not have, or an identifier that is no plain name, removes nothing.
    utility()->removeDefaultPNGSnapshotsForIdentifier("org.example.Gone");
    utility()->removeDefaultPNGSnapshotsForIdentifier("../..");
    EXPECT_TRUE(std::filesystem::exists(OBDeviceRoot::hostPath(elsewhere)));
}
