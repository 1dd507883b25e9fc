// The in-book search: after a result is revealed the screen reader moves to
// the revealed text, the page's web document view.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/reader/search/FLSearchResult.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set at registration and needed by revealSearchResult to call the method it overrides.
OBClass* category = nullptr;
// Seconds after a result is revealed before the focus moves to it.
constexpr double kRevealFocusDelay = 1.0;

// Reads the delegate by key and checks it against the delegate protocol. The cast reports through
// abortNow whether a mismatch should stop the program.
Ref<OBObject> searchDelegate(OBObject* self, OBSel) {
    Ref<OBObject> delegate = vxaxValueForKey(self, "_searchDelegate").object();
    bool abortNow = false;
    OBObject* cast = __VXAccessibilityCastAsProtocol(OBRegistry::shared().protocolNamed("FLSearchViewControllerDelegate"),
                                                     delegate.get(), true, &abortNow);
    if (abortNow) VXAccessibilityAbort();
    return Ref<OBObject>(cast);
}

// Posts a layout change that carries the first web document view under the delegate's view, or
// that view itself when none is found. A delegate that is no view controller ends it without a
// post.
void focusRevealedText(OBObject* self) {
    Ref<OBObject> delegate = obSend<Ref<OBObject>>(self, obSel("_flaxSearchDelegate"));
    auto* controller = dynamic_cast<UXViewController*>(
        __VXAccessibilityCastAsClass(obClassOf<UXViewController>(), delegate.get(), false));
    if (!controller) return;
    // Looked up by name; if no such class is registered, no subview matches and the fallback below
    // is used.
    const OBClass* documentView = OBRegistry::shared().classNamed("WebDocumentView");
    for (const Ref<UXView>& view : controller->view()->_accessibleSubviews())
        if (documentView && obIsKindOfClass(view.get(), documentView)) {
            UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(Ref<OBObject>(view)));
            return;
        }
    // Reached when no document view was found. With validation on, the handler decides whether to
    // abort; otherwise the code carries on to the fallback.
    if (VXAccessibilityShouldPerformValidationChecks() &&
        __VXAccessibilityHandleValidationErrorWithDescription(VXAccessibilityShouldCrashOnValidationErrorAfterLaunch(),
                                                              "Could not find web view to focus after revealing a search result"))
        VXAccessibilityAbort();
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(Ref<OBObject>(controller->view())));
}

// The overridden reveal runs first, and the focus follows one second later. Moving it at once
// could look for the text before the page has it in place.
void revealSearchResult(OBObject* self, OBSel sel, FLSearchResult* result, bool animated) {
    VXAccessibilitySuper(category, self, sel, result, animated);
    // Held weakly so the pending block does not keep the search screen alive; if it has gone by
    // then, lock() gives null and no focus moves.
    Weak<OBObject> weak(self);
    VXAccessibilityPerformBlockOnMainThreadAfterDelay(
        [weak] {
            if (Ref<OBObject> search = weak.lock()) focusRevealedText(search.get());
        },
        kRevealFocusDelay);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLSearchViewControllerAccessibility);

void obRegisterFLSearchViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLSearchViewControllerAccessibility", "FLSearchViewController");
    // _flaxSearchDelegate is registered too, because focusRevealedText asks for the delegate by
    // that selector.
    d.method("revealSearchResult:animated:", &revealSearchResult).method("_flaxSearchDelegate", &searchDelegate);
    category = d.categoryClass();
}
