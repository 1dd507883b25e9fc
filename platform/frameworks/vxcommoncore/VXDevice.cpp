/*
 * Answers questions about the device's size, scale and build by reading the current device model
 * afresh on each call, so a changed model shows at once. Orientation comes from the main screen
 * instead, and book formats go through one process-wide callback.
 */
#include "platform/frameworks/vxcommoncore/VXDevice.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <atomic>

OB_REGISTERS(VXDevice);

namespace {

// The narrower side, in points, from which a phone screen is the largest kind.
constexpr double VXMegaPhoneMinimumWidth = 414;

// Atomic, so the callback can be set on one thread while another looks a format up.
std::atomic<VXBookFormatByExtensionCB> bookFormatCallback{nullptr};

PSDeviceModel model() { return PSDevice::currentDevice()->model(); }

}  // namespace

VXDevice* VXDevice::currentDevice() {
    // The reference is given up with leak(), so the shared device stays valid for callers that run
    // late in the program's life.
    static VXDevice* const device = adopt(new VXDevice()).leak();
    return device;
}

bool VXDevice::isInternalInstall() const { return model().internalBuild; }

bool isPhone() { return model().idiom == PSDeviceIdiomPhone; }

bool isPad() { return model().isPad(); }

bool isMegaPhone() {
    PSDeviceModel m = model();
    // Taking the smaller side makes rotation irrelevant: 414 by 736 passes either way round, and
    // 375 by 667 fails either way.
    return !m.isPad() && std::min(m.screenWidth, m.screenHeight) >= VXMegaPhoneMinimumWidth;
}

bool isTallPhone() {
    PSDeviceModel m = model();
    return !m.isPad() && std::max(m.screenWidth, m.screenHeight) >= 568;
}

bool isCrispel() { return model().scale >= 2; }

bool isLandscape() {
    return UXInterfaceOrientationIsLandscape(UXScreen::mainScreen()->interfaceOrientation());
}

bool isPortrait() { return !isLandscape(); }

bool isARMv6() { return false; }

void SetBookFormatByExtensionCB(VXBookFormatByExtensionCB callback) { bookFormatCallback.store(callback); }

int64_t VXBookFormatByExtension(std::optional<std::string_view> extension) {
    // Loaded once into a local, so a callback cleared between the test and the call cannot lead to
    // a call through null.
    VXBookFormatByExtensionCB callback = bookFormatCallback.load();
    return callback ? callback(extension) : -1;
}

void VXDevice::obRegister(OBRegistry& r) {
    r.def<VXDevice, OBObject>("VXDevice")
        .classMethod("currentDevice", &VXDevice::currentDevice)
        .exposed("isInternalInstall", &VXDevice::isInternalInstall);
}
