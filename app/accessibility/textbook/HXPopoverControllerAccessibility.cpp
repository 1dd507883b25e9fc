// The textbook's popover drops every observation when it presents or dismisses; afterwards it observes
// the dismiss-popup notice of the media core's popover category again.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/UXView.h"

namespace {

OBClass* category = nullptr;

void reregister(OBObject* self) {
    static const OBSel reg = obSel("_axRegisterForDismissPopupNotification");
    if (obRespondsToSelector(self, reg)) obSend<void>(self, reg);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXPopoverControllerAccessibility);

void obRegisterHXPopoverControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXPopoverControllerAccessibility", "HXPopoverController");
    d.method("presentPopoverFromRect:inView:permittedArrowDirections:animated:",
             +[](OBObject* self, OBSel sel, GFRect rect, UXView* view, uint64_t arrows, bool animated) {
                 RVAccessibilitySuper(category, self, sel, rect, view, arrows, animated);
                 reregister(self);
             })
        .method("dismissPopoverAnimated:", +[](OBObject* self, OBSel sel, bool animated) {
            Ref<OBObject> keep(self);  // the dismissal may drop the last hold
            RVAccessibilitySuper(category, self, sel, animated);
            reregister(self);
        });
    category = d.categoryClass();
}
