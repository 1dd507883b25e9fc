/*
 * Runs one image name through a table of device models, then tries an empty name on the largest
 * tablet.
 */
#include "OBString+DXAssetName.h"

#include "platform/system/PSDeviceModelScope.h"

#include <gtest/gtest.h>

namespace {

PSDeviceModel tabletOf(double width, double height) {
    PSDeviceModel m = PSDeviceModel::tablet();
    m.screenWidth = width;
    m.screenHeight = height;
    return m;
}

TEST(OBStringDXAssetName, OnlyTheLargestTabletAddsItsSuffix) {
    struct Case {
        const char* device;
        PSDeviceModel model;
        const char* expected;
    };
    // The 834 by 1194 tablet falls short of the threshold, and the two largest cases swap width
    // and height to show that turning the device changes nothing.
    const Case cases[] = {
        {"phone", PSDeviceModel::phone(), "vyn_fl_audiobooks_play"},
        {"large phone", PSDeviceModel::largePhone(), "vyn_fl_audiobooks_play"},
        {"tablet", PSDeviceModel::tablet(), "vyn_fl_audiobooks_play"},
        {"wider tablet", tabletOf(834, 1194), "vyn_fl_audiobooks_play"},
        {"largest tablet", tabletOf(1024, 1366), "vyn_fl_audiobooks_play_megaPad"},
        {"largest tablet turned", tabletOf(1366, 1024), "vyn_fl_audiobooks_play_megaPad"},
    };
    for (const Case& c : cases) {
        // A new scope for each pass puts that case's model in force for its own check.
        PSDeviceModelScope scope(c.model);
        EXPECT_EQ(dx_stringByAddingDeviceSuffix("vyn_fl_audiobooks_play"), c.expected) << c.device;
    }
    PSDeviceModelScope scope(tabletOf(1024, 1366));
    // An empty name gets no special treatment, so the suffix alone comes back.
    EXPECT_EQ(dx_stringByAddingDeviceSuffix(""), "_megaPad");
}

}  // namespace
