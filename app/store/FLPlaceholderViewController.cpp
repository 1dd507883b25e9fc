/*
 * Sets the background of the store's loading page each time it is about to appear, choosing
 * between a gradient and a flat colour by system release and device.
 */
#include "FLPlaceholderViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLPlaceholderViewController);

void FLPlaceholderViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VUPlaceholderViewController>(), OB_SEL("viewWillAppear:"), animated);
    Ref<UXColor> light = UXColor::colorWithWhite_alpha(0.92, 1);
    // The checks run in this order: Fernhill or later gets the gradient, releases before Quillrun
    // get the older colours, and those from Quillrun up to Fernhill get the flat light grey.
    if (isFernhillOrLater()) {
        setBackgroundGradient(VUGradient::initWithColor(light.get()).get());
    } else if (!isQuillrunOrLater()) {
        // The grouped table's background on a phone, light grey elsewhere.
        view()->setBackgroundColor(isPad() ? UXColor::lightGrayColor() : UXColor::colorWithRed_green_blue_alpha(0.94, 0.94, 0.96, 1));
    } else {
        view()->setBackgroundColor(light);
    }
}

void FLPlaceholderViewController::obRegister(OBRegistry& r) {
    r.def<FLPlaceholderViewController, VUPlaceholderViewController>("FLPlaceholderViewController")
        .dispatched("viewWillAppear:", &FLPlaceholderViewController::impl_viewWillAppear);
}
