/*
 * Drives WyreClient from both ends of its connection. The first tests join a client and a
 * recording peer by a channel pair inside one process, to watch coalescing, disconnects and the
 * identity of an unregistered tool. The fixture tests launch a helper process that sends message 1
 * to a server; an observer builds the WyreClient from that connection and holds back the reply,
 * which keeps the process waiting until the test lets it go. Since messages, state changes and
 * exits arrive asynchronously, the tests wait on a condition with OBTestPump before checking
 * results. Registry entries and application records must be in place before a process is launched.
 */
#include "vendord/frame/WyreClient.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/frame/TilehomeUtility.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

namespace {

// The client's end of a callback channel: it records what the daemon sends and answers only when told.
struct DelayingPeer {
    // The peer keeps this end and reads from it; daemonSide is the other end of the same pair,
    // which a test hands to the WyreClient as its output connection.
    Ref<VSWyreChannel> channel;
    Ref<VSWyreChannel> daemonSide;
    std::mutex lock;
    std::vector<Ref<VSWyreMessage>> received;

    // The handler is installed before resume, so the first message already finds it. It captures a
    // bare pointer to this object, so the peer must stay alive and in place while messages can
    // arrive.
    DelayingPeer() {
        auto endpoint = VSWyreChannel::makeEndpointPair(&channel);
        channel->setMessageHandler([this](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(lock);
            received.push_back(message);
        });
        channel->resume();
        daemonSide = VSWyreChannel::makeWithEndpoint(endpoint.get());
    }
    // Returns a copy in order of arrival, made under the lock, so a test can poll and compare it
    // while the handler goes on appending.
    std::vector<int64_t> numbers() {
        std::lock_guard guard(lock);
        std::vector<int64_t> out;
        for (const auto& m : received) out.push_back(m->number());
        return out;
    }
    // The index is the position of arrival, counted from 0, and at() throws if that message has
    // not arrived. The lock is released before the reply is sent, because the mutex is not
    // recursive and the message handler takes it too.
    void answer(size_t index) {
        Ref<VSWyreMessage> message;
        {
            std::lock_guard guard(lock);
            message = received.at(index);
        }
        channel->sendMessage(message->createReply().get());
    }
};

bool contains(const std::vector<int64_t>& numbers, int64_t number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// Of the three sends two messages arrive, 1003 and 1006, because the second 1003 finds the first
// unanswered. Once 1003 is answered it may go out again, which makes the third message.
TEST(WyreClient, CoalescesAMessageUntilTheClientAnswersIt) {
    DelayingPeer peer;
    auto client = WyreClient::make();
    client->setOutputConnectionWithConnection(peer.daemonSide.get());

    client->sendCoalescedMessageWithIdentifier(1003);
    client->sendCoalescedMessageWithIdentifier(1003);
    client->sendCoalescedMessageWithIdentifier(1006);
    // 1006 went out after both 1003s: once it is there, a second 1003 would be too.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return peer.numbers().size() == 2; }));
    EXPECT_EQ(peer.numbers(), (std::vector<int64_t>{1003, 1006}));
    // The reply is what takes a number out of flight, so a message sent without asking for one
    // would block its number for good.
    EXPECT_TRUE(peer.received[0]->wantsReply());

    peer.answer(0);
    // The answer travels asynchronously. Sending 1003 again before it is processed would be
    // coalesced away, and the wait for a third message would fail.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !contains(client->inflightMessageNumbersForTesting(), 1003); }));
    EXPECT_TRUE(contains(client->inflightMessageNumbersForTesting(), 1006)) << "an unanswered number stays in flight";
    client->sendCoalescedMessageWithIdentifier(1003);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return peer.numbers().size() == 3; }));
    EXPECT_EQ(peer.numbers().back(), 1003);
}

TEST(WyreClient, ADisconnectClearsWhatIsInFlightAndIsPosted) {
    DelayingPeer peer;
    auto client = WyreClient::make();
    client->setOutputConnectionWithConnection(peer.daemonSide.get());
    bool posted = false;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, client.get(), nullptr, [&](OBNotification*) { posted = true; });
    client->sendCoalescedMessageWithIdentifier(1003);
    // Waiting for the arrival shows that 1003 really went out before the channel is cancelled.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return peer.numbers().size() == 1; }));

    peer.channel->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return posted; }));
    // The peer never answered 1003, so the set can be empty here just because the disconnect
    // cleared it. A number left behind would hold back that message on a later connection.
    EXPECT_TRUE(client->inflightMessageNumbersForTesting().empty());
    // The block refers to a local variable of this test, so the observer must not outlive it.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST(WyreClient, AnUnregisteredToolIsNamedByItsFileAndHasNoRights) {
    OBTemporaryDeviceRoot root;
    // Holds the far end for the length of the test. Both ends belong to this process, so the
    // client being identified is the test program itself.
    Ref<VSWyreChannel> kept;
    auto endpoint = VSWyreChannel::makeEndpointPair(&kept);
    auto connection = VSWyreChannel::makeWithEndpoint(endpoint.get());
    auto client = WyreClient::initWithInputConnection(connection.get());
    EXPECT_EQ(client->clientIdentifier(), "vendord_frame_tests");
    EXPECT_EQ(client->clientVersion(), "1.0");
    // A plain tool is expected to have type 2. The fixture tests expect 1 for applications and
    // plug-ins, 3 for the home screen and 0 for the TV home.
    EXPECT_EQ(client->clientType(), 2);
    EXPECT_FALSE(client->hasEntitlements());
    EXPECT_FALSE(client->isOrivaneSigned());
    EXPECT_TRUE(client->canReceiveMessages());
    EXPECT_EQ(client->auditTokenData().length(), 32u);
    // Two connections of one tool are one client wherever they are compared: by name and as values too.
    Ref<VSWyreChannel> keptToo;
    auto again = WyreClient::initWithInputConnection(VSWyreChannel::makeWithEndpoint(VSWyreChannel::makeEndpointPair(&keptToo).get()).get());
    EXPECT_TRUE(obSend<bool>(client.get(), obSel("isEqual:"), static_cast<const OBObject*>(again.get())));
    EXPECT_EQ(OBValue(client), OBValue(again));
    // Objects that compare equal must hash alike, or a hashed collection could hold the same
    // client twice.
    EXPECT_EQ(client->hash(), again->hash());
}

// The daemon's side of a real client process: the client sends message 1 and
// waits; the observer makes the WyreClient of its connection and answers only
// when the test lets the process go.
class WCClientCatcher : public OBObject {
public:
    // The client is built before the lock is taken, so a polling test is not held up by it. The
    // three fields are then set together, so a test that sees the client also finds the message
    // that letGo must answer.
    void caught(VSWyreMessage* message, VSWyreChannel* connection) {
        auto client = WyreClient::initWithInputConnection(connection);
        std::lock_guard guard(lock);
        pending = Ref<VSWyreMessage>(message);
        channel = Ref<VSWyreChannel>(connection);
        this->client = client;
    }
    Ref<WyreClient> caughtClient() {
        std::lock_guard guard(lock);
        return client;
    }
    // Clearing pending makes a second call do nothing. That matters because endProcess calls this
    // and TearDown calls it again, and a test may also finish with no message caught.
    void letGo() {
        std::lock_guard guard(lock);
        if (pending) channel->sendMessage(pending->createReply().get());
        pending = nullptr;
    }
    std::mutex lock;
    Ref<VSWyreMessage> pending;
    Ref<VSWyreChannel> channel;
    Ref<WyreClient> client;
};

class WyreClientOfAProcess : public ::testing::Test {
protected:
    // Suite set-up can run more than once in a process, for instance when gtest repeats the tests;
    // the static local registers the class the first time only. The registration has to precede
    // SetUp, which names the method by its selector.
    static void SetUpTestSuite() {
        static bool once = [] {
            OBRegistry::shared().def<WCClientCatcher, OBObject>("WCClientCatcher").exposed("caught:connection:", &WCClientCatcher::caught);
            return true;
        }();
        (void)once;
    }
    void SetUp() override {
        server = VSWyreServer::makeWithServiceName("wc-test");
        // The observer is added before the server starts, so a client's message 1 cannot arrive
        // with nobody to catch it.
        server->addObserver_selector_forMessage(catcher.get(), obSel("caught:connection:"), 1);
        ASSERT_TRUE(server->start(nullptr));
    }
    void TearDown() override {
        // The reply goes out first, while the server still runs, so a helper still waiting for it
        // can finish before its process object is dropped.
        catcher->letGo();
        process.reset();
        server->stop();
    }

    // The client process, at a device path, registered under the identifier with the private entitlement.
    Ref<WyreClient> connect(const std::string& devicePath, const std::string& identifier, OBValue privateEntitlement = {}) {
        std::filesystem::path path(devicePath);
        // For the device path /usr/libexec/tool, the folder /usr/libexec is made under the
        // temporary root and the executable is that folder's path followed by /tool.
        std::string executable = root.makeFolder(path.parent_path().string()) + "/" + path.filename().string();
        // A new file each time: the kernel may let go of the last client's text a moment after
        // its exit is reported, and until then the old file cannot be written over.
        std::filesystem::remove(executable);
        std::filesystem::copy_file(std::string(VYN_HELPERS_DIR) + "/tw-wyre-peer", executable);
        OBDictionary entitlements;
        // A null value leaves the key out entirely, which lets the tests tell a missing
        // entitlement from one that is present and false.
        if (!privateEntitlement.isNull()) entitlements.set("com.orivane.vendord.private", privateEntitlement);
        // Must come before the launch, because the WyreClient takes its identity and rights from
        // the registry as soon as message 1 arrives.
        EXPECT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(executable, identifier, "2.0", entitlements, nullptr));
        process = std::make_unique<OBTestProcess>(std::vector<std::string>{executable, VSWyreChannel::socketPathForService("wc-test"), "1"});
        // A timeout is recorded but does not stop the function, since gtest's ASSERT macros need a
        // void function. The result is then null, which is why callers check the client.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return bool(catcher->caughtClient()); }));
        auto client = catcher->caughtClient();
        // Without this the next connect would see the previous client and return it at once. It
        // also drops the catcher's reference, so a test can release the last one itself.
        catcher->client = nullptr;
        return client;
    }
    // The bundle folder is created along with the record because a record whose bundle is missing
    // does not count as valid. A failed ASSERT leaves this helper, not the test that called it.
    void registerApplication(const std::string& identifier, std::string_view type, bool profileValidated, OBArray plugIns = {}) {
        root.makeFolder("/Applications/Reader.app");
        ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", identifier},
                                                         {"BundlePath", "/Applications/Reader.app"},
                                                         {"ApplicationType", std::string(type)},
                                                         {"ProfileValidated", profileValidated},
                                                         {"PlugIns", OBValue(plugIns)}}));
    }
    void endProcess() {
        // The helper waits for this reply, so waiting for its exit first would never end.
        catcher->letGo();
        process->wait();
    }

    // Members are destroyed in reverse order, so the root declared first outlives the process that
    // runs from a file inside it.
    OBTemporaryDeviceRoot root;
    Ref<WCClientCatcher> catcher = make<WCClientCatcher>();
    Ref<VSWyreServer> server;
    std::unique_ptr<OBTestProcess> process;
};

TEST_F(WyreClientOfAProcess, ABooleanPrivateEntitlementIsAnEmptyDictionaryOnlyWhenTrue) {
    struct Case {
        const char* what;
        OBValue entitlement;
        bool has;
        bool legacy;
    };
    const Case cases[] = {
        {"true", OBValue(true), true, true},
        {"false", OBValue(false), false, false},
        {"a dictionary", OBValue(OBDictionary{{"PrivateDownloadKinds", OBArray{"ebook"}}}), true, false},
        {"none", OBValue(), false, false},
    };
    for (const auto& c : cases) {
        auto client = connect("/usr/libexec/tool", "com.example.tool", c.entitlement);
        ASSERT_TRUE(client) << c.what;
        EXPECT_EQ(client->hasEntitlements(), c.has) << c.what;
        EXPECT_EQ(client->hasLegacyEntitlements(), c.legacy) << c.what;
        // True yields rights with nothing in them, so the lookup finds no array although
        // hasEntitlements holds. Only the dictionary case carries the key.
        EXPECT_EQ(client->valueForEntitlement("PrivateDownloadKinds").isArray(), c.entitlement.isDictionary()) << c.what;
        endProcess();
    }
}

TEST_F(WyreClientOfAProcess, TheHomeScreenAndTheTVHomeAreTheMakersAndAlwaysReachable) {
    struct Case {
        const char* path;
        const char* identifier;
        int64_t type;
    };
    // No application record is registered here, so these answers cannot come from one.
    for (const Case& c : {Case{"/System/Home/home", "com.orivane.tilehome", 3}, Case{"/System/TVHome/home", "com.orivane.tvhome", 0}}) {
        auto client = connect(c.path, c.identifier);
        ASSERT_TRUE(client);
        EXPECT_EQ(client->clientType(), c.type) << c.identifier;
        EXPECT_TRUE(client->isOrivaneSigned()) << c.identifier;
        EXPECT_TRUE(client->canReceiveMessages()) << c.identifier;
        endProcess();
    }
}

TEST_F(WyreClientOfAProcess, AnApplicationInStateTwoCannotReceiveAndItsWidgetsStateIsItsOwn) {
    registerApplication("com.example.reader", PSApplicationTypeUser, false);
    auto client = connect("/Applications/Reader.app/reader", "com.example.reader");
    ASSERT_TRUE(client);
    EXPECT_EQ(client->clientType(), 1);
    // Atomic because notifications may be posted from another thread while the test polls the
    // count.
    std::atomic<int> changes = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientApplicationStateDidChangeNotification, client.get(), nullptr, [&](OBNotification*) { changes += 1; });
    // Unknown at first (the utility's question to the monitor, which waits on the same queue as the
    // count, finds nothing), then the home screen's change for its process.
    auto* utility = TilehomeUtility::sharedInstance();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return utility->observationCountForIdentifierForTesting("com.example.reader") == 1; }));
    EXPECT_EQ(client->applicationState(), TilehomeApplicationStateUnknown);
    EXPECT_EQ(utility->observationCountForIdentifierForTesting("com.example.reader"), 1u);
    PSApplicationStateMonitor::setApplicationState("com.example.reader", PSApplicationStateForegroundRunning, process->pid());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes == 1; }));
    EXPECT_EQ(client->applicationState(), TilehomeApplicationStateRunningForeground);
    EXPECT_TRUE(client->canReceiveMessages());

    // The change for com.example.other concerns another client. The one for
    // com.example.reader.widget is taken up because it begins with com.example.reader, so the
    // count goes from 1 to 2 and the state becomes 2.
    TilehomeUtility::sharedInstance()->_setApplicationState_forClientID(2, "com.example.other");
    TilehomeUtility::sharedInstance()->_setApplicationState_forClientID(2, "com.example.reader.widget");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes == 2; }));
    EXPECT_EQ(client->applicationState(), 2u) << "the display identifier only begins with the client's";
    EXPECT_FALSE(client->canReceiveMessages());
    TilehomeUtility::sharedInstance()->_setApplicationState_forClientID(4, "com.example.reader");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return changes == 3; }));
    EXPECT_TRUE(client->canReceiveMessages());
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());

    // The state changes above went through the one observation made for this client; none of them
    // added another.
    EXPECT_EQ(TilehomeUtility::sharedInstance()->observationCountForIdentifierForTesting("com.example.reader"), 1u);
    client = nullptr;  // the last posts from the global queue may still hold it a moment
    EXPECT_TRUE(OBTestPump::runUntil(
        [] { return TilehomeUtility::sharedInstance()->observationCountForIdentifierForTesting("com.example.reader") == 0; }))
        << "a released client stops the observation";
}

TEST_F(WyreClientOfAProcess, OnlyAnApplicationOrPlugInWithoutADevelopersProfileIsTheMakers) {
    struct Case {
        const char* what;
        const char* identifier;  // the client's
        std::string_view applicationType;
        bool applicationValidated;
        bool plugInValidated;
        bool makers;
    };
    // Rows three and four set the two flags against each other: the plug-in's own flag decides,
    // not its application's. In the last row neither flag is set, yet the answer is no, because
    // the containing application is a system one.
    const Case cases[] = {
        {"the maker's application", "com.example.reader", PSApplicationTypeUser, false, false, true},
        {"a developer-signed application", "com.example.reader", PSApplicationTypeUser, true, false, false},
        {"the maker's plug-in in a user application", "com.example.reader.widget", PSApplicationTypeUser, true, false, true},
        {"a developer-signed plug-in", "com.example.reader.widget", PSApplicationTypeUser, false, true, false},
        {"a plug-in of a system application", "com.example.reader.widget", PSApplicationTypeSystem, false, false, false},
    };
    for (const auto& c : cases) {
        registerApplication("com.example.reader", c.applicationType, c.applicationValidated,
                            {OBDictionary{{"BundleIdentifier", "com.example.reader.widget"}, {"ProfileValidated", c.plugInValidated}}});
        // One executable per identifier: the registry names an executable once.
        bool plugIn = std::string_view(c.identifier).ends_with(".widget");
        auto client = connect(plugIn ? "/Applications/Reader.app/PlugIns/Widget.appex/widget" : "/Applications/Reader.app/reader",
                              c.identifier);
        ASSERT_TRUE(client) << c.what;
        // A plug-in is no application of the workspace: the home screen's state of its process says what it is.
        PSApplicationStateMonitor::setApplicationState(c.identifier, PSApplicationStateForegroundRunning, process->pid());
        ASSERT_EQ(client->clientType(), 1) << c.what;
        EXPECT_EQ(client->isOrivaneSigned(), c.makers) << c.what;
        endProcess();
    }
    // An application whose bundle is gone is in no valid state: its record decides nothing.
    registerApplication("com.example.reader", PSApplicationTypeUser, false);
    auto client = connect("/Applications/Reader.app/reader", "com.example.reader");
    ASSERT_EQ(client->clientType(), 1);
    // The bundle goes after the client is known to be an application and before its signing is
    // first asked about. The first row used a user application with the same flag and expected
    // yes, so the missing folder makes the difference.
    std::filesystem::remove_all(root.path() + "/Applications/Reader.app");
    EXPECT_FALSE(client->isOrivaneSigned());
}

TEST_F(WyreClientOfAProcess, OnTheTVBoxThereIsNoUserAgent) {
    auto client = connect("/usr/libexec/tool", "com.example.tool");
    ASSERT_TRUE(client);
    // rfind with position 0 tests for a prefix, here the identifier and version given at
    // registration. A missing user agent becomes an empty string, which does not match.
    EXPECT_EQ(client->userAgent().value_or("").rfind("com.example.tool/2.0 ", 0), 0u);
    PSDeviceModel phone = PSDevice::currentDevice()->model();
    PSDeviceModel box = phone;
    box.deviceClassNumber = 4;
    PSDevice::currentDevice()->setModel(box);
    EXPECT_FALSE(client->userAgent());
    // The current device is shared by the whole process, so the saved model is put back or later
    // tests would run as a TV box. The check before this is an EXPECT, so a failure there does not
    // skip the restoring.
    PSDevice::currentDevice()->setModel(phone);
}

TEST_F(WyreClientOfAProcess, ABackgroundTaskExpiresWhenItsApplicationEndsUnlessItWasEnded) {
    registerApplication("com.example.reader", PSApplicationTypeUser, false);
    auto client = connect("/Applications/Reader.app/reader", "com.example.reader");
    ASSERT_TRUE(client);
    std::atomic<int> expiredKept = 0, expiredEnded = 0;
    auto kept = client->beginBackgroundTaskWithReason_expirationBlock(4, [&] { expiredKept += 1; });
    // Both tasks belong to one client and have the same reason, yet each needs its own identifier
    // so that ending one leaves the other running.
    auto ended = client->beginBackgroundTaskWithReason_expirationBlock(4, [&] { expiredEnded += 1; });
    ASSERT_TRUE(kept && ended);
    EXPECT_NE(*kept, *ended);
    client->endBackgroundTaskWithIdentifier(*ended);
    // An unknown identifier is ignored: the task still running must expire as usual afterwards.
    client->endBackgroundTaskWithIdentifier("not a task");

    endProcess();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return expiredKept == 1; }));
    // Runs what is still queued, so a wrongly delivered expiration of the ended task would show up
    // before its count is checked.
    OBTestPump::drain();
    EXPECT_EQ(expiredEnded, 0);
    EXPECT_FALSE(client->beginBackgroundTaskWithReason_expirationBlock(4, [] {})) << "the process is gone: no valid assertion";

    // This process is alive, unlike the one before it, so the refusal comes from the client's
    // type, which is 3 and not 1.
    auto home = connect("/System/Home/home", "com.orivane.tilehome");
    EXPECT_FALSE(home->beginBackgroundTaskWithReason_expirationBlock(4, [] {})) << "only applications get background tasks";
}

}  // namespace
