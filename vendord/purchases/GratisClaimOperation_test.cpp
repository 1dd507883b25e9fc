// Free claims against the loopback store, whose claim service answers with
// scripted sign-in dialogs that redirect the claim.
#include "vendord/purchases/GratisClaimOperation.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/system/PSManagedSettings.h"
#include "vendord/purchases/SideStoreTestFixture.h"

namespace {

std::string scenarioWithRedirects(const std::string& redirects) {
    return R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
               "services": {"claimRedirects": )" + redirects + "}}";
}

class GratisClaimOperationTest : public SideStoreTest {
protected:
    Ref<GratisClaimOperation> claim(const OBArray& identifiers) {
        auto purchase = VSPurchase::initWithBuyParameters("claim=1");
        purchase->setAccountIdentifier(kSideStoreTestDSID);
        auto operation = GratisClaimOperation::initWithPurchase(purchase.get(), identifiers);
        operation->start();
        return operation;
    }
};

TEST_F(GratisClaimOperationTest, FollowsTheSignInRedirectsUntilAnAnswerComesWithoutOne) {
    // A device whose profile allows app analytics, so the answer's pings go out.
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureAppAnalyticsAllowed, PSManagedBoolExplicitYes));
    start(scenarioWithRedirects("3"));
    signIn();
    auto operation = claim({OBValue(int64_t(1001)), OBValue(int64_t(1002))});
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    auto asked = requestsFor("/store/up-to-date-claim");
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0]["method"].stringValue(), "POST");
    EXPECT_EQ(header(asked[0], "Content-Type"), "application/x-orivane-plist");
    EXPECT_EQ(asked[0]["parameters"]["dsid"].longLongValue(), kSideStoreTestDSID);
    EXPECT_EQ(asked[0]["parameters"]["salableAdamIds"].array().size(), 2u);
    for (size_t hop = 1; hop < asked.size(); ++hop) EXPECT_EQ(asked[hop]["query"].stringValue(), "hop=" + std::to_string(hop));
    // The sign-in named the account: the redirected claims carry the body again, for it.
    EXPECT_EQ(asked[3]["method"].stringValue(), "POST");
    EXPECT_EQ(operation->rawOutput()["hop"].longLongValue(), 3);
    EXPECT_EQ(operation->rawOutput()["accountOfToken"].longLongValue(), kSideStoreTestDSID);
    ASSERT_TRUE(operation->URLResponse());
    EXPECT_EQ(operation->URLResponse()->statusCode(), 200);
    OBValue body = OBPropertyListSerialization::propertyListWithData_options_format_error(operation->URLResponse()->bodyData(), 0, nullptr, nullptr);
    EXPECT_EQ(body["hop"].longLongValue(), 3);
    EXPECT_EQ(signIns(), 3u) << "each sign-in dialog signed in";
    // The answer's ping reached the store once.
    auto pings = [&] {
        size_t count = 0;
        OBValue all = store->requests();
        for (size_t i = 0; i < all.count(); ++i)
            if (all[i]["path"].stringValue().starts_with("/store/ping") && all[i]["query"].stringValue() == "claim=1") ++count;
        return count;
    };
    EXPECT_TRUE(OBTestPump::runUntil([&] { return pings() == 1; }));
}

TEST_F(GratisClaimOperationTest, TheClaimIsMadeForTheClientItsAuditTokenNames) {
    start(scenarioWithRedirects("0"));
    signIn();
    auto purchase = VSPurchase::initWithBuyParameters("claim=1");
    purchase->setAccountIdentifier(kSideStoreTestDSID);
    auto operation = GratisClaimOperation::initWithPurchase(purchase.get(), {OBValue(int64_t(1001))});
    operation->setClientAuditTokenData(registeredClientAuditToken("com.example.Claimant"));
    operation->start();
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    auto asked = requestsFor("/store/up-to-date-claim");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(header(asked[0], std::string(VSHTTPHeaderClientIdentifier)), "Claimant");
}

TEST_F(GratisClaimOperationTest, AClaimForNoAccountSignsInFirstAndGoesOutAsTheSignedInAccounts) {
    start(scenarioWithRedirects("0"));
    // An account the device knows, not active: the claim names no account until a sign-in.
    addAccount(kSideStoreTestDSID, "", false);
    // The sign-in prompt stands in here for the accounts service: the user signs in to that account.
    OBClass* operationClass = obClassNamed("VIOperation");
    OBSel signIn = obSel("copyAccountID:byAuthenticatingWithContext:returningError:");
    std::atomic<int> prompts{0};
    const OBImp* original = operationClass->replaceMethod(
        signIn, obImpFromClosure(std::function<bool(OBObject*, OBValue*, const OBValue&, Ref<OBError>*)>(
                    [&](OBObject*, OBValue* accountID, const OBValue&, Ref<OBError>*) {
                        ++prompts;
                        *accountID = OBValue(kSideStoreTestDSID);
                        return true;
                    })));
    auto operation = GratisClaimOperation::initWithPurchase(VSPurchase::initWithBuyParameters("claim=1").get(), {OBValue(int64_t(1001))});
    operation->start();
    operationClass->replaceMethod(signIn, original);
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(prompts, 1);
    auto asked = requestsFor("/store/up-to-date-claim");
    ASSERT_EQ(asked.size(), 1u) << "one request, already the signed-in account's";
    EXPECT_EQ(asked[0]["parameters"]["dsid"].longLongValue(), kSideStoreTestDSID);
}

TEST_F(GratisClaimOperationTest, AServerThatKeepsRedirectingIsGivenUpOnAfterSixteenRequests) {
    start(scenarioWithRedirects("40"));
    signIn();
    auto operation = claim({OBValue("com.example.app")});
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->code(), VSErrorUnknown);
    EXPECT_EQ(requestsFor("/store/up-to-date-claim").size(), size_t(GratisClaimMaximumPasses));
    EXPECT_TRUE(operation->rawOutput().isNull());
}

TEST_F(GratisClaimOperationTest, ARedirectToAnythingButTheWebIsNotFollowed) {
    for (const char* target : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/claim"}) {
        SCOPED_TRACE(target);
        start(scenarioWithRedirects(std::string("[\"") + target + "\"]"));
        signIn();
        auto operation = claim({OBValue("com.example.app")});
        EXPECT_FALSE(operation->success());
        ASSERT_TRUE(operation->error());
        EXPECT_EQ(requestsFor("/store/up-to-date-claim").size(), 1u);
    }
}

// Numbers are item identifiers, strings bundle identifiers; none is neither.
TEST_F(GratisClaimOperationTest, TheBodyNamesItemsOrBundlesByTheIdentifiersKind) {
    start(scenarioWithRedirects("0"));
    struct Case {
        OBArray identifiers;
        const char* present;
        const char* absent;
    } cases[] = {
        {{OBValue("com.example.one"), OBValue("com.example.two")}, "bundleIds", "salableAdamIds"},
        {{OBValue(int64_t(1001))}, "salableAdamIds", "bundleIds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present);
        ASSERT_TRUE(store->reset());
        ASSERT_TRUE(claim(c.identifiers)->success());
        auto asked = requestsFor("/store/up-to-date-claim");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]["parameters"][c.present].array().size(), c.identifiers.size());
        EXPECT_TRUE(asked[0]["parameters"][c.absent].isNull());
    }
    ASSERT_TRUE(store->reset());
    ASSERT_TRUE(claim({})->success());
    auto asked = requestsFor("/store/up-to-date-claim");
    ASSERT_EQ(asked.size(), 1u);
    for (const char* key : {"bundleIds", "salableAdamIds"})
        EXPECT_TRUE(asked[0]["parameters"][key].isNull() || asked[0]["parameters"][key].array().empty()) << key;
    EXPECT_EQ(header(asked[0], "VSHTTPHeaderXOrivaneTADevice"), "VynPhone12,1-3x") << "the device's thinning variant";
}

}  // namespace
