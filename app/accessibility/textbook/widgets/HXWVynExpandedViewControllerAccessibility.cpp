// When the expanded view has finished presenting (or dismissing) while an assistive technology runs, its panels
// are held up only while it is presented, a 3-D scene keeps clear of them and the screen reader starts afresh.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXMediaWidgetSupport.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Brings the expanded view's accessibility up to date once a presentation or dismissal has been
// committed, and offers its rep, adornment controller, state and dismissal as selectors. The
// callback runs the original, then sets the hold on the panels from the current state, asks for
// new insets and announces a changed screen.
OBClass* category = nullptr;
// The state value for which panels are held up. After a dismissal the state is another one, 4 in
// the tests, so the comparison fails.
constexpr int64_t kPresented = 2;

Ref<OBObject> adornmentController(OBObject* self, OBSel) {
    return hxaxCategoryForKey(self, "adornmentController", "HXWAdornmentControllerAccessibility", "HXWAdornmentController");
}

Ref<OBObject> expandedRep(OBObject* self, OBSel) { return hxaxCategoryForKey(self, "expandedRep", "HXRVDRepAccessibility", "RVDRep"); }

int64_t state(OBObject* self, OBSel) { return rvaxIntegerValueForKey(self, "expandedRepControllerState"); }

void setInsetsNeedUpdate(OBObject* self, OBSel) { hxaxSetInsetsNeedUpdateOfExpandedRep(expandedRep(self, {}).get()); }

void didPresentPostCommit(OBObject* self, OBSel sel, OBObject* animationController) {
    // Comes before the test for assistive technology, so the controller's own work is done whether
    // or not one is running.
    RVAccessibilitySuper(category, self, sel, animationController);
    if (!hxaxAssistiveTechnologyRunning()) return;
    static const OBSel setAlways = obSel("hxaxSetAlwaysShowPanels:");
    // One send serves both directions: state 2 passes true and holds the panels, state 4 passes
    // false and lets them go.
    if (Ref<OBObject> adornments = adornmentController(self, {}); adornments && obRespondsToSelector(adornments.get(), setAlways))
        obSend<void>(adornments.get(), setAlways, state(self, {}) == kPresented);
    setInsetsNeedUpdate(self, {});
    // Posted last, so that the screen reader starts afresh after the panels and insets have been
    // dealt with.
    UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWVynExpandedViewControllerAccessibility);

void obRegisterHXWVynExpandedViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWVynExpandedViewControllerAccessibility", "HXWVynExpandedViewController");
    d.method("hxaxExpandedRep", &expandedRep)
        .method("hxaxAdornmentController", &adornmentController)
        .method("hxaxExpandedRepControllerState", &state)
        .method("hxaxSetInsetsNeedUpdate", &setInsetsNeedUpdate)
        .method("hxaxDismiss", +[](OBObject* self, OBSel) { (void)hxaxSafeSend(self, "dismiss"); })
        .method("animationControllerDidPresentPostCommit:", &didPresentPostCommit);
    category = d.categoryClass();
}
