// The kit's popover: closed by an escape made on any popover view; once shown it is modal (on the later
// releases), the screen is read again and a second later the screen reader moves into its content. Its
// full-screen background button is no element.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/VXPopupDismissal.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

namespace {

// The class made at registration; the wrappers below give it to the super call to reach the
// popover's own methods.
OBClass* category = nullptr;
// Seconds after presenting before the focus moves into the popover: its appearance has settled by then.
constexpr double kMoveIntoPopoverDelay = 1.0;

// The notification's content is not looked at: any dismiss request closes this popover. The
// selector named here is one this category also wraps, so closing by escape announces a screen
// change as any other dismissal does.
void handleDismiss(OBObject* self, OBSel, OBNotification*) { VXAccessibilityDismissForEscape(self, "dismissPopoverAnimated:"); }

void registerForDismiss(OBObject* self, OBSel) { VXAccessibilityObserveDismissPopup(self); }
void unregisterForDismiss(OBObject* self, OBSel) { VXAccessibilityStopObservingDismissPopup(self); }

// Observing starts only after the kit's initializer has run, so a dismiss request cannot reach a
// controller that is not set up yet.
void initWithContent(OBObject* self, OBSel sel, UXViewController* content) {
    VXAccessibilitySuper(category, self, sel, content);
    obSend<void>(self, obSel("_axRegisterForDismissPopupNotification"));
}

// The mark goes on the popover view's superview, not on the popover view itself. It has to follow
// the kit's presentation, when the view is in place. On earlier releases nothing is marked.
void markModal(OBObject* self) {
    if (!VXAccessibilityIsLaterRelease()) return;
    auto* frame = dynamic_cast<UXView*>(vxaxObjectForKey(self, "_vxPopoverView").get());
    vxaxSetViewIsModal(frame ? frame->superview() : nullptr, true);
}

// The delayed move holds the controller until it runs.
void moveIntoPopoverLater(OBObject* self) {
    // Without this reference the controller could be freed during the one-second wait, leaving the
    // block with a dangling pointer.
    Ref<OBObject> held(self);
    VXAccessibilityPerformBlockOnMainThreadAfterDelay(
        [held] {
            // The popover view is looked up when the block runs, so content changed during the
            // delay is what gets the focus. With no popover view the move is posted without an
            // element.
            Ref<OBObject> frame = vxaxObjectForKey(held.get(), "_vxPopoverView");
            Ref<OBObject> first = frame ? vxaxUnignoredDescendant(frame.get()) : nullptr;
            vxaxPost(VXAccessibilityMoveToElementNotification, first.get());
        },
        kMoveIntoPopoverDelay);
}

// The kit presents first: the modal mark, the screen change and the delayed move all concern a
// popover that is already up.
void presentFromRect(OBObject* self, OBSel sel, GFRect rect, UXView* view, uint64_t arrows, bool animated) {
    VXAccessibilitySuper(category, self, sel, rect, view, arrows, animated);
    markModal(self);
    vxaxPost(UXAccessibilityScreenChangedNotification);
    moveIntoPopoverLater(self);
}

// Shares the modal and focus helpers with the rectangle variant, so a change to either helper
// affects both ways of presenting.
void presentFromBarButtonItem(OBObject* self, OBSel sel, UXBarButtonItem* item, uint64_t arrows, bool animated) {
    VXAccessibilitySuper(category, self, sel, item, arrows, animated);
    vxaxPost(UXAccessibilityScreenChangedNotification);
    markModal(self);
    moveIntoPopoverLater(self);
}

void dismiss(OBObject* self, OBSel sel, bool animated) {
    // The kit's dismissal comes before the post, so the screen reader is told to look again only
    // after the popover has been asked to go.
    VXAccessibilitySuper(category, self, sel, animated);
    vxaxPost(UXAccessibilityScreenChangedNotification);
}

void loadView(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    // The button is read after the kit's loadView, which has to have run for it to be there. Left
    // as an element, it would offer the screen reader a full-screen target behind the content.
    vxaxSetIsElement(vxaxObjectForKey(self, "_vxBackgroundButton").get(), false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXPopoverControllerAccessibility);

void obRegisterVXPopoverControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXPopoverControllerAccessibility", "VXPopoverController");
    d.method("_axHandleDismissPopupNotification:", &handleDismiss)
        .method("_axRegisterForDismissPopupNotification", &registerForDismiss)
        .method("_axUnregisterForDismissPopupNotification", &unregisterForDismiss)
        .method("initWithContentViewController:", &initWithContent)
        .method("presentPopoverFromRect:inView:permittedArrowDirections:animated:", &presentFromRect)
        .method("presentPopoverFromBarButtonItem:permittedArrowDirections:animated:", &presentFromBarButtonItem)
        .method("dismissPopoverAnimated:", &dismiss)
        .method("loadView", &loadView);
    category = d.categoryClass();
}
