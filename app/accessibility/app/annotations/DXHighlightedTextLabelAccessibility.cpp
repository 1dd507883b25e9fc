// The label that draws a highlight speaks the highlighted text, except inside a table cell, whose own
// element speaks for it.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// A missing annotation text, or one that is not a string, gives an empty label. Longer passages
// are cut by the bounding helper, so 3000 characters are spoken as 1024.
std::string label(OBObject* self, OBSel) {
    OBValue text = vxaxValueForKey(vxaxObjectForKey(self, "annotation").get(), "annotationSelectedText");
    return text.isString() ? VXAccessibilityBoundedSpokenPart(text.string()) : std::string();
}

// The cell check comes first, so a label inside a cell is no element even with text to speak.
// Elsewhere it is one just when its label is not empty.
bool isElement(OBObject* self, OBSel) {
    if (vxaxAncestorIsKindOf(self, obClassNamed("UXTableViewCell"))) return false;
    return !UXAccessibility::label(self).empty();
}

}  // namespace

OB_REGISTERS_FN(obRegisterDXHighlightedTextLabelAccessibility);

// No category class is kept, as both methods replace the label's answers without calling the ones
// beneath.
void obRegisterDXHighlightedTextLabelAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXHighlightedTextLabelAccessibility", "DXHighlightedTextLabel");
    d.method("accessibilityLabel", &label).method("isAccessibilityElement", &isElement);
}
