// Store requests against a loopback server: the body through the data
// provider, the header fields sent and to which addresses, bodies streamed
// from a file or a stream, an HTTP failure, an address from the bag, and the
// delegate's output on the main thread.
#include "platform/frameworks/storefw/VIStoreURLOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIHashedDownloadProvider.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIPropertyListDataProvider.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

class Delegate : public OBObject, public VIStoreURLOperationDelegate {
public:
    void operation_didReceiveResponse(VIStoreURLOperation*, OBHTTPURLResponse* response) override { status = response->statusCode(); }
    void operation_finishedWithOutput(VIStoreURLOperation*, const OBValue& value) override {
        onMain = std::this_thread::get_id() == mainThread;
        output = value;
        ++finished;
    }
    void operation_failedWithError(VIStoreURLOperation*, OBError* error) override {
        code = error->code();
        ++failed;
    }
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int64_t> status{0};
    std::atomic<int> finished{0}, failed{0};
    std::atomic<int64_t> code{0};
    bool onMain = false;
    OBValue output;
};

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

class VIStoreURLOperationTest : public ::testing::Test {
protected:
    Ref<VIStoreURLOperation> start(Ref<VSURLRequestProperties> properties, bool trusted = false) {
        auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
        operation->setURLIsTrusted(trusted);
        operation->setDataProvider(VIPropertyListDataProvider::make().get());
        operation->setDelegate(delegate.get());
        queue->addOperation(operation.get());
        EXPECT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished() && (delegate->finished + delegate->failed) > 0; }));
        return operation;
    }
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<VIOperationQueue> queue = VIOperationQueue::make("store requests");
    Ref<Delegate> delegate = adopt(new Delegate());
};

}  // namespace

TEST_F(VIStoreURLOperationTest, SendsTheHeaderFieldsAndReadsAPropertyListBody) {
    server.handle("/buy", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"status", int64_t(0)}, {"jingleDocType", "purchaseSuccess"}}))));
    auto properties = VSURLRequestProperties::initWithURL(server.URLString("/buy"));
    properties->setHTTPMethod("POST");
    properties->setHTTPBody(OBValue(OBData::fromString("salableAdamId=42")));
    properties->setValue_forHTTPHeaderField("1234567890", std::string(VSHTTPHeaderStoreAccountIdentifier));
    properties->setValue_forHTTPHeaderField("143441-1,29", std::string(VSHTTPHeaderStoreFront));
    properties->setValue_forHTTPHeaderField("Bearer t0ken", "Authorization");
    properties->setUserAgent("Folians/1.0");
    properties->setClientIdentifier("Folians");
    EXPECT_EQ(properties->description().find("t0ken"), std::string::npos) << properties->description();

    auto operation = start(properties, /*trusted=*/true);
    EXPECT_TRUE(operation->success());
    EXPECT_TRUE(delegate->onMain);
    EXPECT_EQ(delegate->status, 200);
    EXPECT_EQ(delegate->output["jingleDocType"].string(), "purchaseSuccess");
    auto sent = server.requestsForPath("/buy").at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "salableAdamId=42");
    EXPECT_EQ(sent.header(VSHTTPHeaderStoreAccountIdentifier), "1234567890");
    EXPECT_EQ(sent.header(VSHTTPHeaderStoreFront), "143441-1,29");
    EXPECT_EQ(sent.header("User-Agent"), "Folians/1.0");
    EXPECT_EQ(sent.header(VSHTTPHeaderClientIdentifier), "Folians");
    EXPECT_EQ(sent.header("X-Guid"), VIDevice::currentDevice()->guid());
}

TEST_F(VIStoreURLOperationTest, FailuresReachTheDelegate) {
    server.handle("/gone", OBTestHTTPResponse::text("no", 503));
    server.handle("/garbage", OBTestHTTPResponse::text("<plist><dict><key>open"));
    struct Case {
        const char* what;
        std::string url;
        int64_t code;
    };
    const Case cases[] = {
        {"an HTTP failure", server.URLString("/gone"), VIErrorHTTPStatus},
        {"a script address", "javascript:alert(1)", VIErrorNoURL},
        {"a file address", "file:///etc/passwd", VIErrorNoURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        delegate = adopt(new Delegate());
        auto operation = start(VSURLRequestProperties::initWithURL(c.url));
        EXPECT_FALSE(operation->success());
        EXPECT_EQ(delegate->failed, 1);
        EXPECT_EQ(delegate->code, c.code);
        EXPECT_EQ(delegate->finished, 0);
    }
    delegate = adopt(new Delegate());
    auto undecodable = start(VSURLRequestProperties::initWithURL(server.URLString("/garbage")));
    EXPECT_FALSE(undecodable->success());
    EXPECT_EQ(delegate->failed, 1);
}

TEST_F(VIStoreURLOperationTest, TakesItsAddressFromTheBag) {
    auto daemon = VSScriptedDaemon::makeServingMessages({25, 49});
    ASSERT_TRUE(daemon);
    daemon->answer(25, {{"0", OBDictionary{{"welcome", server.URLString("/welcome")}}}});
    server.handle("/welcome", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"hello", "reader"}}))));
    VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
    auto properties = VSURLRequestProperties::make();
    properties->setURLBagKey("welcome");
    auto operation = start(properties);
    EXPECT_TRUE(operation->success());
    EXPECT_EQ(operation->output()["hello"].string(), "reader");
    EXPECT_EQ(server.requestsForPath("/welcome").size(), 1u);
    daemon->stop();
}

TEST_F(VIStoreURLOperationTest, GivesAnHTTPFailureAsAResponseWhenAsked) {
    server.handle("/busy", OBTestHTTPResponse::text("try later", 503));
    auto operation = VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties::initWithURL(server.URLString("/busy")).get());
    operation->setDataProvider(VIPropertyListDataProvider::make().get());
    operation->setDelegate(delegate.get());
    operation->setLoadsHTTPFailures(true);
    queue->addOperation(operation.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished() && delegate->finished > 0; }));
    EXPECT_TRUE(operation->success());
    ASSERT_TRUE(operation->response());
    EXPECT_EQ(operation->response()->statusCode(), 503);
    EXPECT_EQ(operation->output(), OBValue(OBData::fromString("try later"))) << "the body as it came, not decoded";
    EXPECT_EQ(delegate->failed, 0);
}

TEST_F(VIStoreURLOperationTest, AnotherServerGetsNoStoreHeaderFields) {
    server.handle("/page", OBTestHTTPResponse::text("plain"));
    auto properties = VSURLRequestProperties::initWithURL(server.URLString("/page"));
    properties->setMelodexStoreRequest(false);
    properties->setClientIdentifier("Folians");
    properties->setValue_forHTTPHeaderField("yes", "X-Asked");
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    queue->addOperation(operation.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    EXPECT_TRUE(operation->success());
    ASSERT_EQ(server.requests().size(), 1u);
    const auto sent = server.requests()[0];
    EXPECT_EQ(sent.header("X-Asked"), "yes");
    EXPECT_FALSE(sent.header("X-Guid"));
    EXPECT_FALSE(sent.header(VSHTTPHeaderClientIdentifier));
    auto metrics = operation->performanceMetrics();
    EXPECT_GT(metrics.startTime, 0);
    EXPECT_GE(metrics.loadFinishedInterval, metrics.responseReceivedInterval);
}

TEST_F(VIStoreURLOperationTest, TheHashedDownloadProviderWritesTheBodyAndChecksItsDigest) {
    server.handle("/file", OBTestHTTPResponse::text("hello"));
    const std::string sha = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";
    const std::string md5 = "5d41402abc4b2a76b9719d911017c592";
    struct Case {
        const char* expected;
        const char* expectedMD5;
        bool succeeds;
    } cases[] = {{"", "", true}, {sha.c_str(), "", true}, {"00", "", false}, {"", md5.c_str(), true}, {"", "00", false}, {sha.c_str(), "00", false}};
    for (const auto& c : cases) {
        std::string path = root.path() + "/download-" + std::to_string(&c - cases);
        auto provider = VIHashedDownloadProvider::initWithLocalFilePath(path);
        provider->setExpectedSHA256(c.expected);
        provider->setExpectedMD5(c.expectedMD5);
        auto operation = VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties::initWithURL(server.URLString("/file")).get());
        operation->setDataProvider(provider.get());
        queue->addOperation(operation.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        EXPECT_EQ(operation->success(), c.succeeds) << c.expected << " " << c.expectedMD5;
        EXPECT_EQ(provider->SHA256(), sha);
        EXPECT_EQ(std::filesystem::exists(path), c.succeeds) << "a body that does not match is not kept";
        if (c.succeeds) {
            EXPECT_EQ(operation->output(), OBValue(path));
        }
    }
}

TEST_F(VIStoreURLOperationTest, TheStoreFieldsGoOnlyToAnAddressTheStoreTrusts) {
    auto daemon = VSScriptedDaemon::makeServingMessages({25, 49});
    ASSERT_TRUE(daemon);
    server.handle("/page", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{}))));
    struct Case {
        const char* what;
        OBValue domains;
        bool marked;
        bool sendsStoreFields;
    };
    const Case cases[] = {
        {"marked trusted by the caller", OBValue(), true, true},
        {"the host among the bag's domains", OBValue(OBArray{"store.example", "127.0.0.1"}), false, true},
        {"only other domains in the bag", OBValue(OBArray{".example", "0.0.1"}), false, false},
        {"a bag without domains", OBValue(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OBDictionary bag;
        if (!c.domains.isNull()) bag.set(std::string(VIURLBagTrustedDomainsKey), c.domains);
        daemon->answer(25, {{"0", bag}});
        VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate();
        delegate = adopt(new Delegate());
        auto properties = VSURLRequestProperties::initWithURL(server.URLString("/page"));
        properties->setClientIdentifier("Folians");
        EXPECT_TRUE(start(properties, c.marked)->success());
        auto sent = server.requestsForPath("/page").back();
        EXPECT_EQ(bool(sent.header("X-Guid")), c.sendsStoreFields);
        EXPECT_EQ(bool(sent.header(VSHTTPHeaderClientIdentifier)), c.sendsStoreFields);
    }
    daemon->stop();
}

TEST_F(VIStoreURLOperationTest, ABodyFromAFileOrAStreamGoesOutInPiecesAndNoLongerThanItsLength) {
    server.handle("/upload", OBTestHTTPResponse::text("taken"));
    std::string big(300000, 'x');
    for (size_t i = 0; i < big.size(); i += 7) big[i] = char('a' + i % 26);
    std::string file = root.path() + "/body.gzip";
    ASSERT_TRUE(OBData::fromString(big).writeToFile_atomically(file, true));
    std::string pipe = root.path() + "/body.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    // A stream that would go on for ever: only its length is read, piece by piece.
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto endless = [reads, next = std::make_shared<size_t>(0), big](uint8_t* buffer, size_t capacity) -> int64_t {
        ++*reads;
        for (size_t i = 0; i < capacity; ++i) buffer[i] = uint8_t(big[(*next)++ % big.size()]);
        return int64_t(capacity);
    };
    auto shortStream = [done = std::make_shared<bool>(false)](uint8_t* buffer, size_t) -> int64_t {
        if (std::exchange(*done, true)) return 0;
        buffer[0] = 'x';
        return 1;
    };
    struct Case {
        const char* what;
        std::function<void(VSURLRequestProperties&)> body;
        bool succeeds;
        int64_t code;  // of a failure
    };
    const Case cases[] = {
        {"a file", [&](VSURLRequestProperties& p) { p.setHTTPBodyFilePath(file); }, true, 0},
        {"an endless stream of a given length", [&](VSURLRequestProperties& p) { p.setHTTPBodyStream(endless, int64_t(big.size())); }, true, 0},
        {"a missing file", [&](VSURLRequestProperties& p) { p.setHTTPBodyFilePath(root.path() + "/none"); }, false, VIErrorCannotReadBodyFile},
        {"a folder", [&](VSURLRequestProperties& p) { p.setHTTPBodyFilePath(root.path()); }, false, VIErrorCannotReadBodyFile},
        {"a pipe nobody writes", [&](VSURLRequestProperties& p) { p.setHTTPBodyFilePath(pipe); }, false, VIErrorCannotReadBodyFile},
        {"a stream shorter than its length", [&](VSURLRequestProperties& p) { p.setHTTPBodyStream(shortStream, 10); }, false, OBURLErrorRequestBodyStreamExhausted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto properties = VSURLRequestProperties::initWithURL(server.URLString("/upload"));
        properties->setHTTPMethod("POST");
        properties->setValue_forHTTPHeaderField("application/octet-stream", "Content-Type");
        properties->setValue_forHTTPHeaderField("1", "Content-Length");  // the body's own length wins
        c.body(*properties);
        auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
        queue->addOperation(operation.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        ASSERT_EQ(operation->success(), c.succeeds) << (operation->error() ? operation->error()->description() : "");
        if (!c.succeeds) {
            ASSERT_TRUE(operation->error());
            EXPECT_EQ(operation->error()->code(), c.code);
            continue;
        }
        auto sent = server.requestsForPath("/upload").back();
        EXPECT_EQ(sent.body.size(), big.size());
        EXPECT_EQ(sent.body, big.substr(0, sent.body.size()));
    }
    EXPECT_GT(reads->load(), 1) << "the stream was read in pieces, not whole";
}

TEST_F(VIStoreURLOperationTest, ACancelEndsTheLoadUnderWay) {
    OBTestHTTPResponse slow = OBTestHTTPResponse::text("late");
    slow.delay = 120;  // real seconds, cut short when the server stops: the cancel must end the load first
    server.handle("/slow", slow);
    auto operation = VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties::initWithURL(server.URLString("/slow")).get());
    queue->addOperation(operation.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !server.requestsForPath("/slow").empty(); }));
    operation->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->code(), OBURLErrorCancelled);
}

namespace {
// Answers the requests of one path in turn from a list; the last answer stays.
// Whether the earliest thing the clock waits for is `seconds` away: a retry's wait has begun.
bool waitingFor(double seconds) {
    return std::abs(OBClock::shared().nextDeadline() - OBClock::shared().now() - seconds) < 1e-6;
}

struct ScriptedAnswers {
    explicit ScriptedAnswers(std::vector<OBTestHTTPResponse> answers) : answers(std::move(answers)) {}
    OBTestHTTPResponse next() {
        size_t at = asked++;
        return answers[std::min(at, answers.size() - 1)];
    }
    std::vector<OBTestHTTPResponse> answers;
    std::atomic<size_t> asked{0};
};
}  // namespace

TEST_F(VIStoreURLOperationTest, TransientFailuresAreSentAgainAsThePropertiesAllowOnTheDispatchClock) {
    OBManualClockScope clock;
    OBClock::shared().setAdvancesWhenIdle(false);
    OBTestHTTPResponse cut = OBTestHTTPResponse::text(std::string(4096, 'x'));
    cut.failAfter = 10;
    auto script = std::make_shared<ScriptedAnswers>(std::vector<OBTestHTTPResponse>{
        OBTestHTTPResponse::text("busy", 503), cut, OBTestHTTPResponse::text("later", 503).header("Retry-After", "5"),
        OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"served", true}})))});
    server.handle("/flaky", [script](const OBTestHTTPRequest&) { return script->next(); });
    auto properties = VSURLRequestProperties::initWithURL(server.URLString("/flaky"));
    properties->setAllowedRetryCount(3);
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setDataProvider(VIPropertyListDataProvider::make().get());
    queue->addOperation(operation.get());
    // 1 s after the 503, 2 s after the cut connection, then the 5 s the server asks for.
    for (auto [wait, asked] : {std::pair{1.0, size_t(2)}, {2.0, size_t(3)}, {5.0, size_t(4)}}) {
        ASSERT_TRUE(OBTestPump::runUntil([&, wait = wait] { return waitingFor(wait); })) << asked;
        OBClock::shared().advance(wait - 0.5);
        EXPECT_EQ(script->asked, asked - 1) << "not before its time: " << asked;
        OBClock::shared().advance(0.5);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return script->asked == asked; })) << asked;
    }
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    EXPECT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(operation->output()["served"], OBValue(true));
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(VIStoreURLOperationTest, OnlyWhatMayPassIsRetriedAndOnlyAsOftenAsAllowed) {
    OBManualClockScope clock;
    OBClock::shared().setAdvancesWhenIdle(false);
    struct Case {
        const char* path;
        OBTestHTTPResponse answer;
        int64_t allowed;
        std::vector<double> waits;  // before each retry
    };
    const Case cases[] = {
        {"/refused", OBTestHTTPResponse::text("no", 404), 3, {}},
        {"/broken", OBTestHTTPResponse::text("no", 500), 3, {}},
        {"/busy-no-retries", OBTestHTTPResponse::text("busy", 503), 0, {}},
        {"/busy-two-retries", OBTestHTTPResponse::text("busy", 504), 2, {1, 2}},
        {"/away-an-hour", OBTestHTTPResponse::text("away", 503).header("Retry-After", "3600"), 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.handle(c.path, c.answer);
        auto properties = VSURLRequestProperties::initWithURL(server.URLString(c.path));
        properties->setAllowedRetryCount(c.allowed);
        auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
        queue->addOperation(operation.get());
        for (double wait : c.waits) {
            ASSERT_TRUE(OBTestPump::runUntil([&] { return waitingFor(wait); })) << wait;
            OBClock::shared().advance(wait);
        }
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        EXPECT_FALSE(operation->success());
        EXPECT_EQ(server.requestsForPath(c.path).size(), c.waits.size() + 1);
    }
    OBClock::shared().setAdvancesWhenIdle(true);
}

TEST_F(VIStoreURLOperationTest, ACancelEndsTheWaitForARetry) {
    OBManualClockScope clock;
    OBClock::shared().setAdvancesWhenIdle(false);
    server.handle("/busy", OBTestHTTPResponse::text("busy", 503));
    auto properties = VSURLRequestProperties::initWithURL(server.URLString("/busy"));
    properties->setAllowedRetryCount(5);
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    queue->addOperation(operation.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return server.requestsForPath("/busy").size() == 1; }));
    operation->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    EXPECT_FALSE(operation->success());
    EXPECT_EQ(server.requestsForPath("/busy").size(), 1u) << "the clock never moved: nothing more was sent";
    OBClock::shared().setAdvancesWhenIdle(true);
}

namespace {
// The accounts of the device: one signed in, with its token.
class TAccountStore : public VSAccountStore {
public:
    static Ref<TAccountStore> withAccount(int64_t dsid, std::string token) {
        Ref<TAccountStore> store = adopt(new TAccountStore());
        store->_account = VSAccount::make();
        store->_account->setUniqueIdentifier(dsid);
        store->_account->setActive(true);
        store->_account->setSecureToken(std::move(token));
        return store;
    }
    Ref<VSAccount> activeAccount() const override { return _account; }
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override {
        return identifier == _account->uniqueIdentifier() ? _account : nullptr;
    }
    Ref<VSAccount> _account;
};

// Makes the request the signed-in account's, and stamps each request as it goes.
class TRemakingDelegate : public OBObject, public VIStoreURLOperationDelegate {
public:
    void operation_didAuthenticateWithDSID(VIStoreURLOperation* operation, const OBValue& dsid) override {
        operation->requestProperties()->setHTTPBody(OBValue(OBData::fromString("for=" + std::to_string(dsid.longLongValue()))));
        ++signIns;
    }
    void operation_willSendRequest(VIStoreURLOperation*, OBMutableURLRequest* request) override {
        request->setValue_forHTTPHeaderField(std::to_string(++sent), "X-Sent");
    }
    std::atomic<int> signIns{0}, sent{0};
};
}  // namespace

TEST_F(VIStoreURLOperationTest, ASignInTheContextAsksForComesFirstAndTheDelegateMakesTheRequestTheAccounts) {
    server.handle("/claim", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"ok", true}}))));
    struct Case {
        const char* what;
        std::string token;
        bool sent;
    };
    const Case cases[] = {{"signed in", "t0ken", true}, {"no token: no sign-in, nothing sent", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<TAccountStore> accounts = TAccountStore::withAccount(77, c.token);
        VSAccountStore::setDefaultStore(accounts.get());
        size_t before = server.requestsForPath("/claim").size();
        auto properties = VSURLRequestProperties::initWithURL(server.URLString("/claim"));
        properties->setHTTPMethod("POST");
        properties->setHTTPBody(OBValue(OBData::fromString("for=nobody")));
        auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
        operation->setNeedsAuthentication(true);
        operation->setAuthenticationContext(OBValue(OBDictionary{{"requiredUniqueIdentifier", int64_t(77)}}));
        operation->setDataProvider(VIPropertyListDataProvider::make().get());
        Ref<TRemakingDelegate> remaking = adopt(new TRemakingDelegate());
        operation->setDelegate(remaking.get());
        queue->addOperation(operation.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        VSAccountStore::setDefaultStore(nullptr);
        EXPECT_EQ(operation->success(), c.sent);
        auto asked = server.requestsForPath("/claim");
        ASSERT_EQ(asked.size(), before + (c.sent ? 1 : 0));
        if (!c.sent) {
            ASSERT_TRUE(operation->error());
            EXPECT_EQ(operation->error()->code(), VSErrorNoAccount);
            EXPECT_EQ(remaking->signIns, 0);
            continue;
        }
        EXPECT_EQ(asked.back().body, "for=77") << "the body the sign-in made";
        EXPECT_EQ(asked.back().header("X-Sent"), "1");
        EXPECT_EQ(operation->authenticatedAccountDSID(), OBValue(int64_t(77)));
        EXPECT_EQ(remaking->signIns, 1);
    }
}

TEST_F(VIStoreURLOperationTest, AFileDownloadIsWrittenAsItArrivesAndAppearsOnlyWhole) {
    std::string first(70000, 'a'), second(50000, 'b');
    OBTestHTTPResponse answer;
    answer.chunks = {first, second};
    auto gate = server.makeGate();
    answer.gates[1] = gate;
    server.handle("/asset", answer);
    std::string path = root.path() + "/asset.bin";
    auto provider = VIHashedDownloadProvider::initWithLocalFilePath(path);
    auto operation = VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties::initWithURL(server.URLString("/asset")).get());
    operation->setDataProvider(provider.get());
    queue->addOperation(operation.get());
    // The first piece is in the file under way before the rest is sent; the file itself is not there yet.
    auto partialSize = [&]() -> uintmax_t {
        for (const auto& entry : std::filesystem::directory_iterator(root.path()))
            if (entry.path().string().starts_with(path + ".partial-")) return entry.file_size();
        return 0;
    };
    ASSERT_TRUE(OBTestPump::runUntil([&] { return partialSize() == first.size(); }));
    EXPECT_FALSE(std::filesystem::exists(path));
    gate->open();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    ASSERT_TRUE(operation->success());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), first + second);
    EXPECT_EQ(partialSize(), 0u) << "no file under way is left";
    auto metrics = operation->performanceMetrics();
    EXPECT_LT(metrics.responseReceivedInterval, metrics.loadFinishedInterval) << "the response came before the body ended";
}

TEST_F(VIStoreURLOperationTest, AnAnswerKeptInMemoryIsBounded) {
    server.handle("/huge", OBTestHTTPResponse::text(std::string(VIStoreURLOperation::kMaximumBodyBytes + 1, 'x')));
    server.handle("/fits", OBTestHTTPResponse::text(std::string(1000, 'x')));
    for (const char* path : {"/huge", "/fits"}) {
        SCOPED_TRACE(path);
        auto operation = VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties::initWithURL(server.URLString(path)).get());
        queue->addOperation(operation.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
        bool huge = std::string_view(path) == "/huge";
        EXPECT_EQ(operation->success(), !huge);
        if (huge) {
            ASSERT_TRUE(operation->error());
            EXPECT_EQ(operation->error()->code(), OBURLErrorDataLengthExceedsMaximum);
        }
    }
}

TEST(VIStoreURLOperationHeaders, ATransfersStoreFieldsGoOnlyToATrustedHostAndKeepWhatTheRequestSets) {
    OBTemporaryDeviceRoot root;
    Ref<TAccountStore> accounts = TAccountStore::withAccount(77, "t0ken");
    VSAccountStore::setDefaultStore(accounts.get());
    OBValue domains(OBArray{OBValue(".store.example"), OBValue("127.0.0.1"), OBValue(42)});
    struct Case {
        const char* url;
        bool trusted;
    };
    const Case cases[] = {
        {"https://a.store.example/book.epub", true},        {"https://store.example/book.epub", true},
        {"http://127.0.0.1:9000/book.epub", true},          {"https://evil-store.example/book.epub", false},
        {"https://store.example.evil.test/book.epub", false}, {"http://127.0.0.12/book.epub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(OBURL::URLWithString(c.url));
        EXPECT_EQ(VIStoreURLOperation::addMelodexStoreHeadersToRequest_withAccountIdentifier(request.get(), int64_t(77), domains), c.trusted);
        EXPECT_EQ(request->valueForHTTPHeaderField(VSHTTPHeaderXToken).value_or(""), c.trusted ? "t0ken" : "");
        EXPECT_EQ(request->valueForHTTPHeaderField(VSHTTPHeaderXOrivaneDSID).value_or(""), c.trusted ? "77" : "");
        EXPECT_EQ(request->valueForHTTPHeaderField("X-Guid").has_value(), c.trusted);
    }
    Ref<OBMutableURLRequest> own = OBMutableURLRequest::requestWithURL(OBURL::URLWithString("https://a.store.example/x"));
    own->setValue_forHTTPHeaderField("mine", std::string(VSHTTPHeaderXToken));
    EXPECT_TRUE(VIStoreURLOperation::addMelodexStoreHeadersToRequest_withAccountIdentifier(own.get(), int64_t(78), domains));
    EXPECT_EQ(own->valueForHTTPHeaderField(VSHTTPHeaderXToken).value_or(""), "mine");
    EXPECT_FALSE(VIStoreURLOperation::addMelodexStoreHeadersToRequest_withAccountIdentifier(own.get(), int64_t(77), OBValue()))
        << "no bag, no trust";
    VSAccountStore::setDefaultStore(nullptr);
}
