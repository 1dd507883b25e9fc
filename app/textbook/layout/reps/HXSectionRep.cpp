/*
 * Keeps the rule that a section's rep never owns a bitmap: a request to redraw or draw is reported
 * and goes no further, not even to the base class. The methods are also registered by selector, so
 * callers by name meet the same checks.
 */
#include "HXSectionRep.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"

OB_REGISTERS(HXSectionRep);

namespace {
constexpr const char* kNoBitmap = "this method should never be called, and section reps should never get a bitmap allocated";
}

void HXSectionRep::setNeedsDisplayInRect(GFRect rect) {
    // An empty rect asks for nothing to be redrawn, so it passes without a report.
    if (GFRectIsEmpty(rect)) return;
    OB_REPORT("-[HXSectionRep setNeedsDisplayInRect:]", "%s", kNoBitmap);
}

void HXSectionRep::drawInLayerContext(OBObject*) { OB_REPORT("-[HXSectionRep drawInLayerContext:]", "%s", kNoBitmap); }

void HXSectionRep::obRegister(OBRegistry& r) {
    r.def<HXSectionRep, RVDContainerRep>("HXSectionRep")
        .exposed("setNeedsDisplayInRect:", &HXSectionRep::setNeedsDisplayInRect)
        .exposed("drawInLayerContext:", &HXSectionRep::drawInLayerContext)
        .exposed("masksToBounds", &HXSectionRep::masksToBounds)
        .dispatched("directlyManagesLayerContent", &HXSectionRep::impl_directlyManagesLayerContent)
        .dispatched("drawInContext:", &HXSectionRep::impl_drawInContext);
}
