#include "vendord/frame/ErrorHandlerManager.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSErrorSessionProperties.h"
#include "vendord/frame/ErrorHandlerTestClient.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

namespace {

Ref<ErrorHandlerSession> sessionOfType(const OBValue& type) {
    Ref<ErrorHandlerSession> session = ErrorHandlerSession::make();
    session->setValue_forSessionProperty(type, VSErrorSessionPropertyFailureType);
    session->setValue_forSessionProperty(OBValue("Your card was declined."), VSErrorSessionPropertyCustomerMessage);
    return session;
}

// Opens the session and collects its responses (there must be exactly one).
struct Opened {
    std::mutex lock;
    std::vector<Ref<ErrorHandlerResponse>> responses;

    explicit Opened(ErrorHandlerSession* session) {
        ErrorHandlerManager::errorHandlerManager()->openSession_withCompletionBlock(session, [this](ErrorHandlerResponse* r) {
            std::lock_guard guard(lock);
            responses.emplace_back(r);
        });
    }
    size_t count() {
        std::lock_guard guard(lock);
        return responses.size();
    }
    Ref<ErrorHandlerResponse> response() {
        EXPECT_TRUE(OBTestPump::runUntil([&] { return count() == 1; }));
        std::lock_guard guard(lock);
        return responses.empty() ? nullptr : responses[0];
    }
};

}  // namespace

TEST(ErrorHandlerManager, RefusesWhatCannotBeAHandler) {
    ErrorHandlerTestClient first;
    ASSERT_FALSE(first.connect(OBArray{"eh-refuse-1", "eh-refuse-2"}));
    struct Case {
        const char* name;
        OBValue types;
        bool entitled, withEndpoint;
        int64_t code;
        const char* logged;
    } cases[] = {
        {"unentitled", OBArray{"eh-refuse-3"}, false, true, VSErrorNotEntitled, "Cannot connect unentitled error handler"},
        {"no endpoint", OBArray{"eh-refuse-3"}, true, false, VSErrorInvalidArgument, "Invalid enpoint for error handler"},
        {"no types", OBValue(), true, true, VSErrorInvalidArgument, "Invalid failure types for error handler"},
        {"empty types", OBArray{}, true, true, VSErrorInvalidArgument, "Invalid failure types for error handler"},
        {"no usable type", OBArray{OBValue(1.5)}, true, true, VSErrorInvalidArgument, "Invalid failure types for error handler"},
        {"overlap", OBArray{"eh-refuse-4", "eh-refuse-2"}, true, true, VSErrorInvalidArgument, "Conflicted failure types for error handler"},
    };
    size_t registered = ErrorHandlerTestClient::manager()->clientCountForTesting();
    for (const auto& c : cases) {
        OBLogCapture log;
        ErrorHandlerTestClient client;
        Ref<OBError> error = client.connect(c.types, c.entitled, c.withEndpoint);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), c.code) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
        EXPECT_TRUE(client.messages().empty()) << c.name;
    }
    // The same connection again changes nothing and is not refused.
    OBLogCapture log;
    EXPECT_FALSE(first.connect(OBArray{"eh-refuse-5"}));
    EXPECT_TRUE(log.contains("Ignoring error handler re-connect"));
    EXPECT_EQ(ErrorHandlerTestClient::manager()->clientCountForTesting(), registered);
}

TEST(ErrorHandlerManager, SendsASessionToItsClientAndGivesBackTheAnswer) {
    ErrorHandlerTestClient client;
    ASSERT_FALSE(client.connect(OBArray{"eh-route", OBValue(int64_t(5042))}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return client.messages().size() == 1; }));
    EXPECT_EQ(client.messages()[0], OBValue(OBDictionary{}));

    // A numeric failure type finds the client that registered it as a number.
    Ref<ErrorHandlerSession> session = sessionOfType(OBValue(int64_t(5042)));
    Opened opened(session.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return client.messages().size() == 2; }));
    OBValue sent = client.messages()[1];
    EXPECT_EQ(sent["0"].longLongValue(), ErrorHandlerSessionMessage);
    EXPECT_EQ(sent["1"].longLongValue(), session->sessionIdentifier());
    EXPECT_EQ(sent["2"], OBValue(session->sessionProperties()));

    // An answer from a connection that is no handler's is ignored.
    ErrorHandlerTestClient stranger;
    stranger.resolve(session->sessionIdentifier(), 2, "");
    client.resolve(session->sessionIdentifier(), 1, "https://store.example/next?id=1");
    Ref<ErrorHandlerResponse> response = opened.response();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->responseType(), 1);
    ASSERT_TRUE(response->URL());
    EXPECT_EQ(response->URL()->absoluteString(), "https://store.example/next?id=1");
    // A second answer for the same session finds no waiting request.
    client.resolve(session->sessionIdentifier(), 2, "");
    EXPECT_EQ(opened.count(), 1u);
}

TEST(ErrorHandlerManager, FollowsOnlyWebAddresses) {
    ErrorHandlerTestClient client;
    ASSERT_FALSE(client.connect(OBArray{"eh-url"}));
    struct Case {
        int64_t type;
        const char* sent;
        const char* kept;  // "" for none
    } cases[] = {
        {1, "http://store.example/a", "http://store.example/a"},
        {1, "HTTPS://store.example/b", "HTTPS://store.example/b"},
        {1, "file:///var/mobile/Library/com.orivane.vendord/vendord2.sqlitedb", ""},
        {1, "folians://open", ""},
        {1, "", ""},
        {2, "https://store.example/ignored", ""},
        {7, "", ""},
    };
    for (const auto& c : cases) {
        Ref<ErrorHandlerSession> session = sessionOfType(OBValue("eh-url"));
        Opened opened(session.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !client.messages().empty() && client.messages().back()["1"].longLongValue() == session->sessionIdentifier(); }));
        client.resolve(session->sessionIdentifier(), c.type, c.sent);
        Ref<ErrorHandlerResponse> response = opened.response();
        ASSERT_TRUE(response) << c.sent;
        EXPECT_EQ(response->responseType(), c.type) << c.sent;
        EXPECT_EQ(response->URL() ? response->URL()->absoluteString() : "", c.kept) << c.sent;
    }
}

TEST(ErrorHandlerManager, AnswersNoHandlingWhenNoClientTakesTheSession) {
    ErrorHandlerTestClient client;
    ASSERT_FALSE(client.connect(OBArray{"eh-taken"}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return client.messages().size() == 1; }));
    for (const OBValue& type : {OBValue("eh-nobody"), OBValue()}) {
        Ref<ErrorHandlerSession> session = sessionOfType(type);
        Opened opened(session.get());
        Ref<ErrorHandlerResponse> response = opened.response();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->responseType(), 0);
    }
    EXPECT_EQ(client.messages().size(), 1u) << "no session was sent";
}

// A handler over a real socket to a real server: the daemon knows it by the server's end of the
// connection it first spoke on, and hears of that connection's close from the server.
class EHConnectionCatcher : public OBObject {
public:
    void caught(VSWyreMessage*, VSWyreChannel* connection) {
        std::lock_guard guard(lock);
        channel = Ref<VSWyreChannel>(connection);
    }
    Ref<VSWyreChannel> take() {
        std::lock_guard guard(lock);
        return std::exchange(channel, nullptr);
    }
    std::mutex lock;
    Ref<VSWyreChannel> channel;
};

class ErrorHandlerManagerOverASocket : public ::testing::Test {
protected:
    static constexpr const char* kService = "eh-socket";
    static void SetUpTestSuite() {
        static bool once = [] {
            OBRegistry::shared().def<EHConnectionCatcher, OBObject>("EHConnectionCatcher").exposed("caught:connection:", &EHConnectionCatcher::caught);
            return true;
        }();
        (void)once;
    }
    void SetUp() override {
        server->addObserver_selector_forMessage(catcher.get(), obSel("caught:connection:"), 1);
        ErrorHandlerManager::observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
    }
    void TearDown() override { server->stop(); }

    // A handler of the type: its connection to the server, and its output, read here.
    struct Handler {
        Ref<VSWyreChannel> input, reading;
        std::mutex lock;
        std::vector<OBValue> sessions;
        std::vector<OBValue> received() {
            std::lock_guard guard(lock);
            return sessions;
        }
    };
    std::unique_ptr<Handler> connect(const char* type) {
        auto handler = std::make_unique<Handler>();
        handler->input = VSWyreChannel::connectToService(kService, nullptr);
        EXPECT_TRUE(handler->input);
        if (!handler->input) return handler;
        handler->input->resume();
        handler->input->sendMessage(VSWyreMessage::make(OBValue(OBDictionary{{"0", int64_t(1)}})).get());
        Ref<VSWyreChannel> daemonSide;
        EXPECT_TRUE(OBTestPump::runUntil([&] { return bool(daemonSide = catcher->take()); }));
        Ref<VSWyreEndpoint> output = VSWyreChannel::makeEndpointPair(&handler->reading);
        Handler* h = handler.get();
        handler->reading->setMessageHandler([h](VSWyreChannel*, const Ref<VSWyreMessage>& message) {
            std::lock_guard guard(h->lock);
            if (message->dictionary()["0"].longLongValue() == ErrorHandlerSessionMessage) h->sessions.push_back(message->dictionary());
        });
        handler->reading->resume();
        // Message 99's work with the rights given (the registry's part is tested end to end).
        bool done = false;
        Ref<ErrorHandlerClient> client = ErrorHandlerClient::initWithInputConnection(daemonSide.get());
        ErrorHandlerManager::errorHandlerManager()->_handleMessageUsingBlock([&, client, output](ErrorHandlerManager& self) {
            EXPECT_FALSE(self._connectClient_entitled_endpoint_failureTypes(client, true, OBValue(Ref<OBObject>(output)), OBArray{type}));
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
        return handler;
    }
    static void answer(Handler& handler, const OBValue& session, int64_t type, const std::string& url) {
        handler.input->sendMessage(
            VSWyreMessage::make(OBValue(OBDictionary{{"0", int64_t(100)}, {"1", session["1"]}, {"2", type}, {"3", url}})).get());
    }

    OBTemporaryDeviceRoot root;
    Ref<VSWyreServer> server = VSWyreServer::makeWithServiceName(kService);
    Ref<EHConnectionCatcher> catcher = make<EHConnectionCatcher>();
};

TEST_F(ErrorHandlerManagerOverASocket, AnswersSentJustBeforeTheHandlerGoesStillReachTheirSessions) {
    // Answered, then the output and the connection closed at once: the answers win over the close.
    size_t before = ErrorHandlerTestClient::manager()->clientCountForTesting();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto handler = connect("eh-answered-then-gone");
        Ref<ErrorHandlerSession> toRedirect = sessionOfType(OBValue("eh-answered-then-gone"));
        Ref<ErrorHandlerSession> toFail = sessionOfType(OBValue("eh-answered-then-gone"));
        Opened redirected(toRedirect.get()), failed(toFail.get());
        ASSERT_TRUE(OBTestPump::runUntil([&] { return handler->received().size() == 2; }));
        for (const OBValue& session : handler->received()) {
            if (session["1"].longLongValue() == toRedirect->sessionIdentifier())
                answer(*handler, session, ErrorHandlerResponseTypeRedirect, "https://store.example/fixed");
            else
                answer(*handler, session, ErrorHandlerResponseTypeFail, "");
        }
        handler->reading->cancel();
        handler->input->cancel();
        Ref<ErrorHandlerResponse> first = redirected.response(), second = failed.response();
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->responseType(), ErrorHandlerResponseTypeRedirect);
        ASSERT_TRUE(first->URL());
        EXPECT_EQ(first->URL()->absoluteString(), "https://store.example/fixed");
        EXPECT_EQ(second->responseType(), ErrorHandlerResponseTypeFail);
        // Gone with its connection, so the next round's handler may take the type.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ErrorHandlerTestClient::manager()->clientCountForTesting() == before; }));
    }
}

TEST_F(ErrorHandlerManagerOverASocket, AClientThatGoesResumesEachOfItsSessionsWithNoHandling) {
    size_t before = ErrorHandlerTestClient::manager()->clientCountForTesting();
    auto handler = connect("eh-gone");
    std::vector<std::unique_ptr<Opened>> waiting;
    for (int i = 0; i < 3; ++i) waiting.push_back(std::make_unique<Opened>(sessionOfType(OBValue("eh-gone")).get()));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return handler->received().size() == 3; }));
    OBLogCapture log;
    // Its output goes first: it is sent nothing new, and the sessions it has wait for its connection.
    std::atomic<bool> outputGone{false};
    Ref<OBObject> observation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [&](OBNotification*) { outputGone = true; });
    handler->reading->cancel();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return outputGone.load(); }));
    OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
    ErrorHandlerTestClient::manager()->clientCountForTesting();  // the manager has heard of it
    Opened late(sessionOfType(OBValue("eh-gone")).get());
    ASSERT_TRUE(late.response());
    EXPECT_EQ(late.response()->responseType(), ErrorHandlerResponseTypeNone);
    EXPECT_EQ(handler->received().size(), 3u) << "no session went to a client without output";
    for (auto& opened : waiting) EXPECT_EQ(opened->count(), 0u);

    handler->input->cancel();
    for (auto& opened : waiting) {
        Ref<ErrorHandlerResponse> response = opened->response();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->responseType(), ErrorHandlerResponseTypeNone);
    }
    EXPECT_TRUE(OBTestPump::runUntil([&] { return log.contains("with 3 sessions"); }));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ErrorHandlerTestClient::manager()->clientCountForTesting() == before; }));
}
