/*
 * Gives the current device one release after another and checks the two named thresholds, 9.0 and
 * 13.0, and a bare "10" against each.
 */
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"

#include "platform/system/PSDevice.h"

#include <gtest/gtest.h>

TEST(VXSystemRelease, ChecksCompareTheDevicesReleasePartByPart) {
    PSDevice* device = PSDevice::currentDevice();
    // The device object is shared, so its model is saved here and put back after the loop.
    // Otherwise later tests would run on the last case's 13.0.0.
    PSDeviceModel saved = device->model();
    struct Case {
        const char* release;
        bool quillrun, fernhill, atLeast10;
    };
    const Case cases[] = {
        {"15.2", true, true, true},  // the current release passes every check
        {"9", true, false, false},   // a missing part counts as 0
        {"8.4.1", false, false, false},
        {"10.0", true, false, true},
        {"13.0.0", true, true, true},
    };
    for (const auto& c : cases) {
        PSDeviceModel m = saved;
        m.systemVersion = c.release;
        device->setModel(m);
        EXPECT_EQ(isQuillrunOrLater(), c.quillrun) << c.release;
        EXPECT_EQ(isFernhillOrLater(), c.fernhill) << c.release;
        EXPECT_EQ(VXSystemVersionIsAtLeast("10"), c.atLeast10) << c.release;
    }
    device->setModel(saved);
}
