#pragma once
// The reader plug-ins' accessibility anchor, a class without operations, and
// their toolbox. Their texts are the table "DXAccessibility" of the book web
// views' resources (DXAXLocString): with this library linked, a missing key is
// logged and stops the process while validation checks are on.
#include "app/reader/bookweb/DXAXLocString.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class DXBookPluginAccessibility : public OBObject {
public:
    static void obRegister(OBRegistry&);
};

// The first page the controller shows, 0 when it is not a book view controller.
int64_t DXAccessibilityCurrentPageNumber(const OBObject* controller);
// "page 6": the controller's page, for a flowing book its location's page offset + ordinal + 1.
std::string DXAccessibilityCurrentPageStatus(const OBObject* controller);
// The duration in words (hours, minutes, seconds); none when infinite or not a number.
std::optional<std::string> DXAXDurationStringForDuration(double seconds);
