// Both tables of contents (the chapter browser and the flow list): the toolbar stays up while the screen
// reader runs, and goes down while intro media plays; coming on screen twice within a second sets it once.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <functional>

namespace {

// Set at the end of registration. viewDidAppear names it to reach the implementation beneath this
// category, and a non-null value marks the category as registered.
OBClass* category = nullptr;
// Serves as a key by its address; the value itself is not read.
const char kLastMediaBlock = 0;

Ref<OBObject> delegateOf(OBObject* self) {
    return hxaxCategoryForKey(self, "delegate", "HXBookViewControllerAccessibility", "HXBookViewController");
}

Ref<OBObject> documentViewController(OBObject* self, OBSel) {
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    return delegate ? rvaxValueForKey(delegate.get(), "documentViewController").object() : nullptr;
}

// Does nothing without the screen reader, so sighted use keeps its own toolbar state. It also does
// nothing if the pages' controller can't be reached through the delegate.
void showToolbar(OBObject* self, OBSel) {
    if (!UXAccessibilityStatus::isScreenReaderRunning()) return;
    Ref<OBObject> pages = documentViewController(self, {});
    static const OBSel show = obSel("showToolbarAnimated:");
    if (pages && obRespondsToSelector(pages.get(), show)) obSend<void>(pages.get(), show, false);
}

// The pages' screen drops hide requests while the screen reader runs unless a block allows them: this one does.
void hideToolbar(OBObject* self, OBSel) {
    if (!UXAccessibilityStatus::isScreenReaderRunning()) return;
    Ref<OBObject> pages = documentViewController(self, {});
    static const OBSel hide = obSel("hideToolbarAnimated:"), allowing = obSel("hxaxPerformActionAllowingToolbarHideRequestsWithBlock:");
    if (!pages || !obRespondsToSelector(pages.get(), hide)) return;
    __RVAccessibilityPerformSafeBlock([&] {
        // The block holds its own reference to the pages' controller, so the controller lives as
        // long as the block does.
        std::function<void()> block = [pages] { obSend<void>(pages.get(), hide, false); };
        // Without the allowing method the hide request is sent directly, so the toolbar is still
        // asked to go down.
        if (obRespondsToSelector(pages.get(), allowing)) obSend<void>(pages.get(), allowing, block);
        else block();
    });
}

// Runs the block in either case; just the toolbar step is limited. The second is counted from the
// last call that set the toolbar, since a skipped call leaves the time as it was: calls at 10.0,
// 10.5 and 11.2 set it, skip it and set it again.
void performAffectingMedia(OBObject* self, OBSel, std::function<void()> block) {
    const double now = OBClock::shared().now();
    if (now - __RVAccessibilityGetAssociatedTimeInterval(self, &kLastMediaBlock) <= 1.0) {
        if (block) block();
        return;
    }
    // Stored before the block runs, so a nested call made from inside the block counts as recent
    // and leaves the toolbar to this outer call.
    __RVAccessibilitySetAssociatedTimeInterval(self, &kLastMediaBlock, now);
    if (block) block();
    // The media state is read after the block, because the block may start or end the intro.
    // Reading it earlier would set the toolbar for the state before the screen appeared.
    obSend<void>(self, obSel(rvaxBoolValueForKey(self, "introMediaControllerIsActive") ? "_axHideToolbar" : "_axShowToolbar"));
}

// Hands the inherited viewDidAppear: over as the block, so it runs even when the toolbar step is
// skipped. The block holds self as a plain pointer, which relies on its being run before the send
// returns, as performAffectingMedia does.
void viewDidAppear(OBObject* self, OBSel sel, bool animated) {
    obSend<void>(self, obSel("_axPerformBlockAffectingMediaControllerState:"), std::function<void()>([self, sel, animated] {
                     if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, animated);
                 }));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXTOCViewControllerAccessibility);

void obRegisterHXTOCViewControllerAccessibility(OBRegistry&) {
    if (category) return;  // the subclasses' categories register it first
    RVAccessibilitySafeCategoryDefinition d("HXTOCViewControllerAccessibility", "HXTOCViewController");
    d.method("hxaxDelegate", +[](OBObject* self, OBSel) { return delegateOf(self); })
        .method("hxaxIntroMediaControllerIsActive", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "introMediaControllerIsActive"); })
        .method("hxaxDocumentViewController", &documentViewController)
        .method("_axShowToolbar", &showToolbar)
        .method("_axHideToolbar", &hideToolbar)
        .method("_axPerformBlockAffectingMediaControllerState:", &performAffectingMedia)
        .method("viewDidAppear:", &viewDidAppear);
    category = d.categoryClass();
}
