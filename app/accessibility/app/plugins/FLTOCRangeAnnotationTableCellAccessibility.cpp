// A note row that shows its highlighted text: the annotation row's label, then
// the highlighted text.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/reader/bookweb/DXAXLocString.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;

std::string label(OBObject* self, OBSel sel) {
    const std::string row = VXAccessibilitySuper<std::string>(category, self, sel);
    Ref<OBObject> highlighted = vxaxValueForKey(self, "highlightedTextLabel").object();
    std::string text = highlighted ? UXAccessibility::label(highlighted.get()) : std::string();
    // The reader's highlighted text is an argument of the format, cut to one part's bound.
    if (!text.empty())
        text = obStringWithFormat(DXAXLocString("highlighted.text.in.notes.list").value_or(std::string()),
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
