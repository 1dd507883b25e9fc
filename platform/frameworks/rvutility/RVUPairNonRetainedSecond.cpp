/*
 * Compares pairs whose second member may die at any time. The hash uses the first member alone, so
 * it does not change when the second goes away.
 */
#include "platform/frameworks/rvutility/RVUPairNonRetainedSecond.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUPair.h"

OB_REGISTERS(RVUPairNonRetainedSecond);

bool RVUPairNonRetainedSecond::isEqual(const OBObject* other) const {
    auto* pair = dynamic_cast<const RVUPairNonRetainedSecond*>(other);
    // Each second() call returns a temporary strong reference that lasts through the comparison.
    // Two dead seconds both read as null and count as equal.
    return pair && RVUObjectsEqual(_first.get(), pair->_first.get()) &&
           RVUObjectsEqual(second().get(), pair->second().get());
}

void RVUPairNonRetainedSecond::obRegister(OBRegistry& r) {
    r.def<RVUPairNonRetainedSecond, OBObject>("RVUPairNonRetainedSecond")
        .classMethod("initWithFirst:second:", &RVUPairNonRetainedSecond::pairWithFirst_second)
        .exposed("first", &RVUPairNonRetainedSecond::first)
        .exposed("second", &RVUPairNonRetainedSecond::second);
}
