// The flowing book's contents list: its background and header buttons are no elements; after intro media the
// focus goes to the book's close button.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <functional>

namespace {

OBClass* category = nullptr;

// Calls the implementation beneath this category, if there is one. The check lets an override be
// installed for a selector that nothing below it implements.
template <class... A>
void own(OBObject* self, OBSel sel, A... args) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, args...);
}

// Null is accepted, so callers can pass on a looked-up value without testing it.
void notAnElement(OBObject* view) {
    if (view) obSend<void>(view, obSel("setIsAccessibilityElement:"), false);
}

void applyInfo(OBObject* self, OBSel) { notAnElement(obSend<Ref<OBObject>>(self, obSel("_hxaxHeaderImageViews")).get()); }

// The controller's own work comes first, so the marks set here win over any it sets. The empty
// selector is fine because applyInfo does not use it.
void viewWillAppear(OBObject* self, OBSel sel, bool animated) {
    own(self, sel, animated);
    notAnElement(rvaxValueForKey(self, "backgroundButton").object().get());
    applyInfo(self, {});
}

// The controller advances at once, but the focus moves only 0.75 seconds later. The block holds
// the list weakly: if the list is gone by then, nothing happens. Otherwise the toolbar is shown
// first, and then the close button is reached through the list's delegate. Either link may be
// null, and then no notification is posted.
void introAdvanced(OBObject* self, OBSel sel, UXViewController* media) {
    own(self, sel, media);
    Weak<OBObject> weak(self);
    RVAccessibilityPerformBlockOnMainThreadAfterDelay(
        [weak] {
            // This strong reference keeps the list alive until the block ends.
            Ref<OBObject> toc = weak.lock();
            if (!toc) return;
            obSend<void>(toc.get(), obSel("_axShowToolbar"));
            Ref<OBObject> book = rvaxValueForKey(toc.get(), "delegate").object();
            Ref<OBObject> close = book ? rvaxValueForKey(book.get(), "closeButton").object() : nullptr;
            if (close) UXAccessibility::postNotification(UXAccessibilityMoveToElementNotification, OBValue(close));
        },
        0.75);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXFlowTOCViewControllerAccessibility);
void obRegisterHXTOCViewControllerAccessibility(OBRegistry&);

void obRegisterHXFlowTOCViewControllerAccessibility(OBRegistry& r) {
    obRegisterHXTOCViewControllerAccessibility(r);  // the base first
    RVAccessibilitySafeCategoryDefinition d("HXFlowTOCViewControllerAccessibility", "HXFlowTOCViewController",
                                            "HXTOCViewControllerAccessibility");
    // Most overrides call the original first and then add their step. viewDidAppear: differs: it
    // hands the original call, as a block, to the method that guards the media controller's state.
    d.method("viewWillAppear:", &viewWillAppear)
        .method("viewDidAppear:", +[](OBObject* self, OBSel sel, bool animated) {
            obSend<void>(self, obSel("_axPerformBlockAffectingMediaControllerState:"), std::function<void()>([self, sel, animated] {
                             if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, animated);
                         }));
        })
        .method("introMediaControllerShouldAdvancePast:", &introAdvanced)
        .method("accessoryTapped:", +[](OBObject* self, OBSel sel, UXButton* sender) {
            // The row's own response comes before the notice, so a reader looking at the screen
            // again finds its result.
            own(self, sel, sender);
            RVAccessibilityPostLayoutChangedNotification();
        })
        .method("setIntroMediaViewController:showIt:", +[](OBObject* self, OBSel sel, UXViewController* media, bool show) {
            // The toolbar is hidden only when the media is shown; introAdvanced brings it back.
            own(self, sel, media, show);
            if (show) obSend<void>(self, obSel("_axHideToolbar"));
        })
        .method("rvaxLoadAccessibilityInformation", +[](OBObject* self, OBSel sel) {
            own(self, sel);
            applyInfo(self, {});
        })
        .method("_hxaxApplyAccessibilityInfo", &applyInfo)
        .method("_hxaxHeaderImageViews", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "headerImageViews").object(); });
    // The calls to the original implementations go through this class, so it must be set before
    // any of the methods above runs.
    category = d.categoryClass();
}
