/*
 * Turns text keys and keyed objects into label strings, with a missing text or object becoming an
 * empty string, so callers have no optional to check.
 */
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/reader/bookweb/DXAXLocString.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibility.h"

std::string FLAXPluginText(std::string_view key) { return DXAXLocString(key).value_or(std::string()); }

std::string FLAXLabelOfKey(OBObject* object, std::string_view key) {
    Ref<OBObject> labelled = vxaxValueForKey(object, key).object();
    return labelled ? UXAccessibility::label(labelled.get()) : std::string();
}

// A key the table lacks still reaches the setter, as an empty label.
void FLAXSetPluginLabel(OBObject* element, std::string_view key) {
    static const OBSel setLabel = obSel("setAccessibilityLabel:");
    if (element) obSend<void>(element, setLabel, FLAXPluginText(key));
}
