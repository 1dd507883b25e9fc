#include "platform/system/PSRemoteAlertService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PSRemoteAlertService, ActivatingRecordsTheDescriptionAndStartsTheStandIn) {
    OBTemporaryDeviceRoot root;
    auto* service = PSRemoteAlertService::sharedService();
    const OBDictionary description{{std::string(PSRemoteAlertServiceNameKey), "com.orivane.storeui"},
                                   {std::string(PSRemoteAlertViewControllerClassKey), "ServiceTermsPageViewController"}};
    EXPECT_EQ(service->activateAlertWithDescription_options(description, {}), 0);
    ASSERT_TRUE(service->registerStandIn_forServiceName(std::string(VYN_HELPERS_DIR) + "/ps-appservices-helper",
                                                        "com.orivane.storeui"));
    int64_t identifier = service->activateAlertWithDescription_options(description, {{"terms", "v2"}});
    ASSERT_GT(identifier, 0);
    std::string written = OBDeviceRoot::hostPath("/tmp/remote-alert.plist");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return std::filesystem::exists(written); }));
    OBValue seen = OBPropertyListSerialization::propertyListWithContentsOfFile(written, 0, nullptr, nullptr);
    EXPECT_EQ(seen["Identifier"].longLongValue(), identifier);
    EXPECT_EQ(seen["Description"][PSRemoteAlertViewControllerClassKey].string(), "ServiceTermsPageViewController");
    EXPECT_EQ(seen["Options"]["terms"].string(), "v2");
    EXPECT_EQ(service->activatedAlerts().size(), 1u);
    EXPECT_FALSE(service->registerStandIn_forServiceName(root.path() + "/missing", "com.orivane.other"));
}
