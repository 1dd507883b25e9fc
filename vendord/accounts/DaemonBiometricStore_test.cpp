#include "vendord/accounts/DaemonBiometricStore.h"

#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/net/OBHTTPCookie.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/system/keychain/PSBiometricIdentity.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/TestMessageClient.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int64_t kDSID = 4242;

class DaemonBiometricStoreTest : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override {
        OBDate::setNowForTesting(std::nullopt);
        VSAccountStore::setDefaultStore(nullptr);
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    Ref<OBUserDefaults> defaults() { return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain)); }
    PSBiometricManager* manager() { return PSBiometricManager::manager(); }

    // A device with a passcode, one finger, the account registered with its fingers saved and a token.
    void setUpRegistered() {
        ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("1234")));
        ASSERT_TRUE(PSBiometricSensor::enroll());
        Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
        ASSERT_TRUE(store->registerAccountIdentifier_withAuthToken(kDSID, OBData::fromString("passcode-token")));
        store->saveIdentityMap_forAccountIdentifier(store->identityMap(), kDSID);
        ASSERT_TRUE(store->registerToken_error(OBData::fromString("store-token"), nullptr));
    }

    OBTemporaryDeviceRoot root;
};

TEST_F(DaemonBiometricStoreTest, StateChangesAreWrittenAndAnnouncedOnce) {
    std::atomic<int> posts{0};
    int token = 0;
    PSNotifyCenter::shared()->registerDispatch(kVSBiometricsStateChangedNotification, &token, obDispatchGetGlobalQueue(),
                                               [&](int) { ++posts; });
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    EXPECT_EQ(store->biometricState(), 0);
    store->setBiometricState(2);
    store->setBiometricState(2);
    EXPECT_EQ(DaemonBiometricStore::make()->biometricState(), 2);
    store->setBiometricState(0);
    EXPECT_TRUE(store->isBiometricStateEnabled());
    EXPECT_EQ(defaults()->objectForKey("BiometricStateEnabled").longLongValue(), 2);
    store->setBiometricState(1);
    EXPECT_FALSE(store->isBiometricStateEnabled());
    for (int i = 0; i < 200 && posts < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(posts, 3);
    PSNotifyCenter::shared()->cancel(token);

    EXPECT_FALSE(store->allowsBiometricOptIn());
    store->setAllowsBiometricOptIn(true);
    EXPECT_TRUE(DaemonBiometricStore::make()->allowsBiometricOptIn());
    EXPECT_FALSE(store->canPerformBiometricOptIn());
    ASSERT_TRUE(PSBiometricSensor::enroll());
    EXPECT_FALSE(store->canPerformBiometricOptIn());  // no passcode
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("1234")));
    EXPECT_TRUE(store->canPerformBiometricOptIn());
}

TEST_F(DaemonBiometricStoreTest, TheIdentityMapIsValidForTheSameFingersInAnyOrder) {
    std::string a = *PSBiometricSensor::enroll(), b = *PSBiometricSensor::enroll();
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    EXPECT_FALSE(store->isIdentityMapValidForAccountIdentifier(kDSID));
    auto identities = [](std::initializer_list<std::string> uuids) {
        OBArray out;
        for (const std::string& u : uuids) out.emplace_back(PSBiometricIdentity::make(u));
        return OBValue(out);
    };
    struct Case {
        const char* what;
        OBValue cached;
        bool valid;
    } cases[] = {
        {"the same fingers", identities({a, b}), true},
        {"another order", identities({b, a}), true},
        {"one finger more now", identities({a}), false},
        {"a finger that is gone", identities({a, "5B1E0C4E-0000-4000-8000-000000000000"}), false},
        {"nothing saved", OBValue(), false},
    };
    for (const Case& c : cases) {
        store->saveIdentityMap_forAccountIdentifier(c.cached, kDSID);
        EXPECT_EQ(store->isIdentityMapValidForAccountIdentifier(kDSID), c.valid) << c.what;
    }
    EXPECT_TRUE(defaults()->objectForKey("BioID:4242").isNull());
}

// The cache is preference data: only small archives of the identity class are read, at most 64 of them.
TEST_F(DaemonBiometricStoreTest, CachedIdentitiesDecodeOnlyTheIdentityClassWithinBounds) {
    OBData identity = *OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(
        OBValue(PSBiometricIdentity::make("0F9E7C55-0000-4000-8000-000000000001")), true, nullptr);
    // A dictionary that looks like an identity is still another class.
    OBData other = OBKeyedArchiver::archivedDataWithRootObject(OBValue(OBDictionary{{"uuid", "0F9E7C55-0000-4000-8000-000000000001"}}));
    OBData text = OBKeyedArchiver::archivedDataWithRootObject(OBValue("not an identity"));
    std::string big(5000, 'x');
    OBData oversized = OBKeyedArchiver::archivedDataWithRootObject(OBValue(big));
    struct Case {
        const char* what;
        OBValue stored;
        size_t read;
    } cases[] = {
        {"one identity", OBValue(OBArray{identity}), 1},
        {"other classes, text and garbage are skipped",
         OBValue(OBArray{other, text, OBData::fromString("garbage"), OBValue(12), identity}), 1},
        {"an archive over 4 KiB", OBValue(OBArray{oversized, identity}), 1},
        {"not an array", OBValue(identity), 0},
        {"70 entries", OBValue(OBArray(70, OBValue(identity))), DaemonBiometricStore::kMaximumCachedIdentities},
    };
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    for (const Case& c : cases) {
        defaults()->setObject(c.stored, "BioID:7");
        OBArray cached = store->_cachedBiometricIdentitiesForAccountID(7);
        EXPECT_EQ(cached.size(), c.read) << c.what;
        for (const OBValue& v : cached) EXPECT_TRUE(v.objectAs<PSBiometricIdentity>()) << c.what;
    }
}

TEST_F(DaemonBiometricStoreTest, TokenAvailabilityOnTheSensorFileWithAManualBootTime) {
    setUpRegistered();
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    EXPECT_EQ(store->tokenAvailabilityForAccountIdentifier(OBValue(kDSID)), BiometricTokenAvailabilityAvailable);
    EXPECT_EQ(store->tokenAvailabilityForAccountIdentifier(OBValue(kDSID + 1)), BiometricTokenAvailabilityOtherAccount);
    EXPECT_EQ(store->tokenAvailabilityForAccountIdentifier(OBValue()), BiometricTokenAvailabilityAvailable);

    // The boot time is the last restart: the token was registered 10 or 40 seconds before it.
    constexpr double kBoot = 800000000;
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(kBoot));
    ASSERT_TRUE(PSLockState::simulateRestart());
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    auto registeredBefore = [&](double seconds) {
        defaults()->setObject(OBValue(OBDate::withTimeIntervalSinceReferenceDate(kBoot - seconds)), "BiometricBootDate");
    };
    struct Case {
        const char* what;
        int64_t status;
        double registeredSecondsBeforeBoot;
        bool secondGeneration;
        BiometricTokenAvailability expected;
    } cases[] = {
        {"902 counts as a token", 902, 0, false, BiometricTokenAvailabilityAvailable},
        {"900 and no restart since", 900, 10, false, BiometricTokenAvailabilityUnavailable},
        {"900 after a restart", 900, 40, false, BiometricTokenAvailabilityInvalidAfterRestart},
        {"900 after a restart, second generation", 900, 40, true, BiometricTokenAvailabilityAvailable},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PSBiometricManager::setScriptedTokenStatus(c.status));
        ASSERT_TRUE(PSDeviceProperties::setValue_forKey(c.secondGeneration ? OBValue(2) : OBValue(), "PrintkeyGeneration"));
        registeredBefore(c.registeredSecondsBeforeBoot);
        EXPECT_EQ(store->tokenAvailabilityForAccountIdentifier(OBValue(kDSID)), c.expected) << c.what;
    }
    ASSERT_TRUE(PSBiometricManager::setScriptedTokenStatus(903));
    EXPECT_EQ(store->tokenAvailabilityForAccountIdentifier(OBValue()), BiometricTokenAvailabilityUnavailable);
    ASSERT_TRUE(PSBiometricManager::setScriptedTokenStatus(std::nullopt));

    // A second finger: the account's saved map no longer holds.
    ASSERT_TRUE(PSBiometricSensor::enroll());
    EXPECT_EQ(store->tokenAvailabilityForAccountIdentifier(OBValue(kDSID)), BiometricTokenAvailabilityFingersChanged);
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("")));
    ASSERT_TRUE(PSBiometricSensor::clear());
    EXPECT_EQ(store->tokenAvailabilityForAccountIdentifier(OBValue(kDSID)), BiometricTokenAvailabilityNoPasscodeOrFinger);
}

TEST_F(DaemonBiometricStoreTest, TokenRegistrationNeedsTheSensorsAccountAndAlwaysRecordsTheBootTime) {
    ASSERT_TRUE(PSBiometricSensor::enroll());
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    Ref<OBError> error;
    EXPECT_FALSE(store->registerToken_error(OBData::fromString("store-token"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "VSErrorDomain");
    EXPECT_EQ(error->code(), 119);
    EXPECT_TRUE(defaults()->objectForKey("BiometricBootDate").isDate());
    EXPECT_FALSE(store->hasRegisteredAccountIdentifier());

    // Without the authentication token the sensor refuses the account, which is still recorded.
    EXPECT_FALSE(store->registerAccountIdentifier_withAuthToken(kDSID, OBData()));
    EXPECT_EQ(store->lastRegisteredAccountIdentifier().longLongValue(), kDSID);
    ASSERT_TRUE(store->registerAccountIdentifier_withAuthToken(kDSID, OBData::fromString("passcode-token")));
    EXPECT_TRUE(store->hasRegisteredAccountIdentifier());
    error = nullptr;
    EXPECT_TRUE(store->registerToken_error(OBData::fromString("store-token"), &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(PSBiometricManager::storedToken()->length(), 11u);
    store->clearLastRegisteredAccountIdentifier();
    EXPECT_TRUE(store->lastRegisteredAccountIdentifier().isNull());
}

TEST_F(DaemonBiometricStoreTest, ObliterationClearsTheTokenCookieAndStateButKeepsTheAccount) {
    setUpRegistered();
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    store->setBiometricState(2);
    store->setAllowsBiometricOptIn(true);
    auto cookie = OBHTTPCookie::cookieWithProperties({{std::string(OBHTTPCookieName), "mt-tid-4242"},
                                                      {std::string(OBHTTPCookieValue), "t"},
                                                      {std::string(OBHTTPCookieDomain), ".store.example"},
                                                      {std::string(OBHTTPCookieMaximumAge), 3600}});
    ASSERT_TRUE(VSVCookieStorage::sharedStorage()->setCookies_forUserIdentifier({cookie}, kDSID));
    obSend<void>(obClassNamed("DaemonBiometricStore"), obSel("obliterateBiometricDataForDSID:"), OBValue(kDSID));
    EXPECT_EQ(store->biometricState(), 0);
    EXPECT_FALSE(PSBiometricManager::storedToken());
    EXPECT_EQ(VSVCookieStorage::sharedStorage()->valueOfCookieNamed_forUserIdentifier("mt-tid-4242", kDSID), "");
    EXPECT_EQ(DaemonBiometricStore::lastRegisteredAccountDSID().longLongValue(), kDSID);
    EXPECT_TRUE(store->isIdentityMapValidForAccountIdentifier(kDSID));
    EXPECT_TRUE(store->allowsBiometricOptIn());
}

// The messages over a real server and a client connection of this process.
class DaemonBiometricStoreMessagesTest : public DaemonBiometricStoreTest {
protected:
    static constexpr std::string_view Service = "com.orivane.vendord.biometrics-test";
    void SetUp() override {
        DaemonBiometricStoreTest::SetUp();
        accounts = DaemonAccountStore::make();
        VSAccountStore::setDefaultStore(accounts.get());
        server = VSWyreServer::makeWithServiceName(std::string(Service));
        DaemonBiometricStore::observeWyreServer(server.get());
        ASSERT_TRUE(server->start(nullptr));
    }
    void TearDown() override {
        if (channel) channel->cancel();
        server->stop();
        DaemonBiometricStoreTest::TearDown();
    }
    void connect(std::string_view entitlement) {
        channel = TestMessageClient::connect(Service, entitlement);
        ASSERT_TRUE(channel);
    }
    OBValue ask(int64_t number, OBDictionary arguments = {}) { return TestMessageClient::ask(channel.get(), number, std::move(arguments)); }
    void signIn(int64_t dsid) {
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(dsid);
        account->setAccountName("reader@example.invalid");
        accounts->setActiveAccount(account);
    }
    Ref<DaemonAccountStore> accounts;
    Ref<VSWyreServer> server;
    Ref<VSWyreChannel> channel;
};

TEST_F(DaemonBiometricStoreMessagesTest, ClientStateFollowsTheAccountTheStateAndTheOptInConditions) {
    connect("com.orivane.vendord.biometrics");
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    store->setBiometricState(2);
    EXPECT_EQ(ask(126)["0"].longLongValue(), 3);  // no active account
    // A new active account wipes the registered one's fingerprint data.
    signIn(kDSID);
    EXPECT_EQ(store->biometricState(), 0);
    store->setBiometricState(2);
    EXPECT_EQ(ask(126)["0"].longLongValue(), 1);
    store->setBiometricState(0);
    store->setAllowsBiometricOptIn(true);
    ASSERT_TRUE(PSBiometricSensor::enroll());
    EXPECT_EQ(ask(126)["0"].longLongValue(), 5);  // allowed, but no passcode
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("1234")));
    EXPECT_EQ(ask(126)["0"].longLongValue(), 2);
    store->setBiometricState(1);
    EXPECT_EQ(ask(126)["0"].longLongValue(), 0);
    EXPECT_TRUE(ask(127, {{"1", false}})["0"].boolValue());
    EXPECT_EQ(store->biometricState(), 1);

    EXPECT_EQ(ask(189)["0"].longLongValue(), 1);
    EXPECT_FALSE(ask(190, {{"1", kDSID}})["0"].boolValue());
    EXPECT_TRUE(ask(191, {{"1", kDSID}})["0"].boolValue());
    EXPECT_TRUE(ask(190, {{"1", kDSID}})["0"].boolValue());
    EXPECT_TRUE(ask(129, {{"1", false}})["0"].boolValue());
    EXPECT_FALSE(store->allowsBiometricOptIn());
    store->setBiometricState(2);
    EXPECT_TRUE(ask(128)["0"].boolValue());
    EXPECT_EQ(store->biometricState(), 0);
}

TEST_F(DaemonBiometricStoreMessagesTest, AnUnentitledClientGetsErrorOneHundredSevenAndChangesNothing) {
    connect("com.orivane.vendord.accounts");
    signIn(kDSID);
    ASSERT_TRUE(PSBiometricSensor::enroll());
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    store->setBiometricState(2);
    ASSERT_EQ(store->biometricState(), 2);
    struct Case {
        int64_t number;
        OBDictionary arguments;
        OBValue zero;
    } cases[] = {
        {126, {}, OBValue(5)},          {127, {{"1", false}}, OBValue(false)}, {128, {}, OBValue(false)},
        {129, {{"1", true}}, OBValue(false)}, {189, {}, OBValue(0)},      {190, {{"1", kDSID}}, OBValue(false)},
        {191, {{"1", kDSID}}, OBValue(false)},
    };
    for (const Case& c : cases) {
        OBValue reply = ask(c.number, c.arguments);
        EXPECT_EQ(reply["0"].longLongValue(), c.zero.longLongValue()) << c.number;
        OBValue error = VSWyreCreateCFObjectFromWyreObject(reply["1"]);
        Ref<OBError> e = error.objectAs<OBError>();
        ASSERT_TRUE(e) << c.number;
        EXPECT_EQ(e->code(), 107) << c.number;
    }
    EXPECT_EQ(store->biometricState(), 2);
    EXPECT_FALSE(store->allowsBiometricOptIn());
    EXPECT_TRUE(defaults()->objectForKey("BioID:4242").isNull());
}

}  // namespace
