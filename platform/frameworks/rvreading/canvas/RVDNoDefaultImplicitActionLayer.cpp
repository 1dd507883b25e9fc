/*
 * Makes the plain layer and registers it through registerAs, which also hooks up the null answer
 * for default actions.
 */
#include "RVDNoDefaultImplicitActionLayer.h"

OB_REGISTERS(RVDNoDefaultImplicitActionLayer);

Ref<RVDNoDefaultImplicitActionLayer> RVDNoDefaultImplicitActionLayer::make() {
    return adopt(new RVDNoDefaultImplicitActionLayer());
}

void RVDNoDefaultImplicitActionLayer::obRegister(OBRegistry& r) {
    registerAs<RVDNoDefaultImplicitActionLayer>(r, "RVDNoDefaultImplicitActionLayer");
}
