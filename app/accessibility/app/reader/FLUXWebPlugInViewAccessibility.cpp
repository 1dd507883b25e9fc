// A plug-in starting inside web content: before release Q the platform
// announced a page load for it, which is dropped.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+FLAXPriv.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

void webPlugInStart(OBObject* self, OBSel sel) {
    if (VXAccessibilityIsReleasePOrEarlier()) _flaxIgnoreNextNotification(self, UXAccessibilityWebPageLoadedNotification);
    VXAccessibilitySuper(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLUXWebPlugInViewAccessibility);

void obRegisterFLUXWebPlugInViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLUXWebPlugInViewAccessibility", "WebPlugInView");
    d.method("webPlugInStart", &webPlugInStart);
    category = d.categoryClass();
}
