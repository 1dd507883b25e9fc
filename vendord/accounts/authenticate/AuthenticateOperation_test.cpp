// The sign-in against a loopback store on a real key-value store and keychain, its dialogs
// answered as the device's alerts.
#include "vendord/accounts/authenticate/AuthenticateOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/accounts/VSAccount+Daemon.h"
#include "vendord/accounts/authenticate/AuthenticateAttemptOperation.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

OBValue parsed(const std::string& body) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
}

const std::string kToken = OBData::fromString("token-42").base64EncodedString();

OBDictionary signedIn(std::string token = kToken) {
    return {{"dsPersonId", OBValue(int64_t(42))},
            {"token", OBValue(token)},
            {"m-allowed", OBValue(true)},
            {"accountInfo", OBValue(OBDictionary{{"orivaneId", OBValue("reader@example.org")}, {"dsPersonId", OBValue(int64_t(42))}})}};
}

const OBDictionary kWrongPassword{{"failureType", OBValue("-5000")}, {"customerMessage", OBValue("Wrong password.")}};

class AuthenticateOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        // The daemon loads the bag itself.
        VSSetIsDaemon(true);
        DaemonServiceSeams::setShared(seams);
        VSAccountStore::setDefaultStore(store.get());
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        OBDictionary bag{{"storefront", OBValue("143441-1,29")},
                         {"authenticateAccount", OBValue(server.URLString("/authenticate"))},
                         {"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}};
        server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(bag))));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
        server.handle("/authenticate", [this](const OBTestHTTPRequest& request) {
            std::lock_guard guard(lock);
            bodies.push_back(parsed(request.body));
            OBDictionary answer = answers.empty() ? signedIn() : answers[std::min(bodies.size() - 1, answers.size() - 1)];
            return OBTestHTTPResponse::text(plist(OBValue(answer)))
                .header("X-Set-Melodex-Store-Front", "143455-1,29")
                .header("Set-Cookie", "xp_ci=cookie-42; Max-Age=3600; Path=/");
        });
    }
    void TearDown() override {
        for (const auto& alert : PSUserAlert::pendingAlerts()) PSUserAlert::respondToAlert(alert.identifier, PSUserAlertResponseCancel, {});
        VSAccountStore::setDefaultStore(nullptr);
        DaemonServiceSeams::setShared(nullptr);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        PSNotifyCenter::setUsesInProcessHub(false);
        VSSetIsDaemon(false);
    }
    static Ref<VSAuthenticationContext> context(std::string name, std::string password = {}) {
        auto made = VSAuthenticationContext::make();
        made->setAccountName(std::move(name));
        made->setInitialPassword(std::move(password));
        return made;
    }
    // Runs it on a thread of its own; each alert it shows gets the next answer (flags and text values).
    void run(OBOperation* operation, std::vector<std::pair<uint64_t, std::vector<std::string>>> answers = {}) {
        std::atomic<bool> ended{false};
        Ref<OBOperation> held(operation);
        OBThread::detachNewThreadWithBlock([held, &ended] {
            held->start();
            ended = true;
        });
        int64_t last = 0;
        for (const auto& [flags, values] : answers) {
            int64_t next = 0;
            ASSERT_TRUE(OBTestPump::runUntil([&] {
                for (const auto& alert : PSUserAlert::pendingAlerts())
                    if (alert.identifier > last) next = alert.identifier;
                return next != 0;
            }));
            ASSERT_TRUE(PSUserAlert::respondToAlert(next, flags, values));
            last = next;
        }
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
    }
    size_t requests() {
        std::lock_guard guard(lock);
        return bodies.size();
    }

    OBTemporaryDeviceRoot root;
    Ref<DaemonServiceSeams> seams = DaemonServiceSeams::make();
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    OBTestHTTPServer server;
    std::mutex lock;
    std::vector<OBValue> bodies;
    std::vector<OBDictionary> answers;
};

TEST_F(AuthenticateOperationTest, AnInitialPasswordSignsInWithoutAPromptAndTheAccountIsKept) {
    auto operation = AuthenticateOperation::initWithAuthenticationContext(context("reader@example.org", "s3cret-pass").get());
    run(operation.get());
    ASSERT_TRUE(operation->success()) << (operation->error() ? operation->error()->description() : "");
    EXPECT_EQ(operation->authenticateResponse()->authenticateResponseType(), VSAuthenticateResponseTypeAuthenticated);
    EXPECT_EQ(operation->authenticatedAccountDSID(), OBValue(int64_t(42)));
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(bodies[0]["orivaneId"], OBValue("reader@example.org"));
    EXPECT_EQ(bodies[0]["attempt"], OBValue("0"));
    EXPECT_EQ(bodies[0]["passwordSettings"], OBValue(OBDictionary{{"free", OBValue("always")}, {"paid", OBValue("always")}}));

    Ref<VSAccount> kept = store->activeAccount();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->uniqueIdentifier(), 42);
    EXPECT_EQ(kept->secureToken(), kToken);
    EXPECT_EQ(VSDevice::currentDevice()->storeFrontIdentifier(), "143455-1,29");
    EXPECT_EQ(VSVCookieStorage::sharedStorage()->valueOfCookieNamed_forUserIdentifier("xp_ci", 42), "cookie-42");
    EXPECT_TRUE(DaemonBiometricStore::make()->allowsBiometricOptIn());
    // The client's copy of the response has no token.
    EXPECT_TRUE(operation->authenticateResponseEncoding()["authenticatedAccount"]["secureToken"].isNull());
    EXPECT_TRUE(operation->authenticateResponseEncoding()["responseDictionary"]["token"].isNull());
}

TEST_F(AuthenticateOperationTest, ATokenThatIsNotBoundedBase64FailsTheSignInAndKeepsNothing) {
    const struct {
        const char* what;
        std::string token;
    } cases[] = {
        {"not Base64", "issued*token*42"},
        {"over 64 KiB", OBData(std::vector<uint8_t>(AuthenticateAttemptOperation::kMaximumTokenBytes + 1, 7)).base64EncodedString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answers = {signedIn(c.token)};
        auto signIn = context("reader@example.org", "s3cret-pass");
        signIn->setAllowsRetry(false);
        auto operation = AuthenticateOperation::initWithAuthenticationContext(signIn.get());
        run(operation.get());
        EXPECT_FALSE(operation->success());
        ASSERT_TRUE(operation->error());
        EXPECT_EQ(operation->error()->domain(), VSErrorDomain);
        EXPECT_EQ(operation->error()->code(), VSErrorUnknown);
        EXPECT_EQ(operation->authenticateResponse()->authenticateResponseType(), VSAuthenticateResponseTypeFailed);
        EXPECT_TRUE(store->accounts().empty());
    }
    // A token of exactly the bound is taken.
    answers = {signedIn(OBData(std::vector<uint8_t>(AuthenticateAttemptOperation::kMaximumTokenBytes, 7)).base64EncodedString())};
    auto operation = AuthenticateOperation::initWithAuthenticationContext(context("reader@example.org", "s3cret-pass").get());
    run(operation.get());
    EXPECT_TRUE(operation->success());
}

TEST_F(AuthenticateOperationTest, AWrongPasswordOffersARetryWhoseContextKeepsTheTypedName) {
    answers = {kWrongPassword, signedIn()};
    auto operation = AuthenticateOperation::initWithAuthenticationContext(context("").get());
    run(operation.get(), {{PSUserAlertResponseDefault, {}},  // no name known: "Use Existing Account"
                          {PSUserAlertResponseDefault, {"reader@example.org", "wrong"}},
                          {PSUserAlertResponseAlternate, {}},  // the retry dialog's "Retry"
                          {PSUserAlertResponseDefault, {"right"}}});
    ASSERT_TRUE(operation->success());
    ASSERT_EQ(requests(), 2u);
    EXPECT_EQ(bodies[0]["createSession"], OBValue("true"));
    EXPECT_EQ(bodies[1]["attempt"], OBValue("1"));
    EXPECT_EQ(bodies[1]["orivaneId"], OBValue("reader@example.org"));
    EXPECT_EQ(bodies[1]["password"], OBValue("right"));
    EXPECT_TRUE(bodies[1]["createSession"].isNull());
}

TEST_F(AuthenticateOperationTest, CancellingThePromptOrTheRetryAnswersCancelled) {
    auto cancelled = AuthenticateOperation::initWithAuthenticationContext(context("reader@example.org").get());
    run(cancelled.get(), {{PSUserAlertResponseAlternate, {}}});
    EXPECT_FALSE(cancelled->success());
    EXPECT_EQ(cancelled->authenticateResponse()->authenticateResponseType(), VSAuthenticateResponseTypeCancelled);
    EXPECT_EQ(requests(), 0u);

    answers = {kWrongPassword};
    auto gaveUp = AuthenticateOperation::initWithAuthenticationContext(context("reader@example.org", "wrong").get());
    run(gaveUp.get(), {{PSUserAlertResponseDefault, {}}});  // the retry dialog's "Cancel"
    EXPECT_FALSE(gaveUp->success());
    ASSERT_TRUE(gaveUp->error());
    EXPECT_EQ(gaveUp->error()->domain(), VSErrorDomain);
    EXPECT_EQ(gaveUp->error()->code(), 16);
    EXPECT_EQ(gaveUp->authenticateResponse()->authenticateResponseType(), VSAuthenticateResponseTypeCancelled);
}

TEST_F(AuthenticateOperationTest, SuppressedDialogsWithoutAPasswordFailAtOnceWithNoRequest) {
    auto quiet = context("reader@example.org");
    quiet->setShouldSuppressDialogs(true);
    auto operation = AuthenticateOperation::initWithAuthenticationContext(quiet.get());
    run(operation.get());
    EXPECT_FALSE(operation->success());
    EXPECT_FALSE(operation->error());
    EXPECT_EQ(requests(), 0u);
    EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
}

TEST_F(AuthenticateOperationTest, PromptStylesSkipAsTheyAskAndAnExpiredTokenSignsInAgain) {
    auto account = VSAccount::make();
    account->setUniqueIdentifier(42);
    account->setAccountName("reader@example.org");
    store->addAccount(account);  // known, not signed in
    auto forAccount = [&](int64_t style, int64_t tokenType = 0) {
        auto made = VSAuthenticationContext::initWithAccount(account.get());
        made->setPromptStyle(style);
        made->setTokenType(tokenType);
        made->setShouldSuppressDialogs(true);
        return AuthenticateOperation::initWithAuthenticationContext(made.get());
    };
    auto never = forAccount(VSAuthenticationPromptStyleNever);
    run(never.get());
    EXPECT_TRUE(never->success());
    EXPECT_EQ(never->authenticateResponse()->authenticateResponseType(), VSAuthenticateResponseTypeAuthenticated);

    auto nobody = AuthenticateOperation::initWithAuthenticationContext([] {
        auto made = VSAuthenticationContext::make();
        made->setPromptStyle(VSAuthenticationPromptStyleNever);
        return made;
    }().get());
    run(nobody.get());
    EXPECT_FALSE(nobody->success());
    EXPECT_EQ(nobody->authenticateResponse()->authenticateResponseType(), VSAuthenticateResponseTypeFailed);

    // Signed in: style 0 skips, until the recent-password token type has run out.
    Ref<VSAccount> kept = store->accountWithUniqueIdentifier(42);
    kept->setSecureToken(kToken);
    kept->setAuthenticated(true);
    VSAccountSaveToKeychain(kept.get());
    auto skipped = forAccount(0);
    run(skipped.get());
    EXPECT_TRUE(skipped->success());
    auto expired = forAccount(0, 1);
    run(expired.get());
    EXPECT_FALSE(expired->success()) << "dialogs are suppressed: the sign-in again cannot prompt";
    EXPECT_FALSE(store->accountWithUniqueIdentifier(42)->isAuthenticated());
    EXPECT_FALSE(VSAccountCopyKeychainStringForService(kept.get(), VSAccountTokenKeychainService));
    EXPECT_EQ(requests(), 0u);
}

TEST_F(AuthenticateOperationTest, KeysAndRetryableErrors) {
    auto withDSID = VSAuthenticationContext::make();
    withDSID->setRequiredUniqueIdentifier(42);
    EXPECT_EQ(AuthenticateOperation::initWithAuthenticationContext(withDSID.get())->uniqueKey(), "com.orivane.vendord.auth.42");
    EXPECT_EQ(AuthenticateOperation::initWithAuthenticationContext(VSAuthenticationContext::make().get())->uniqueKey(),
              "com.orivane.vendord.auth.nil");
    const struct {
        std::string_view domain;
        int64_t code;
        bool retry;
    } errors[] = {
        {OBURLErrorDomain, -1001, true}, {OBURLErrorDomain, -1202, false}, {OBURLErrorDomain, -1201, false},
        {VIErrorDomain, 109, true},      {VIErrorDomain, 100, false},      {VSErrorDomain, 109, false},
    };
    for (const auto& e : errors)
        EXPECT_EQ(AuthenticateOperation::shouldOfferRetryForError(OBError::make(std::string(e.domain), e.code, "x").get()), e.retry)
            << e.domain << " " << e.code;
    EXPECT_EQ(AuthenticateAttemptOperation::sanitizedString("password=hunter2&again=hunter2", "hunter2"), "password=****&again=****");
    EXPECT_EQ(AuthenticateAttemptOperation::sanitizedString("nothing to hide", ""), "nothing to hide");
}

TEST_F(AuthenticateOperationTest, TheBodyCarriesTheAttemptNumberAndTheContextsParametersUnchanged) {
    auto made = context("reader@example.org", "s3cret-pass");
    made->setRequestParameters(OBDictionary{{"guid", OBValue("CALLER-GUID")}, {"why", OBValue("purchase")}});
    auto attempt = AuthenticateAttemptOperation::initWithAttemptNumber_context(2, made.get());
    OBValue body = parsed(attempt->newRequestProperties(false)->HTTPBody().data().toString());
    EXPECT_EQ(body["attempt"], OBValue("2"));
    EXPECT_EQ(body["guid"], OBValue("CALLER-GUID"));
    EXPECT_EQ(body["why"], OBValue("purchase"));
    EXPECT_EQ(body["rmp"], OBValue("0"));
    OBValue headless = parsed(attempt->newRequestProperties(true)->HTTPBody().data().toString());
    EXPECT_TRUE(headless["attempt"].isNull());
    EXPECT_EQ(attempt->newRequestProperties(true)->URLBagKey(), "authenticateSrv");
}

}  // namespace
