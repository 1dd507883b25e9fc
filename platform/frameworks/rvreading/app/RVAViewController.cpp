/*
 * Offers the coaching-tips button as a public call that only sends a selector, with the building
 * done by the implementation registered for it. An override or replacement under that selector
 * therefore serves C++ callers too.
 */
#include "RVAViewController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"

OB_REGISTERS(RVAViewController);

Ref<UXBarButtonItem> RVAViewController::toolbarButtonItemForCoachingTipsWithTarget_action(OBObject* target, OBSel action) {
    static const OBSel sel = obSel("toolbarButtonItemForCoachingTipsWithTarget:action:");
    Ref<OBObject> item = obSend<Ref<OBObject>>(this, sel, target, action);
    // The send answers a plain object, so an override that returns something other than a
    // UXBarButtonItem gives the caller null here.
    return Ref<UXBarButtonItem>(dynamic_cast<UXBarButtonItem*>(item.get()));
}

Ref<OBObject> RVAViewController::impl_toolbarButtonItemForCoachingTips(OBObject* target, OBSel action) {
    // Without a main bundle the title is the literal "Tips".
    std::string title = OBBundle::mainBundle() ? OBBundle::mainBundle()->localizedStringForKey("Tips", "Tips") : "Tips";
    return UXBarButtonItem::makeWithTitle_style_target_action(std::move(title), UXBarButtonItemStylePlain, target, action);
}

void RVAViewController::obRegister(OBRegistry& r) {
    r.def<RVAViewController, UXViewController>("RVAViewController")
        .factory([] { return Ref<OBObject>(RVAViewController::make()); })
        .dispatched("toolbarButtonItemForCoachingTipsWithTarget:action:", &RVAViewController::impl_toolbarButtonItemForCoachingTips);
}
