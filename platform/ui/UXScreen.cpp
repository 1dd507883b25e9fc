/*
 * Answers for the main screen from the current device model and for an optional second screen from
 * the size and scale it was connected with. The main screen is one object made on first use, while
 * the second lives in a single slot that connecting fills and disconnecting empties. State is
 * stored before the matching notification is posted, so an observer that reads the screen back
 * sees the new values.
 */
#include "platform/ui/UXScreen.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>
#include <cstdio>

OB_REGISTERS(UXScreen);

namespace {

// Read afresh on each call, so sizes and scale follow a switch of model without anything cached
// here.
PSDeviceModel model() { return PSDevice::currentDevice()->model(); }

// Phones as tall as this have the sensor housing and the home indicator.
constexpr double UXFullScreenPhoneHeight = 812;

bool hasSensorHousing(const PSDeviceModel& m) {
    // Takes the longer side, so the order of width and height in the model does not matter: 375 by
    // 812 counts, and a pad never does.
    return !m.isPad() && std::max(m.screenWidth, m.screenHeight) >= UXFullScreenPhoneHeight;
}

}  // namespace

UXScreen::UXScreen() = default;

UXScreen* UXScreen::mainScreen() {
    // Created once and never released, so the raw pointer stays valid for the life of the process.
    static UXScreen* const screen = [] {
        auto* s = new UXScreen();
        // The screen holds on to the observer, so the block refers back weakly and does nothing if
        // the screen is gone.
        Weak<UXScreen> weak(s);
        s->_modelObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            PSDeviceModelDidChangeNotification, nullptr, nullptr, [weak](OBNotification*) {
                if (Ref<UXScreen> screen = weak.lock()) screen->deviceModelDidChange();
            });
        return s;
    }();
    return screen;
}

// The slot is allocated once and never destroyed, so no destructor touches it at process exit.
Ref<UXScreen>& UXScreen::externalSlot() {
    static Ref<UXScreen>* slot = new Ref<UXScreen>();
    return *slot;
}

std::vector<Ref<UXScreen>> UXScreen::screens() {
    std::vector<Ref<UXScreen>> all{Ref<UXScreen>(mainScreen())};
    if (externalSlot()) all.push_back(externalSlot());
    return all;
}

// The returned pointer is kept alive by the slot; a caller that needs it after a disconnect or
// replacement must hold its own reference.
UXScreen* UXScreen::connectExternalScreen(GFSize size, GFFloat scale) {
    // The old screen goes first, so observers hear its disconnect before the new connect.
    disconnectExternalScreen();
    Ref<UXScreen> screen = adopt(new UXScreen());
    screen->_external = true;
    screen->_externalSize = size;
    // A zero or negative scale becomes 1, so the pixel size never collapses to nothing because of
    // it.
    screen->_externalScale = scale > 0 ? scale : 1;
    screen->_orientation = UXInterfaceOrientationLandscapeRight;
    externalSlot() = screen;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXScreenDidConnectNotification, screen.get());
    return screen.get();
}

void UXScreen::disconnectExternalScreen() {
    // The slot is empty before observers are told, so screens() no longer lists the screen, while
    // the local reference keeps it alive through the post. A second call finds nothing and posts
    // nothing.
    Ref<UXScreen> gone = std::exchange(externalSlot(), nullptr);
    if (gone) OBNotificationCenter::defaultCenter()->postNotificationName_object(UXScreenDidDisconnectNotification, gone.get());
}

GFRect UXScreen::bounds() const {
    if (_external) return GFRectMake(0, 0, _externalSize.width, _externalSize.height);
    PSDeviceModel m = model();
    // The sides are sorted into portrait first and swapped for landscape, so a 375 by 812 model
    // gives 812 by 375 when turned.
    GFFloat w = std::min(m.screenWidth, m.screenHeight), h = std::max(m.screenWidth, m.screenHeight);
    if (UXInterfaceOrientationIsLandscape(_orientation)) std::swap(w, h);
    return GFRectMake(0, 0, w, h);
}

GFRect UXScreen::nativeBounds() const {
    if (_external) return GFRectMake(0, 0, _externalSize.width * _externalScale, _externalSize.height * _externalScale);
    PSDeviceModel m = model();
    // No swap here: 375 by 812 at scale 3 is 1125 by 2436 whichever way the interface is turned.
    GFFloat w = std::min(m.screenWidth, m.screenHeight), h = std::max(m.screenWidth, m.screenHeight);
    return GFRectMake(0, 0, w * m.scale, h * m.scale);
}

GFFloat UXScreen::scale() const { return _external ? _externalScale : model().scale; }

Ref<UXTraitCollection> UXScreen::traitCollection() const { return traitCollectionForWindowSize(bounds().size); }

Ref<UXTraitCollection> UXScreen::traitCollectionForWindowSize(GFSize size) const {
    PSDeviceModel m = model();
    return UXTraitCollection::traitCollectionForWindowSize(size, m.isPad() ? UXUserInterfaceIdiomPad : UXUserInterfaceIdiomPhone,
                                                           m.scale);
}

void UXScreen::setInterfaceOrientation(UXInterfaceOrientation orientation) {
    if (orientation == UXInterfaceOrientationUnknown || orientation == _orientation) return;
    // Going from one landscape to the other, or between the two portraits, keeps the bounds, so
    // the orientation is stored but no mode change is posted.
    bool turned = UXInterfaceOrientationIsLandscape(orientation) != UXInterfaceOrientationIsLandscape(_orientation);
    _orientation = orientation;
    if (turned) OBNotificationCenter::defaultCenter()->postNotificationName_object(UXScreenModeDidChangeNotification, this);
}

GFEdgeInsets UXScreen::hardwareSafeAreaInsets() const {
    PSDeviceModel m = model();
    if (!hasSensorHousing(m)) return GFEdgeInsetsZero;
    // Both landscapes share one result with equal side insets, so it does not matter which side
    // the housing is on.
    switch (_orientation) {
    case UXInterfaceOrientationLandscapeLeft:
    case UXInterfaceOrientationLandscapeRight: return {0, 44, 21, 44};
    default: return {44, 0, 34, 0};
    }
}

GFFloat UXScreen::statusBarHeight() const {
    PSDeviceModel m = model();
    // Tested before the orientation, so a pad keeps its status bar height in landscape.
    if (m.isPad()) return 20;
    // Phones hide the status bar in landscape.
    if (UXInterfaceOrientationIsLandscape(_orientation)) return 0;
    return hasSensorHousing(m) ? 44 : 20;
}

void UXScreen::setBrightness(GFFloat brightness) {
    // Clamped before the comparison, so setting 1.5 twice stores 1 and posts at most once.
    brightness = std::clamp<GFFloat>(brightness, 0, 1);
    if (brightness == _brightness) return;
    _brightness = brightness;
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXScreenBrightnessDidChangeNotification, this);
}

void UXScreen::setDimmed(bool dimmed) { _dimmed = dimmed; }

// Posts for every model change, even one that leaves the size and scale as they were.
void UXScreen::deviceModelDidChange() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXScreenModeDidChangeNotification, this);
}

std::string UXScreen::description() const {
    GFRect b = bounds();
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "<UXScreen: %p; bounds = {{0, 0}, {%g, %g}}; scale = %g>",
                  static_cast<const void*>(this), b.size.width, b.size.height, scale());
    return buffer;
}

void UXScreen::obRegister(OBRegistry& r) {
    r.def<UXScreen, OBObject>("UXScreen")
        .factory({})
        .classMethod("mainScreen", &UXScreen::mainScreen)
        .classMethod("screens", &UXScreen::screens)
        .exposed("bounds", &UXScreen::bounds)
        .exposed("nativeBounds", &UXScreen::nativeBounds)
        .exposed("scale", &UXScreen::scale)
        .exposed("nativeScale", &UXScreen::nativeScale)
        .exposed("traitCollection", &UXScreen::traitCollection)
        .property("brightness", &UXScreen::brightness, &UXScreen::setBrightness);
}
