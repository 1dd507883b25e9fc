#include "platform/system/keychain/PSBiometricIdentity.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

// One enrolled identity is equal wherever it is compared: by name, as a value, and by hash.
TEST(PSBiometricIdentity, IdentitiesOfOneIdentifierAreEqualByNameAndAsValues) {
    Ref<PSBiometricIdentity> a = PSBiometricIdentity::make("A1"), same = PSBiometricIdentity::make("A1"), other = PSBiometricIdentity::make("B2");
    EXPECT_TRUE(obSend<bool>(a.get(), obSel("isEqual:"), static_cast<const OBObject*>(same.get())));
    EXPECT_FALSE(obSend<bool>(a.get(), obSel("isEqual:"), static_cast<const OBObject*>(other.get())));
    EXPECT_EQ(OBValue(a), OBValue(same));
    EXPECT_NE(OBValue(a), OBValue(other));
    EXPECT_EQ(a->hash(), same->hash());
}
