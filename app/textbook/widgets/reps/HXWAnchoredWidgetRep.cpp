/*
 * Finds the rep of the widget wrapped inside an anchored one and offers it as the control host.
 * The search goes from this rep's layout to the wrapped layout, then through the canvas to its
 * rep.
 */
#include "app/textbook/widgets/reps/HXWAnchoredWidgetRep.h"

#include "app/textbook/widgets/HXWAnchoredWidgetLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

OB_REGISTERS(HXWAnchoredWidgetRep);

// Answers null when the layout is of another class, the canvas is missing, the wrapped layout has
// no rep, or that rep does not host controls.
RVDRep* HXWAnchoredWidgetRep::_controlHostRep() const {
    auto* anchored = dynamic_cast<HXWAnchoredWidgetLayout*>(layout());
    RVDCanvas* c = canvas();
    RVDRep* rep = anchored && c ? c->repForLayout(anchored->widgetLayout()) : nullptr;
    return rep && obConformsToProtocol(rep, "HXWControlHosting") ? rep : nullptr;
}

// The protocol is matched by name and the asking rep is ignored.
OBObject* HXWAnchoredWidgetRep::delegateConformingToProtocol_forRep(const std::string& protocol, OBObject*) const {
    return protocol == "HXWControlHosting" ? _controlHostRep() : nullptr;
}

void HXWAnchoredWidgetRep::obRegister(OBRegistry& r) {
    using C = HXWAnchoredWidgetRep;
    r.def<C, HXContainerRep>("HXWAnchoredWidgetRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWAnchoredWidgetRep())); })
        .exposed("_controlHostRep", &C::_controlHostRep)
        .exposed("delegateConformingToProtocol:forRep:", &C::delegateConformingToProtocol_forRep);
}
