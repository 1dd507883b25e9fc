#include "vendord/frame/TilehomeUtility.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSRemoteAlertService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/Daemon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// The far end of a connection the daemon makes from an endpoint (the UI service, the plug-in).
struct Peer {
    Ref<VSWyreChannel> reading;
    Ref<VSWyreEndpoint> endpoint;
    mutable std::mutex lock;
    std::vector<OBValue> received;

    Peer() {
        endpoint = VSWyreChannel::makeEndpointPair(&reading);
        reading->setMessageHandler([this](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(lock);
            received.push_back(message->dictionary());
        });
        reading->resume();
    }
    ~Peer() { reading->cancel(); }
    std::vector<OBValue> messages() const {
        std::lock_guard guard(lock);
        return received;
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

struct RecordingDelegate : TilehomeAlertProxyDelegate {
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

    RecordingDelegate delegate;
    proxy->setDelegate(&delegate);
    EXPECT_EQ(proxy->delegate(), &delegate);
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
    EXPECT_TRUE(OBTestPump::runUntil([&] { return second.count() == 1; }));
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
