/*
 * Works out every layout value anew at each call from the context's current traits and size, so a
 * rotation or resize shows at the next question without anything to refresh. The context is held
 * weakly and may be a controller or a view: the two helpers try both casts and give null traits or
 * a zero size for anything else. The public getters rest on compactHeight and sideInset, and
 * missing traits lead to a regular height with the narrow inset.
 */
#include "FLSwitcherContentConfiguration.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>

OB_REGISTERS(FLSwitcherContentConfiguration);

namespace {
Ref<UXTraitCollection> traitsOf(OBObject* context) {
    if (auto* controller = dynamic_cast<UXViewController*>(context)) return controller->traitCollection();
    if (auto* view = dynamic_cast<UXView*>(context)) return view->traitCollection();
    return nullptr;
}

// A controller is measured only once its view is loaded, so asking for an inset never forces the
// view to load. Until then the size is zero, which sideInset takes as portrait and not large: 75
// on a tablet of regular classes.
GFSize sizeOf(OBObject* context) {
    if (auto* controller = dynamic_cast<UXViewController*>(context); controller && controller->isViewLoaded())
        return controller->view()->bounds().size;
    if (auto* view = dynamic_cast<UXView*>(context)) return view->bounds().size;
    return {0, 0};
}
}  // namespace

Ref<FLSwitcherContentConfiguration> FLSwitcherContentConfiguration::makeWithContext(OBObject* context) {
    Ref<FLSwitcherContentConfiguration> configuration = adopt(new FLSwitcherContentConfiguration());
    configuration->initWithContext(context);
    return configuration;
}

FLSwitcherContentConfiguration* FLSwitcherContentConfiguration::initWithContext(OBObject* context) {
    _context = Weak<OBObject>(context);
    return this;
}

// Without traits the height counts as regular, so a context that is gone gives a bar of 44, not
// 32.
bool FLSwitcherContentConfiguration::compactHeight() const {
    Ref<UXTraitCollection> traits = traitsOf(context());
    return traits && traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}

double FLSwitcherContentConfiguration::containerHeight() const { return compactHeight() ? 32 : 44; }
double FLSwitcherContentConfiguration::switchHeight() const { return compactHeight() ? 24 : 28; }
double FLSwitcherContentConfiguration::switchYOffset() const { return compactHeight() ? 4 : 0; }

double FLSwitcherContentConfiguration::sideInset(bool left) const {
    OBObject* owner = context();
    Ref<UXTraitCollection> traits = traitsOf(owner);
    // The null test stands before the width class is read. Only a tablet with both classes regular
    // gets past this line.
    if (compactHeight() || !traits || traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ||
        PSDevice::currentDevice()->userInterfaceIdiom() != PSDeviceIdiomPad)
        return 16;
    const GFSize size = sizeOf(owner);
    const bool landscape = size.width > size.height;
    // The longer side decides, so turning the device does not change its group: 1366 by 1024 gives
    // 50 left and 93 right, 1024 by 1366 gives 115 on both sides.
    const bool large = std::max(size.width, size.height) > 1100;  // the large tablets
    if (landscape) return large ? (left ? 50 : 93) : 54;
    return large ? 115 : 75;
}

double FLSwitcherContentConfiguration::leftInset() const { return sideInset(true); }
double FLSwitcherContentConfiguration::rightInset() const { return sideInset(false); }
// The separator insets equal the side insets in every case, since sideInset also gives 16 at a
// compact height.
double FLSwitcherContentConfiguration::leftSeparatorInset() const { return compactHeight() ? 16 : sideInset(true); }
double FLSwitcherContentConfiguration::rightSeparatorInset() const { return compactHeight() ? 16 : sideInset(false); }

void FLSwitcherContentConfiguration::obRegister(OBRegistry& r) {
    using C = FLSwitcherContentConfiguration;
    r.def<C, OBObject>("FLSwitcherContentConfiguration")
        .exposed("initWithContext:", &C::initWithContext)
        .exposed("context", &C::context)
        .exposed("invalidate", &C::invalidate)
        .exposed("containerHeight", &C::containerHeight)
        .exposed("switchHeight", &C::switchHeight)
        .exposed("switchWidth", &C::switchWidth)
        .exposed("switchYOffset", &C::switchYOffset)
        .exposed("leftInset", &C::leftInset)
        .exposed("rightInset", &C::rightInset)
        .exposed("leftSeparatorInset", &C::leftSeparatorInset)
        .exposed("rightSeparatorInset", &C::rightSeparatorInset);
}
