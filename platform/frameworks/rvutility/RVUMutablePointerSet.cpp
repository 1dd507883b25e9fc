/*
 * Registers the set's selectors; the operations themselves are inline calls onto an identity table
 * in which a member is a key and its value only marks presence.
 */
#include "platform/frameworks/rvutility/RVUMutablePointerSet.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVUMutablePointerSet);

void RVUMutablePointerSet::obRegister(OBRegistry& r) {
    r.def<RVUMutablePointerSet, OBObject>("RVUMutablePointerSet")
        .exposed("addObject:", &RVUMutablePointerSet::addObject)
        .exposed("removeObject:", &RVUMutablePointerSet::removeObject)
        .exposed("containsObject:", &RVUMutablePointerSet::containsObject)
        .exposed("count", &RVUMutablePointerSet::count);
}
