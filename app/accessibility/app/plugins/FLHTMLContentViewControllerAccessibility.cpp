// A book's HTML document: the highlighting menu shown changes the layout.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/accessibility/UXAccessibility.h"


namespace {

// Names this category to VXAccessibilitySuper, so it has to be set before the override is called.
OBClass* category = nullptr;

// The replaced method runs first, so the layout change is posted once its call has returned. The
// notification carries no element and goes out whatever the annotation is, null included.
void showHighlightingMenu(OBObject* self, OBSel sel, GFRect rect, DXAnnotation* annotation) {
    VXAccessibilitySuper(category, self, sel, rect, annotation);
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLHTMLContentViewControllerAccessibility);

void obRegisterFLHTMLContentViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLHTMLContentViewControllerAccessibility", "FLHTMLContentViewController");
    d.method("showHighlightingMenuForRect:annotation:", &showHighlightingMenu);
    category = d.categoryClass();
}
