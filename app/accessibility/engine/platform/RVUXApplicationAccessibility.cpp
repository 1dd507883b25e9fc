// The application names itself after its delegate, and its first element for
// the screen reader is the one the controller holds for the next page turn or
// screen change, while that element is still on the main window.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

namespace {

OBClass* category = nullptr;

std::string label(OBObject* self, OBSel sel) {
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    if (delegate && obRespondsToSelector(delegate.get(), obSel("applicationName")))
        return rvaxValueForKey(delegate.get(), "applicationName").stringValue();
    return RVAccessibilitySuperOr(std::string(), category, self, sel);
}

// Its nearest view has the application's main window among its superviews.
bool isOnMainWindow(OBObject* application, OBObject* element) {
    Ref<OBObject> main = rvaxValueForKey(application, "_accessibilityMainWindow").object();
    auto* view = dynamic_cast<UXView*>(rvaxAncestorView(element).get());
    if (!main || !view) return false;
    int depth = 0;
    for (UXView* at = view; at && depth < 256; at = at->superview(), ++depth)
        if (at == main.get() && dynamic_cast<UXWindow*>(at)) return true;
    return false;
}

Ref<OBObject> firstElement(OBObject* self, OBSel sel, bool first, bool last, bool forFocus) {
    if (first) {
        RVAccessibility* controller = RVAccessibility::sharedInstance();
        Ref<OBObject> pending = forFocus ? nullptr : controller->firstElementForUpcomingPageTurn();
        if (!pending) pending = controller->firstElementForUpcomingScreenChange();
        if (pending && isOnMainWindow(self, pending.get())) return pending;
    }
    return RVAccessibilitySuperOr(Ref<OBObject>(), category, self, sel, first, last, forFocus);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXApplicationAccessibility);

void obRegisterRVUXApplicationAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXApplicationAccessibility", "UXApplication");
    d.method("accessibilityLabel", &label).method("_accessibilityElementFirst:last:forFocus:", &firstElement);
    category = d.categoryClass();
}
