/*
 * Fades the incoming view from alpha 0 to 1 while its layer is rasterised. Prepare turns
 * rasterising on and cleanup turns it off, so the two must be paired.
 */
#include "app/mediacore/controllers/VXFadeInTransition.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VXFadeInTransition);

void VXFadeInTransition::impl_prepareTransition() {
    obSendSuper<void>(this, obClassOf<VXViewControllerTransition>(), OB_SEL("prepareTransition"));
    UXView* to = toView();
    if (!to) return;
    to->setAlpha(0);
    to->layer()->setShouldRasterize(true);
    // A layer rasterises at scale 1 unless told otherwise, which would blur the view on a denser
    // screen.
    to->layer()->setRasterizationScale(UXScreen::mainScreen()->scale());
}

void VXFadeInTransition::impl_performTransition() {
    if (UXView* to = toView()) to->setAlpha(1);
}

void VXFadeInTransition::impl_cleanupTransition() {
    // The steps here never lower the outgoing view's alpha, so this only matters if something else
    // did.
    if (UXView* from = fromView()) from->setAlpha(1);
    if (UXView* to = toView()) to->layer()->setShouldRasterize(false);
    obSendSuper<void>(this, obClassOf<VXViewControllerTransition>(), OB_SEL("cleanupTransition"));
}

void VXFadeInTransition::obRegister(OBRegistry& r) {
    r.def<VXFadeInTransition, VXViewControllerTransition>("VXFadeInTransition")
        .dispatched("prepareTransition", &VXFadeInTransition::impl_prepareTransition)
        .dispatched("performTransition", &VXFadeInTransition::impl_performTransition)
        .dispatched("cleanupTransition", &VXFadeInTransition::impl_cleanupTransition);
}
