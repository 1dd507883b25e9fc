// A search result's label with its words highlighted speaks its text.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXLabelWithWordHighlightsAccessibility);

void obRegisterHXLabelWithWordHighlightsAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXLabelWithWordHighlightsAccessibility", "HXLabelWithWordHighlights", "RVAccessibilitySafeCategory");
    // The text is read from mText on each call, so a reused label speaks its current words. It
    // goes through rvaxTextBounded before it reaches the reader, as the image's caption text does.
    d.method("accessibilityLabel", +[](OBObject* self, OBSel) { return rvaxTextBounded(rvaxValueForKey(self, "mText").stringValue()); });
}
