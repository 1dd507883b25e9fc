/*
 * Checks the provider in isolation and inside a real store operation. The first tests feed it
 * dictionaries directly, with a test client registered as the error handler, and look at the
 * result, the error, the stored redirect and the updates the coordinator recorded. The later ones
 * go through property list parsing and then through an HTTP server, where a redirect from the
 * handler must lead to a second request. Handlers are chosen by failure type, so each test uses a
 * type of its own.
 */
#include "vendord/frame/DaemonProtocolDataProvider.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/frameworks/tradewell/VSErrorSessionProperties.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatusCoordinator.h"
#include "vendord/frame/ErrorHandlerTestClient.h"

#include <gtest/gtest.h>

namespace {

// Builds an answer that always names a failure type. The customer message decides how the
// superclass judges it: with one the base processing fails, without one it succeeds, which is how
// the cases below choose the result the handler's answer meets.
OBDictionary failure(const char* type, bool withCustomerMessage) {
    OBDictionary answer{{std::string(VSErrorSessionPropertyFailureType), type},
                        {std::string(VSErrorSessionPropertyNextActionURL), "https://store.example/fix"}};
    if (withCustomerMessage) answer.set(std::string(VSErrorSessionPropertyCustomerMessage), "Your card was declined.");
    return answer;
}

}  // namespace

// Crosses the handler's answer with the base result. A redirect with a URL clears a base failure;
// a redirect without one fails either way, and carries an error only if the base processing
// produced one. Types 0 and 9 leave the base result as it was.
TEST(DaemonProtocolDataProvider, AppliesTheErrorHandlersAnswer) {
    struct Case {
        const char* name;
        int64_t type;
        const char* url;
        bool baseFails;
        bool result;
        bool error;
    } cases[] = {
        {"redirect", 1, "https://store.example/retry", true, true, false},
        {"redirect without a URL", 1, "", false, false, false},
        {"redirect without a URL, base failed", 1, "", true, false, true},
        {"fail", 2, "", false, false, false},
        {"no handling keeps a failure", 0, "", true, false, true},
        {"no handling keeps a success", 0, "", false, true, false},
        {"other type passed on", 9, "", false, true, false},
    };
    // connect answers an error, so a false value means that the client is registered for the type.
    ErrorHandlerTestClient handler;
    ASSERT_FALSE(handler.connect(OBArray{"dpd-answer"}));
    for (const auto& c : cases) {
        {
            // The client is already connected while its answer changes from case to case, so the
            // change is made under its lock; the inner scope frees the lock before the provider
            // opens a session that needs the answer.
            std::lock_guard guard(handler.lock);
            handler.answer = std::make_pair(c.type, std::string(c.url));
        }
        // A new provider for each case keeps the response type and redirect of the previous case
        // out of the checks.
        Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
        Ref<OBError> error;
        EXPECT_EQ(provider->processDictionary_error(failure("dpd-answer", c.baseFails), &error), c.result) << c.name;
        EXPECT_EQ(bool(error), c.error) << c.name;
        // An error that comes out is the superclass's own; the handler's answer adds none.
        if (error) {
            EXPECT_EQ(error->code(), VIErrorServerFailure) << c.name;
        }
        EXPECT_EQ(provider->errorHandlerResponseType(), c.type) << c.name;
        // Only type 1 may store a redirect. For the case without a URL the expected string is
        // empty, the same as for no redirect at all.
        EXPECT_EQ(provider->redirectURL() ? provider->redirectURL()->absoluteString() : "", c.type == 1 ? c.url : "") << c.name;
    }
    // The session carried the answer's failure fields.
    OBValue session = handler.messages().at(1)["2"];
    // Message 0 is the registration, so message 1 is the session of the first case, \"redirect\",
    // which was sent with a customer message.
    EXPECT_EQ(session[VSErrorSessionPropertyFailureType], OBValue("dpd-answer"));
    EXPECT_EQ(session[VSErrorSessionPropertyNextActionURL], OBValue("https://store.example/fix"));
    EXPECT_EQ(session[VSErrorSessionPropertyCustomerMessage], OBValue("Your card was declined."));
}

// The cases follow the order in which the account is looked up. In the first one both 17 and 23
// are present and 17, the signed-in account, must win; the second leaves only 23; the third has
// neither and gives a null identifier.
TEST(DaemonProtocolDataProvider, GivesEveryAnswerToTheSubscriptionStatusForTheRequestsAccount) {
    struct Case {
        const char* name;
        OBValue dsid;
        OBValue context;
        OBValue account;
    } cases[] = {
        {"signed in", OBValue(int64_t(17)), OBDictionary{{"requiredUniqueIdentifier", int64_t(23)}}, OBValue(int64_t(17))},
        {"required by the context", OBValue(), OBDictionary{{"requiredUniqueIdentifier", int64_t(23)}}, OBValue(int64_t(23))},
        // No account store is part of this build: the active account is none.
        {"neither", OBValue(), OBValue(), OBValue()},
    };
    for (const auto& c : cases) {
        // The record is shared by the whole process, so it is emptied before each case to make the
        // count of exactly one meaningful.
        VSVSubscriptionStatusCoordinator::removeAllRecordedUpdates();
        size_t clients = ErrorHandlerTestClient::manager()->clientCountForTesting();
        Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
        provider->setAuthenticatedAccountDSID(c.dsid);
        provider->setAuthenticationContext(c.context);
        // Names no failure type, so the handlers are skipped and the response type keeps its
        // initial value.
        OBDictionary answer{{"status", int64_t(0)}};
        // Passing no error pointer is allowed; the provider checks it before writing.
        EXPECT_TRUE(provider->processDictionary_error(answer, nullptr)) << c.name;
        EXPECT_EQ(provider->errorHandlerResponseType(), VIErrorHandlerResponseTypeNone) << c.name << ": no session";
        auto updates = VSVSubscriptionStatusCoordinator::recordedUpdates();
        ASSERT_EQ(updates.size(), 1u) << c.name;
        EXPECT_EQ(updates[0].responseDictionary, answer) << c.name;
        EXPECT_EQ(updates[0].accountIdentifier, c.account) << c.name;
        // An unchanged client count shows that handling an ordinary answer registers nobody with
        // the manager.
        EXPECT_EQ(ErrorHandlerTestClient::manager()->clientCountForTesting(), clients);
    }
}

// The same body is parsed twice. With processing on, its customer message makes the base
// processing fail, and since nobody is registered for this type the failure stands.
TEST(DaemonProtocolDataProvider, ProcessesAPropertyListBodyUnlessToldNotTo) {
    OBData body = *OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(failure("dpd-nobody", true)), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    Ref<DaemonProtocolDataProvider> processing = DaemonProtocolDataProvider::provider();
    Ref<OBError> error;
    EXPECT_FALSE(processing->parseData_error(body, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), VIErrorServerFailure);
    EXPECT_EQ(processing->errorHandlerResponseType(), 0) << "no handler: no handling";

    Ref<DaemonProtocolDataProvider> parsing = DaemonProtocolDataProvider::provider();
    // With processing off the body is only decoded: the call succeeds although the dictionary
    // describes a failure, and the dictionary becomes the output.
    parsing->setShouldProcessProtocol(false);
    EXPECT_TRUE(parsing->parseData_error(body, nullptr));
    EXPECT_EQ(parsing->output(), OBValue(failure("dpd-nobody", true)));
    EXPECT_EQ(parsing->errorHandlerResponseType(), VIErrorHandlerResponseTypeNone);
}

// Covers the whole path: the first URL answers a failure, the handler answers type 1 with the
// second URL, the provider stores it and reports success, and the operation requests it.
TEST(DaemonProtocolDataProvider, AStoreRequestFollowsTheErrorHandlersRedirect) {
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    auto plist = [](const OBDictionary& answer) {
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(answer), OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
    };
    server.handle("/buy", OBTestHTTPResponse::text(plist(failure("dpd-redirect", true))));
    server.handle("/fixed", OBTestHTTPResponse::text(plist(OBDictionary{{"status", int64_t(0)}})));
    ErrorHandlerTestClient handler;
    // Set before connecting, when no session can be reading it yet, so the lock is not taken here.
    handler.answer = std::make_pair(int64_t(1), server.URLString("/fixed"));
    ASSERT_FALSE(handler.connect(OBArray{"dpd-redirect"}));

    auto operation = VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties::initWithURL(server.URLString("/buy")).get());
    operation->setDataProvider(DaemonProtocolDataProvider::provider().get());
    Ref<VIOperationQueue> queue = VIOperationQueue::make("store requests");
    queue->addOperation(operation.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return operation->isFinished(); }));
    EXPECT_TRUE(operation->success());
    // The output comes from the redirect's target; the failure dictionary of the first response is
    // gone.
    EXPECT_EQ(operation->output(), OBValue(OBDictionary{{"status", int64_t(0)}}));
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) paths.push_back(request.path);
    // The exact list proves the order and also that neither path was requested twice.
    EXPECT_EQ(paths, (std::vector<std::string>{"/buy", "/fixed"}));
    EXPECT_EQ(handler.messages().size(), 2u) << "registered, then one session";
}
