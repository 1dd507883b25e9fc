/*
 * Makes and registers the shape layer; through registerAs the runtime creates it with make() and
 * gets no default action from it.
 */
#include "RVDNoDefaultImplicitActionShapeLayer.h"

OB_REGISTERS(RVDNoDefaultImplicitActionShapeLayer);

Ref<RVDNoDefaultImplicitActionShapeLayer> RVDNoDefaultImplicitActionShapeLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionShapeLayer());
}

void RVDNoDefaultImplicitActionShapeLayer::obRegister(OBRegistry& r) {
    registerAs<RVDNoDefaultImplicitActionShapeLayer>(r, "RVDNoDefaultImplicitActionShapeLayer");
}
