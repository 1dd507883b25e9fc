// A row of the bookmark and note list: the annotation's text, its note, its
// date and its page.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

namespace {

std::string label(OBObject* self, OBSel) {
    const std::string annotation = vxaxValueForKey(vxaxValueForKey(self, "annotation").object().get(), "text").stringValue();
    std::string page = FLAXLabelOfKey(self, "_pageLabel");
    // The label's text is the book's: an argument of the format, never a format of its own.
    if (!page.empty())
        page = obStringWithFormat(FLAXPluginText("page.num"), VXAccessibilityBoundedSpokenPart(page));
    return __VXAccessibilityStringForVariables({OBValue(annotation), OBValue(FLAXLabelOfKey(self, "_noteLabel")),
                                                OBValue(FLAXLabelOfKey(self, "_dateLabel")), OBValue(page),
                                                OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLTOCAnnotationTableCellAccessibility);

void obRegisterFLTOCAnnotationTableCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLTOCAnnotationTableCellAccessibility", "FLTOCAnnotationTableCell");
    d.method("accessibilityLabel", &label);
}
