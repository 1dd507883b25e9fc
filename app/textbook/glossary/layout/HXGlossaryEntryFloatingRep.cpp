/*
 * Registers a container rep that answers drawInContext: with nothing and says it manages its layer
 * content itself, so a call to drawInLayerContext: breaks that arrangement and is reported as an
 * assertion failure.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryFloatingRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXGlossaryEntryFloatingRep);

void HXGlossaryEntryFloatingRep::drawInLayerContext(OBObject*) {
    RVU_ASSERT_FAILURE("-[HXGlossaryEntryFloatingRep drawInLayerContext:]",
                       "this method should never be called, and entry reps should never get a bitmap allocated");
}

void HXGlossaryEntryFloatingRep::obRegister(OBRegistry& r) {
    using C = HXGlossaryEntryFloatingRep;
    r.def<C, RVDContainerRep>("HXGlossaryEntryFloatingRep")
        .factory([] { return Ref<OBObject>(adopt(new HXGlossaryEntryFloatingRep())); })
        .exposed("drawInLayerContext:", &C::drawInLayerContext)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("drawInContext:", &C::impl_drawInContext);
}
