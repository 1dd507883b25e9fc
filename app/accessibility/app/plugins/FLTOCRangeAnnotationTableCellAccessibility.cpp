// A note row that shows its highlighted text: the annotation row's label, then
// the highlighted text.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

namespace {

OBClass* category = nullptr;

std::string label(OBObject* self, OBSel sel) {
    const std::string row = VXAccessibilitySuper<std::string>(category, self, sel);
    std::string text = FLAXLabelOfKey(self, "highlightedTextLabel");
    // The reader's highlighted text is an argument of the format, cut to one part's bound.
    if (!text.empty())
        text = obStringWithFormat(FLAXPluginText("highlighted.text.in.notes.list"),
                                  VXAccessibilityBoundedSpokenPart(text));
    return __VXAccessibilityStringForVariables({OBValue(row), OBValue(text), OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLTOCRangeAnnotationTableCellAccessibility);

void obRegisterFLTOCRangeAnnotationTableCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLTOCRangeAnnotationTableCellAccessibility", "FLTOCRangeAnnotationTableCell");
    d.method("accessibilityLabel", &label);
    category = d.categoryClass();
}
