/*
 * Registers the drop shadow as an RVDShadow kind, and its six-argument factory as the class method
 * that makes one.
 */
#include "RVDDropShadow.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDDropShadow);

void RVDDropShadow::obRegister(OBRegistry& r) {
    r.def<RVDDropShadow, RVDShadow>("RVDDropShadow").classMethod("shadowWithAngle:offset:radius:opacity:color:enabled:",
                                                   &RVDDropShadow::shadowWithAngle_offset_radius_opacity_color_enabled);
}
