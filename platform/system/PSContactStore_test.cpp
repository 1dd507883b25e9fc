#include "platform/system/PSContactStore.h"

#include "platform/core/OBError.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSSaveRequest.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PSContactStore, ASaveNamingAContactTheStoreLacksChangesNothing) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    Ref<PSContactStore> store = PSContactStore::make();
    Ref<PSContact> ada = store->addContactWithGivenName_familyName("Ada", "Lovelace");
    Ref<PSContact> bob = store->addContactWithGivenName_familyName("Bob", "Byron");
    ASSERT_TRUE(ada && bob);
    EXPECT_EQ(bob->legacyIdentifier(), 2);
    EXPECT_EQ(store->identifierForLegacyPersonID(2), bob->identifier());
    EXPECT_EQ(store->identifierForLegacyPersonID(3), "");

    Ref<PSContact> changed = ada->mutableCopy();
    changed->setCallAlert(PSActivityAlert::alertWithSound_vibration_ignoreMute("melodex:ff", "", false).get());
    Ref<PSContact> stranger = PSContact::contactWithDictionary(OBValue::dictionary({{"Identifier", "no-such-contact"}}));
    Ref<PSSaveRequest> save = PSSaveRequest::make();
    save->updateContact(changed.get());
    save->updateContact(stranger.get());
    Ref<OBError> error;
    EXPECT_FALSE(store->executeSaveRequest_error(save.get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PSContactStoreErrorRecordDoesNotExist);
    auto stored = store->unifiedContactWithIdentifier_keysToFetch_error(ada->identifier(), {"CallAlert"}, nullptr);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->callAlert());
    EXPECT_FALSE(store->unifiedContactWithIdentifier_keysToFetch_error("no-such-contact", {}, &error));
}
