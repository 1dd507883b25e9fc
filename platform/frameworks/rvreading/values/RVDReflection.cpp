/*
 * Holds one opacity, bounded when the object is made, and compares reflections by it.
 */
#include "RVDReflection.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"

OB_REGISTERS(RVDReflection);

Ref<RVDReflection> RVDReflection::reflectionWithOpacity(double opacity) {
    // The clamp settles odd figures too: 7 becomes 1, while -2 and not-a-number become 0.
    return adopt(new RVDReflection(rvdClampedFigure(opacity, 0, 1)));
}

bool RVDReflection::isEqual(const OBObject* other) const {
    // A null or an object of another class fails this cast and is unequal.
    const auto* reflection = dynamic_cast<const RVDReflection*>(other);
    return reflection && reflection->mOpacity == mOpacity;
}

void RVDReflection::obRegister(OBRegistry& r) {
    r.def<RVDReflection, OBObject>("RVDReflection")
        .classMethod("reflectionWithOpacity:", &RVDReflection::reflectionWithOpacity)
        .exposed("opacity", &RVDReflection::opacity)
        .exposed("copyWithZone:", &RVDReflection::copyWithZone)
        .ivar("mOpacity", &RVDReflection::mOpacity);
}
