/*
 * Makes and registers the transform layer as a subclass of UXTransformLayer, with make() behind
 * its factory and a null answer for default actions.
 */
#include "RVDNoDefaultImplicitActionTransformLayer.h"

OB_REGISTERS(RVDNoDefaultImplicitActionTransformLayer);

Ref<RVDNoDefaultImplicitActionTransformLayer> RVDNoDefaultImplicitActionTransformLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionTransformLayer());
}

void RVDNoDefaultImplicitActionTransformLayer::obRegister(OBRegistry& r) {
    registerAs<RVDNoDefaultImplicitActionTransformLayer>(r, "RVDNoDefaultImplicitActionTransformLayer");
}
