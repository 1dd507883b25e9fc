#include "NBSystemMonitor.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/natterbase/NBSystemMonitorListener.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

class TLockListener : public OBObject, public NBSystemMonitorListener {
public:
    void systemDidLeaveDataProtectionLock() override { ++departures; }
    int departures = 0;
};

class NBSystemMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared()
                .def<TLockListener, OBObject>("TLockListener")
                .adopts("NBSystemMonitorListener")
                .exposed("systemDidLeaveDataProtectionLock", &TLockListener::systemDidLeaveDataProtectionLock);
            return true;
        }();
        (void)once;
        PSNotifyCenter::setUsesInProcessHub(true);
        monitor->addListener(listener.get());
    }
    // Sets the state, and waits until the monitor has seen the post.
    void lockState(PSDeviceLockState state) {
        int token = -1;
        bool seen = false;
        PSNotifyCenter::shared()->registerDispatch(PSLockStateDidChangeNotification, &token, obDispatchGetMainQueue(),
                                                   [&](int) { seen = true; });
        ASSERT_TRUE(PSLockState::set(state));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return seen; }));
        PSNotifyCenter::shared()->cancel(token);
    }

    OBTemporaryDeviceRoot root;
    Ref<NBSystemMonitor> monitor = NBSystemMonitor::make();
    Ref<TLockListener> listener = make<TLockListener>();
};

}  // namespace

TEST_F(NBSystemMonitorTest, ListenersHearEachDepartureFromTheLockOnce) {
    monitor->setTracksDataProtectionLock(true);
    struct Step {
        PSDeviceLockState state;
        bool locked;
        int departures;
    };
    const Step steps[] = {
        {PSDeviceLockStateLocked, true, 0},   {PSDeviceLockStateUnlocked, false, 1},
        {PSDeviceLockStateUnlocked, false, 1}, {PSDeviceLockStateLocked, true, 1},
        {PSDeviceLockStateLocked, true, 1},   {PSDeviceLockStateUnlocked, false, 2},
    };
    for (const auto& step : steps) {
        lockState(step.state);
        EXPECT_EQ(monitor->isUnderDataProtectionLock(), step.locked);
        EXPECT_EQ(listener->departures, step.departures);
    }
}

TEST_F(NBSystemMonitorTest, WatchesOnlyWhileTrackingOrActive) {
    lockState(PSDeviceLockStateLocked);
    lockState(PSDeviceLockStateUnlocked);
    EXPECT_EQ(listener->departures, 0);

    monitor->setActive(true);
    lockState(PSDeviceLockStateLocked);
    lockState(PSDeviceLockStateUnlocked);
    EXPECT_EQ(listener->departures, 1);

    monitor->setActive(false);
    lockState(PSDeviceLockStateLocked);
    lockState(PSDeviceLockStateUnlocked);
    EXPECT_EQ(listener->departures, 1);

    monitor->removeListener(listener.get());
    monitor->setTracksDataProtectionLock(true);
    lockState(PSDeviceLockStateLocked);
    lockState(PSDeviceLockStateUnlocked);
    EXPECT_EQ(listener->departures, 1);
}
