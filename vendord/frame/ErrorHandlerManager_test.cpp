#include "vendord/frame/ErrorHandlerManager.h"

#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSErrorSessionProperties.h"
#include "vendord/frame/ErrorHandlerTestClient.h"

#include <gtest/gtest.h>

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

TEST(ErrorHandlerManager, AClientThatGoesResumesEachOfItsSessionsWithNoHandling) {
    size_t before = ErrorHandlerTestClient::manager()->clientCountForTesting();
    auto client = std::make_unique<ErrorHandlerTestClient>();
    ASSERT_FALSE(client->connect(OBArray{"eh-gone"}));
    std::vector<std::unique_ptr<Opened>> waiting;
    for (int i = 0; i < 3; ++i) waiting.push_back(std::make_unique<Opened>(sessionOfType(OBValue("eh-gone")).get()));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return client->messages().size() == 4; }));
    OBLogCapture log;
    client.reset();
    for (auto& opened : waiting) {
        Ref<ErrorHandlerResponse> response = opened->response();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->responseType(), 0);
    }
    EXPECT_TRUE(log.contains("with 3 sessions"));
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ErrorHandlerTestClient::manager()->clientCountForTesting() == before; }));
}
