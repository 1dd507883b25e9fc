#include "platform/system/PSAccountStore.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/system/PSAccount.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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

TEST(PSAccountStore, StoreAccountsAreFoundByTypeVerifiedWithACredentialKeptOutOfTheFileAndRemoved) {
    OBTemporaryDeviceRoot root;
    PSAccountStore* store = PSAccountStore::defaultStore();
    Ref<PSAccount> reader = PSAccount::make("S1", std::string(PSAccountTypeMelodexStore), "reader@example.com");
    reader->setUsername("reader@example.com");
    ASSERT_TRUE(store->saveAccount(reader, nullptr));
    ASSERT_TRUE(store->saveAccount(PSAccount::make("O1", std::string(PSAccountTypeOrivane), "Pat"), nullptr));
    std::vector<Ref<PSAccount>> found = store->accountsWithAccountType(PSAccountTypeMelodexStore);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->username(), "reader@example.com");
    EXPECT_FALSE(found[0]->isAuthenticated());

    // Each row: the account handed in, its credential; whether it verifies and the error code.
    struct Case {
        const char* name;
        Ref<PSAccount> account;
        std::string credential;
        bool verifies;
        int64_t code;
    } cases[] = {
        {"no credential", found[0], "", false, PSAccountStoreErrorNoCredential},
        {"not in the store", PSAccount::make("S9", std::string(PSAccountTypeMelodexStore), "x"), "token", false, PSAccountStoreErrorNoAccount},
        {"verifies", found[0], "dG9rZW4=", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.account->setCredential(c.credential);
        Ref<OBDispatchSemaphore> done = OBDispatchSemaphore::make(0);
        bool verified = false;
        Ref<OBError> failure;
        store->verifyCredentialsForAccount_withHandler(c.account, [&](bool ok, Ref<OBError> error) {
            verified = ok;
            failure = error;
            done->signal();
        });
        done->wait(OBDispatchTimeForever);
        EXPECT_EQ(verified, c.verifies);
        if (!c.verifies) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->domain(), PSAccountStoreErrorDomain);
            EXPECT_EQ(failure->code(), c.code);
        }
    }
    EXPECT_TRUE(store->accountsWithAccountType(PSAccountTypeMelodexStore)[0]->isAuthenticated());
    std::ifstream file(OBDeviceRoot::hostPath(PSAccountStore::storePath()), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes.find("dG9rZW4="), std::string::npos) << "the credential never reaches the file";

    Ref<OBError> error;
    EXPECT_TRUE(store->removeAccount(found[0], &error));
    EXPECT_TRUE(store->accountsWithAccountType(PSAccountTypeMelodexStore).empty());
    EXPECT_EQ(store->accounts().size(), 1u);
    EXPECT_FALSE(store->removeAccount(found[0], &error)) << "gone already";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PSAccountStoreErrorNoAccount);
}
