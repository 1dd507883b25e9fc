#include "app/accessibility/app/DXBookPluginAccessibility.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityStringTable.h"
#include "platform/core/OBDateComponentsFormatter.h"
#include "platform/core/OBStringFormat.h"

#include <cmath>

OB_REGISTERS(DXBookPluginAccessibility);

namespace {

void reportMissingText(std::string_view key) { VXAccessibilityReportMissingString(key, true); }

}  // namespace

void DXBookPluginAccessibility::obRegister(OBRegistry& r) {
    r.def<DXBookPluginAccessibility, OBObject>("DXBookPluginAccessibility");
    DXAXSetMissingStringHandler(&reportMissingText);
}

int64_t DXAccessibilityCurrentPageNumber(const OBObject* controller) {
    return FLAccessibilityCurrentPageNumberOfController(controller);
}

std::string DXAccessibilityCurrentPageStatus(const OBObject* controller) {
    int64_t page = int64_t(vxaxRangeValueForKey(controller, "currentPages").location);
    OBClass* flowing = OBRegistry::shared().classNamed("FLFlowingBookViewController");
    if (controller && flowing && obIsKindOfClass(controller, flowing)) {
        Ref<OBObject> location = vxaxValueForKey(controller, "currentPageLocation").object();
        page = vxaxIntegerValueForKey(location.get(), "pageOffset") + vxaxIntegerValueForKey(location.get(), "ordinal") + 1;
    }
    return obStringWithFormat(DXAXLocString("page.num").value_or(std::string()), vxaxLocalizedUnsignedInteger(uint64_t(page), false));
}

std::optional<std::string> DXAXDurationStringForDuration(double seconds) {
    if (!std::isfinite(seconds)) return std::nullopt;
    Ref<OBDateComponentsFormatter> formatter = OBDateComponentsFormatter::make();
    formatter->setUnitsStyle(OBDateComponentsFormatterUnitsStyleSpellOut);
    formatter->setAllowedUnits(OBCalendarUnitHour | OBCalendarUnitMinute | OBCalendarUnitSecond);
    return formatter->stringFromTimeInterval(seconds);
}
