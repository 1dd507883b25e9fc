// The terms list offers no letter index to the screen reader, and a chosen term's definition gets the focus on
// its heading once it is on screen.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/notes/HXAXGlossaryFocus.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

OBClass* category = nullptr;
constexpr double kHeadingFocusDelay = 1.0;

// The first heading text rep in the window, in the order the element tree gives.
void focusFirstHeading(UXViewController* controller) {
    UXView* view = controller ? controller->viewIfLoaded() : nullptr;
    UXWindow* window = view ? view->window() : nullptr;
    const OBClass* textRep = OBRegistry::shared().classNamed("RVWPRep");
    if (!window || !textRep) return;
    Ref<OBObject> heading = rvaxFindDescendantPassingTest(window, [textRep](OBObject* candidate) {
        return obIsKindOfClass(candidate, textRep) && (UXAccessibility::traits(candidate) & RVAccessibilityTraitHeader);
    });
    if (heading) hxaxPostMoveToElement(heading.get());
}

Ref<OBIndexPath> willSelect(OBObject* self, OBSel sel, UXTableView* table, OBIndexPath* path) {
    Ref<OBIndexPath> chosen = RVAccessibilitySuper<Ref<OBIndexPath>>(category, self, sel, table, path);
    // The list may be gone by then: the move is held weakly and then does nothing.
    Weak<UXViewController> weak(dynamic_cast<UXViewController*>(self));
    RVAccessibilityPerformBlockOnMainThreadAfterDelay([weak] { focusFirstHeading(weak.lock().get()); }, kHeadingFocusDelay);
    return chosen;
}

std::vector<std::string> indexTitles(OBObject* self, OBSel sel, UXTableView* table) {
    if (UXAccessibilityStatus::isScreenReaderRunning()) return {};
    return RVAccessibilitySuper<std::vector<std::string>>(category, self, sel, table);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXGlossaryTermsViewControllerAccessibility);

void obRegisterHXGlossaryTermsViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXGlossaryTermsViewControllerAccessibility", "HXGlossaryTermsViewController");
    d.method("sectionIndexTitlesForTableView:", &indexTitles).method("tableView:willSelectRowAtIndexPath:", &willSelect);
    category = d.categoryClass();
}
