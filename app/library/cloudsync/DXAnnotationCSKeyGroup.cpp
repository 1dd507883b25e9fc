/*
 * Registers the key group with the runtime, without a factory, exposing its prefix and index by
 * name.
 */
#include "app/library/cloudsync/DXAnnotationCSKeyGroup.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAnnotationCSKeyGroup);

void DXAnnotationCSKeyGroup::obRegister(OBRegistry& r) {
    using C = DXAnnotationCSKeyGroup;
    r.def<C, OBObject>("DXAnnotationCSKeyGroup").factory(nullptr).exposed("keyPrefix", &C::keyPrefix).exposed("index", &C::index);
}
