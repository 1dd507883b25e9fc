/*
 * Gives pairs value semantics: equality and hash are both built from the two members in order, so
 * equal pairs hash alike as long as their members do.
 */
#include "platform/frameworks/rvutility/RVUPair.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVUPair);

bool RVUObjectsEqual(const OBObject* a, const OBObject* b) {
    // Identity comes first and also covers two nulls; a single null gives false without calling
    // isEqual.
    return a == b || (a && b && a->isEqual(b));
}

bool RVUPair::isEqual(const OBObject* other) const {
    auto* pair = dynamic_cast<const RVUPair*>(other);
    return pair && RVUObjectsEqual(_first.get(), pair->_first.get()) &&
           RVUObjectsEqual(_second.get(), pair->_second.get());
}

size_t RVUPair::hash() const {
    // The factor makes order count: member hashes 1 and 2 give 33, swapped they give 63. A null
    // member counts as 0.
    return (_first ? _first->hash() : 0) * 31 + (_second ? _second->hash() : 0);
}

void RVUPair::obRegister(OBRegistry& r) {
    r.def<RVUPair, OBObject>("RVUPair")
        .classMethod("initWithFirst:second:", &RVUPair::pairWithFirst_second)
        .exposed("first", &RVUPair::first)
        .exposed("second", &RVUPair::second);
}
