/*
 * Walks one temporary device root through the consent states: never asked, allowed, refused,
 * another service, no identifier and a damaged file.
 */
#include "platform/system/PSPrivacyConsent.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(PSPrivacyConsent, OnlyAnApplicationTheUserAllowedMayUseTheService) {
    OBTemporaryDeviceRoot root;
    EXPECT_FALSE(PSPrivacyConsent::isAllowed(PSPrivacyServiceMediaLibrary, "com.example.reader")) << "never asked";
    ASSERT_TRUE(PSPrivacyConsent::setAllowed(true, PSPrivacyServiceMediaLibrary, "com.example.reader", nullptr));
    // A second answer under the same service. The check on the first application below shows that
    // this write kept the earlier answer.
    ASSERT_TRUE(PSPrivacyConsent::setAllowed(false, PSPrivacyServiceMediaLibrary, "com.example.other", nullptr));
    EXPECT_TRUE(PSPrivacyConsent::isAllowed(PSPrivacyServiceMediaLibrary, "com.example.reader"));
    EXPECT_FALSE(PSPrivacyConsent::isAllowed(PSPrivacyServiceMediaLibrary, "com.example.other"));
    EXPECT_FALSE(PSPrivacyConsent::isAllowed("Photos", "com.example.reader")) << "another service";
    EXPECT_FALSE(PSPrivacyConsent::isAllowed(PSPrivacyServiceMediaLibrary, ""));
    // A damaged file allows nothing.
    std::ofstream(OBDeviceRoot::hostPath(PSPrivacyConsent::consentPath()), std::ios::trunc) << "not a property list";
    // The same question was answered with true above, so the refusal here comes from the file's
    // contents alone.
    EXPECT_FALSE(PSPrivacyConsent::isAllowed(PSPrivacyServiceMediaLibrary, "com.example.reader"));
}
