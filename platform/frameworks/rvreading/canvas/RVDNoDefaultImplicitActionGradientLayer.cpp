/*
 * Makes and registers the gradient layer; registerAs supplies the factory, built on make(), and
 * the class method that answers no default action.
 */
#include "RVDNoDefaultImplicitActionGradientLayer.h"

OB_REGISTERS(RVDNoDefaultImplicitActionGradientLayer);

Ref<RVDNoDefaultImplicitActionGradientLayer> RVDNoDefaultImplicitActionGradientLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionGradientLayer());
}

void RVDNoDefaultImplicitActionGradientLayer::obRegister(OBRegistry& r) {
    registerAs<RVDNoDefaultImplicitActionGradientLayer>(r, "RVDNoDefaultImplicitActionGradientLayer");
}
