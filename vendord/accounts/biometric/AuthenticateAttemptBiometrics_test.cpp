// The attempt's fingerprint road with the real match operation: the alert is played as the home screen does.
#include "vendord/accounts/authenticate/AuthenticateAttemptOperation.h"
#include "vendord/accounts/authenticate/AuthenticateOperation.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/accounts/biometric/TestAlertUser.h"
#include "vendord/accounts/biometric/DaemonBiometricMatchOperation.h"
#include "vendord/frame/TilehomeUtility.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int64_t kDSID = 515;

class AuthenticateAttemptBiometrics : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        accounts = DaemonAccountStore::make();
        VSAccountStore::setDefaultStore(accounts.get());
        ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("2580")));
        ASSERT_TRUE(PSBiometricSensor::enroll());
        Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
        ASSERT_TRUE(store->registerAccountIdentifier_withAuthToken(kDSID, OBData::fromString("passcode-token")));
        store->saveIdentityMap_forAccountIdentifier(store->identityMap(), kDSID);
        ASSERT_TRUE(store->registerToken_error(OBData::fromString("countersigned"), nullptr));
        store->setBiometricState(2);
    }
    void TearDown() override {
        VSAccountStore::setDefaultStore(nullptr);
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    Ref<AuthenticateAttemptOperation> attempt() {
        Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
        context->setRequiredUniqueIdentifier(kDSID);
        context->setAccountName("reader@example.invalid");
        context->setAllowsBiometricAuthentication(true);
        return AuthenticateAttemptOperation::initWithAttemptNumber_context(0, context.get());
    }
    // Takes the fingerprint alert as the home screen does and answers with `play`.
    void playAlert(size_t pending, const std::function<void(VSWyreChannel* toProxy, std::function<bool(int64_t)> heard)>& play) {
        ASSERT_TRUE(OBTestPump::runUntil([&] { return TilehomeUtility::sharedInstance()->pendingAlertCountForTesting() == pending + 1; }));
        Ref<VSWyreChannel> reading;
        Ref<VSWyreEndpoint> endpoint = VSWyreChannel::makeEndpointPair(&reading);
        auto seen = std::make_shared<std::vector<int64_t>>();
        auto lock = std::make_shared<std::mutex>();
        reading->setMessageHandler([seen, lock](VSWyreChannel*, const Ref<VSWyreMessage>& m) {
            std::lock_guard guard(*lock);
            seen->push_back(m->dictionary()["0"].longLongValue());
        });
        reading->resume();
        OBDictionary reply = TilehomeUtility::sharedInstance()->_dequeueAlertWithMessage(OBValue(OBDictionary{
            {"0", int64_t(144)}, {"1", std::string(DaemonBiometricMatchAlertViewController)}, {"2", OBValue(Ref<OBObject>(endpoint))}}));
        Ref<VSWyreChannel> toProxy = VSWyreChannel::makeWithEndpoint(OBValue(reply["2"]).objectAs<VSWyreEndpoint>().get());
        toProxy->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
        toProxy->resume();
        play(toProxy.get(), [seen, lock](int64_t number) {
            return OBTestPump::runUntil([&] {
                std::lock_guard guard(*lock);
                return std::find(seen->begin(), seen->end(), number) != seen->end();
            });
        });
        toProxy->cancel();
        reading->cancel();
    }
    // Runs the operation while the finger on the alert matches and its button closes it.
    void runMatching(VIOperation* op) {
        size_t pending = TilehomeUtility::sharedInstance()->pendingAlertCountForTesting();
        std::thread runner([op] { op->start(); });
        playAlert(pending, [](VSWyreChannel* toProxy, std::function<bool(int64_t)> heard) {
            ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Match));
            ASSERT_TRUE(heard(DaemonBiometricMatchCloseDialogMessage));
            press(toProxy, 1);
        });
        runner.join();
    }
    static void press(VSWyreChannel* toProxy, int64_t index) {
        toProxy->sendMessageWithReplySync(VSWyreMessage::make(OBValue(OBDictionary{{"0", 1}, {"1", index}})).get(), nullptr);
    }
    OBTemporaryDeviceRoot root;
    Ref<DaemonAccountStore> accounts;
    TestAlertUser user;
};

TEST_F(AuthenticateAttemptBiometrics, AMatchSignsInWithTheSensorsTokenAndNoRequest) {
    Ref<AuthenticateAttemptOperation> op = attempt();
    runMatching(op.get());
    EXPECT_TRUE(op->success());
    EXPECT_EQ(op->biometricToken(), OBData::fromString("countersigned"));
    EXPECT_FALSE(op->authenticationResponse());
    EXPECT_FALSE(op->didFallbackToPassword());
}

// The whole sign-in: the match's token goes to the account, once, for the buy that asked.
TEST_F(AuthenticateAttemptBiometrics, AFingerprintSignInLeavesTheSensorsTokenOnTheAccountOnce) {
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(kDSID);
    account->setAccountName("reader@example.invalid");
    account->setSecureToken("password-token");
    accounts->setActiveAccount(account);
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
    context->setRequiredUniqueIdentifier(kDSID);
    context->setAllowsBiometricAuthentication(true);
    context->setPromptStyle(2);  // always ask, even when signed in
    Ref<AuthenticateOperation> op = AuthenticateOperation::initWithAuthenticationContext(context.get());
    runMatching(op.get());
    ASSERT_TRUE(op->success());
    EXPECT_EQ(op->authenticateResponse()->authenticateResponseType(), 3);
    Ref<VSAccount> signedIn = accounts->accountWithUniqueIdentifier(kDSID);
    ASSERT_TRUE(signedIn);
    EXPECT_TRUE(signedIn->secureToken().empty()) << "the password sign-in's token is dropped";
    EXPECT_EQ(signedIn->popBiometricToken(), OBData::fromString("countersigned"));
    EXPECT_FALSE(signedIn->popBiometricToken());
}

TEST_F(AuthenticateAttemptBiometrics, ThePasswordButtonFallsBackToTheCredentialPrompt) {
    Ref<AuthenticateAttemptOperation> op = attempt();
    size_t pending = TilehomeUtility::sharedInstance()->pendingAlertCountForTesting();
    std::thread runner([op] { op->start(); });
    playAlert(pending, [](VSWyreChannel* toProxy, std::function<bool(int64_t)>) { press(toProxy, 0); });
    // The device's credential prompt comes next; it is dismissed.
    ASSERT_TRUE(user.next());
    user.answer(PSUserAlertResponseCancel);
    runner.join();
    EXPECT_FALSE(op->success());
    EXPECT_TRUE(op->didFallbackToPassword());
    EXPECT_TRUE(op->biometricToken().empty());
}

TEST_F(AuthenticateAttemptBiometrics, ASecondFingerAsksForThePasswordWithoutAMatch) {
    ASSERT_TRUE(PSBiometricSensor::enroll());
    Ref<AuthenticateAttemptOperation> op = attempt();
    size_t pending = TilehomeUtility::sharedInstance()->pendingAlertCountForTesting();
    std::thread runner([op] { op->start(); });
    ASSERT_TRUE(user.next());
    EXPECT_EQ(TilehomeUtility::sharedInstance()->pendingAlertCountForTesting(), pending);
    user.answer(PSUserAlertResponseCancel);
    runner.join();
    EXPECT_FALSE(op->success());
    EXPECT_EQ(DaemonBiometricStore::make()->tokenAvailabilityForAccountIdentifier(OBValue(kDSID)),
              BiometricTokenAvailabilityFingersChanged);
}

// The first generation's update after a server sign-in of the account.
TEST_F(AuthenticateAttemptBiometrics, TheUpdateAfterSignInFollowsTheRegisteredAccount) {
    auto signIn = [&](int64_t dsid) {
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(dsid);
        account->setAccountName("reader@example.invalid");
        accounts->setActiveAccount(account);
    };
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    OBData fresh = OBData::fromString("fresh-token");

    // The registered account signs in again (state 0, fingers unchanged): on again without a prompt, new token kept.
    signIn(kDSID);
    store->setBiometricState(0);
    attempt()->_updateBiometricsWithAccountID_token_canPromptUser(kDSID, fresh, false);
    EXPECT_EQ(store->biometricState(), 2);
    EXPECT_EQ(*PSBiometricManager::storedToken(), fresh);

    // Another account signs in while it is on: the state falls back, and with no prompt allowed stays off.
    signIn(kDSID + 1);
    store->setBiometricState(2);
    attempt()->_updateBiometricsWithAccountID_token_canPromptUser(kDSID + 1, fresh, false);
    EXPECT_EQ(store->biometricState(), 0);
    EXPECT_TRUE(store->lastRegisteredAccountIdentifier().isNull());

    // Allowed to prompt, the new account is offered the opt-in: "Not Now" turns it off.
    std::thread offer([&] { attempt()->_updateBiometricsWithAccountID_token_canPromptUser(kDSID + 1, fresh, true); });
    EXPECT_EQ(user.answer(PSUserAlertResponseDefault), "Use your fingerprint to confirm store purchases?");
    offer.join();
    EXPECT_EQ(store->biometricState(), 1);
}

TEST_F(AuthenticateAttemptBiometrics, TheSecondGenerationUpdateOnlyKeepsItsState) {
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    store->setBiometricState(0);
    // No active account, the registered account, enabled before: on again.
    attempt()->_updateBiometricsWithAccountID(kDSID);
    EXPECT_EQ(store->biometricState(), 2);
    // With an active account nothing changes.
    store->setBiometricState(0);
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(kDSID);
    accounts->setActiveAccount(account);
    store->setBiometricState(0);
    attempt()->_updateBiometricsWithAccountID(kDSID);
    EXPECT_EQ(store->biometricState(), 0);
}

}  // namespace
