// A popover remembers the element that had focus when it opened and hands it back when it closes, by
// code, by a tap on the dimming view or by escape.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"

namespace {

// Set once the definition is complete; the super calls below pass it to reach the popover's own
// methods.
OBClass* category = nullptr;
// Its address is the key of the remembered element.
const char kOriginatingElement = 0;

// The element is retained while the popover is up, so it can still be handed back if its view lets
// go of it meanwhile. Without a shared controller null is stored, which also clears an element
// left from an earlier opening.
void willPresent(OBObject* self, OBSel) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    __RVAccessibilitySetAssociatedObject(self, &kOriginatingElement, controller ? controller->currentlyFocusedElement().get() : nullptr);
}

// The local reference keeps the element alive while the association is cleared. With nothing
// remembered, null is handed over as the first element.
void willDismiss(OBObject* self, OBSel) {
    Ref<OBObject> originating = __RVAccessibilityGetAssociatedObject(self, &kOriginatingElement);
    if (RVAccessibility* controller = RVAccessibility::sharedInstance()) controller->setFirstElementForUpcomingScreenChange(originating.get());
    __RVAccessibilitySetAssociatedObject(self, &kOriginatingElement, nullptr);
}

// A view outside any window presents nothing, and no focus is remembered.
void present(OBObject* self, OBSel sel, GFRect rect, UXView* view, uint64_t arrows, bool animated) {
    if (!view || !view->window()) return;
    // This has to come before the super call, because showing the popover can move focus and the
    // element to return to would be lost.
    obSend<void>(self, obSel("_axWillPresentPopover"));
    RVAccessibilitySuper(category, self, sel, rect, view, arrows, animated);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXUXPopoverControllerAccessibility);

void obRegisterHXUXPopoverControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXUXPopoverControllerAccessibility", "UXPopoverController");
    d.method("_axWillPresentPopover", &willPresent)
        .method("_axWillDismissPopover", &willDismiss)
        .method("_hxaxOriginatingElement",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kOriginatingElement); })
        .method("presentPopoverFromRect:inView:permittedArrowDirections:animated:", &present)
        .method("dismissPopoverAnimated:",
                +[](OBObject* self, OBSel sel, bool animated) {
                    // The element is handed over before the popover starts to close, so that it is
                    // in place for the screen change that follows. The empty selector is harmless,
                    // as willDismiss does not use it.
                    willDismiss(self, {});
                    RVAccessibilitySuper(category, self, sel, animated);
                })
        .method("dimmingViewWasTapped:", +[](OBObject* self, OBSel sel, OBObject* dimming) {
            // Same order as for a dismissal by code: first the focus, then the popover's own
            // handling of the tap.
            willDismiss(self, {});
            RVAccessibilitySuper(category, self, sel, dimming);
        });
    category = d.categoryClass();
}
