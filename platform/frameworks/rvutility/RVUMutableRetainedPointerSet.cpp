/*
 * Registers the retaining set as a subclass of RVUMutablePointerSet, with no selectors of its own.
 */
#include "platform/frameworks/rvutility/RVUMutableRetainedPointerSet.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVUMutableRetainedPointerSet);

void RVUMutableRetainedPointerSet::obRegister(OBRegistry& r) {
    r.def<RVUMutableRetainedPointerSet, RVUMutablePointerSet>("RVUMutableRetainedPointerSet");
}
