#include "vendord/accounts/biometric/DaemonBiometricKeychain.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/storefw/VIBiometricStore.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/system/keychain/PSLocalAuthenticationContext.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryConstants.h"
#include "platform/system/keychain/VaultryKey.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/accounts/TestMessageClient.h"
#include "vendord/accounts/biometric/TestSignatureCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

constexpr int64_t kDSID = 808;

std::string k(std::string_view s) { return std::string(s); }

class DaemonBiometricKeychainTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(2), "PrintkeyGeneration"));
        ASSERT_TRUE(PSBiometricSensor::enroll());
    }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    DaemonBiometricKeychain* keychain() { return DaemonBiometricKeychain::sharedInstance(); }
    size_t keyCount() {
        OBValue result;
        int status = VaultryCopyMatching({{k(kVaultryClass), OBValue(kVaultryClassKey)},
                                          {k(kVaultryReturnAttributes), OBValue(true)},
                                          {k(kVaultryMatchLimit), OBValue(kVaultryMatchLimitAll)}},
                                         &result);
        return status == 0 ? result.count() : 0;
    }
    bool opensslVerifies(const OBData& point, const OBData& data, const OBData& signature) {
        return TestSignatureCheck::opensslVerifies(root.path(), point, data, signature);
    }
    OBTemporaryDeviceRoot root;
};

TEST_F(DaemonBiometricKeychainTest, AKeyIsMadeOnDemandOnceAndItsAttestationVerifies) {
    Ref<OBError> error;
    std::optional<OBData> publicKey = keychain()->publicKeyDataForAccountIdentifier_error(kDSID, &error);
    ASSERT_TRUE(publicKey) << (error ? error->description() : "");
    EXPECT_EQ(publicKey->length(), 65u);
    EXPECT_EQ(keyCount(), 1u);
    std::optional<OBData> again = keychain()->publicKeyDataForAccountIdentifier_error(kDSID, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *publicKey);
    EXPECT_EQ(keyCount(), 1u);

    std::optional<OBData> attestation = keychain()->createAttestationDataForAccountIdentifier_error(kDSID, &error);
    ASSERT_TRUE(attestation) << (error ? error->description() : "");
    OBValue parsed = OBPropertyListSerialization::propertyListWithData_options_format_error(*attestation, 0, nullptr, nullptr);
    OBValue record = OBPropertyListSerialization::propertyListWithData_options_format_error(parsed["Record"].data(), 0, nullptr, nullptr);
    EXPECT_EQ(record["PublicKey"].data(), *publicKey);
    Ref<VaultryKey> attestationKey = VaultryKeyCopyAttestationKey(1, nullptr);
    std::optional<OBData> attestationPoint = VaultryKeyCopyExternalRepresentation(VaultryKeyCopyPublicKey(attestationKey.get()).get(), nullptr);
    ASSERT_TRUE(attestationPoint);
    EXPECT_TRUE(opensslVerifies(*attestationPoint, parsed["Record"].data(), parsed["Signature"].data()));
}

TEST_F(DaemonBiometricKeychainTest, SignaturesNeedAMatchAndAFatalErrorMakesANewKey) {
    Ref<OBError> error;
    std::optional<OBData> publicKey = keychain()->publicKeyDataForAccountIdentifier_error(kDSID, &error);
    ASSERT_TRUE(publicKey);
    OBData message = OBData::fromString("buy 42");

    ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Match));
    std::optional<OBData> signature = keychain()->signData_withPrompt_forAccountIdentifier_error(message, "Buy?", kDSID, &error);
    ASSERT_TRUE(signature) << (error ? error->description() : "");
    EXPECT_TRUE(opensslVerifies(*publicKey, message, *signature));

    // A cancelled fingerprint: the service's error, and the key stays.
    ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Cancel));
    error = nullptr;
    EXPECT_FALSE(keychain()->signData_withPrompt_forAccountIdentifier_error(message, std::nullopt, kDSID, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), PSLocalAuthenticationErrorDomain);
    EXPECT_EQ(error->code(), PSLocalAuthenticationErrorUserCancel);
    EXPECT_EQ(*keychain()->publicKeyDataForAccountIdentifier_error(kDSID, nullptr), *publicKey);

    // The token no longer takes the key: error 22, and a new key comes.
    OBValue key;
    ASSERT_EQ(VaultryCopyMatching(DaemonBiometricKeychain::_queryForPrivateKeyWithLabel_prompt(
                                      VIBiometricStore::keychainLabelForAccountID(kDSID), std::nullopt),
                                  &key),
              0);
    ASSERT_EQ(VaultryKeySetUnusableForTesting(key.objectAs<VaultryKey>().get(), true), 0);
    ASSERT_TRUE(PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Match));
    error = nullptr;
    EXPECT_FALSE(keychain()->signData_withPrompt_forAccountIdentifier_error(message, std::nullopt, kDSID, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), DaemonBiometricKeychain::kErrorFatalSigning);
    EXPECT_EQ(error->userInfo()[VSErrorBiometricStatusCodeKey].longLongValue(), -1000);
    std::optional<OBData> fresh;
    for (int i = 0; i < 200 && (!fresh || *fresh == *publicKey); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        fresh = keychain()->publicKeyDataForAccountIdentifier_error(kDSID, nullptr);
    }
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, *publicKey);
    EXPECT_EQ(keyCount(), 1u);
}

TEST_F(DaemonBiometricKeychainTest, ALockedDeviceMakesNoKey) {
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    Ref<OBError> error;
    EXPECT_FALSE(keychain()->publicKeyDataForAccountIdentifier_error(kDSID, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), DaemonBiometricKeychain::kErrorKeychain);
    EXPECT_EQ(error->userInfo()[VSErrorKeychainStatusCodeKey].longLongValue(), kVaultryStatusItemNotFound);
    EXPECT_EQ(keyCount(), 0u);
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
}

// The messages over a real server: the generations, the entitlement and the bounds of 188.
TEST_F(DaemonBiometricKeychainTest, MessagesAnswerSecondGenerationEntitledClientsWithinBounds) {
    constexpr std::string_view Service = "com.orivane.vendord.biometric-keychain-test";
    Ref<VSWyreServer> server = VSWyreServer::makeWithServiceName(std::string(Service));
    DaemonBiometricKeychain::observeWyreServer(server.get());
    ASSERT_TRUE(server->start(nullptr));
    auto connect = [&](bool entitled) { return TestMessageClient::connect(Service, entitled ? "com.orivane.vendord.biometrics" : ""); };
    auto ask = [](VSWyreChannel* channel, OBDictionary arguments) {
        Ref<VSWyreMessage> request = VSWyreMessage::make(OBValue(OBDictionary{{"0", arguments["0"]}}));
        for (const auto& [key, value] : arguments)
            if (key != "0") VSWyreDictionarySetObject(request.get(), key, value);
        Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(request.get(), nullptr);
        return reply ? reply->dictionary() : OBValue();
    };
    auto errorCode = [](const OBValue& reply) {
        Ref<OBError> e = VSWyreCreateCFObjectFromWyreObject(reply["1"]).objectAs<OBError>();
        return e ? e->code() : 0;
    };
    Ref<VSWyreChannel> channel = connect(true);
    OBValue key = ask(channel.get(), {{"0", 187}, {"1", kDSID}});
    EXPECT_EQ(VSWyreCreateCFObjectFromWyreObject(key["0"]).data().length(), 65u);
    struct Case {
        const char* what;
        OBDictionary request;
        int64_t code;
    } cases[] = {
        {"data over 1 MiB", {{"0", 188}, {"1", OBData::fromString(std::string((1 << 20) + 1, 'x'))}, {"3", kDSID}}, 123},
        {"a prompt over 1,024 bytes", {{"0", 188}, {"1", OBData::fromString("x")}, {"2", std::string(1025, 'p')}, {"3", kDSID}}, 123},
        {"no data", {{"0", 188}, {"3", kDSID}}, 123},
    };
    for (const Case& c : cases) EXPECT_EQ(errorCode(ask(channel.get(), c.request)), c.code) << c.what;
    channel->cancel();

    Ref<VSWyreChannel> stranger = connect(false);
    for (int64_t number : {186, 187, 188}) {
        OBValue reply = ask(stranger.get(), {{"0", number}, {"1", kDSID}, {"3", kDSID}});
        EXPECT_EQ(errorCode(reply), 107) << number;
        EXPECT_TRUE(reply["0"].isNull()) << number;
    }
    stranger->cancel();

    // The first generation refuses all three and touches nothing.
    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(), "PrintkeyGeneration"));
    Ref<VSWyreChannel> first = connect(true);
    ASSERT_TRUE(DaemonBiometricKeychain::sharedInstance()->_deleteKeychainTokensForAccountIdentifier_error(kDSID, nullptr));
    for (int64_t number : {186, 187, 188}) {
        OBValue reply = ask(first.get(), {{"0", number}, {"1", kDSID}, {"3", kDSID}});
        EXPECT_EQ(errorCode(reply), 107) << number;
    }
    EXPECT_EQ(keyCount(), 0u);
    first->cancel();
    server->stop();
}

}  // namespace
