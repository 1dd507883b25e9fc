#include "platform/system/PSDeviceEraseService.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PSDeviceEraseService, RequestsAreRecordedAndAnsweredButNothingIsErased) {
    OBTemporaryDeviceRoot root;
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath("/var/mobile/Media"), true);
    OBData::fromString("keep").writeToFile_atomically(OBDeviceRoot::hostPath("/var/mobile/Media/file"), false);
    OBDictionary options{{"ObliterationType", OBValue("ObliterateDataPartition")}};
    EXPECT_EQ(PSDeviceEraseService::eraseWithOptions(options), 0);
    ASSERT_TRUE(PSDeviceEraseService::setResult(-2));
    EXPECT_EQ(PSDeviceEraseService::eraseWithOptions({}), -2);
    OBArray requests = PSDeviceEraseService::recordedRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], OBValue(options));
    EXPECT_EQ(OBData::dataWithContentsOfFile(OBDeviceRoot::hostPath("/var/mobile/Media/file"))->toString(), "keep");
}
