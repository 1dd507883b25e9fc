#include "platform/frameworks/vxcommoncore/BCUserAccount.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {
void writeAccounts(const OBArray& accounts) {
    std::string path = OBDeviceRoot::hostPath(PSAccountStore::storePath());
    ASSERT_TRUE(OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.rfind('/')), true, nullptr,
                                                                     nullptr));
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"Accounts", accounts}}), path, OBPropertyListXMLFormat_v1_0, nullptr));
}

OBValue account(const char* type, bool primary, OBValue managed) {
    OBDictionary d = PSAccount::make(std::string("id-") + type, type, "Reader")->dictionaryRepresentation();
    d.set("Primary", primary);
    if (!managed.isNull()) d.set("Managed", managed);
    return OBValue(d);
}
}  // namespace

TEST(BCUserAccount, CloudAccountQuestionsReadThePrimaryAccountAfresh) {
    OBTemporaryDeviceRoot root;
    struct Case {
        OBArray accounts;
        bool signedIn, managed;
    };
    const std::string orivane(PSAccountTypeOrivane);
    const Case cases[] = {
        {{}, false, false},
        {{account("com.example.mail", true, OBValue(true))}, false, false},
        {{account(orivane.c_str(), false, OBValue(true))}, false, false},
        {{account(orivane.c_str(), true, OBValue())}, true, false},
        {{account(orivane.c_str(), true, OBValue("yes"))}, true, false},
        {{account(orivane.c_str(), true, OBValue(true))}, true, true},
    };
    BCUserAccount::prewarm();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        writeAccounts(cases[i].accounts);
        EXPECT_EQ(BCUserAccount::isUserSignedInToSkyvault(), cases[i].signedIn);
        EXPECT_EQ(BCUserAccount::isPrimaryAccountManagedOrivaneID(), cases[i].managed);
    }
}

TEST(BCUserAccount, TheManagedFlagIsTheOneTheAccountStoreSaved) {
    OBTemporaryDeviceRoot root;
    Ref<PSAccount> mine = PSAccount::make("A1", std::string(PSAccountTypeOrivane), "Pat");
    mine->setPrimary(true);
    mine->setManaged(true);
    ASSERT_TRUE(PSAccountStore::defaultStore()->saveAccount(mine, nullptr));
    EXPECT_TRUE(BCUserAccount::isPrimaryAccountManagedOrivaneID());
    mine->setManaged(false);
    ASSERT_TRUE(PSAccountStore::defaultStore()->saveAccount(mine, nullptr));
    EXPECT_FALSE(BCUserAccount::isPrimaryAccountManagedOrivaneID());
}

TEST(BCUserAccount, TheStoresAccountStoreSetsItByName) {
    OBClass* cls = obClassNamed("BCUserAccount");
    ASSERT_TRUE(cls);
    obSendBoxed(cls, obSel("setStoreAccountID:storeFrontIdentifier:"), {OBValue(int64_t(101)), OBValue("143441-1,29")});
    EXPECT_EQ(BCUserAccount::storeAccountID(), std::optional<uint64_t>(101));
    EXPECT_EQ(BCUserAccount::storeFrontIdentifier(), std::optional<std::string>("143441-1,29"));
    obSendBoxed(cls, obSel("setStoreAccountID:storeFrontIdentifier:"), {OBValue(), OBValue()});
    EXPECT_FALSE(BCUserAccount::storeAccountID());
    EXPECT_FALSE(BCUserAccount::isUserSignedInToMelodex());
}
