/*
 * Exercises the daemon's push controller, and two operations that post to the store, against a
 * loopback HTTP store, the push service and a temporary device root. A bag load before each test
 * tells the controller whether push is on and for which environment. The tests then act as a
 * client, over a channel with messages 81 to 83, or call the controller and the operations
 * directly. Results are read from the requests the store recorded, the open environments and the
 * push service's port list. The controller works on its own queue, so tests wait for its effects
 * or drain that queue before they look.
 */
#include "vendord/push/PushNotificationController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSRemoteNotification.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSPushConnection.h"
#include "platform/system/PSPushServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/push/PostPushNotificationTokenOperation.h"
#include "vendord/push/PushNotificationRequestOperation.h"
#include "vendord/push/PushServiceSeams.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/tradewell/VSVPushNotificationParameters.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr std::string_view Service = "com.orivane.vendord.push-test";
// Used both for the signed-in account and for the direct registration call, so that call finds the
// token already posted for the same account.
constexpr int64_t Reader = 900001;

// Gives an empty string when the dictionary cannot be serialized, so the fault shows as an empty
// body in the test that used it.
std::string plist(const OBDictionary& dictionary) {
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(dictionary), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->size()) : std::string();
}

OBTestHTTPResponse plistResponse(const OBDictionary& dictionary) {
    OBTestHTTPResponse response = OBTestHTTPResponse::text(plist(dictionary));
    response.contentType = "application/x-orivane-plist";
    return response;
}

// No error is asked for, so a body that does not parse is not reported here; it shows only in the
// expectations on its keys.
OBDictionary bodyOf(const OBTestHTTPRequest& request) {
    OBData data = OBData::fromString(request.body);
    return OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr).dictionary();
}

// The controller is the process's one: every test shares its root, its store, its push service and
// its loopback store, and leaves no client registered.
class PushNotificationControllerTest : public ::testing::Test {
protected:
    // The tool path, bundle, device root, bag address and active account are all in place before
    // the first sharedInstance() call below. PushOperationsTest inherits this function, so it runs
    // once more for that suite, with a new root and store but the same controller.
    static void SetUpTestSuite() {
        ::setenv("VYN_PUSHD", VYN_PUSHD_TOOL, 1);
        // The private store's model is a resource of the daemon's bundle.
        OBBundle::setMainBundle(OBBundle::bundleWithPath(VYN_BINARY_DIR "/bin/vendord.bundle"));
        root = new OBTemporaryDeviceRoot();
        store = new OBTestHTTPServer();
        serveBag(true);
        // The request is recorded before the wait, so a test can see that a post has arrived while
        // its answer is still withheld. Waiting gives up the mutex, which lets tokenPosts() and
        // holdAnswers() run meanwhile; when nothing is held the answer goes out at once.
        store->handle("/register", [](const OBTestHTTPRequest& request) {
            std::unique_lock hold(lock);
            posts.push_back(request);
            answerReleased.wait(hold, [] { return !holdingAnswers; });
            return plistResponse({});
        });
        // Bag loads take their address from this preference, which is what sends them to the
        // loopback store.
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(store->URLString("/bag")), "URLBagURL");
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(Reader);
        account->setAccountName("reader@example.invalid");
        DaemonAccountStore::defaultStore()->setActiveAccount(DaemonAccountStore::defaultStore()->addAccount(account));
        // leak() gives up the counted reference, so the server lives on behind the static pointer
        // after this function returns.
        server = VSWyreServer::makeWithServiceName(std::string(Service)).leak();
        // Observing comes before start(), so the controller is attached by the time the first
        // client can connect.
        PushNotificationController::sharedInstance()->observeWyreServer(server);
        ASSERT_TRUE(server->start(nullptr));
    }
    // The shared root goes with the suite (its push service ends with it).
    static void TearDownTestSuite() {
        // Client messages stop first, then the store goes, and the root last, since the others
        // work on top of it.
        if (server) server->stop();
        delete store;
        store = nullptr;
        // Cached bags hold addresses of the store just deleted; dropped here, they cannot serve a
        // later suite of this process.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        delete root;
        root = nullptr;
    }
    // Posts are cleared after the load, so any that an earlier test left, or that arrived during
    // the load, do not count towards this test.
    void SetUp() override {
        loadBag();
        std::lock_guard hold(lock);
        posts.clear();
    }

    // Changes only what the store will answer next; the controller learns of it at the following
    // loadBag(). Without push the key is missing altogether, not present with an empty value.
    static void serveBag(bool withPush, std::string environment = std::string(PSPushEnvironmentProduction)) {
        OBDictionary bag{{"bag-expiry", OBValue(int64_t(3600))}};
        if (withPush)
            bag.set("push-notifications", OBValue(OBDictionary{{"environment", OBValue(environment)},
                                                               {"register-success", OBValue(store->URLString("/register"))}}));
        store->handle("/bag", plistResponse(bag));
    }
    // A fresh bag in the cache; its load tells the controller.
    static void loadBag() {
        // Invalidated first, so a bag cached earlier cannot stand in for the one the store now
        // serves.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
        VIOperationQueue::mainQueue()->addOperation(load.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return load->isFinished(); }));
        // The value is dropped on purpose. The read goes through the controller's serial queue, so
        // once it returns, the work queued ahead of it has run. Other tests use the same call as a
        // barrier.
        controller()->pushEnabledStateForTesting();
    }
    static PushNotificationController* controller() { return PushNotificationController::sharedInstance(); }
    // Returns a copy made under the lock, so callers can index it while the store's handler goes
    // on recording.
    static std::vector<OBTestHTTPRequest> tokenPosts() {
        std::lock_guard hold(lock);
        return posts;
    }

    // A connection of this process, as the client "com.example.reader" with the private entitlement or none.
    Ref<VSWyreChannel> connect(bool entitled) {
        // The registry is emptied on each call; otherwise an entitlement registered by an earlier
        // connect(true) would still hold for a connect(false).
        std::string registry = root->path() + "/entitlements";
        std::error_code ignored;
        std::filesystem::remove_all(registry, ignored);
        ::mkdir(registry.c_str(), 0700);
        ::setenv("VYN_ENTITLEMENTS_DIR", registry.c_str(), 1);
        if (entitled) {
            // Client and server share this process, so the executable to entitle is the test
            // binary itself.
            std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            EXPECT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.reader", "1.0",
                                                                              {{"com.orivane.vendord.private", OBValue(true)}}, nullptr));
        }
        Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(Service, nullptr);
        EXPECT_TRUE(channel);
        channel->resume();
        return channel;
    }
    // Sends a bare numbered message and waits for its answer. The optional tells "no answer yet"
    // from "answered with nothing": a failed send stores a null value and ends the wait. Reply and
    // mutex are shared pointers because the handler may still run after a wait that timed out has
    // returned.
    static OBValue ask(VSWyreChannel* channel, int64_t number) {
        auto reply = std::make_shared<std::optional<OBValue>>();
        auto guard = std::make_shared<std::mutex>();
        channel->sendMessageWithReply(VSWyreMessage::make(VSWyreCreateMessageDictionary(number)).get(), nullptr,
                                      [reply, guard](const Ref<VSWyreMessage>& answer, const Ref<OBError>&) {
                                          std::lock_guard hold(*guard);
                                          *reply = answer ? answer->dictionary() : OBValue();
                                      });
        EXPECT_TRUE(OBTestPump::runUntil([&] {
            std::lock_guard hold(*guard);
            return reply->has_value();
        }));
        std::lock_guard hold(*guard);
        return reply->value_or(OBValue());
    }
    // The push service's line for the daemon's production port.
    static bool portIs(const std::string& line) {
        auto ports = PSPushConnection::askService("PORTS");
        // The whole line must match: environment, state, held count and topics. A port without
        // topics ends in "topics " with the trailing space.
        return std::find(ports.begin(), ports.end(), line) != ports.end();
    }
    // The kept messages come under the key "0". Popping removes them, so a second call returns
    // only what arrived in between.
    static OBArray popped(VSWyreChannel* channel) { return VSWyreCreateCFObjectFromWyreObject(ask(channel, 81)["0"]).array(); }
    // The number n marks each message, so a test can tell which ones were kept and in what order.
    static OBDictionary messageFor(const std::string& client, int64_t n) {
        return {{std::string(VSRemoteNotificationKeyClientIdentifier), OBValue(client)}, {"n", OBValue(n)}};
    }

    static inline OBTemporaryDeviceRoot* root = nullptr;
    static inline OBTestHTTPServer* store = nullptr;
    static inline VSWyreServer* server = nullptr;
    // Guards posts and holdingAnswers, which the store's handler and the test both touch;
    // answerReleased waits on it too.
    static inline std::mutex lock;
    static inline std::vector<OBTestHTTPRequest> posts;
    // While set, the store holds its answers to token posts (the posts are counted on arrival).
    static inline bool holdingAnswers = false;
    static inline std::condition_variable answerReleased;
    // The flag changes under the lock, so a handler about to wait cannot miss the release. Waking
    // the handlers when holding starts does no harm, as they check the flag again.
    static void holdAnswers(bool hold) {
        {
            std::lock_guard guard(lock);
            holdingAnswers = hold;
        }
        answerReleased.notify_all();
    }
};

TEST_F(PushNotificationControllerTest, TheFirstClientOpensTheEnvironmentAndItsTokenIsPostedOnceForTheAccount) {
    // SetUp has loaded a bag that offers push, so the state is 1 before any client exists; the
    // connection also needs a registered client.
    EXPECT_EQ(controller()->pushEnabledStateForTesting(), 1);
    EXPECT_TRUE(controller()->openEnvironmentsForTesting().empty()) << "no client, no connection";
    Ref<VSWyreChannel> reader = connect(true);
    EXPECT_TRUE(ask(reader.get(), 82).dictionary().empty());
    EXPECT_EQ(controller()->openEnvironmentsForTesting(), std::vector<std::string>{"production"});
    ASSERT_TRUE(OBTestPump::runUntil([] { return tokenPosts().size() == 1; }));
    OBDictionary posted = bodyOf(tokenPosts()[0]);
    EXPECT_EQ(posted["environment"].string(), "production");
    EXPECT_EQ(posted["token"].data().size(), 32u);
    EXPECT_FALSE(posted["guid"].string().empty());
    EXPECT_TRUE(portIs("PORT com.orivane.vendord.zpc production live held 0 topics com.orivane.vendord"));

    // Already posted for this account: the block fires with no traffic.
    bool fired = false;
    std::mutex firedLock;
    controller()->registerTokenForEnvironmentName_accountIdentifier_completionBlock("production", OBValue(Reader), [&] {
        std::lock_guard hold(firedLock);
        fired = true;
    });
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        std::lock_guard hold(firedLock);
        return fired;
    }));
    // Still one post after the block has fired, so the block did not depend on a second one.
    EXPECT_EQ(tokenPosts().size(), 1u);

    EXPECT_TRUE(ask(reader.get(), 83).dictionary().empty());
    EXPECT_TRUE(controller()->openEnvironmentsForTesting().empty()) << "the last client's going closes it";
}

// The storefront changes while a post is under way. That post must not count for the new
// storefront when it ends, or the token would never be sent again; the controller notes it as
// stale and posts once more.
TEST_F(PushNotificationControllerTest, ANewStorefrontPostsTheTokenAgainForTheSameAccount) {
    // The first post is still waiting for its answer when the storefront changes.
    holdAnswers(true);
    Ref<VSWyreChannel> reader = connect(true);
    ask(reader.get(), 82);
    // The outcome is kept and asserted only after the answers are released. An assertion here
    // would leave the test with the store's handler still blocked, and later posts would hang as
    // well.
    const bool arrived = OBTestPump::runUntil([] { return tokenPosts().size() == 1; });
    // Another storefront than the device's (a test run again in this process finds the last one set).
    const std::string other = VSDevice::currentDevice()->storeFrontIdentifier() == "143441-1,29" ? "143444-2,29" : "143441-1,29";
    VSDevice::currentDevice()->setStoreFrontIdentifier_isTransient(other, false);
    controller()->pushEnabledStateForTesting();  // the change is handled
    holdAnswers(false);
    ASSERT_TRUE(arrived);
    ASSERT_TRUE(OBTestPump::runUntil([] { return tokenPosts().size() == 2; })) << "a storefront change posts again";
    EXPECT_EQ(bodyOf(tokenPosts()[1])["environment"].string(), "production");
    // The same storefront again is no change.
    VSDevice::currentDevice()->setStoreFrontIdentifier_isTransient(other, false);
    controller()->pushEnabledStateForTesting();
    // A post that must not happen gives nothing to wait for, so the controller's queue and then
    // the main operation queue are waited out before the count is read.
    VIOperationQueue::mainQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(tokenPosts().size(), 2u);
    ask(reader.get(), 83);
}

TEST_F(PushNotificationControllerTest, KeptMessagesComeBackOnceBoundedPerClientAndOnlyToTheirOwnClient) {
    Ref<VSWyreChannel> reader = connect(true);
    ask(reader.get(), 82);
    // With a limit of 100 this sends 102 messages, numbered 0 to 101. Numbers 0 and 1 are dropped
    // as the oldest, so the kept ones run from 2 to 101.
    const size_t sent = PushNotificationController::maximumNotificationsPerClient + 2;
    for (size_t i = 0; i < sent; ++i) controller()->postClientNotificationWithUserInfo(messageFor("com.example.reader", int64_t(i)));
    // A message for a client that never registered is not kept.
    controller()->postClientNotificationWithUserInfo(messageFor("com.example.other", 0));
    controller()->pushEnabledStateForTesting();
    OBArray kept = popped(reader.get());
    ASSERT_EQ(kept.size(), PushNotificationController::maximumNotificationsPerClient);
    EXPECT_EQ(kept.front()["n"].longLongValue(), 2) << "the oldest went";
    EXPECT_EQ(kept.back()["n"].longLongValue(), int64_t(sent - 1));
    EXPECT_TRUE(popped(reader.get()).empty()) << "collected once";
    ask(reader.get(), 83);
}

// A refused registration gets the same empty dictionary as an accepted one, so only the list of
// open environments shows the difference.
TEST_F(PushNotificationControllerTest, AnUnentitledClientIsAnsweredEmptyAndRegistersNothing) {
    Ref<VSWyreChannel> stranger = connect(false);
    EXPECT_TRUE(ask(stranger.get(), 82).dictionary().empty());
    EXPECT_TRUE(controller()->openEnvironmentsForTesting().empty());
    EXPECT_TRUE(ask(stranger.get(), 81).dictionary().empty());
}

TEST_F(PushNotificationControllerTest, ABagWithoutPushDisablesItAndABagOfAnotherEnvironmentMovesTheConnection) {
    Ref<VSWyreChannel> reader = connect(true);
    ask(reader.get(), 82);
    // Waiting for the production post first means that the second post counted below can only come
    // from the change of environment.
    ASSERT_TRUE(OBTestPump::runUntil([] { return tokenPosts().size() == 1; }));

    serveBag(false);
    loadBag();
    // 0 stands for a bag without push. It differs from the -1 the controller starts with, which
    // _isPushEnabled() still treats as enabled.
    EXPECT_EQ(controller()->pushEnabledStateForTesting(), 0);
    EXPECT_TRUE(controller()->openEnvironmentsForTesting().empty());
    EXPECT_TRUE(portIs("PORT com.orivane.vendord.zpc production idle held 0 topics ")) << "its topics are withdrawn";

    // The client stays registered throughout, so the new bag alone reopens a connection, with no
    // second message 82.
    serveBag(true, std::string(PSPushEnvironmentDevelopment));
    loadBag();
    EXPECT_EQ(controller()->pushEnabledStateForTesting(), 1);
    EXPECT_EQ(controller()->openEnvironmentsForTesting(), std::vector<std::string>{"development"});
    // The account is unchanged, yet the development environment needs a post of its own: what was
    // posted is kept per environment.
    ASSERT_TRUE(OBTestPump::runUntil([] { return tokenPosts().size() == 2; }));
    EXPECT_EQ(bodyOf(tokenPosts()[1])["environment"].string(), "development");

    // Neither environment's name: production.
    serveBag(true, "staging");
    loadBag();
    EXPECT_EQ(controller()->openEnvironmentsForTesting(), std::vector<std::string>{"production"});
    ask(reader.get(), 83);
}

}  // namespace

namespace {

// The operations run on their own queue against the same loopback store.
class PushOperationsTest : public PushNotificationControllerTest {
protected:
    // Returns once the operation has finished, which includes finishing with a failure, so callers
    // check success() themselves.
    template <class Operation>
    static void run(Operation* operation) {
        Ref<VIOperationQueue> queue = VIOperationQueue::make("push-operations");
        queue->addOperation(operation);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    }
    // The dictionary is the entire bag, unlike in serveBag(), so a case decides exactly which keys
    // exist.
    static void serve(const OBDictionary& bag) {
        store->handle("/bag", plistResponse(bag));
        loadBag();
    }
    // Puts the usual bag back on the store; the next SetUp loads it.
    void TearDown() override { serveBag(true); }
};

}  // namespace

// The operation is always made for "production", and the bag decides the rest. A bag that names
// the same environment or none lets the post go; another environment, an empty token or an address
// that is not a web URL makes it fail without any request.
TEST_F(PushOperationsTest, ATokenPostGoesOnlyToAWebAddressOfItsOwnEnvironment) {
    const std::string registerURL = store->URLString("/register");
    struct Case {
        const char* what;
        OBValue push;
        const char* token;
        bool posts;
    } cases[] = {
        {"posted", OBValue(OBDictionary{{"environment", "production"}, {"register-success", OBValue(registerURL)}}), "t0ken", true},
        {"no environment named", OBValue(OBDictionary{{"register-success", OBValue(registerURL)}}), "t0ken", true},
        {"no token", OBValue(OBDictionary{{"register-success", OBValue(registerURL)}}), "", false},
        {"no push in the bag", OBValue(), "t0ken", false},
        {"another environment", OBValue(OBDictionary{{"environment", "development"}, {"register-success", OBValue(registerURL)}}), "t0ken", false},
        {"not a web address", OBValue(OBDictionary{{"register-success", "file:///etc/passwd"}}), "t0ken", false},
        {"no address", OBValue(OBDictionary{{"register-success", OBValue(int64_t(3))}}), "t0ken", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OBDictionary bag;
        // A null value leaves the key out, which gives the case of a bag without push.
        if (!c.push.isNull()) bag.set("push-notifications", c.push);
        serve(bag);
        {
            // Cleared for each case, so the count and the first entry below belong to this case
            // alone.
            std::lock_guard hold(lock);
            posts.clear();
        }
        Ref<PostPushNotificationTokenOperation> post =
            PostPushNotificationTokenOperation::initWithEnvironmentName_tokenData("production", OBData::fromString(c.token));
        run(post.get());
        EXPECT_EQ(post->success(), c.posts);
        ASSERT_EQ(tokenPosts().size(), c.posts ? 1u : 0u);
        if (!c.posts) continue;
        OBDictionary body = bodyOf(tokenPosts()[0]);
        // The five bytes of "t0ken" arrive unchanged, so the operation does not insist on the 32
        // bytes of a real token.
        EXPECT_EQ(body["token"].data(), OBData::fromString(c.token));
        EXPECT_EQ(tokenPosts()[0].header("Content-Type"), "application/x-orivane-plist");
    }
}

// Request type 0 goes to the bag's add address and type 1 to its remove address. An unknown type,
// a missing entry or an address with another scheme all end in VSErrorNoURL before anything is
// sent.
TEST_F(PushOperationsTest, APushRequestPostsTheClientsParametersAndKeepsTheAnswer) {
    std::vector<OBTestHTTPRequest> requests;
    std::mutex requestsLock;
    store->handle("/types/add", [&](const OBTestHTTPRequest& request) {
        std::lock_guard hold(requestsLock);
        requests.push_back(request);
        return plistResponse({{"status", OBValue(int64_t(0))}});
    });
    // Answers with an array, a valid property list but not a dictionary. The request still
    // succeeds with status 200, while its bodyData() is empty.
    store->handle("/types/remove", [&](const OBTestHTTPRequest& request) {
        std::lock_guard hold(requestsLock);
        requests.push_back(request);
        OBTestHTTPResponse answer = OBTestHTTPResponse::text(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>removed</string></array></plist>");
        answer.contentType = "application/x-orivane-plist";
        return answer;
    });
    OBDictionary types{{"add-push-notification-type-url", OBValue(store->URLString("/types/add"))},
                       {"remove-push-notification-type-url", OBValue(store->URLString("/types/remove"))}};
    // errorCode also decides how many requests are expected: one for 0, none otherwise. The body
    // flag matters only for successful cases, as the others leave the loop before it is checked.
    struct Case {
        const char* what;
        OBDictionary bag;
        int64_t type;
        int64_t errorCode;  // 0: success
        bool body;
    } cases[] = {
        {"add, no push environment: no wait", {{"push-notification-types", OBValue(types)}}, 0, 0, true},
        {"remove, an answer that is no dictionary", {{"push-notification-types", OBValue(types)}}, 1, 0, false},
        {"no types in the bag", {}, 0, VSErrorNoURL, false},
        {"an unknown type", {{"push-notification-types", OBValue(types)}}, 7, VSErrorNoURL, false},
        {"an address that is no web address",
         {{"push-notification-types", OBValue(OBDictionary{{"add-push-notification-type-url", "ftp://127.0.0.1/add"}})}}, 0, VSErrorNoURL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.bag);
        {
            std::lock_guard hold(requestsLock);
            requests.clear();
        }
        Ref<VSVPushNotificationParameters> parameters = VSVPushNotificationParameters::make();
        parameters->setAccountIdentifier(Reader);
        parameters->setRequestType(c.type);
        parameters->setParameters({{"notification-type", "new-books"}});
        Ref<PushNotificationRequestOperation> request = PushNotificationRequestOperation::initWithPushNotificationParameters(parameters.get());
        request->setUserAgent("Reader/1.0");
        run(request.get());
        EXPECT_EQ(request->success(), c.errorCode == 0);
        // A missing error reads as 0, so one comparison covers success and failure.
        EXPECT_EQ(request->error() ? request->error()->code() : 0, c.errorCode);
        // Held to the end of the pass because the recorded requests are read in place; the
        // operation has finished by now.
        std::lock_guard hold(requestsLock);
        ASSERT_EQ(requests.size(), c.errorCode == 0 ? 1u : 0u);
        if (c.errorCode) continue;
        EXPECT_EQ(bodyOf(requests[0])["notification-type"].string(), "new-books");
        // The guid is not among the parameters set above, so the operation must have added it.
        EXPECT_FALSE(bodyOf(requests[0])["guid"].string().empty());
        EXPECT_EQ(requests[0].header("User-Agent"), "Reader/1.0");
        ASSERT_TRUE(request->URLResponse());
        EXPECT_EQ(request->URLResponse()->statusCode(), 200);
        EXPECT_EQ(request->URLResponse()->bodyData().empty(), !c.body);
    }
}
