#include "tools/folians-book/folians-book-reader.h"

#include "tools/folians-book/folians-book-scratch.h"

#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <iostream>

namespace {

// How long the plug-in may take to make the reader.
constexpr double kOpenBound = 120;

}  // namespace

void foliansBookTakeDevice(double width, double height) {
    PSDeviceModel model = PSDevice::currentDevice()->model();
    model.idiom = std::min(width, height) >= 768 ? PSDeviceIdiomPad : PSDeviceIdiomPhone;
    model.screenWidth = std::min(width, height);
    model.screenHeight = std::max(width, height);
    // The window is drawn at one pixel a point, as the PNG is written.
    model.scale = 1;
    PSDevice::currentDevice()->setModel(model);
    UXScreen::mainScreen()->setInterfaceOrientation(width > height ? UXInterfaceOrientationLandscapeLeft
                                                                   : UXInterfaceOrientationPortrait);
}

bool foliansBookRunUntil(const std::function<bool()>& done, double bound) {
    const double end = OBClock::shared().now() + bound;
    while (!done()) {
        if (OBClock::shared().now() >= end) return false;
        OBRunLoop::mainRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date().dateByAddingTimeInterval(0.05));
    }
    return true;
}

Ref<FLFlowingBookViewController> foliansBookOpenReader(const std::string& path, DXEpubInfoSource* database, Ref<OBError>* error) {
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    Ref<DXEpubPlugin> plugin = DXEpubPlugin::make();
    plugin->setBookDatabase(Ref(database));
    registry->registerAssetEnginePlugin(plugin.get());
    Ref<OBObject> found = registry->pluginForExtension("epub");
    Ref<OBObject> helper = DXPlugin::of(found.get())->helperForURL_withOptions(OBURL::fileURLWithPath(path).get(), {});
    bool done = false;
    Ref<OBObject> controller;
    DXHelper::of(helper.get())->helperViewControllerWithOptions_completion({}, [&](Ref<OBObject> vc, Ref<OBError> e) {
        controller = vc;
        *error = e;
        done = true;
    });
    foliansBookRunUntil([&] { return done; }, kOpenBound);
    return obCast<FLFlowingBookViewController>(controller);
}

int foliansBookPrintJSON(const OBValue& value) {
    Ref<OBError> error;
    auto json = OBJSONSerialization::dataWithJSONObject_options_error(value, OBJSONWritingWithoutEscapingSlashes, &error);
    if (!json) return foliansBookFailed(error);
    std::cout << json->toString() << "\n";
    return 0;
}
