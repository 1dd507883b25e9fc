#include "app/textbook/widgets/canvas/HXWRepContainerLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"

OB_REGISTERS(HXWRepContainerLayer);

Ref<HXWRepContainerLayer> HXWRepContainerLayer::make() {
    Ref<HXWRepContainerLayer> l = adopt(new HXWRepContainerLayer());
    l->setAnchorPoint({0, 0});
    l->setName("repContainer");
    l->_tilingLayer = RVDTilingHostingLayer::make();
    l->setSublayers({Ref<UXLayer>(l->_tilingLayer.get())});
    return l;
}

void HXWRepContainerLayer::obRegister(OBRegistry& r) {
    r.def<HXWRepContainerLayer, RVDNoDefaultImplicitActionLayer>("HXWRepContainerLayer")
        .factory([] { return Ref<OBObject>(make()); })
        .adopts(RVDLayerAndSubviewHostingProtocol);
}
