/*
 * Makes and registers the scroll layer; registerAs ties its factory to make() and its default
 * actions to null, so scrolling does not animate implicitly.
 */
#include "RVDNoDefaultImplicitActionScrollLayer.h"

OB_REGISTERS(RVDNoDefaultImplicitActionScrollLayer);

Ref<RVDNoDefaultImplicitActionScrollLayer> RVDNoDefaultImplicitActionScrollLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionScrollLayer());
}

void RVDNoDefaultImplicitActionScrollLayer::obRegister(OBRegistry& r) {
    registerAs<RVDNoDefaultImplicitActionScrollLayer>(r, "RVDNoDefaultImplicitActionScrollLayer");
}
