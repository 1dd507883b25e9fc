/*
 * Registers the curved shadow under RVDShadow, its six-argument factory being the one class method
 * this kind adds.
 */
#include "RVDCurvedShadow.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDCurvedShadow);

void RVDCurvedShadow::obRegister(OBRegistry& r) {
    r.def<RVDCurvedShadow, RVDShadow>("RVDCurvedShadow").classMethod("shadowWithAngle:offset:radius:opacity:color:enabled:",
                                                   &RVDCurvedShadow::shadowWithAngle_offset_radius_opacity_color_enabled);
}
