/*
 * Hosts plain layers under a view's own layer, giving each one the screen's scale as it goes in
 * and taking out only those that sit directly under that layer. The layer-delegate flag is just
 * stored and handed back; neither sublayer method consults it. Registration exposes the calls
 * under their selector names, with a factory that makes a view of zero frame.
 */
#include "HXLayerContainingView.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(HXLayerContainingView);

void HXLayerContainingView::addSublayer(UXLayer* sublayer) {
    if (!sublayer) return;
    sublayer->setContentsScale(RVUScreenScale());
    layer()->addSublayer(sublayer);
}

void HXLayerContainingView::removeSublayer(UXLayer* sublayer) {
    // A null sublayer also falls through to the report, whereas addSublayer ignores null quietly.
    if (sublayer && sublayer->superlayer() == layer()) {
        sublayer->removeFromSuperlayer();
        return;
    }
    OB_REPORT("-[HXLayerContainingView removeSublayer:]", "%s", "this isn't one of our sublayers");
}

void HXLayerContainingView::obRegister(OBRegistry& r) {
    r.def<HXLayerContainingView, UXView>("HXLayerContainingView")
        .factory([] { return Ref<OBObject>(HXLayerContainingView::make()); })
        .exposed("addSublayer:", &HXLayerContainingView::addSublayer)
        .exposed("removeSublayer:", &HXLayerContainingView::removeSublayer)
        .exposed("allowLayerDelegate", &HXLayerContainingView::allowLayerDelegate)
        .exposed("setAllowLayerDelegate:", &HXLayerContainingView::setAllowLayerDelegate);
}
