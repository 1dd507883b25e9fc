/*
 * Registers the textbook's table rep with a factory and exposes its two empty scrolling methods,
 * so scroll messages sent by name do no work.
 */
#include "HXTableRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXTableRep);

void HXTableRep::obRegister(OBRegistry& r) {
    r.def<HXTableRep, RVTTableRep>("HXTableRep")
        .factory([] { return Ref<OBObject>(adopt(new HXTableRep())); })
        .exposed("viewScrollDidChange", &HXTableRep::viewScrollDidChange)
        .exposed("didEndScrollingOperation", &HXTableRep::didEndScrollingOperation);
}
