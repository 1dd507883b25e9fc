#include "platform/system/keychain/Vaultry.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string key(std::string_view k) { return std::string(k); }

OBDictionary password(std::string service, std::string_view accessible, std::string value) {
    return {{key(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
            {key(kVaultryAttrService), OBValue(std::move(service))},
            {key(kVaultryAttrAccount), OBValue("acct")},
            {key(kVaultryAttrAccessible), OBValue(accessible)},
            {key(kVaultryValueData), OBValue(OBData::fromString(value))}};
}

// What the keychain holds, service by service: value text, or "" for none.
std::string valueOf(std::string service) {
    OBValue result;
    int status = VaultryCopyMatching({{key(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                                      {key(kVaultryAttrService), OBValue(std::move(service))},
                                      {key(kVaultryReturnData), OBValue(true)}},
                                     &result);
    return status == kVaultryStatusSuccess ? result.data().toString() : "";
}

class VaultryBackup : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        file = root.path() + "/export.bin";
        ASSERT_EQ(VaultryAdd(password("kept", kVaultryAttrAccessibleWhenUnlocked, "one"), nullptr), 0);
        ASSERT_EQ(VaultryAdd(password("later", kVaultryAttrAccessibleAfterFirstUnlock, "two"), nullptr), 0);
        ASSERT_EQ(VaultryAdd(password("local", kVaultryAttrAccessibleWhenUnlockedThisDeviceOnly, "three"), nullptr), 0);
        ASSERT_EQ(VaultryAdd({{key(kVaultryClass), OBValue(kVaultryClassKey)},
                              {key(kVaultryAttrApplicationLabel), OBValue("deviceSalt")},
                              {key(kVaultryValueData), OBValue(OBData::fromString("salt"))}},
                             nullptr),
                  0);
    }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }

    bool exportTo(const std::string& path, const OBData* keybag, const OBData* pass) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0400);
        bool ok = VaultryBackupWriteToFile(fd, keybag, pass, nullptr);
        ::close(fd);
        return ok;
    }
    int importFrom(const std::string& path, const OBData* keybag, const OBData* pass) {
        int fd = ::open(path.c_str(), O_RDONLY);
        Ref<OBError> error;
        bool ok = VaultryBackupRestoreFromFile(fd, keybag, pass, &error);
        ::close(fd);
        return ok ? 0 : int(error->code());
    }

    OBTemporaryDeviceRoot root;
    std::string file;
    OBData keybag = OBData::fromString("keybag-bytes"), secret = OBData::fromString("hunter2");
};

TEST_F(VaultryBackup, AFreshRootGetsTheItemsBackButNotThisDeviceOnlyOnes) {
    ASSERT_TRUE(exportTo(file, &keybag, &secret));
    OBData bytes = *OBData::dataWithContentsOfFile(file);
    EXPECT_EQ(bytes.view().find("one"), std::string_view::npos);
    OBTemporaryDeviceRoot fresh;
    ASSERT_EQ(VaultryAdd(password("local", kVaultryAttrAccessibleWhenUnlockedThisDeviceOnly, "mine"), nullptr), 0);
    ASSERT_EQ(VaultryAdd(password("stale", kVaultryAttrAccessibleWhenUnlocked, "gone"), nullptr), 0);
    ASSERT_EQ(importFrom(file, &keybag, &secret), 0);
    EXPECT_EQ(valueOf("kept"), "one");
    EXPECT_EQ(valueOf("later"), "two");
    EXPECT_EQ(valueOf("local"), "mine");  // never exported, never replaced
    EXPECT_EQ(valueOf("stale"), "");      // the import replaces every other item
    OBValue salt;
    EXPECT_EQ(VaultryCopyMatching({{key(kVaultryClass), OBValue(kVaultryClassKey)},
                                   {key(kVaultryAttrApplicationLabel), OBValue("deviceSalt")},
                                   {key(kVaultryReturnData), OBValue(true)}},
                                  &salt),
              0);
    EXPECT_EQ(salt, OBValue(OBData::fromString("salt")));
}

// Export files come from backups: every fault is an error and leaves the keychain as it was.
TEST_F(VaultryBackup, DamagedFilesAndWrongSecretsChangeNothing) {
    ASSERT_TRUE(exportTo(file, &keybag, &secret));
    OBData good = *OBData::dataWithContentsOfFile(file);
    ASSERT_EQ(VaultryAdd(password("added-after", kVaultryAttrAccessibleWhenUnlocked, "after"), nullptr), 0);
    OBData wrong = OBData::fromString("hunter3"), otherBag = OBData::fromString("keybag-bytez");
    auto flipped = [&](size_t at) {
        OBData d = good;
        d.mutableBytes()[at] ^= 0x01;
        return d;
    };
    struct Case {
        const char* name;
        OBData bytes;
        const OBData* keybag;
        const OBData* password;
        int status;
    };
    // Altered on purpose: a byte of the sealed items changed and the digest made again over it.
    OBData redigested = flipped(good.length() / 2);
    const size_t body = redigested.length() - 32;
    OBData digest = OBDigest::digest(OBDigest::Algorithm::SHA256, redigested.bytes(), body);
    std::memcpy(redigested.mutableBytes() + body, digest.bytes(), digest.length());
    // A wrong secret is an authentication failure; damaged bytes, wherever they are, are not.
    const Case cases[] = {
        {"wrong password", good, &keybag, &wrong, kVaultryStatusAuthentication},
        {"wrong key bag", good, &otherBag, &secret, kVaultryStatusAuthentication},
        {"no key bag", good, nullptr, &secret, kVaultryStatusAuthentication},
        {"no password", good, &keybag, nullptr, kVaultryStatusAuthentication},
        {"flipped salt", flipped(12), &keybag, &secret, kVaultryStatusDecode},
        {"flipped check", flipped(30), &keybag, &secret, kVaultryStatusDecode},
        {"flipped body", flipped(good.length() / 2), &keybag, &secret, kVaultryStatusDecode},
        {"flipped body, wrong password too", flipped(good.length() / 2), &keybag, &wrong, kVaultryStatusDecode},
        {"flipped tag", flipped(good.length() - 33), &keybag, &secret, kVaultryStatusDecode},
        {"flipped digest", flipped(good.length() - 1), &keybag, &secret, kVaultryStatusDecode},
        {"altered and digested again", redigested, &keybag, &secret, kVaultryStatusDecode},
        {"unknown version", flipped(7), &keybag, &secret, kVaultryStatusDecode},
        {"not an export", OBData::fromString("bplist00 and more bytes than a header holds"), &keybag, &secret,
         kVaultryStatusDecode},
        {"cut", good.subdata(0, good.length() - 20), &keybag, &secret, kVaultryStatusDecode},
        {"cut to the header", good.subdata(0, 20), &keybag, &secret, kVaultryStatusDecode},
        {"empty", OBData(), &keybag, &secret, kVaultryStatusDecode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = root.path() + "/case.bin";
        ASSERT_TRUE(c.bytes.writeToFile_atomically(path, true));
        EXPECT_EQ(importFrom(path, c.keybag, c.password), c.status);
        EXPECT_EQ(valueOf("added-after"), "after");
        EXPECT_EQ(valueOf("kept"), "one");
    }
}

// An export the first version wrote (no key check, no digest): it reads, and what goes wrong with it stays
// the one answer that version allows.
TEST_F(VaultryBackup, ExportsOfTheFirstVersionStillImport) {
    const OBData v1 = *OBData::fromHexadecimalString(
        "564b434200000001019fae075298b34ff96466ce27e53eced5e8734e57343baa9f7375fb933514b568445f186ad90a12f118"
        "23fad9b08dc8767fee4fde47e972060b216629b2c8663fdb3edf0ba94dd8cbfae7aa57c78f6ffa48dcc7477571395bca2475"
        "af9e575457c703a79359b596080c8c38e772adcf2bb3428ad839df8aa8b24f4c12ea6fd59010c65dce8a46954c9779ba2a03"
        "e7f88249b47e11e7a65a06f85b5821a83dcd2d1ae85d9b85dd6d2f102c98b7552e38b07ab936f07ddae8ec50dbd2b8559bd8"
        "75ba71cf44acb699acd7bca87ed2ca23e64610f3bf1e3d93812d03deec71444d180558781b11d4a2d0eefaa83be281d02e9a"
        "67463202e728dcf519d762b60dd78943a32ad5f423d827dc489a869d9c3472383bae989168182f3eb21cfde23d3c0fcd8673"
        "5855b4579c3b70aed4f512ae6fb5d4496b6f09b59fd7ccba222b5a791e852ad692ca233868623839a446768934a194a3bd84"
        "f02248d64f3773a53d457c01e2385a377f6e50ae99a8c4c640aa14f2999970202f49caa7c3b57881571956a2298db93d7ef0"
        "5c30f99a4e72");
    ASSERT_TRUE(v1.writeToFile_atomically(file, true));
    OBData wrong = OBData::fromString("hunter3");
    EXPECT_EQ(importFrom(file, &keybag, &wrong), kVaultryStatusAuthentication);
    EXPECT_EQ(valueOf("kept"), "one");
    ASSERT_EQ(importFrom(file, &keybag, &secret), 0);
    EXPECT_EQ(valueOf("old-export"), "from version one");
    EXPECT_EQ(valueOf("kept"), "");  // replaced, as every import replaces
}

TEST_F(VaultryBackup, APasswordlessExportOpensOnlyOnItsDevice) {
    ASSERT_TRUE(exportTo(file, &keybag, nullptr));
    ASSERT_EQ(VaultryDelete({{key(kVaultryClass), OBValue(kVaultryClassGenericPassword)},
                             {key(kVaultryAttrService), OBValue("kept")}}),
              0);
    ASSERT_EQ(importFrom(file, &keybag, nullptr), 0);
    EXPECT_EQ(valueOf("kept"), "one");
    OBTemporaryDeviceRoot fresh;
    ASSERT_EQ(VaultryAdd(password("theirs", kVaultryAttrAccessibleWhenUnlocked, "x"), nullptr), 0);
    EXPECT_EQ(importFrom(file, &keybag, nullptr), kVaultryStatusAuthentication);
    EXPECT_EQ(valueOf("theirs"), "x");
}

TEST_F(VaultryBackup, ALockedDeviceNeitherExportsNorImportsClosedItems) {
    ASSERT_TRUE(exportTo(file, &keybag, &secret));
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    EXPECT_FALSE(exportTo(root.path() + "/locked.bin", &keybag, &secret));
    EXPECT_EQ(importFrom(file, &keybag, &secret), kVaultryStatusInteractionNotAllowed);
    PSLockState::set(PSDeviceLockStateUnlocked);
    EXPECT_EQ(valueOf("kept"), "one");
}

}  // namespace
