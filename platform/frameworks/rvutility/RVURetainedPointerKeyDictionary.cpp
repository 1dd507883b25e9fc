/*
 * Registers the class with the runtime under its parent, RVUPointerKeyDictionary, exposing no
 * further methods.
 */
#include "platform/frameworks/rvutility/RVURetainedPointerKeyDictionary.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVURetainedPointerKeyDictionary);

void RVURetainedPointerKeyDictionary::obRegister(OBRegistry& r) {
    r.def<RVURetainedPointerKeyDictionary, RVUPointerKeyDictionary>("RVURetainedPointerKeyDictionary");
}
