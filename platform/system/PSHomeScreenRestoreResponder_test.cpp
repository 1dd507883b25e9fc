#include "platform/system/PSHomeScreenRestoreResponder.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

TEST(PSHomeScreenRestoreResponder, ARestoreStartInOneProgramIsAnsweredFromAnother) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(false);
    PSNotifyCenter* center = PSNotifyCenter::shared();
    int ready = 0;
    int token = 0;
    ASSERT_EQ(center->registerDispatch(PSReadyForRestoreNotification, &token, obDispatchGetMainQueue(), [&](int) { ++ready; }),
              PSNotifyStatusOK);
    OBTestProcess homeScreen({std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper", "restore-responder"});
    ASSERT_EQ(homeScreen.readLine(), "ready");
    center->post(PSRestoreStartedNotification);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return ready == 1; }, 60));  // a bound against a hang on a loaded machine
    center->cancel(token);
}

TEST(PSHomeScreenRestoreResponder, AStoppedResponderAnswersNothing) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    Ref<PSHomeScreenRestoreResponder> responder = PSHomeScreenRestoreResponder::startOnQueue(obDispatchGetMainQueue());
    ASSERT_TRUE(responder);
    PSNotifyCenter::shared()->post(PSRestoreStartedNotification);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return responder->answered() == 1; }, 60));
    responder->stop();
    PSNotifyCenter::shared()->post(PSRestoreStartedNotification);
    OBTestPump::drain();
    EXPECT_EQ(responder->answered(), 1);
    PSNotifyCenter::setUsesInProcessHub(false);
}
