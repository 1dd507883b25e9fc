#include "platform/system/keychain/Vaultry.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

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
    const Case cases[] = {
        {"wrong password", good, &keybag, &wrong, kVaultryStatusAuthentication},
        {"wrong key bag", good, &otherBag, &secret, kVaultryStatusAuthentication},
        {"no key bag", good, nullptr, &secret, kVaultryStatusAuthentication},
        {"no password", good, &keybag, nullptr, kVaultryStatusAuthentication},
        {"flipped salt", flipped(12), &keybag, &secret, kVaultryStatusAuthentication},
        {"flipped body", flipped(good.length() / 2), &keybag, &secret, kVaultryStatusAuthentication},
        {"flipped tag", flipped(good.length() - 1), &keybag, &secret, kVaultryStatusAuthentication},
        {"unknown version", flipped(7), &keybag, &secret, kVaultryStatusDecode},
        {"not an export", OBData::fromString("bplist00 and more bytes than a header holds"), &keybag, &secret,
         kVaultryStatusDecode},
        {"cut", good.subdata(0, good.length() - 20), &keybag, &secret, kVaultryStatusAuthentication},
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
