// The buy against a store on the loopback interface whose answers are
// scripted in order, its dialogs answered as the user would.
#include "vendord/purchases/PurchaseOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIJSONDataProvider.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/net/testing/OBTestTLSIdentity.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/purchases/PurchaseOperationSeams.h"
#include "vendord/subscriptions/VSVSubscriptionEntitlementsCoordinator.h"

#include <gtest/gtest.h>

#include "vendord/purchases/AcceptTermsTestService.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/stat.h>

namespace {

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

OBValue parsed(const std::string& body) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
}

// What the parameter holds depends on the action type. In these tests 2 carries the next buy
// parameters and 9 the address to ask for permission at, while 0 and 1 leave it empty.
OBDictionary button(std::string title, int64_t actionType, std::string parameter = {}) {
    return {{"title", OBValue(title)}, {"actionType", OBValue(actionType)}, {"parameter", OBValue(parameter)}};
}

// The order of the buttons matters to the callers: a test picks one by its place, so with Cancel,
// Buy and Ask the default response means Cancel, the alternate one Buy and the other one Ask.
OBDictionary failureWithDialog(std::string failureType, OBArray buttons) {
    return {{"failureType", OBValue(failureType)},
            {"customerMessage", OBValue("Confirm your purchase")},
            {"dialog", OBValue(OBDictionary{{"title", OBValue("Buy")}, {"message", OBValue("Confirm")}, {"buttons", OBValue(buttons)}})}};
}

// The plain success: no failure type, dialog or goto. Tests that need more keys copy it first,
// because it is shared and also stands in when nothing is scripted.
const OBDictionary kBought{{"items", OBValue(OBArray{})}, {"dsPersonId", OBValue(int64_t(42))}};

// Gives each test its own device root, store server and seams. The client side goes through
// operationFor, which builds the buy, and run, which drives it and answers its dialogs; the store
// side goes through script, which sets the answers, and bodies, which reads back what was sent.
class PurchaseOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        // Every test's server has its own address, so a bag cached by an earlier test would point
        // the buy at a server that is gone. The cache is emptied before the preference names this
        // server's bag.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"storefront", OBValue("143441-1,29")}}))));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
        server.handle("/buy", [this](const OBTestHTTPRequest&) {
            std::lock_guard guard(lock);
            // Past its end the script repeats the last answer: with two answers, requests one, two
            // and three get the first, the second and the second again. The test for an empty
            // script must come first, because size() - 1 would wrap around on an unsigned zero.
            OBDictionary answer = answers.empty() ? kBought : answers[std::min(served, answers.size() - 1)];
            // Counted before the header is built, so the first answer after script() carries
            // "corr-1".
            ++served;
            return OBTestHTTPResponse::text(plist(OBValue(answer))).header("x-orivane-chimro-correlation-key", "corr-" + std::to_string(served));
        });
        PurchaseOperationSeams::setShared(seams);
        // The device's profile has the user's consent to app analytics, so pings go out.
        ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue(PSFeatureAppAnalyticsAllowed, PSManagedBoolExplicitYes));
    }
    void TearDown() override {
        // A test may end with an alert still up, as the one for a failure dialog does. It is
        // cancelled here, since run() answers the first pending alert it finds and could otherwise
        // take a leftover for its own.
        for (const auto& alert : PSUserAlert::pendingAlerts()) PSUserAlert::respondToAlert(alert.identifier, PSUserAlertResponseCancel, {});
        // The shared slot would otherwise go on holding this test's seams, with its recorded
        // calls, into the next test.
        PurchaseOperationSeams::setShared(PurchaseOperationSeams::make());
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        PSNotifyCenter::setUsesInProcessHub(false);
    }

    // The buy of a purchase made as a client makes it: its request properties name the store's address,
    // and `prepare` sets what else the client gives.
    Ref<PurchaseOperation> operationFor(std::string buyParameters,
                                        const std::function<void(VSPurchase*, VSURLRequestProperties*)>& prepare = {}) {
        Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters(std::move(buyParameters));
        Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(server.URLString("/buy"));
        // The client's changes have to be in place before the next line encodes the properties
        // into the purchase; what is set on them later would not be part of that encoding.
        if (prepare) prepare(purchase.get(), properties.get());
        purchase->setValue_forBuyAttribute(properties->copyWyreEncoding(), "requestProperties");
        // The purchase is encoded and read back before the operation gets it, so these tests also
        // cover which settings survive the trip from client to daemon.
        return PurchaseOperation::initWithPurchase(VSPurchase::newPurchaseWithWyreEncoding(purchase->copyWyreEncoding()).get());
    }
    // Runs it on a thread of its own; each dialog it shows gets the next of `responses`.
    void run(const Ref<PurchaseOperation>& operation, std::vector<uint64_t> responses = {}) {
        std::atomic<bool> ended{false};
        // start() does not return while the buy waits for a dialog's answer, so the buy cannot
        // share the test's thread, which has to pump and respond. The operation is captured by
        // value to hold a reference for the thread.
        OBThread::detachNewThreadWithBlock([operation, &ended] {
            operation->start();
            ended = true;
        });
        for (uint64_t response : responses) {
            // Waiting for an alert before each response keeps the two in step: the first response
            // cannot be given before the first dialog exists. A buy that shows fewer dialogs than
            // expected fails here.
            ASSERT_TRUE(OBTestPump::runUntil([] { return !PSUserAlert::pendingAlerts().empty(); }));
            ASSERT_TRUE(PSUserAlert::respondToAlert(PSUserAlert::pendingAlerts()[0].identifier, response, {}));
        }
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
    }
    // Holds every body sent to /buy since the server was made, not just those of the last run.
    // Tests that run several buys therefore subtract an earlier count or look at the last entry.
    std::vector<OBValue> bodies() const {
        std::vector<OBValue> sent;
        for (const auto& request : server.requestsForPath("/buy")) sent.push_back(parsed(request.body));
        return sent;
    }
    // A store of the daemon's own as the default, with account 42 signed in (a token).
    static void signInAccount42() {
        // Replaces the process-wide default store, so a test that calls this sets the default back
        // to null at its end.
        Ref<DaemonAccountStore> store = DaemonAccountStore::make();
        VSAccountStore::setDefaultStore(store.get());
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(42);
        // With a token on the account, a sign-in during the buy can be met without asking for a
        // password.
        account->setSecureToken("dG9r");
        store->setActiveAccount(account);
    }
    // Resetting the count along with the answers makes the next request get the first new answer
    // and "corr-1" again. The lock is the one the /buy handler takes, so a request sees either the
    // old script or the new one.
    void script(std::vector<OBDictionary> scripted) {
        std::lock_guard guard(lock);
        answers = std::move(scripted);
        served = 0;
    }

    // Members are built in this order and destroyed in reverse, so the device root is in place
    // before the server and the seams are made and outlasts both.
    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    Ref<PurchaseOperationSeams> seams = PurchaseOperationSeams::make();
    std::mutex lock;
    std::vector<OBDictionary> answers;
    size_t served = 0;
};

}  // namespace

TEST_F(PurchaseOperationTest, SendsTheBuyRequestAndKeepsWhatTheStoreAnswered) {
    OBDictionary answer = kBought;
    answer.set("newsEntitlements", OBValue(OBDictionary{{"plan", OBValue("family")}}));
    script({answer});
    // The same names are given in two places to show which one wins. "product" is 1001 in the buy
    // parameters and 9999 in the request parameters, and 1001 must be sent; "extra" has no rival
    // and goes through. The caller "shelf" gives way to the affiliate identifier "partner".
    Ref<PurchaseOperation> operation =
        operationFor("product=1001&isUpdateAll=1&generateBuyParams=true&caller=shelf", [](VSPurchase* purchase, VSURLRequestProperties* properties) {
            purchase->setAffiliateIdentifier("partner");
            purchase->setBackgroundPurchase(true);
            purchase->setPlaybackRequest(true);
            properties->setRequestParameters(OBValue(OBDictionary{{"extra", OBValue("x")}, {"product", OBValue("9999")}}));
        });
    run(operation);

    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    auto sent = server.requestsForPath("/buy");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].header("Content-Type").value_or(""), "application/x-orivane-plist");
    EXPECT_EQ(sent[0].header("VSHTTPHeaderXOrivaneTADevice").value_or(""), "VynPhone12,1-3x") << "the device's thinning variant";
    OBValue body = parsed(sent[0].body);
    EXPECT_EQ(body["product"].stringValue(), "1001");
    // This key was in the buy parameters as isUpdateAll=1, yet must not reach the store.
    EXPECT_TRUE(body["isUpdateAll"].isNull());
    // The text "true" from the parameter string has to arrive as a real boolean, which is why the
    // type is checked as well as the value.
    EXPECT_TRUE(body["generateBuyParams"].isBool() && body["generateBuyParams"].boolValue());
    EXPECT_EQ(body["caller"].stringValue(), "partner");
    EXPECT_EQ(body["is-background"].stringValue(), "1");
    EXPECT_EQ(body["playback"].stringValue(), "1");
    EXPECT_EQ(body["extra"].stringValue(), "x");
    EXPECT_FALSE(body["guid"].stringValue().empty());

    EXPECT_EQ(operation->rawOutput()["dsPersonId"].longLongValue(), 42);
    EXPECT_EQ(operation->storeCorrelationID(), "corr-1");
    ASSERT_TRUE(operation->URLResponse());
    // The response keeps the body as it was received, so it is parsed again here and compared
    // apart from the output the operation made of it.
    EXPECT_EQ(parsed(operation->URLResponse()->bodyData().toString())["dsPersonId"].longLongValue(), 42);
    EXPECT_GT(operation->requestPerformanceMetrics().startTime, 0);
    // The answer's entitlements are the daemon's cached ones now.
    EXPECT_EQ(VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements()["entitlements"]["plan"].stringValue(), "family");
}

// A buy that needs the device's serial number sends it beside the store identifier; others do not.
TEST_F(PurchaseOperationTest, TheSerialNumberGoesOnlyWithABuyThatRequiresIt) {
    for (bool required : {true, false}) {
        script({kBought});
        Ref<PurchaseOperation> operation = operationFor("product=1001");
        operation->requiresSerialNumber = required;
        run(operation);
        ASSERT_TRUE(operation->success());
        // The server remembers both passes of the loop, so the last body is the one this pass
        // sent.
        OBValue body = bodies().back();
        // A missing key reads as an empty string, which is what the pass without the requirement
        // expects.
        EXPECT_EQ(body["serialNumber"].stringValue(), required ? VIDevice::currentDevice()->serialNumber() : std::string());
        EXPECT_FALSE(body["guid"].stringValue().empty());
    }
    // Guards the comparison above: if the device had no serial number, the pass that requires one
    // would succeed with an empty value and prove nothing.
    EXPECT_FALSE(VIDevice::currentDevice()->serialNumber().empty());
}

TEST_F(PurchaseOperationTest, RetriesAsTheStoreAsksAndStopsWhereItMust) {
    const OBDictionary delayedGoto{{"DelayedGoto", OBValue(OBDictionary{{"delay", OBValue(0)}})}};
    // Carries a body besides the delay, so the next attempt must ask for product 2002 instead of
    // 1001. The zero delay keeps the test from waiting.
    const OBDictionary changed{{"DelayedGoto", OBValue(OBDictionary{{"delay", OBValue(0)}, {"body", OBValue(OBDictionary{{"product", OBValue("2002")}})}})}};
    const OBDictionary notYours{{"failureType", OBValue("3800")}, {"customerMessage", OBValue("Bought by another account")}};
    // The helper's dialog is replaced by one without buttons and with a kind of 1, the form that
    // is not put to the user.
    OBDictionary silent = failureWithDialog("2040", {OBValue(button("OK", 0))});
    silent.set("dialog", OBValue(OBDictionary{{"title", OBValue("Quiet")}, {"kind", OBValue(1)}}));
    // Each answer offers a Buy button that leads to another request. With confirmations skipped
    // nobody has to press it, so the exchange would go on without end if the passes were not
    // limited.
    const OBDictionary confirmAgain = failureWithDialog("2059", {OBValue(button("Buy", 2, "product=1001&again=1"))});
    struct Case {
        const char* name;
        std::vector<OBDictionary> answers;
        OBValue owner;
        bool skipsConfirmationDialogs;
        size_t requests;
        bool success;
        std::string errorDomain;
        int64_t errorCode;
    };
    // The counts follow from the limits. A delayed goto allows the first request and five retries,
    // hence six. The store that keeps asking uses one pass for the request and one for its dialog,
    // so 16 passes make eight requests. An empty domain with code 0 means the run ended without
    // success and left no error, as after the sixth goto and the silent dialog.
    const std::vector<Case> cases = {
        {"six delayed gotos end after the fifth retry", std::vector<OBDictionary>(6, delayedGoto), {}, false, 6, false, "", 0},
        {"a delayed goto's body becomes the next buy parameters", {changed, kBought}, {}, false, 2, true, "", 0},
        {"3800 retries once as the first owner", {notYours, kBought}, OBValue(int64_t(77)), false, 2, true, "", 0},
        {"3800 without an owner fails with the store's message", {notYours, kBought}, {}, false, 1, false, std::string(VIErrorDomain), 13},
        {"a silent dialog leaves the failure to the caller", {silent}, {}, false, 1, false, "", 0},
        {"a store that keeps asking is given up after 16 passes", {confirmAgain}, {}, true, 8, false, std::string(VSErrorDomain), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(c.answers);
        // Taken before the run because the server is shared by all cases; the difference is what
        // this case sent.
        size_t before = server.requestsForPath("/buy").size();
        Ref<PurchaseOperation> operation = operationFor("product=1001");
        operation->setOriginalProductOwnerAccountDSID(c.owner);
        operation->skipsConfirmationDialogs = c.skipsConfirmationDialogs;
        run(operation);
        std::vector<OBValue> sent = bodies();
        EXPECT_EQ(sent.size() - before, c.requests);
        EXPECT_EQ(operation->success(), c.success);
        Ref<OBError> error = operation->error();
        EXPECT_EQ(error ? error->domain() : std::string(), c.errorDomain);
        EXPECT_EQ(error ? error->code() : 0, c.errorCode);
        if (c.requests == 2) {
            // In the cases with two requests the retry differs in one point: after a goto with a
            // body the product is 2002, while the retry as first owner sends 1001 again under
            // another account.
            EXPECT_EQ(sent.back()["product"].stringValue(), c.answers[0].contains("DelayedGoto") ? "2002" : "1001");
        }
        // After the owner's retry the operation must report 77, the owner it was given, as the
        // account it bought for.
        if (!c.owner.isNull()) {
            EXPECT_EQ(operation->authenticatedAccountDSID().longLongValue(), 77);
        }
    }
}

TEST_F(PurchaseOperationTest, ADelayedGotoIsFollowedToAWebAddressOnly) {
    server.handle("/elsewhere", OBTestHTTPResponse::text(plist(OBValue(kBought))));
    // Both addresses end in a purchase, but by different ways. The web address is requested itself
    // and answers with the bought item. The file address is passed over, so the retry goes to /buy
    // again and gets the second scripted answer.
    for (std::string url : {server.URLString("/elsewhere"), std::string("file:///etc/passwd")}) {
        SCOPED_TRACE(url);
        script({{{"DelayedGoto", OBValue(OBDictionary{{"delay", OBValue(0)}, {"url", OBValue(url)}})}}, kBought});
        size_t before = server.requestsForPath("/elsewhere").size();
        Ref<PurchaseOperation> operation = operationFor("product=1001");
        run(operation);
        EXPECT_TRUE(operation->success());
        EXPECT_EQ(server.requestsForPath("/elsewhere").size() - before, url.starts_with("http") ? 1u : 0u);
    }
}

TEST_F(PurchaseOperationTest, ASignInNamesTheAccountForTheNextAttempts) {
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(43);
    DaemonAccountStore::defaultStore()->addAccount(account);
    Ref<PurchaseOperation> operation = operationFor("product=1001");
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(operation->requestProperties().get());
    // Calls the delegate method directly, without a run, to see what a sign-in changes on the
    // request at hand.
    operation->operation_didAuthenticateWithDSID(request.get(), OBValue(int64_t(43)));
    EXPECT_EQ(operation->authenticatedAccountDSID().longLongValue(), 43);
    EXPECT_TRUE(request->requestProperties()->requestParameters()["hasBeenAuthedForBuy"].boolValue());
    // Account 43 was stored without a token, so the header stays empty even though the request is
    // marked as authenticated.
    EXPECT_TRUE(request->requestProperties()->valueForHTTPHeaderField("VSHTTPHeaderXToken").empty());
}

TEST_F(PurchaseOperationTest, AFingerprintSignInsTokenGoesOnceAsTypeM) {
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(44);
    account->setSecureToken("password-token");
    DaemonAccountStore::defaultStore()->addAccount(account);
    // Set on the account read back from the store, because that is the one the operation looks up
    // by its identifier, and not on the local object.
    DaemonAccountStore::defaultStore()->accountWithUniqueIdentifier(44)->setBiometricToken(OBData::fromString("countersigned"));
    Ref<PurchaseOperation> operation = operationFor("product=1001");
    // The first sign-in takes the sensor's token; the next finds none and goes with the account's.
    for (const auto& [token, type] : {std::pair{"Y232gfPvgbZdY87xRN==", "M"}, std::pair{"password-token", ""}}) {
        // A fresh request for each sign-in, so the headers written by the first cannot pass for
        // those of the second.
        Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(operation->requestProperties().get());
        operation->operation_didAuthenticateWithDSID(request.get(), OBValue(int64_t(44)));
        EXPECT_EQ(request->requestProperties()->valueForHTTPHeaderField("VSHTTPHeaderXToken"), token);
        EXPECT_EQ(request->requestProperties()->valueForHTTPHeaderField("VSHTTPHeaderXTokenType"), type);
    }
}

TEST_F(PurchaseOperationTest, ConfirmationDialogsBuyAskOrDecline) {
    // The family's approval page: HTTPS under a certificate the device root trusts.
    OBTestTLSIdentity identity;
    std::string folder = root.makeFolder("/var/tmp/family");
    std::ofstream(folder + "/cert.pem") << identity.certificatePEM();
    std::ofstream(folder + "/key.pem") << identity.keyPEM();
    for (const char* path : {"/etc/vyn", "/etc/vyn/trust"}) ::chmod(root.makeFolder(path).c_str(), 0755);
    // The certificate has to be in the device root's trust folder before the buy connects, or the
    // HTTPS request to the approval page would not be accepted.
    std::ofstream(OBDeviceRoot::hostPath("/etc/vyn/trust/family.pem")) << identity.certificatePEM();
    OBTestHTTPServer family(folder + "/cert.pem", folder + "/key.pem");
    family.handle("/ask", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"requestId", OBValue("request-7")}}))));
    // The responses below choose by position: default is Cancel, alternate is Buy, other is Ask.
    // Moving a button changes what each case tests.
    const OBArray buttons{OBValue(button("Cancel", 1)), OBValue(button("Buy", 2, "product=1001&confirmed=1")),
                          OBValue(button("Ask", 9, family.URLString("/ask") + "?item=1001"))};
    struct Case {
        const char* name;
        uint64_t response;
        size_t requests;
        bool success;
        int64_t errorCode;
        size_t askedPermission;
    };
    // One dialog, four ways out. Buying needs a second request with the button's parameters; the
    // other three stop after the first. Declining and dismissing both end in code 16, while asking
    // ends in 134, so a caller can tell a pending approval from a refusal.
    const std::vector<Case> cases = {
        {"buy (2) sends the button's parameters", PSUserAlertResponseAlternate, 2, true, 0, 0},
        {"ask to buy (9) asks and ends unbought, the request sent", PSUserAlertResponseOther, 1, false, 134, 1},
        {"declined", PSUserAlertResponseDefault, 1, false, 16, 0},
        {"dismissed", PSUserAlertResponseCancel, 1, false, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second answer is reached by the buy case alone; the others end before another
        // request is sent.
        script({failureWithDialog("2059", buttons), kBought});
        seams->clearCalls();
        size_t before = server.requestsForPath("/buy").size();
        size_t askedBefore = family.requestsForPath("/ask").size();
        Ref<PurchaseOperation> operation = operationFor("product=1001");
        run(operation, {c.response});
        std::vector<OBValue> sent = bodies();
        EXPECT_EQ(sent.size() - before, c.requests);
        EXPECT_EQ(operation->success(), c.success);
        EXPECT_EQ(operation->error() ? operation->error()->code() : 0, c.errorCode);
        if (c.success) {
            EXPECT_EQ(sent.back()["confirmed"].stringValue(), "1");
        }
        auto asked = family.requestsForPath("/ask");
        ASSERT_EQ(asked.size() - askedBefore, c.askedPermission);
        if (c.askedPermission) {
            EXPECT_EQ(asked.back().method, "POST");
            // The identifier comes from the approval page's own answer and travels in the error,
            // the one place here where the caller of an unbought purchase finds it.
            EXPECT_EQ(operation->error()->userInfo()["VSErrorAskPermissionRequestIdentifier"].stringValue(), "request-7");
        }
    }
}

TEST_F(PurchaseOperationTest, AFailureDialogWithoutRetryIsShownAndNamesTheServersFailure) {
    script({failureWithDialog("2002", {OBValue(button("OK", 0))})});
    Ref<PurchaseOperation> operation = operationFor("product=1001");
    // No response is passed, so the run has to end while the alert is still on screen: a failure
    // dialog is shown, not waited for.
    run(operation);
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->domain(), VSServerErrorDomain);
    // The code is the failure type's text "2002" as a number. The same type without a dialog gives
    // code 13 instead, as the test of a failed request's answer shows.
    EXPECT_EQ(operation->error()->code(), 2002);
    EXPECT_TRUE(operation->displayedErrorDialog());
    EXPECT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; }));
}

TEST_F(PurchaseOperationTest, AnAuthTokenIsKeptInMemoryUnlessTheRequestSentAnMToken) {
    VSAccountStore::setDefaultStore(nullptr);  // a store of this test's device root, whose file is read below
    Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(42);
    account->setAccountName("reader@example.com");
    store->addAccount(account);
    OBDictionary answer = kBought;
    answer.set("set-auth-token", OBValue(OBDictionary{{"dsid", OBValue(int64_t(42))}, {"token", OBValue("tok-s3cret")}}));
    // The M pass comes first and must leave the token empty; the second pass, without a type, must
    // store it. The token is cleared at the start of each pass so that the result belongs to that
    // pass.
    for (bool sentM : {true, false}) {
        SCOPED_TRACE(sentM ? "token type M" : "no token type");
        store->accountWithUniqueIdentifier(42)->setSecureToken("");
        script({answer});
        Ref<PurchaseOperation> operation = operationFor("product=1001", [sentM](VSPurchase*, VSURLRequestProperties* properties) {
            if (sentM) properties->setValue_forHTTPHeaderField("M", "VSHTTPHeaderXTokenType");
        });
        run(operation);
        ASSERT_TRUE(operation->success());
        EXPECT_EQ(store->accountWithUniqueIdentifier(42)->secureToken(), sentM ? "" : "tok-s3cret");
    }
    std::ifstream file(VSKeyValueStore::defaultDatabasePath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    // Shows that the account store did write its file. Searching an empty or missing file would
    // also find no token, and the next check would then mean nothing.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("tok-s3cret"), std::string::npos);
}

TEST_F(PurchaseOperationTest, APurchasesAuthenticationFlagsReachTheBuy) {
    // These operations are not started: the flags are read from the purchase when the operation is
    // made, so they can be checked at once.
    Ref<PurchaseOperation> plain = operationFor("product=1001");
    EXPECT_FALSE(plain->isPreauthenticated());
    EXPECT_FALSE(plain->ignoresForcedPasswordRestriction);
    EXPECT_FALSE(plain->displaysOnLockScreen);
    Ref<PurchaseOperation> flagged = operationFor("product=1001", [](VSPurchase* purchase, VSURLRequestProperties*) {
        purchase->setPreauthenticated(true);
        purchase->setIgnoresForcedPasswordRestriction(true);
        // Set by attribute name and not through a setter, which checks that the operation reads
        // this very key.
        purchase->setValue_forBuyAttribute(true, "displaysOnLockScreen");
    });
    EXPECT_TRUE(flagged->isPreauthenticated());
    EXPECT_TRUE(flagged->ignoresForcedPasswordRestriction);
    EXPECT_TRUE(flagged->displaysOnLockScreen);
    // A move-to-Vyn client is known from the purchase's own user agent.
    Ref<PurchaseOperation> moving = operationFor("product=1001", [](VSPurchase*, VSURLRequestProperties* properties) {
        properties->setUserAgent("VIClientIdentifierMoveToVyn/1.0");
    });
    EXPECT_TRUE(moving->isMoveToVyn());
}

TEST_F(PurchaseOperationTest, AFailedRequestsAnswerIsReadForItsFailureOnly) {
    Ref<DaemonAccountStore> store = DaemonAccountStore::defaultStore();
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(44);
    store->addAccount(account);
    // Starting from an empty token makes the later check meaningful: it can only stay empty if the
    // answer's "set-auth-token" was ignored.
    store->accountWithUniqueIdentifier(44)->setSecureToken("");
    // The store's message fails the request; what else the answer holds stands for nothing done.
    script({{{"failureType", OBValue("2002")},
             {"customerMessage", OBValue("Not bought")},
             {"set-auth-token", OBValue(OBDictionary{{"dsid", OBValue(int64_t(44))}, {"token", OBValue("tok-never")}})},
             {"newsEntitlements", OBValue(OBDictionary{{"plan", OBValue("never")}})}}});
    Ref<PurchaseOperation> operation = operationFor("product=1001");
    run(operation);
    EXPECT_FALSE(operation->success());
    ASSERT_TRUE(operation->error());
    // The answer has a customer message but no dialog, so the error is the request's own code 13
    // and not the failure type 2002.
    EXPECT_EQ(operation->error()->code(), 13);
    EXPECT_EQ(store->accountWithUniqueIdentifier(44)->secureToken(), "");
    EXPECT_NE(VSVSubscriptionEntitlementsCoordinator::cachedSubscriptionEntitlements()["entitlements"]["plan"].stringValue(), "never");
}

TEST_F(PurchaseOperationTest, AnonymousPingsGoToWebAddressesOnly) {
    server.handle("/ping", OBTestHTTPResponse::text(""));
    OBDictionary answer = kBought;
    // Three pings are offered and one is a web address. The other two must be dropped without
    // failing the buy.
    answer.set("duAnonymousPings", OBValue(OBArray{OBValue(server.URLString("/ping")), OBValue("file:///etc/passwd"), OBValue("javascript:alert(1)")}));
    script({answer});
    Ref<PurchaseOperation> operation = operationFor("product=1001");
    run(operation);
    ASSERT_TRUE(operation->success());
    // The pings are not part of the buy's result and may arrive after it has ended, so the test
    // waits for the one it expects.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return server.requestsForPath("/ping").size() == 1; }));
}

TEST_F(PurchaseOperationTest, ASignInsRedirectButtonChangesTheBuyParameters) {
    OBDictionary signIn = failureWithDialog("2034", {OBValue(button("Cancel", 1)), OBValue(button("Continue", 2, "product=1001&redirected=1"))});
    // The answer names two ways on: an address that is no web address, and a button with new buy
    // parameters. The button has to win, and the file address must not be followed.
    signIn.set("redirect-url", OBValue("file:///etc/passwd"));
    script({signIn, kBought});
    // The sign-in takes the account the store holds a token for.
    signInAccount42();
    Ref<PurchaseOperation> operation = operationFor("product=1001");
    // The alternate response presses the second button, Continue, whose parameters carry
    // redirected=1.
    run(operation, {PSUserAlertResponseAlternate});
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    std::vector<OBValue> sent = bodies();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["redirected"].stringValue(), "1");
    EXPECT_EQ(server.requests().back().path, "/buy");
    VSAccountStore::setDefaultStore(nullptr);
}

// The buy against the loopback store program: the address from its bag, the body it records, and its
// scripted answers (a delayed goto, then a token with the bought item).
TEST(PurchaseOperationAgainstTheStoreFixture, BuysThroughTheBagsAddressAfterADelayedGoto) {
    OBTemporaryDeviceRoot root;
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    std::string scenario = root.path() + "/scenario.json";
    // The scenario scripts two answers for item 1001: a goto without delay, then a token for the
    // same account that is listed above. No item requires a sign-in, so the buy runs without a
    // dialog.
    std::ofstream(scenario) << R"({"signInRequired": [],
        "accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
        "items": [{"itemId": 1001, "title": "The Fixture", "file": "book.epub",
                   "buyAnswers": [{"DelayedGoto": {"delay": 0}},
                                  {"set-auth-token": {"dsid": 1234567890, "token": "fixture-token"}}]}]})";
    OBTestProcess store({std::string(VYN_BINARY_DIR) + "/bin/store-fixture", "--scenario", scenario, "--set-bag-url"});
    std::string address = store.readLine();
    ASSERT_EQ(address.rfind("store-fixture: http://", 0), 0u) << address;
    std::string base = address.substr(std::string("store-fixture: ").size());
    // The fixture's own JSON routes, read as the store framework reads any answer.
    auto fixture = [&](const std::string& path) {
        Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(base + path);
        properties->setMelodexStoreRequest(false);
        Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
        request->setDataProvider(VIJSONDataProvider::make().get());
        request->start();
        return request->output();
    };

    // Unlike operationFor, this gives the purchase no request properties, so the operation has no
    // address of its own and must take it from the bag.
    Ref<PurchaseOperation> operation = PurchaseOperation::initWithPurchase(VSPurchase::initWithBuyParameters("product=1001&pricingParameters=STDQ").get());
    std::atomic<bool> ended{false};
    OBThread::detachNewThreadWithBlock([operation, &ended] {
        operation->start();
        ended = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));

    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(operation->rawOutput()["dsPersonId"].longLongValue(), 1234567890);
    EXPECT_EQ(operation->rawOutput()["items"].count(), 1u);
    OBValue requests = fixture("/_fixture/requests");
    // The fixture's log can hold requests for other paths too, so the buys are picked out before
    // they are counted.
    OBArray buys;
    for (size_t i = 0; i < requests.count(); ++i)
        if (requests[i]["path"].stringValue() == "/store/buyProduct") buys.push_back(requests[i]);
    ASSERT_EQ(buys.size(), 2u);
    for (const OBValue& buy : buys) {
        EXPECT_EQ(buy["method"].stringValue(), "POST");
        EXPECT_EQ(buy["parameters"]["product"].stringValue(), "1001");
        EXPECT_EQ(buy["parameters"]["pricingParameters"].stringValue(), "STDQ");
        EXPECT_FALSE(buy["parameters"]["guid"].stringValue().empty());
    }
    // Two requests were sent, but the first was answered with a goto, so the store must have
    // recorded a single purchase.
    EXPECT_EQ(fixture("/_fixture/state")["purchases"].count(), 1u);
    // The cached bag names the fixture's address, which ends with this test.
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
}

// A move-to-Vyn buy for a known account first has the terms accepted: refused, nothing is bought.
TEST_F(PurchaseOperationTest, AMoveToVynBuyAsksForTheTermsFirst) {
    std::atomic<bool> accepted{false};
    // Takes the place of the bag from SetUp by adding "terms-check". Nothing has loaded the bag
    // yet, so the first buy sees this one.
    server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(
                              OBDictionary{{"storefront", OBValue("143441-1,29")}, {"terms-check", OBValue(server.URLString("/terms"))}}))));
    // Plays a store that remembers consent: a POST accepts, and every answer reports the present
    // state. The flag is atomic because the handler shares it with the test.
    server.handle("/terms", [&accepted](const OBTestHTTPRequest& request) {
        if (request.method == "POST") accepted = true;
        return OBTestHTTPResponse::text(plist(OBValue(OBDictionary{
            {"currentText", OBValue("The terms.")}, {"currentVersionIdentifier", OBValue(int64_t(3))}, {"userAccepted", OBValue(accepted.load())}})));
    });
    signInAccount42();
    auto moving = [] (VSPurchase*, VSURLRequestProperties* properties) { properties->setUserAgent("VIClientIdentifierMoveToVyn/1.0"); };
    // Refusal has to come first. It leaves the store's flag unset, so the second buy asks again;
    // the other way round, the second buy would find the terms accepted and service.take() would
    // have nothing to take.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        Ref<PurchaseOperation> operation = operationFor("product=1001", moving);
        std::atomic<bool> ended{false};
        OBThread::detachNewThreadWithBlock([operation, &ended] {
            operation->start();
            ended = true;
        });
        AcceptTermsTestService service;
        ASSERT_TRUE(service.take());
        // Either reply lets the waiting buy go on: an answer of true accepts the terms and the buy
        // proceeds, a dismissal ends it with code 16.
        if (accept) service.answer(OBValue(true));
        else service.dismiss();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
        EXPECT_EQ(operation->success(), accept);
        if (!accept) {
            ASSERT_TRUE(operation->error());
            EXPECT_EQ(operation->error()->domain(), VSErrorDomain);
            EXPECT_EQ(operation->error()->code(), 16);
        }
        // The refused pass must leave /buy untouched; the accepted one adds the first request.
        EXPECT_EQ(bodies().size(), accept ? 1u : 0u);
    }
    // Accepted at the store: the next buy asks nothing of the user.
    Ref<PurchaseOperation> again = operationFor("product=1001", moving);
    // Run without a terms service to answer, so it can end only if the buy does not ask.
    run(again);
    EXPECT_TRUE(again->success());
    // The count runs over the whole test: none from the refusal, one from the accepted buy and one
    // from this.
    EXPECT_EQ(bodies().size(), 2u);
    VSAccountStore::setDefaultStore(nullptr);
}
