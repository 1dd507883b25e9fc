/*
 * Chooses an image name from the model of the current device, asked afresh at each call.
 */
#include "OBString+DXAssetName.h"

#include "platform/system/PSDevice.h"

#include <algorithm>

namespace {

// The largest tablet's screen is 1024 by 1366 points.
constexpr double kLargestTabletLongerSide = 1366;

bool isLargestTablet() {
    const PSDeviceModel model = PSDevice::currentDevice()->model();
    // The longer side is the same however the tablet is turned: 1024 by 1366 and 1366 by 1024 both
    // give 1366.
    return model.isPad() && std::max(model.screenWidth, model.screenHeight) >= kLargestTabletLongerSide;
}

}  // namespace

std::string dx_stringByAddingDeviceSuffix(std::string_view name) {
    std::string out(name);
    if (isLargestTablet()) out += "_megaPad";
    return out;
}
