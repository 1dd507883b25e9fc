// The logout's three steps against a loopback store.
#include "vendord/accounts/LogoutOperation.h"

#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/accounts/AccountRequestsTestStore.h"

namespace {

using LogoutOperationTest = AccountRequestsTestStore;

TEST_F(LogoutOperationTest, TurnsOffDownloadsAndTheBookkeeperTypeThenLogsOutWithTheTokenAsItWas) {
    serveBag({"logout"}, {{"push-notification-types",
                           OBValue(OBDictionary{{"add-push-notification-type-url", OBValue(server.URLString("/push-types"))}})}});
    server.handle("/push-types", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{}))));
    Ref<VSAccount> account = store->activeAccount();
    Ref<LogoutOperation> logout = LogoutOperation::initWithAccount(account.get());
    // The sign-out clears the account's token right after it queues the logout.
    account->setSecureToken("");
    run(logout);
    EXPECT_TRUE(logout->success());
    auto kinds = seams->callsNamed("+[SetAutomaticDownloadKindsOperation runWithDownloadKinds:authenticationContext:]");
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0].arguments[0].count(), 0u) << "no kinds";
    EXPECT_EQ(kinds[0].arguments[1]["promptStyle"].longLongValue(), VSAuthenticationPromptStyleNever);
    EXPECT_TRUE(kinds[0].arguments[1]["shouldSuppressDialogs"].boolValue());

    std::vector<OBTestHTTPRequest> sent = storeRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].path, "/push-types");
    OBValue push = parsed(sent[0].body);
    EXPECT_EQ(push["notification-type"].stringValue(), "bzbookkeeper");
    EXPECT_EQ(push["put-parameters"]["bookkeeperDomain:com.orivane.upp"].stringValue(), "0");
    EXPECT_EQ(sent[1].path, "/logout");
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].header("Content-Type").value_or(""), "application/x-orivane-plist");
    EXPECT_FALSE(parsed(sent[1].body)["guid"].stringValue().empty());
    for (const auto& request : sent) EXPECT_EQ(request.header(VSHTTPHeaderXToken).value_or(""), kToken) << request.path;
}

TEST_F(LogoutOperationTest, WithoutTheBagsPushTypesOnlyTheLogoutGoesAndAFailingStoreStillSignsOut) {
    serveBag({"logout"});
    server.handle("/logout", OBTestHTTPResponse::text("down", 503));
    Ref<LogoutOperation> logout = LogoutOperation::initWithAccount(store->activeAccount().get());
    run(logout);
    EXPECT_TRUE(logout->success());
    std::vector<OBTestHTTPRequest> sent = storeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/logout");
}

}  // namespace
