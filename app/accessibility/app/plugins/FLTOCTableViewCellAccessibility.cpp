// A row of the table of contents: its title, its page and its detail, the page
// read as "page 12" when the label holds a plain positive number.
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

std::string pageText(OBObject* self) {
    Ref<OBObject> label = vxaxValueForKey(self, "pageLabel").object();
    if (!label) return {};
    const std::string spoken = UXAccessibility::label(label.get());
    const OBValue text = vxaxValueForKey(label.get(), "text");
    // "2:3" and "iv" are read as they are written.
    if (text.stringValue().find(':') != std::string::npos || text.intValue() <= 0) return spoken;
    return obStringWithFormat(FLAXPluginText("page.num"),
                              vxaxLocalizedUnsignedInteger(uint64_t(text.longLongValue()), false));
}

std::string label(OBObject* self, OBSel) {
    return __VXAccessibilityStringForVariables({OBValue(FLAXLabelOfKey(self, "textLabel")), OBValue(pageText(self)),
                                                OBValue(FLAXLabelOfKey(self, "detailTextLabel")),
                                                OBValue(__VXAccessibilityStringForVariablesSentinel)});
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLTOCTableViewCellAccessibility);

void obRegisterFLTOCTableViewCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLTOCTableViewCellAccessibility", "FLTOCTableViewCell");
    d.method("accessibilityLabel", &label);
}
