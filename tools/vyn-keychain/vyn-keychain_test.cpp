/*
 * Runs the built tool as a child process and checks its work from the test process, through the
 * same keychain, lock state and biometric calls the tool makes. The two share nothing but the
 * state of a temporary device root, so each check also shows that a change reached that state and
 * can be read by another process. Some tests go the other way and prepare state here for the tool
 * to report. Exit statuses follow the tool's rule: 0 for success, 1 for a failure, 2 for wrong
 * usage.
 */
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/PSBiometricManager.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {

// The keychain constants are string views, while dictionary keys are strings.
std::string key(std::string_view k) { return std::string(k); }

// Puts the path of the built tool, set by the build, in front of the words. The result carries the
// exit status and the output.
OBTestProcess::Result tool(std::vector<std::string> args) {
    args.insert(args.begin(), VYN_KEYCHAIN_TOOL);
    return OBTestProcess::run(args);
}

// Reads a generic password in this process, without the tool, and returns the raw keychain status.
// Pass `value` to get the data too; look at it only after a status of 0.
int readStatus(std::string service, OBValue* value = nullptr) {
    OBValue result;
    int status = VaultryCopyMatching({{key(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                                      {key(kVaultryAttrService), OBValue(std::move(service))},
                                      {key(kVaultryReturnData), OBValue(true)}},
                                     &result);
    if (value) *value = result;
    return status;
}

// GoogleTest makes a new fixture for each test, so each starts with an empty root of its own. The
// root is built before SetUp and removed after TearDown.
class VynKeychain : public testing::Test {
protected:
    // The setting is static and outlives the fixture, so TearDown has to put it back.
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    OBTemporaryDeviceRoot root;
};

TEST_F(VynKeychain, AnItemTheToolAddsIsReadByAnotherProcess) {
    ASSERT_EQ(tool({"add", "--service", "Arkivo", "--account", "BackupPassword", "--accessible",
                    "when-unlocked-this-device-only", "--data", "s3cret"})
                  .status,
              0);
    // The database's write-ahead log under the root shows that the child wrote to this root.
    EXPECT_TRUE(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/Keychains/keychain-2.db-wal")));
    OBValue value;
    ASSERT_EQ(readStatus("Arkivo", &value), 0);
    EXPECT_EQ(value, OBValue(OBData::fromString("s3cret")));
    EXPECT_EQ(tool({"find", "--service", "Arkivo", "--print-data"}).output, "s3cret");
    // Without --print-data the tool lists attributes, and must leave the secret out of them.
    auto attributes = tool({"find", "--service", "Arkivo"});
    EXPECT_NE(attributes.output.find("kVaultryAttrAccount: BackupPassword\n"), std::string::npos);
    EXPECT_EQ(attributes.output.find("s3cret"), std::string::npos);
    // Same service and account with different data is still a duplicate: the value doesn't tell
    // items apart.
    auto again = tool({"add", "--service", "Arkivo", "--account", "BackupPassword", "--data-hex", "00ff"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.output, "status -25299\n");
    // Deletes by service alone; the account need not be named.
    EXPECT_EQ(tool({"delete", "--service", "Arkivo"}).status, 0);
    auto missing = tool({"find", "--service", "Arkivo"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "status -25300\n");
    // The unknown name is refused while the options are read, so this is a usage error and not a
    // keychain status.
    EXPECT_EQ(tool({"add", "--accessible", "sometimes"}).status, 2);
}

// A key item found by its application label, as the paired-messages daemon reads its device salt.
TEST_F(VynKeychain, AKeyItemByApplicationLabel) {
    ASSERT_EQ(tool({"add", "--class", "keys", "--application-label", "deviceSalt", "--group", "com.orivane.TextInput",
                    "--accessible", "when-unlocked", "--data-hex", "00ff10"})
                  .status,
              0);
    OBValue result;
    ASSERT_EQ(VaultryCopyMatching({{key(kVaultryClass), OBValue(kVaultryClassKey)},
                                   {key(kVaultryAttrApplicationLabel), OBValue("deviceSalt")},
                                   {key(kVaultryAttrAccessGroup), OBValue("com.orivane.TextInput")},
                                   {key(kVaultryReturnData), OBValue(true)}},
                                  &result),
              kVaultryStatusSuccess);
    // The value starts with a zero byte, so a path that treated it as text would lose it.
    EXPECT_EQ(result.data().hexadecimalString(), "00ff10");
}

TEST_F(VynKeychain, LockUnlockAndRestartMoveTheDevice) {
    // Added without --accessible, this item gets the default, which the checks below show to be
    // unreadable while locked.
    ASSERT_EQ(tool({"add", "--service", "now", "--data", "a"}).status, 0);
    ASSERT_EQ(tool({"add", "--service", "later", "--accessible", "after-first-unlock", "--data", "b"}).status, 0);
    ASSERT_EQ(tool({"lock"}).status, 0);
    EXPECT_EQ(readStatus("now"), kVaultryStatusInteractionNotAllowed);
    // The device was unlocked before the lock, which is enough for this class.
    EXPECT_EQ(readStatus("later"), 0);
    ASSERT_EQ(tool({"restart"}).status, 0);
    // A restart forgets that first unlock, so even "later" is closed until the device is unlocked
    // again.
    EXPECT_EQ(readStatus("later"), kVaultryStatusInteractionNotAllowed);
    EXPECT_EQ(tool({"find", "--service", "later"}).output, "status -25308\n");
    ASSERT_EQ(tool({"unlock"}).status, 0);
    EXPECT_EQ(readStatus("now"), 0);
}

TEST_F(VynKeychain, ExportAndImportIntoAFreshRoot) {
    ASSERT_EQ(tool({"add", "--service", "moved", "--data", "along"}).status, 0);
    std::string file = root.path() + "/keychain.export";
    ASSERT_TRUE(OBData::fromString("bag").writeToFile_atomically(root.path() + "/bag", true));
    ASSERT_EQ(tool({"export", file, "--password", "pw", "--keybag", root.path() + "/bag"}).status, 0);
    OBData damaged = *OBData::dataWithContentsOfFile(file);
    // Flips a single bit in the middle byte; the length stays the same, so only a check of the
    // contents can notice.
    damaged.mutableBytes()[damaged.length() / 2] ^= 1;
    ASSERT_TRUE(damaged.writeToFile_atomically(root.path() + "/damaged.export", true));
    // From here on this newer root is the current one, for the test and for the tool. The files
    // made above are still reached by their full paths in the first root.
    OBTemporaryDeviceRoot fresh;
    // What went wrong, said in words on standard error before the status.
    auto saying = [&](const std::string& export_, const std::string& password) {
        // The shell joins standard error to standard output, so one string holds both the words
        // and the status and their order can be compared.
        return OBTestProcess::run({"/bin/sh", "-c", std::string(VYN_KEYCHAIN_TOOL) + " import " + export_ + " --password " +
                                                        password + " --keybag " + root.path() + "/bag 2>&1"})
            .output;
    };
    EXPECT_EQ(saying(file, "wrong"), "vyn-keychain: wrong password or key bag\nstatus " +
                                         std::to_string(kVaultryStatusAuthentication) + "\n");
    EXPECT_EQ(saying(root.path() + "/damaged.export", "pw"),
              "vyn-keychain: the export is damaged or not an export\nstatus " + std::to_string(kVaultryStatusDecode) + "\n");
    // Neither failed import may leave an item behind; this also shows that the fresh root began
    // without it.
    EXPECT_EQ(readStatus("moved"), kVaultryStatusItemNotFound);
    ASSERT_EQ(tool({"import", file, "--password", "pw", "--keybag", root.path() + "/bag"}).status, 0);
    EXPECT_EQ(readStatus("moved"), 0);
}

TEST_F(VynKeychain, BiometricsScriptTheStandInSensor) {
    ASSERT_EQ(tool({"biometrics", "enroll"}).status, 0);
    EXPECT_EQ(PSBiometricSensor::enrolledIdentities().size(), 1u);
    ASSERT_EQ(tool({"biometrics", "cancel"}).status, 0);
    EXPECT_EQ(PSBiometricSensor::touch(), PSBiometricSensor::Reading::Cancel);
    // The scripted outcome was used up by the touch before, though the finger is still enrolled.
    EXPECT_EQ(PSBiometricSensor::touch(), PSBiometricSensor::Reading::NoSensor);  // used once
    ASSERT_EQ(tool({"biometrics", "clear"}).status, 0);
    EXPECT_TRUE(PSBiometricSensor::enrolledIdentities().empty());
}

TEST_F(VynKeychain, BiometricsTellTheTokenLengthAndScriptItsStatus) {
    PSBiometricSensor::enroll();
    PSBiometricManager* manager = PSBiometricManager::manager();
    // No token has been registered yet, so the tool must report failure.
    EXPECT_EQ(tool({"biometrics", "token"}).status, 1);
    // The account is registered with its authentication token first, and the store token follows.
    ASSERT_EQ(manager->registerDSID_withOptions(
                  77, OBDictionary{{std::string(PSBiometricOptionAuthenticationToken), OBValue(OBData::fromString("pc"))}}),
              0);
    OBData token = OBData::fromString("countersigned-token");
    ASSERT_EQ(manager->registerStoreToken(&token), 0);
    OBTestProcess::Result r = tool({"biometrics", "token"});
    EXPECT_EQ(r.status, 0);
    // Prints 19 for this token: its length and none of its text.
    EXPECT_EQ(r.output, std::to_string(token.length()) + "\n");
    ASSERT_EQ(tool({"biometrics", "status", "5"}).status, 0);
    // The scripted status replaces the answer but leaves the stored token alone, which is why
    // "none" below brings back 0.
    EXPECT_EQ(manager->getCountersignedStoreToken(nullptr), 5);
    ASSERT_EQ(tool({"biometrics", "status", "none"}).status, 0);
    EXPECT_EQ(manager->getCountersignedStoreToken(nullptr), 0);
    EXPECT_EQ(tool({"biometrics", "status", "x"}).status, 2);
}

}  // namespace
