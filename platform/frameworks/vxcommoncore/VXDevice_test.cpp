/*
 * Changes the device model, the screen orientation and the book format callback, and checks that
 * the device functions follow each change. These settings are shared by the whole process, so each
 * test puts back or clears what it set and the tests do not depend on their order.
 */
#include "platform/frameworks/vxcommoncore/VXDevice.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"

#include <gtest/gtest.h>

namespace {

// Puts a device model in place for one test and the saved one back after it.
struct ModelScope {
    // Member initialisers run before the constructor's body, so this holds the earlier model by
    // the time setModel replaces it.
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    explicit ModelScope(PSDeviceModel m) { PSDevice::currentDevice()->setModel(std::move(m)); }
    ~ModelScope() { PSDevice::currentDevice()->setModel(saved); }
};

TEST(VXDevice, DeviceTestsFollowTheModel) {
    struct Case {
        const char* what;
        PSDeviceModel model;
        bool phone, pad, mega, crispel;
    };
    // Differs from the plain phone only in scale, so its row shows that isCrispel depends on the
    // scale while the phone test does not.
    PSDeviceModel lowResolution = PSDeviceModel::phone();
    lowResolution.scale = 1;
    const Case cases[] = {
        {"phone", PSDeviceModel::phone(), true, false, false, true},
        {"large phone", PSDeviceModel::largePhone(), true, false, true, true},
        {"tablet", PSDeviceModel::tablet(), false, true, false, true},
        {"one pixel per point", lowResolution, true, false, false, false},
    };
    for (const auto& c : cases) {
        // Made inside the loop, so each model is put back before the next one is set.
        ModelScope scope(c.model);
        EXPECT_EQ(isPhone(), c.phone) << c.what;
        EXPECT_EQ(isPad(), c.pad) << c.what;
        EXPECT_EQ(isMegaPhone(), c.mega) << c.what;
        EXPECT_EQ(isCrispel(), c.crispel) << c.what;
    }
    EXPECT_FALSE(isARMv6());
}

TEST(VXDevice, OrientationTestsFollowTheInterfaceOrientation) {
    UXScreen* screen = UXScreen::mainScreen();
    UXInterfaceOrientation saved = screen->interfaceOrientation();
    // The list starts and ends with portrait, so the change is checked in both directions; upside
    // down counts as portrait.
    const std::pair<UXInterfaceOrientation, bool> cases[] = {
        {UXInterfaceOrientationPortrait, true},      {UXInterfaceOrientationPortraitUpsideDown, true},
        {UXInterfaceOrientationLandscapeLeft, false}, {UXInterfaceOrientationLandscapeRight, false},
        {UXInterfaceOrientationPortrait, true},
    };
    for (auto [orientation, portrait] : cases) {
        screen->setInterfaceOrientation(orientation);
        EXPECT_EQ(isPortrait(), portrait) << orientation;
        EXPECT_EQ(isLandscape(), !portrait) << orientation;
    }
    screen->setInterfaceOrientation(saved);
}

TEST(VXDevice, InternalInstallIsTheModelsFlagAndAnswersByName) {
    PSDeviceModel internal = PSDeviceModel::phone();
    internal.internalBuild = true;
    for (bool flag : {false, true}) {
        ModelScope scope(flag ? internal : PSDeviceModel::phone());
        EXPECT_EQ(VXDevice::currentDevice()->isInternalInstall(), flag);
        // The same question sent by name also checks the registered selector and its return type.
        EXPECT_EQ(obSend<bool>(VXDevice::currentDevice(), obSel("isInternalInstall")), flag);
    }
}

// An optional without a value is unequal to any string, so a missing extension falls through to -1
// with no test of its own.
int64_t formatOf(std::optional<std::string_view> extension) { return extension == "folians" ? 3 : -1; }

TEST(VXDevice, BookFormatsComeFromTheCallbackOnceSet) {
    // Relies on no callback being set yet, which is why the test clears its own at the end.
    EXPECT_EQ(VXBookFormatByExtension("folians"), -1);
    SetBookFormatByExtensionCB(formatOf);
    EXPECT_EQ(VXBookFormatByExtension("folians"), 3);
    EXPECT_EQ(VXBookFormatByExtension(std::nullopt), -1);
    SetBookFormatByExtensionCB(nullptr);
}

}  // namespace
