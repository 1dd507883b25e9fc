// The table of contents' view hides its elements while the contents are not in front (behind the pages).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"

namespace {

// Goes from the view to its view controller and on to that one's delegate, cast as the book view
// controller. A missing controller gives nullptr, which elementsHidden takes as "not hidden".
Ref<OBObject> bookViewController(OBObject* self, OBSel) {
    Ref<OBObject> controller = rvaxValueForKey(self, "_accessibilityViewController").object();
    return controller ? hxaxCategoryForKey(controller.get(), "delegate", "HXBookViewControllerAccessibility", "HXBookViewController")
                      : nullptr;
}

// True only if the book is found, answers hxaxIsTOCVisible and says no. When the book can't be
// reached the result is false, so the contents stay readable instead of vanishing.
bool elementsHidden(OBObject* self, OBSel) {
    Ref<OBObject> book = bookViewController(self, {});
    static const OBSel visible = obSel("hxaxIsTOCVisible");
    return book && obRespondsToSelector(book.get(), visible) && !obSend<bool>(book.get(), visible);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXTOCViewAccessibility);

void obRegisterHXTOCViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXTOCViewAccessibility", "HXTOCView");
    d.method("_hxaxBookViewController", &bookViewController).method("accessibilityElementsHidden", &elementsHidden);
}
