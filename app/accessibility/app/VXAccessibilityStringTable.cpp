/*
 * Looks a text up in the main bundle, then in the anchor class's bundle, and turns a miss into an
 * empty text or, with validation checks on, a stop of the process.
 */
#include "app/accessibility/app/VXAccessibilityStringTable.h"

#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBBundle.h"

std::optional<std::string> VXAccessibilityLookUpString(const OBClass* anchor, std::string_view table,
                                                       std::string_view key) {
    // Asked apart from the text: a word whose English text is its own key is there. The app may override.
    for (OBBundle* bundle : {OBBundle::mainBundle(), OBBundle::bundleForClass(anchor)})
        if (bundle)
            if (std::optional<std::string> text = bundle->localizedStringIfPresent(key, table)) return text;
    return std::nullopt;
}

// The log switch governs the line alone; with checks on the process stops either way.
void VXAccessibilityReportMissingString(std::string_view key, bool log) {
    if (!VXAccessibilityShouldPerformValidationChecks()) return;
    if (log) VXAccessibilityLogLine(obStringWithFormat("String could not be found for key: %@", key));
    VXAccessibilityAbort();
}

std::string VXAccessibilityStringOrStop(const OBClass* anchor, std::string_view table, std::string_view key,
                                        bool logMissing) {
    if (std::optional<std::string> text = VXAccessibilityLookUpString(anchor, table, key)) return *text;
    VXAccessibilityReportMissingString(key, logMissing);
    // Reached when checks are off; otherwise the report above doesn't return.
    return {};
}
