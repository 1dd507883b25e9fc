#include "app/accessibility/app/VXAccessibilityStringTable.h"

#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBBundle.h"

std::optional<std::string> VXAccessibilityLookUpString(const OBClass* anchor, std::string_view table,
                                                       std::string_view key) {
    std::string text = OBBundle::localizedStringForClass(anchor, key, {}, table);
    if (text == key) return std::nullopt;
    return text;
}

void VXAccessibilityReportMissingString(std::string_view key, bool log) {
    if (!VXAccessibilityShouldPerformValidationChecks()) return;
    if (log) VXAccessibilityLogLine(obStringWithFormat("String could not be found for key: %@", key));
    VXAccessibilityAbort();
}

std::string VXAccessibilityStringOrStop(const OBClass* anchor, std::string_view table, std::string_view key,
                                        bool logMissing) {
    if (std::optional<std::string> text = VXAccessibilityLookUpString(anchor, table, key)) return *text;
    VXAccessibilityReportMissingString(key, logMissing);
    return {};
}
