// A widget's layout says whether its widget is shown expanded.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXRVDLayoutAccessibility);

// Only layouts adopting the widget protocol are asked for the key; the others, which need not have
// it, answer false. The check comes first so that the key is never read from them.
void obRegisterHXRVDLayoutAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXRVDLayoutAccessibility", "RVDLayout", hxaxEngineBase("RVDLayoutAccessibility"));
    d.method("hxaxIsExpanded",
             +[](OBObject* self, OBSel) { return obConformsToProtocol(self, "HXWWidgetLayout") && rvaxBoolValueForKey(self, "isExpanded"); });
}
