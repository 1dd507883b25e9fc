// A paragraph style takes the style category's behaviour as it is: installing
// this category on the paragraph style class is what gives it that behaviour.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

OB_REGISTERS_FN(obRegisterRVWPParagraphStyleAccessibility);

void obRegisterRVWPParagraphStyleAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVWPParagraphStyleAccessibility", "RVWPParagraphStyle",
                                          rvaxTextBaseCategoryName("RVSStyleAccessibility"));
}
