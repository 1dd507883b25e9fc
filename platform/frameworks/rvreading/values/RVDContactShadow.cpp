/*
 * Registers the contact shadow as a kind of RVDShadow, reachable by name through its one class
 * method, the six-argument factory.
 */
#include "RVDContactShadow.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDContactShadow);

void RVDContactShadow::obRegister(OBRegistry& r) {
    r.def<RVDContactShadow, RVDShadow>("RVDContactShadow").classMethod("shadowWithAngle:offset:radius:opacity:color:enabled:",
                                                   &RVDContactShadow::shadowWithAngle_offset_radius_opacity_color_enabled);
}
