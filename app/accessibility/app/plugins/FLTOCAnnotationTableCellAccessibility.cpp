// A row of the bookmark and note list: the annotation's text, its note, its
// date and its page.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/reader/bookweb/DXAXLocString.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

std::string labelOf(OBObject* self, std::string_view key) {
    Ref<OBObject> label = vxaxValueForKey(self, key).object();
    return label ? UXAccessibility::label(label.get()) : std::string();
}

std::string label(OBObject* self, OBSel) {
    const std::string annotation = vxaxValueForKey(vxaxValueForKey(self, "annotation").object().get(), "text").stringValue();
    std::string page = labelOf(self, "_pageLabel");
    // The label's text is the book's: an argument of the format, never a format of its own.
    if (!page.empty())
        page = obStringWithFormat(DXAXLocString("page.num").value_or(std::string()), VXAccessibilityBoundedSpokenPart(page));
    return __VXAccessibilityStringForVariables({OBValue(annotation), OBValue(labelOf(self, "_noteLabel")),
                                                OBValue(labelOf(self, "_dateLabel")), OBValue(page),
                                                OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLTOCAnnotationTableCellAccessibility);

void obRegisterFLTOCAnnotationTableCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLTOCAnnotationTableCellAccessibility", "FLTOCAnnotationTableCell");
    d.method("accessibilityLabel", &label);
}
