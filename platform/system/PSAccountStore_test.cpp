#include "platform/system/PSAccountStore.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/system/PSAccount.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PSAccountStore, SavedAccountsComeBackAndThePrimaryMakersAccountIsFound) {
    OBTemporaryDeviceRoot root;
    PSAccountStore* store = PSAccountStore::defaultStore();
    EXPECT_FALSE(store->primaryOrivaneAccount());

    Ref<PSAccount> other = PSAccount::make("O1", "com.example.mail", "Mail");
    other->setPrimary(true);
    Ref<PSAccount> mine = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
    mine->setPrimary(true);
    mine->setProvisionedDataclasses({std::string(PSAccountDataclassBackup)});
    ASSERT_TRUE(store->saveAccount(other, nullptr));
    ASSERT_TRUE(store->saveAccount(mine, nullptr));
    EXPECT_EQ(store->accounts().size(), 2u);
    Ref<PSAccount> primary = store->primaryOrivaneAccount();
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->displayName(), "Pat");
    EXPECT_TRUE(primary->isProvisionedForDataclass(PSAccountDataclassBackup));
    EXPECT_FALSE(primary->isEnabledForDataclass(PSAccountDataclassBackup));

    // A save in the background replaces the account of the same identifier.
    primary->setEnabled_forDataclass(true, PSAccountDataclassBackup);
    Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
    bool saved = false;
    store->saveAccount_withCompletionHandler(primary, [&](bool ok, Ref<OBError>) {
        saved = ok;
        done->signal();
    });
    done->wait(OBDispatchTimeForever);
    EXPECT_TRUE(saved);
    EXPECT_EQ(store->accounts().size(), 2u);
    EXPECT_TRUE(store->primaryOrivaneAccount()->isEnabledForDataclass(PSAccountDataclassBackup));
}

TEST(PSAccountStore, TheManagedFlagSurvivesASaveAndOnlyABooleanTrueCounts) {
    OBTemporaryDeviceRoot root;
    PSAccountStore* store = PSAccountStore::defaultStore();
    Ref<PSAccount> mine = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
    mine->setPrimary(true);
    mine->setManaged(true);
    ASSERT_TRUE(store->saveAccount(mine, nullptr));
    EXPECT_TRUE(store->primaryOrivaneAccount()->isManaged());
    mine->setManaged(false);
    ASSERT_TRUE(store->saveAccount(mine, nullptr));
    EXPECT_FALSE(store->primaryOrivaneAccount()->isManaged());

    OBDictionary d = mine->dictionaryRepresentation();
    d.set("Managed", "yes");
    EXPECT_FALSE(PSAccount::makeWithDictionary(d)->isManaged());
    d.set("Managed", true);
    EXPECT_TRUE(PSAccount::makeWithDictionary(d)->isManaged());
}
