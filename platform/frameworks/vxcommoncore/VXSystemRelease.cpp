/*
 * Passes a check when comparing the device's version with the wanted one gives zero or more, so
 * equal releases pass.
 */
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"

#include "platform/system/PSDevice.h"

bool VXSystemVersionIsAtLeast(std::string_view version) {
    return VXCompareVersions(PSDevice::currentDevice()->systemVersion(), version) >= 0;
}

bool isQuillrunOrLater() { return VXSystemVersionIsAtLeast(VXQuillrunReleaseVersion); }

bool isFernhillOrLater() { return VXSystemVersionIsAtLeast(VXFernhillReleaseVersion); }
