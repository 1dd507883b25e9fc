#include "vendord/accounts/VSAccount+Daemon.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSLockState.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/frame/Daemon.h"

#include <gtest/gtest.h>

namespace {

class VSAccountDaemonTest : public ::testing::Test {
protected:
    static Ref<VSAccount> account(const std::string& name, const std::string& token = "") {
        auto a = VSAccount::make();
        a->setUniqueIdentifier(1234567890);
        a->setAccountName(name);
        a->setSecureToken(token);
        return a;
    }
    // The stored items of one service for the account, with their accessibility.
    static OBValue items(const std::string& name, std::string_view service) {
        OBValue result;
        VaultryCopyMatching({{std::string(kVaultryClass), std::string(kVaultryClassGenericPassword)},
                             {std::string(kVaultryAttrAccount), name},
                             {std::string(kVaultryAttrService), std::string(service)},
                             {std::string(kVaultryReturnAttributes), true},
                             {std::string(kVaultryReturnData), true},
                             {std::string(kVaultryMatchLimit), std::string(kVaultryMatchLimitAll)}},
                            &result);
        return result;
    }
    static void addLegacyItem(const std::string& name) {
        ASSERT_EQ(VaultryAdd({{std::string(kVaultryClass), std::string(kVaultryClassGenericPassword)},
                              {std::string(kVaultryAttrAccount), name},
                              {std::string(kVaultryAttrService), std::string(VSAccountLegacyKeychainService)},
                              {std::string(kVaultryValueData), OBData::fromString("old")}},
                             nullptr),
                  kVaultryStatusSuccess);
    }

    OBTemporaryDeviceRoot root;
};

TEST_F(VSAccountDaemonTest, TheTokenIsOneItemOfTheTokenServiceReadableAfterFirstUnlockOnThisDeviceOnly) {
    VSAccountSaveToKeychain(account("reader@example.com", "token-1").get());
    OBValue found = items("reader@example.com", VSAccountTokenKeychainService);
    ASSERT_TRUE(found.isArray());
    ASSERT_EQ(found.array().size(), 1u);
    EXPECT_EQ(found.array()[0][kVaultryAttrAccessible], OBValue(std::string(kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly)));
    EXPECT_EQ(found.array()[0][kVaultryAttrAccessGroup], OBValue(std::string()));

    auto loaded = account("reader@example.com");
    VSAccountLoadFromKeychain(loaded.get());
    EXPECT_EQ(loaded->secureToken(), "token-1");

    // A changed token replaces the item's value; the item stays one.
    VSAccountSaveToKeychain(account("reader@example.com", "token-2").get());
    EXPECT_EQ(items("reader@example.com", VSAccountTokenKeychainService).array().size(), 1u);
    EXPECT_EQ(VSAccountCopyKeychainStringForService(loaded.get(), VSAccountTokenKeychainService), "token-2");

    VSAccountRemoveFromKeychain(loaded.get());
    EXPECT_FALSE(VSAccountCopyKeychainStringForService(loaded.get(), VSAccountTokenKeychainService));
    auto after = account("reader@example.com");
    VSAccountLoadFromKeychain(after.get());
    EXPECT_TRUE(after->secureToken().empty());
}

TEST_F(VSAccountDaemonTest, SavingAlwaysDeletesTheOlderItemAndAnEmptyOrEqualTokenWritesNothing) {
    struct Case {
        const char* what;
        std::string stored, saved, expected;
    };
    const Case cases[] = {
        {"equal token", "same", "same", "same"},
        {"empty token keeps the item", "kept", "", "kept"},
        {"nothing stored, empty token", "", "", ""},
    };
    for (const auto& c : cases) {
        const std::string name = std::string("user-") + c.what;
        if (!c.stored.empty()) VSAccountSaveStringToKeychainService(account(name).get(), c.stored, VSAccountTokenKeychainService);
        addLegacyItem(name);
        VSAccountSaveToKeychain(account(name, c.saved).get());
        EXPECT_EQ(VSAccountCopyKeychainStringForService(account(name).get(), VSAccountTokenKeychainService).value_or(""), c.expected)
            << c.what;
        EXPECT_FALSE(items(name, VSAccountLegacyKeychainService).isArray()) << c.what;
    }
}

TEST_F(VSAccountDaemonTest, AnAccountWithoutANameHasNoItem) {
    auto nameless = account("", "token");
    VSAccountSaveToKeychain(nameless.get());
    EXPECT_FALSE(items("", VSAccountTokenKeychainService).isArray());
    VSAccountLoadFromKeychain(nameless.get());
    EXPECT_EQ(nameless->secureToken(), "token");
    VSAccountRemoveFromKeychain(nameless.get());
}

TEST_F(VSAccountDaemonTest, BeforeTheFirstUnlockNoTokenLoadsAndAFailedSaveKeepsTheTokenAndLosesNothing) {
    VSAccountSaveToKeychain(account("reader@example.com", "stored").get());
    ASSERT_TRUE(PSLockState::simulateRestart());
    auto loaded = account("reader@example.com");
    VSAccountLoadFromKeychain(loaded.get());
    EXPECT_TRUE(loaded->secureToken().empty());

    auto fresh = account("reader@example.com", "fresh");
    EXPECT_EQ(VSAccountSaveStringToKeychainService(fresh.get(), "fresh", VSAccountTokenKeychainService), -25308);
    EXPECT_EQ(fresh->secureToken(), "fresh");

    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateUnlocked));
    VSAccountLoadFromKeychain(loaded.get());
    EXPECT_EQ(loaded->secureToken(), "stored");
}

TEST_F(VSAccountDaemonTest, DemoDefaultsAndPassword) {
    auto demo = account("demo@example.com");
    VSAccountCommitToUserDefaults(demo.get());
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain));
    EXPECT_EQ(defaults->objectForKey(VSAccountDemoOrivaneIDKey), OBValue("demo@example.com"));
    EXPECT_EQ(defaults->objectForKey(VSAccountDemoDSPersonIDKey), OBValue(int64_t(1234567890)));
    auto nameless = account("");
    nameless->setUniqueIdentifier(0);
    VSAccountCommitToUserDefaults(nameless.get());
    EXPECT_TRUE(defaults->objectForKey(VSAccountDemoOrivaneIDKey).isNull());
    EXPECT_TRUE(defaults->objectForKey(VSAccountDemoDSPersonIDKey).isNull());

    VSAccountSaveDemoPassword(demo.get(), "demo-password");
    EXPECT_EQ(VSAccountCopyDemoPassword(demo.get()), "demo-password");
    EXPECT_FALSE(VSAccountCopyKeychainStringForService(demo.get(), VSAccountTokenKeychainService));
    VSAccountRemoveDemoPassword(demo.get());
    EXPECT_FALSE(VSAccountCopyDemoPassword(demo.get()));
}

}  // namespace
