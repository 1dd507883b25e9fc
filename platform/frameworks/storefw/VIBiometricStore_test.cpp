#include "platform/frameworks/storefw/VIBiometricStore.h"

#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(VIBiometricStore, TheSecondGenerationIsPropertyTwo) {
    PSNotifyCenter::setUsesInProcessHub(true);
    OBTemporaryDeviceRoot root;
    EXPECT_FALSE(VIBiometricStore::shouldUsePrintkey2());
    struct Case {
        OBValue value;
        bool second;
    } cases[] = {{OBValue(2), true}, {OBValue("2"), true}, {OBValue(1), false}, {OBValue("two"), false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(PSDeviceProperties::setValue_forKey(c.value, "PrintkeyGeneration"));
        EXPECT_EQ(VIBiometricStore::shouldUsePrintkey2(), c.second) << c.value.stringValue();
    }
    EXPECT_NE(VIBiometricStore::keychainLabelForAccountID(1), VIBiometricStore::keychainLabelForAccountID(2));
    PSNotifyCenter::setUsesInProcessHub(false);
}
