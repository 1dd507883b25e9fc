#pragma once
// One module's table of accessibility texts: looked up by key in the bundle of
// an anchor class (the app's main bundle may replace any text).
#include <optional>
#include <string>
#include <string_view>

class OBClass;

// The text, or none when the table answers the key itself.
std::optional<std::string> VXAccessibilityLookUpString(const OBClass* anchor, std::string_view table,
                                                       std::string_view key);
// With validation checks on: a log line "String could not be found for key:
// <key>" (when told to log), then a stop.
void VXAccessibilityReportMissingString(std::string_view key, bool log);
// The text; when missing, empty, or with validation checks on a log line
// "String could not be found for key: <key>" (when told to log) and a stop.
std::string VXAccessibilityStringOrStop(const OBClass* anchor, std::string_view table, std::string_view key,
                                        bool logMissing);
