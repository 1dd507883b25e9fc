/*
 * Makes a layer that holds one tiling layer, and clips what shows to a rectangle of the host's
 * points. A clip is set in one transaction, so masking, bounds and position change together, and
 * the caller gets the earlier clip back, with GFRectNull standing for none.
 */
#include "app/textbook/widgets/canvas/HXWRepContainerLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(HXWRepContainerLayer);

Ref<HXWRepContainerLayer> HXWRepContainerLayer::make() {
    Ref<HXWRepContainerLayer> l = adopt(new HXWRepContainerLayer());
    l->setAnchorPoint({0, 0});
    l->setName("repContainer");
    l->_tilingLayer = RVDTilingHostingLayer::make();
    l->setSublayers({Ref<UXLayer>(l->_tilingLayer.get())});
    return l;
}

GFRect HXWRepContainerLayer::clipToLayerOfRep(RVDRep* rep) {
    UXLayer* l = rep ? rep->layer() : nullptr;
    // With no rep, or a rep without a layer, nothing changes and the answer is just the clip in
    // force.
    if (!l) return masksToBounds() ? bounds() : GFRectNull;
    return clipToRect(GFRectApplyAffineTransform(l->bounds(), RVDTilingHostingLayer::transformToHost(l)));
}

GFRect HXWRepContainerLayer::clipToRect(GFRect frame) {
    const GFRect before = masksToBounds() ? bounds() : GFRectNull;
    if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) || !std::isfinite(frame.size.width) ||
        !std::isfinite(frame.size.height))
        return before;
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    setMasksToBounds(true);
    // The bounds' origin at the position: a point of the host shows where it would without the container.
    setBounds(frame);
    // The anchor is the top left corner, so with a frame at (10, 20) the host's point (30, 40)
    // shows at 10 + (30 - 10) = 30 and 20 + (40 - 20) = 40, unmoved.
    setPosition(frame.origin);
    UXTransaction::commit();
    return before;
}

void HXWRepContainerLayer::obRegister(OBRegistry& r) {
    r.def<HXWRepContainerLayer, RVDNoDefaultImplicitActionLayer>("HXWRepContainerLayer")
        .factory([] { return Ref<OBObject>(make()); })
        .adopts(RVDLayerAndSubviewHostingProtocol);
}
