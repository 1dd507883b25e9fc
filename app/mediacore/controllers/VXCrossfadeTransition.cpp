/*
 * Crossfades two views by setting their alpha in three steps that must run in order: prepare hides
 * the incoming view, perform swaps the two alphas, cleanup restores the outgoing view.
 */
#include "app/mediacore/controllers/VXCrossfadeTransition.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VXCrossfadeTransition);

void VXCrossfadeTransition::impl_prepareTransition() {
    obSendSuper<void>(this, obClassOf<VXViewControllerTransition>(), OB_SEL("prepareTransition"));
    if (UXView* to = toView()) to->setAlpha(0);
}

void VXCrossfadeTransition::impl_performTransition() {
    if (UXView* to = toView()) to->setAlpha(1);
    if (UXView* from = fromView()) from->setAlpha(0);
}

void VXCrossfadeTransition::impl_cleanupTransition() {
    // Perform left the outgoing view at alpha 0; without this it would stay invisible when shown
    // again. It runs before the base cleanup.
    if (UXView* from = fromView()) from->setAlpha(1);
    obSendSuper<void>(this, obClassOf<VXViewControllerTransition>(), OB_SEL("cleanupTransition"));
}

void VXCrossfadeTransition::obRegister(OBRegistry& r) {
    r.def<VXCrossfadeTransition, VXViewControllerTransition>("VXCrossfadeTransition")
        .dispatched("prepareTransition", &VXCrossfadeTransition::impl_prepareTransition)
        .dispatched("performTransition", &VXCrossfadeTransition::impl_performTransition)
        .dispatched("cleanupTransition", &VXCrossfadeTransition::impl_cleanupTransition);
}
