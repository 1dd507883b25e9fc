#include "platform/system/keychain/VaultryKey.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/system/keychain/PSLocalAuthenticationContext.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryAccessControl.h"
#include "platform/system/keychain/VaultryP256.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {

std::string key(std::string_view k) { return std::string(k); }

constexpr uint64_t kFingerFlags = kVaultryAccessControlPrivateKeyUsage | kVaultryAccessControlBiometryAny;
constexpr std::string_view kSign = kVaultryKeyAlgorithmECDSASignatureMessageX962SHA256;

class VaultryKeyTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        control = VaultryAccessControlCreateWithFlags(kVaultryAttrAccessibleWhenUnlocked, kFingerFlags, nullptr);
        ASSERT_TRUE(control);
    }
    void TearDown() override {
        PSLockState::set(PSDeviceLockStateUnlocked);
        PSNotifyCenter::setUsesInProcessHub(false);
    }

    Ref<VaultryKey> generate(const std::string& label, Ref<OBError>* error = nullptr) {
        OBDictionary privateAttrs{{key(kVaultryAttrIsPermanent), OBValue(true)},
                                  {key(kVaultryAttrLabel), OBValue(label)},
                                  {key(kVaultryAttrAccessControl), OBValue(control)}};
        return VaultryKeyCreateRandomKey({{key(kVaultryAttrKeyType), OBValue(kVaultryAttrKeyTypeECSECPrimeRandom)},
                                          {key(kVaultryAttrKeySizeInBits), OBValue(int64_t(256))},
                                          {key(kVaultryAttrTokenID), OBValue(kVaultryAttrTokenIDSecureHardware)},
                                          {key(kVaultryPrivateKeyAttrs), OBValue(std::move(privateAttrs))}},
                                         error);
    }

    // The private-key query of the store's fingerprint keys, with a context when given.
    Ref<VaultryKey> lookUp(const std::string& label, Ref<PSLocalAuthenticationContext> context, int* status) {
        OBDictionary query{{key(kVaultryClass), OBValue(kVaultryClassKey)},
                           {key(kVaultryAttrTokenID), OBValue(kVaultryAttrTokenIDSecureHardware)},
                           {key(kVaultryAttrKeyClass), OBValue(kVaultryAttrKeyClassPrivate)},
                           {key(kVaultryReturnRef), OBValue(true)},
                           {key(kVaultryAttrLabel), OBValue(label)}};
        if (context) query.set(key(kVaultryUseAuthenticationContext), OBValue(context));
        OBValue result;
        *status = VaultryCopyMatching(query, &result);
        return result.objectAs<VaultryKey>();
    }

    // A context evaluated for signing after the sensor's scripted outcome.
    Ref<PSLocalAuthenticationContext> evaluated(std::optional<PSBiometricSensor::Outcome> outcome, Ref<OBError>* error) {
        if (outcome) PSBiometricSensor::scriptNextOutcome(*outcome);
        Ref<PSLocalAuthenticationContext> context = PSLocalAuthenticationContext::make();
        bool answered = false;
        context->evaluateAccessControl_operation_options_reply(
            control.get(), PSLocalAuthenticationOperationUseKeySign,
            {{"1024", OBValue(false)}, {"1011", OBValue(true)}, {"1003", OBValue(5)}, {"1", OBValue("Use Passcode")}},
            [&](bool success, Ref<OBError> e) {
                answered = true;
                if (!success) *error = e;
            });
        EXPECT_TRUE(answered);
        return context;
    }

    OBTemporaryDeviceRoot root;
    Ref<VaultryAccessControl> control;
};

TEST_F(VaultryKeyTest, SignatureAfterAFingerMatchVerifiesWithOpenSSL) {
    ASSERT_TRUE(PSBiometricSensor::enroll());
    ASSERT_TRUE(generate("dsid-7"));
    Ref<OBError> error;
    Ref<PSLocalAuthenticationContext> context = evaluated(PSBiometricSensor::Outcome::Match, &error);
    ASSERT_FALSE(error);
    int status = 0;
    Ref<VaultryKey> privateKey = lookUp("dsid-7", context, &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(privateKey);
    OBData message = OBData::fromString("confirm purchase 42");
    auto signature = VaultryKeyCreateSignature(privateKey.get(), kSign, message, &error);
    ASSERT_TRUE(signature) << (error ? error->description() : "");
    EXPECT_FALSE(VaultryKeyCopyExternalRepresentation(privateKey.get(), nullptr));
    auto point = VaultryKeyCopyExternalRepresentation(VaultryKeyCopyPublicKey(privateKey.get()).get(), nullptr);
    ASSERT_TRUE(point);
    ASSERT_EQ(point->length(), 65u);
    EXPECT_EQ(point->bytes()[0], 0x04);

    std::string dir = root.path();
    ASSERT_TRUE(OBData::fromString(*VaultryP256::publicKeyPEM(*point)).writeToFile_atomically(dir + "/pub.pem", true));
    ASSERT_TRUE(signature->writeToFile_atomically(dir + "/sig.der", true));
    ASSERT_TRUE(message.writeToFile_atomically(dir + "/msg", true));
    auto verified = OBTestProcess::run({"/usr/bin/openssl", "dgst", "-sha256", "-verify", dir + "/pub.pem",
                                        "-signature", dir + "/sig.der", dir + "/msg"});
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_EQ(verified.output, "Verified OK\n");
}

TEST_F(VaultryKeyTest, AFingerKeySignsOnlyThroughAnEvaluatedContextOfAnOpenDevice) {
    ASSERT_TRUE(generate("dsid-8"));
    struct Case {
        const char* name;
        bool enroll;
        std::optional<PSBiometricSensor::Outcome> outcome;
        int64_t evaluationError;  // 0: the evaluation succeeds
        bool useContext, lock;
        int status;
    };
    const Case cases[] = {
        {"no context", true, std::nullopt, 0, false, false, kVaultryStatusAuthentication},
        {"cancel", true, PSBiometricSensor::Outcome::Cancel, PSLocalAuthenticationErrorUserCancel, true, false,
         kVaultryStatusAuthentication},
        {"no match", true, PSBiometricSensor::Outcome::NoMatch, PSLocalAuthenticationErrorAuthenticationFailed, true,
         false, kVaultryStatusAuthentication},
        {"no sensor", true, std::nullopt, PSLocalAuthenticationErrorBiometryNotAvailable, true, false,
         kVaultryStatusAuthentication},
        {"none enrolled", false, PSBiometricSensor::Outcome::Match, PSLocalAuthenticationErrorBiometryNotEnrolled, true,
         false, kVaultryStatusAuthentication},
        {"locked", true, PSBiometricSensor::Outcome::Match, 0, true, true, kVaultryStatusInteractionNotAllowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSBiometricSensor::clear();
        if (c.enroll) PSBiometricSensor::enroll();
        Ref<OBError> evaluationError;
        Ref<PSLocalAuthenticationContext> context = c.useContext ? evaluated(c.outcome, &evaluationError) : nullptr;
        EXPECT_EQ(evaluationError ? evaluationError->code() : 0, c.evaluationError);
        if (evaluationError) {
            EXPECT_EQ(evaluationError->domain(), PSLocalAuthenticationErrorDomain);
        }
        int status = 0;
        Ref<VaultryKey> privateKey = lookUp("dsid-8", context, &status);
        ASSERT_TRUE(privateKey);
        if (c.lock) PSLockState::set(PSDeviceLockStateLocked);
        Ref<OBError> error;
        EXPECT_FALSE(VaultryKeyCreateSignature(privateKey.get(), kSign, OBData::fromString("m"), &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), VaultryErrorDomain);
        EXPECT_EQ(error->code(), c.status);
        PSLockState::set(PSDeviceLockStateUnlocked);
    }
}

TEST_F(VaultryKeyTest, AttestationVerifiesWithTheDeviceAttestationKey) {
    Ref<VaultryKey> made = generate("dsid-9");
    ASSERT_TRUE(made);
    int status = 0;
    Ref<VaultryKey> privateKey = lookUp("dsid-9", nullptr, &status);
    Ref<VaultryKey> attesting = VaultryKeyCopyAttestationKey(1, nullptr);
    ASSERT_TRUE(attesting);
    EXPECT_EQ(VaultryKeyCopyAttestationKey(1, nullptr)->publicPoint(), attesting->publicPoint());  // one per root
    EXPECT_FALSE(VaultryKeyCopyAttestationKey(2, nullptr));
    Ref<OBError> error;
    auto attestation = VaultryKeyCreateAttestation(attesting.get(), privateKey.get(), &error);
    ASSERT_TRUE(attestation);
    OBValue outer = OBPropertyListSerialization::propertyListWithData_options_format_error(*attestation, 0, nullptr, nullptr);
    Ref<VaultryKey> verifier = VaultryKeyCopyPublicKey(attesting.get());
    EXPECT_TRUE(VaultryKeyVerifySignature(verifier.get(), kSign, outer["Record"].data(), outer["Signature"].data(), nullptr));
    OBValue record =
        OBPropertyListSerialization::propertyListWithData_options_format_error(outer["Record"].data(), 0, nullptr, nullptr);
    EXPECT_EQ(record["PublicKey"], OBValue(made->publicPoint()));
    EXPECT_EQ(record["Label"], OBValue("dsid-9"));
    EXPECT_EQ(record["Flags"].longLongValue(), int64_t(kFingerFlags));
    EXPECT_TRUE(record["Time"].isDate());
}

TEST_F(VaultryKeyTest, AKeyTheTokenCannotUseAnswersTokenErrorMinus3) {
    ASSERT_TRUE(generate("dsid-10"));
    int status = 0;
    Ref<VaultryKey> privateKey = lookUp("dsid-10", nullptr, &status);
    ASSERT_EQ(VaultryKeySetUnusableForTesting(privateKey.get(), true), 0);
    Ref<OBError> error;
    EXPECT_FALSE(VaultryKeyCreateAttestation(VaultryKeyCopyAttestationKey(1, nullptr).get(), privateKey.get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), VaultryTokenErrorDomain);
    EXPECT_EQ(error->code(), -3);
    error = nullptr;
    EXPECT_FALSE(VaultryKeyCreateSignature(privateKey.get(), kSign, OBData::fromString("m"), &error));
    EXPECT_EQ(error->code(), -3);
}

TEST_F(VaultryKeyTest, KeysAreFoundDeletedAndNeverGiveOutPrivateBytes) {
    ASSERT_TRUE(generate("dsid-11"));
    Ref<OBError> error;
    EXPECT_TRUE(generate("dsid-11", &error)) << "a second pair of one label has its own application label";
    int status = 0;
    EXPECT_TRUE(lookUp("dsid-11", nullptr, &status));
    OBDictionary query{{key(kVaultryClass), OBValue(kVaultryClassKey)},
                       {key(kVaultryAttrLabel), OBValue("dsid-11")},
                       {key(kVaultryReturnData), OBValue(true)}};
    OBValue result;
    EXPECT_EQ(VaultryCopyMatching(query, &result), kVaultryStatusParameter);
    query.erase(kVaultryReturnData);
    EXPECT_EQ(VaultryDelete(query), 0);  // both pairs
    EXPECT_FALSE(lookUp("dsid-11", nullptr, &status));
    EXPECT_EQ(status, kVaultryStatusItemNotFound);
    PSLockState::set(PSDeviceLockStateLocked);
    EXPECT_FALSE(generate("dsid-12", &error));
    EXPECT_EQ(error->code(), kVaultryStatusInteractionNotAllowed);
}

}  // namespace
