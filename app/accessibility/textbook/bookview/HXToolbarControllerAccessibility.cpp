// The toolbar stays up while the screen reader (or switch control) runs: hide
// requests are dropped unless the pages' controller allows them for a block,
// and the centre title reads as the screen's heading.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <functional>
#include <string>

namespace {

// Passed to each super call to mark where the search for the underlying implementation starts.
// Registration fills it in.
OBClass* category = nullptr;
const OBSel kSetHidden = obSel("setToolbarHidden:animated:duration:completion:");

// Calls the implementation beneath the category directly, so the policy in setToolbarHidden below
// is never consulted. The change is immediate: no animation, zero duration and an empty
// completion.
void forceSetToolbarHidden(OBObject* self, OBSel, bool hidden) {
    if (RVAccessibilitySuperResponds(category, kSetHidden))
        RVAccessibilitySuper<void>(category, self, kSetHidden, hidden, false, 0.0, std::function<void()>());
}

// The title is set first, then the view showing it is found through toolbar, centerItem and
// customView. A null at any step ends the work with the title set and no traits changed.
void setCenterTitle(OBObject* self, OBSel sel, const std::string& title) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, title);
    Ref<OBObject> toolbar = rvaxValueForKey(self, "toolbar").object();
    Ref<OBObject> item = toolbar ? rvaxValueForKey(toolbar.get(), "centerItem").object() : nullptr;
    auto* custom = item ? dynamic_cast<UXView*>(rvaxValueForKey(item.get(), "customView").object().get()) : nullptr;
    // Only a lone subview can be taken for the title; with none or several, nothing is marked.
    if (!custom || custom->subviews().size() != 1) return;
    UXView* only = custom->subviews()[0].get();
    // The two bits are added to the current traits, so setting another title on the same view
    // changes nothing further.
    obSend<void>(only, obSel("setAccessibilityTraits:"),
                 UXAccessibility::traits(only) | UXAccessibilityTraitSummaryElement | RVAccessibilityTraitHeader);
}

// Follows the delegate to its documentViewController and asks that for the allowance. A missing
// link or a failed cast counts as "not allowed", so the toolbar then stays up under assistive
// technology.
bool allowsHideRequests(OBObject* self, OBSel) {
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    Ref<OBObject> pages = delegate ? rvaxValueForKey(delegate.get(), "documentViewController").object() : nullptr;
    pages = __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed("HXDocumentViewControllerAccessibility"), pages.get(), false);
    return pages && obSend<bool>(pages.get(), obSel("hxaxAllowsToolbarHideRequests"));
}

void setToolbarHidden(OBObject* self, OBSel sel, bool hidden, bool animated, double duration, std::function<void()> completion) {
    // Only hide requests can be dropped; a show request always goes on. With the screen reader
    // running and no allowance, hidden = true returns here, before the toolbar or its elements are
    // touched. Inside an allowing block the same request is carried out.
    if (!obSend<bool>(self, obSel("_hxaxAllowsToolbarHideRequests"))) {
        const bool reader = UXAccessibilityStatus::isScreenReaderRunning();
        if (reader && hidden) return;
        if (!reader && UXAccessibilityStatus::isSwitchAccessRunning() && hidden) return;
    }
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, hidden, animated, duration, std::move(completion));
    // Reached only for requests that were carried out, which keeps the toolbar's elements out of
    // accessibility exactly when the bar was asked to hide.
    if (Ref<OBObject> toolbar = rvaxValueForKey(self, "toolbar").object())
        obSend<void>(toolbar.get(), obSel("setAccessibilityElementsHidden:"), hidden);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXToolbarControllerAccessibility);

void obRegisterHXToolbarControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXToolbarControllerAccessibility", "HXToolbarController");
    d.method("hxaxForceSetToolbarHidden:", &forceSetToolbarHidden)
        .method("setCenterTitle:", &setCenterTitle)
        .method("setToolbarHidden:animated:duration:completion:", &setToolbarHidden)
        .method("_hxaxAllowsToolbarHideRequests", &allowsHideRequests)
        .method("_hxaxDelegate", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "delegate").object(); });
    // Taken once the methods have been added; the functions above need it for their super calls.
    category = d.categoryClass();
}
