#include "vendord/accounts/biometric/DaemonBiometricOptInOperation.h"

#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/frame/DaemonServiceSeams.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int64_t kDSID = 77;

class DaemonBiometricOptInOperationTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        seams = DaemonServiceSeams::make();
        DaemonServiceSeams::setShared(seams);
        accounts = DaemonAccountStore::make();
        VSAccountStore::setDefaultStore(accounts.get());
        ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("2580")));
        ASSERT_TRUE(PSBiometricSensor::enroll());
    }
    void TearDown() override {
        VSAccountStore::setDefaultStore(nullptr);
        DaemonServiceSeams::setShared(nullptr);
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    void signIn(std::string secureToken = {}) {
        Ref<VSAccount> account = VSAccount::make();
        account->setUniqueIdentifier(kDSID);
        account->setAccountName("reader@example.invalid");
        account->setSecureToken(std::move(secureToken));
        accounts->setActiveAccount(account);
    }
    // Without the sign-in, as the set-up assistant asks.
    Ref<DaemonBiometricOptInOperation> run() {
        Ref<DaemonBiometricOptInOperation> op = DaemonBiometricOptInOperation::make();
        op->setRequiresStoreAuthentication(false);
        op->setAuthToken(OBData::fromString("passcode-token"));
        int calls = 0;
        op->setResultBlock([&](bool, const Ref<OBError>&) { ++calls; });
        op->start();
        EXPECT_EQ(calls, 1);
        return op;
    }
    OBTemporaryDeviceRoot root;
    Ref<DaemonServiceSeams> seams;
    Ref<DaemonAccountStore> accounts;
};

TEST_F(DaemonBiometricOptInOperationTest, FirstGenerationRegistersTheActiveAccountAndItsToken) {
    signIn("c2VjdXJlLXRva2Vu");  // Base64 of "secure-token"
    Ref<DaemonBiometricOptInOperation> op = run();
    EXPECT_TRUE(op->success());
    Ref<DaemonBiometricStore> store = DaemonBiometricStore::make();
    EXPECT_EQ(store->biometricState(), 2);
    EXPECT_EQ(PSBiometricManager::registeredDSID(), uint64_t(kDSID));
    EXPECT_EQ(*PSBiometricManager::storedToken(), OBData::fromString("secure-token"));
    EXPECT_TRUE(store->isIdentityMapValidForAccountIdentifier(kDSID));
    EXPECT_EQ(store->tokenAvailabilityForAccountIdentifier(OBValue(kDSID)), BiometricTokenAvailabilityAvailable);
}

TEST_F(DaemonBiometricOptInOperationTest, WhatCannotOptInFailsAndChangesNothing) {
    // No active account: no error.
    Ref<DaemonBiometricOptInOperation> none = run();
    EXPECT_FALSE(none->success());
    EXPECT_FALSE(none->error());
    // No finger enrolled: error 106.
    signIn();
    ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("")));
    ASSERT_TRUE(HWKeyStoreService::isPasscodeSet());
    ASSERT_TRUE(PSBiometricSensor::clear());
    Ref<DaemonBiometricOptInOperation> cannot = run();
    EXPECT_FALSE(cannot->success());
    ASSERT_TRUE(cannot->error());
    EXPECT_EQ(cannot->error()->code(), 106);
    EXPECT_EQ(DaemonBiometricStore::make()->biometricState(), 0);
}

TEST_F(DaemonBiometricOptInOperationTest, SecondGenerationTurnsItOnAndAsksTheStoreToUpdate) {
    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(2), "PrintkeyGeneration"));
    signIn();
    Ref<DaemonBiometricOptInOperation> op = run();
    EXPECT_TRUE(op->success());
    EXPECT_EQ(DaemonBiometricStore::make()->biometricState(), 2);
    EXPECT_EQ(DaemonBiometricStore::make()->lastRegisteredAccountIdentifier().longLongValue(), kDSID);
    EXPECT_EQ(seams->callsNamed("+[VIBiometricUpdatePrintkeySettingsOperation updateSettingsForAccountIdentifier:]").size(), 1u);
    EXPECT_EQ(PSBiometricManager::registeredDSID(), 0u) << "the sensor is not asked";
}

// Message 127 from the set-up assistant opts the active account in without a sign-in dialog.
TEST_F(DaemonBiometricOptInOperationTest, MessageOneTwentySevenFromTheSetupAssistantOptsIn) {
    signIn();
    constexpr std::string_view Service = "com.orivane.vendord.biometric-optin-test";
    Ref<VSWyreServer> server = VSWyreServer::makeWithServiceName(std::string(Service));
    DaemonBiometricStore::observeWyreServer(server.get());
    ASSERT_TRUE(server->start(nullptr));
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ASSERT_TRUE(VSEntitlementRegistry::shared()->registerExecutable(self, "com.orivane.vuruvovadevi", "1.0",
                                                                    {{"com.orivane.vendord.biometrics", true}}, nullptr));
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(Service, nullptr);
    ASSERT_TRUE(channel);
    channel->resume();
    Ref<VSWyreMessage> request = VSWyreMessage::make(OBValue(OBDictionary{{"0", 127}, {"1", true}}));
    VSWyreDictionarySetObject(request.get(), "2", OBValue(OBData::fromString("passcode-token")));
    Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(request.get(), nullptr);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->dictionary()["0"].boolValue());
    EXPECT_EQ(DaemonBiometricStore::make()->biometricState(), 2);
    EXPECT_EQ(PSBiometricManager::registeredDSID(), uint64_t(kDSID));
    channel->cancel();
    server->stop();
}

}  // namespace
