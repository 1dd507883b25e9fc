#include "vendord/accounts/DaemonAccountStore.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {
Ref<VSAccount> account(int64_t dsid, bool active, std::string token = {}) {
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(dsid);
    account->setAccountName("reader" + std::to_string(dsid) + "@example.invalid");
    account->setActive(active);
    account->setSecureToken(std::move(token));
    return account;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(DaemonAccountStore, KeepsAccountsByScopeAcrossRunsWithoutTheirTokens) {
    OBTemporaryDeviceRoot root;
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    EXPECT_FALSE(store->activeAccount());
    store->addAccount(account(11, true, "secret-token-11"));
    store->addAccount(account(12, true));
    store->addAccount_scope(account(11, true), 1);
    EXPECT_EQ(store->activeAccount()->uniqueIdentifier(), 12);
    EXPECT_FALSE(store->accountWithUniqueIdentifier(11)->isActive());
    EXPECT_EQ(store->accountWithUniqueIdentifier(11)->secureToken(), "secret-token-11");
    EXPECT_FALSE(store->accountWithUniqueIdentifier(13));
    ASSERT_TRUE(store->synchronizeData());

    EXPECT_EQ(fileText(DaemonAccountStore::accountsFilePath()).find("secret-token"), std::string::npos);
    EXPECT_EQ(store->description().find("secret-token"), std::string::npos);
    Ref<DaemonAccountStore> later = DaemonAccountStore::make();
    EXPECT_EQ(later->activeAccount()->uniqueIdentifier(), 12);
    EXPECT_EQ(later->accountWithUniqueIdentifier(11)->accountName(), "reader11@example.invalid");
    EXPECT_TRUE(later->accountWithUniqueIdentifier(11)->secureToken().empty());
    EXPECT_TRUE(later->accountWithUniqueIdentifier_scope(11, 1)->isActive());
    EXPECT_FALSE(later->accountWithUniqueIdentifier_scope(12, 1));
    EXPECT_EQ(later->accounts().size(), 2u);
}

TEST(DaemonAccountStore, ReadsADamagedFileAsNoAccountsAndReloads) {
    OBTemporaryDeviceRoot root;
    std::ofstream(DaemonAccountStore::accountsFilePath()) << "not a property list";
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    EXPECT_TRUE(store->accounts().empty());
    Ref<DaemonAccountStore> writer = DaemonAccountStore::make();
    writer->addAccount(account(21, true));
    ASSERT_TRUE(writer->synchronizeData());
    store->reloadAccounts();
    EXPECT_EQ(store->activeAccount()->uniqueIdentifier(), 21);
}

TEST(DaemonAccountStore, IsTheDefaultStoreFoundByNameAndResetsAnInterruptedSignIn) {
    OBTemporaryDeviceRoot root;
    Ref<OBObject> made = obClassNamed("DaemonAccountStore")->makeInstance();
    ASSERT_TRUE(obCast<DaemonAccountStore>(made));
    VSAccountStore::setDefaultStore(obCast<VSAccountStore>(made).get());
    EXPECT_EQ(DaemonAccountStore::defaultStore().get(), made.get());
    EXPECT_FALSE(obSendBoxed(made.get(), obSel("activeAccount"), {}).objectAs<VSAccount>());

    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->setObject(OBValue(true), "AuthenticationActive");
    EXPECT_TRUE(obSendBoxed(made.get(), obSel("isAuthenticationActive"), {}).boolValue());
    obSendBoxed(made.get(), obSel("resetAuthenticationState"), {});
    EXPECT_FALSE(obCast<DaemonAccountStore>(made)->isAuthenticationActive());
    VSAccountStore::setDefaultStore(nullptr);
}
