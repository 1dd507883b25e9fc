/*
 * Finds a text box's inner text rep and sends the notice that editing is about to begin through
 * the runtime, so a hook on that selector is reached.
 */
#include "RVWPShapeRep.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPShapeRep);

RVWPRep* RVWPShapeRep::containedRep() const {
    // Null without children, or when the first child is no text rep.
    return childReps().empty() ? nullptr : dynamic_cast<RVWPRep*>(childReps().front().get());
}

void RVWPShapeRep::willBeginEditingContainedRep() { obSend<void>(this, OB_SEL("willBeginEditingContainedRep")); }

void RVWPShapeRep::obRegister(OBRegistry& r) {
    r.def<RVWPShapeRep, RVDShapeRep>("RVWPShapeRep")
        .factory([] { return Ref<OBObject>(adopt(new RVWPShapeRep())); })
        .exposed("containedRep", &RVWPShapeRep::containedRep)
        .dispatched("willBeginEditingContainedRep", &RVWPShapeRep::impl_willBeginEditingContainedRep);
}
