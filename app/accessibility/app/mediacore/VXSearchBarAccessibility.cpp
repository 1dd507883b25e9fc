// The library's search bar: with switch access, hidden while the library is scrolled away from its top;
// scrolling it into view scrolls the library back to the top.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

OBClass* category = nullptr;

// Nearest VXToolbar above the bar, or null when the bar is no view, the class is not registered,
// or no ancestor is one. The walk starts at the superview, so the bar itself is not tested.
Ref<OBObject> toolbar(OBObject* self, OBSel) {
    const OBClass* toolbarClass = obClassNamed("VXToolbar");
    auto* bar = dynamic_cast<UXView*>(self);
    if (!bar || !toolbarClass) return nullptr;
    for (UXView* view = bar->superview(); view; view = view->superview())
        if (obIsKindOfClass(view, toolbarClass)) return Ref<OBObject>(view);
    return nullptr;
}

// Follows toolbar, delegate, library controller, top controller and scroll view in turn. The two
// class checks drop a delegate or scroll view of another kind, and a bar outside a toolbar ends
// with null.
Ref<OBObject> libraryScrollView(OBObject* self, OBSel) {
    Ref<OBObject> bar = obSend<Ref<OBObject>>(self, obSel("_vxaxToolbar"));
    Ref<OBObject> delegate = vxaxObjectForKey(bar.get(), "delegate");
    OBObject* library = __VXAccessibilityCastAsClass(obClassNamed("FLLibraryViewController"), delegate.get(), false);
    Ref<OBObject> top = vxaxObjectForKey(library, "topViewController");
    Ref<OBObject> scroll = vxaxObjectForKey(top.get(), "i_libraryScrollView");
    return Ref<OBObject>(__VXAccessibilityCastAsClass(obClassOf<UXScrollView>(), scroll.get(), false));
}

UXScrollView* scrollViewOf(const Ref<OBObject>& object) { return dynamic_cast<UXScrollView*>(object.get()); }

bool elementsHidden(OBObject* self, OBSel sel) {
    Ref<OBObject> scroll = obSend<Ref<OBObject>>(self, obSel("_vxaxLibraryScrollView"));
    // Switch access alone changes the answer; without it, or without a scroll view, the bar's own
    // answer stands.
    if (scrollViewOf(scroll) && UXAccessibilityStatus::isSwitchAccessRunning())
        return scrollViewOf(scroll)->contentOffset().y > 0;
    return VXAccessibilitySuperOr<bool>(false, category, self, sel);
}

bool scrollToVisible(OBObject* self, OBSel) {
    Ref<OBObject> scroll = obSend<Ref<OBObject>>(self, obSel("_vxaxLibraryScrollView"));
    UXScrollView* view = scrollViewOf(scroll);
    if (!view) {
        // A missing scroll view is reported only when validation checks are on, and aborts only if
        // the handler asks for it; otherwise the caller just gets false.
        if (VXAccessibilityShouldPerformValidationChecks() &&
            __VXAccessibilityHandleValidationErrorWithDescription(VXAccessibilityShouldCrashOnValidationErrorAfterLaunch(),
                                                                  "Unable to find the search bar's scroll view!"))
            VXAccessibilityAbort();
        return false;
    }
    // The top lies at minus the inset: with a top inset of 64 the offset becomes -64, which
    // elementsHidden no longer counts as scrolled away. The jump is not animated, so the new
    // offset can be read straight afterwards.
    if (__VXAccessibilityPerformSafeBlock([view] { view->setContentOffset_animated({0, -view->contentInset().top}, false); }))
        VXAccessibilityAbort();
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXSearchBarAccessibility);

void obRegisterVXSearchBarAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXSearchBarAccessibility", "VXSearchBar");
    d.method("accessibilityElementsHidden", &elementsHidden)
        .method("accessibilityScrollToVisible", &scrollToVisible)
        .method("_vxaxToolbar", &toolbar)
        .method("_vxaxLibraryScrollView", &libraryScrollView);
    category = d.categoryClass();
}
