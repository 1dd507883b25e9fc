// The widget popover: modal, shown without animation while the screen reader runs, linked both ways with
// the view it is presented in (which becomes its dismiss region), and focus goes back on dismissal.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Filled in as the last step of registration; the handlers below need it to reach the popover
// controller's underlying methods.
OBClass* category = nullptr;
// Only the addresses of these two serve, as keys for the associated objects. The equal values do
// not matter, since two separate variables have separate addresses.
const char kParentView = 0, kPreviouslyFocused = 0;

// The selector is sent only if the object answers it as part of the extras protocol, where both
// methods are optional. An object without it is passed over silently.
void tellExtras(OBObject* self, const char* selector, UXView* view) {
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, obSel(selector), obProtocolNamed("HXWPopoverControllerAccessibilityExtras"), false))
        obSendBoxed(self, obSel(selector), {OBValue(Ref<OBObject>(view))});
}

void present(OBObject* self, OBSel sel, GFRect rect, UXView* view, GFRect viewBounds, uint64_t arrows, int64_t mode, bool animated) {
    // This has to come before the underlying call: willPresentInView records the focused element,
    // and once the popover is up the focus may have moved into it.
    tellExtras(self, "hxaxWillPresentPopoverInView:", view);
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    const bool screenReader = controller && controller->needsAccessibilityElements();
    // The animation survives only if it was asked for and no screen reader needs elements:
    // animated true with the reader on becomes false. A missing controller counts as no reader.
    RVAccessibilitySuper(category, self, sel, rect, view, viewBounds, arrows, mode, animated && !screenReader);
    tellExtras(self, "hxaxDidPresentPopoverInView:", view);
}

void willPresentInView(OBObject* self, OBSel, OBObject*) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    // The element is stored without being retained, so the popover does not keep it alive. With no
    // controller null is stored, which also wipes a value left from an earlier presentation.
    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kPreviouslyFocused,
                                                    controller ? controller->currentlyFocusedElement().get() : nullptr);
}

void didPresentInView(OBObject* self, OBSel, OBObject* view) {
    if (__RVAccessibilityPerformSafeBlock([&] {
            // Only the view is told here. The tests show that its setter also fills in the
            // popover's parent view, so the two links are made through one call.
            if (view) obSend<void>(view, obSel("hxaxSetPresentedWidgetPopoverController:"), self);
        }))
        RVAccessibilityAbort();
}

void dismiss(OBObject* self, OBSel sel, bool animated) {
    // Holds the popover for the whole method, since undoing the link or the underlying dismissal
    // may release the last other reference to it.
    Ref<OBObject> keep(self);
    if (__RVAccessibilityPerformSafeBlock([&] {
            Ref<OBObject> parent = __RVAccessibilityGetAssociatedObject(self, &kParentView);
            // The link is undone through the view's setter, just as it was made. A popover without
            // a parent view skips this and is still dismissed.
            if (parent) obSend<void>(parent.get(), obSel("hxaxSetPresentedWidgetPopoverController:"), static_cast<OBObject*>(nullptr));
        }))
        RVAccessibilityAbort();
    Ref<OBObject> previous = __RVAccessibilityGetAssociatedObject(self, &kPreviouslyFocused);
    // The element is handed over before the underlying dismissal, so it is in place by the time
    // p_didFade posts the screen change.
    if (RVAccessibility* controller = RVAccessibility::sharedInstance()) controller->setFirstElementForUpcomingScreenChange(previous.get());
    // Cleared once used, so the element does not stay behind as the focus target of a later
    // dismissal.
    __RVAccessibilitySetAssociatedNonRetainedObject(self, &kPreviouslyFocused, nullptr);
    RVAccessibilitySuper(category, self, sel, animated);
}

void loadView(OBObject* self, OBSel sel) {
    // The underlying method runs first because it makes the view that is marked below. If there is
    // still no view, the marking is skipped.
    RVAccessibilitySuper(category, self, sel);
    if (Ref<OBObject> view = rvaxValueForKey(self, "view").object()) {
        obSend<void>(view.get(), obSel("setAccessibilityTraits:"), RVAccessibilityTraitTouchContainer);
        obSend<void>(view.get(), obSel("setAccessibilityViewIsModal:"), true);
    }
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPopoverControllerAccessibility);

void obRegisterRVWPopoverControllerAccessibility(OBRegistry& r) {
    // The protocol is declared before the category that adopts it. tellExtras later looks it up by
    // this same name.
    r.protocol("HXWPopoverControllerAccessibilityExtras")
        .optional<void(OBObject*)>("hxaxWillPresentPopoverInView:")
        .optional<void(OBObject*)>("hxaxDidPresentPopoverInView:");
    RVAccessibilitySafeCategoryDefinition d("RVWPopoverControllerAccessibility", "RVWPopoverController");
    d.adopts("HXWPopoverControllerAccessibilityExtras")
        .method("hxaxPopoverParentView", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kParentView); })
        .method("hxaxSetPopoverParentView:",
                +[](OBObject* self, OBSel, OBObject* view) { __RVAccessibilitySetAssociatedNonRetainedObject(self, &kParentView, view); })
        .method("presentPopoverFromRect:inView:viewBounds:permittedArrowDirections:displayMode:animated:", &present)
        .method("hxaxWillPresentPopoverInView:", &willPresentInView)
        .method("hxaxDidPresentPopoverInView:", &didPresentInView)
        .method("dismissPopoverAnimated:", &dismiss)
        .method("loadView", &loadView)
        .method("p_didFade", +[](OBObject* self, OBSel sel) {
            // The screen change is posted only after the underlying fade handling has finished.
            RVAccessibilitySuper(category, self, sel);
            UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
        });
    category = d.categoryClass();
}
