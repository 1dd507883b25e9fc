// A card face's number ("3 of 12"), read through the multi-line label's text.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXNoteCardContentLayerAccessibility);

void obRegisterHXNoteCardContentLayerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNoteCardContentLayerAccessibility", "HXNoteCardContentLayer");
    // The dependency is the category that the label is looked up under, and hxaxText is asked of
    // the label through it.
    d.dependsOn({"HXMultiLineLabelAccessibility"}).method("hxaxCardNumberString", +[](OBObject* self, OBSel) {
        Ref<OBObject> label = hxaxCategoryForKey(self, "_cardNumberLabel", "HXMultiLineLabelAccessibility", "HXMultiLineLabel");
        // Without a number label the result is an empty string. The card layer takes this string
        // as the second part of its label.
        return label ? hxaxCastAsSpokenText(hxaxSafeSend(label.get(), "hxaxText")) : std::string();
    });
}
