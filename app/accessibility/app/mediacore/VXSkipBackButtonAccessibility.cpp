// The skip-back button says how far back it goes, in whole seconds (30 when it has no interval of its own).
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/VXSkipBackButtonAccessibility.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <cmath>

namespace {

std::string label(OBObject* self, OBSel) {
    const int64_t seconds = VXAccessibilitySkipBackSeconds(vxaxIvarValueForKey<double>(self, "_timeInterval"));
    // The localized text is the format and the localized number its argument, so each language
    // places the number where it needs it.
    return obStringWithFormat(VXAXLocString("skip.back.button"), vxaxLocalizedNumber(OBValue(seconds)));
}

}  // namespace

int64_t VXAccessibilitySkipBackSeconds(double interval) {
    // NaN and the infinities are turned away here as well, because converting them to an integer
    // is undefined.
    if (interval == 0 || !std::isfinite(interval)) return 30;
    // 15.9 gives 15 and -7.5 gives -7: the fraction is dropped, not rounded.
    return int64_t(std::trunc(interval));
}

OB_REGISTERS_FN(obRegisterVXSkipBackButtonAccessibility);

// No category class is kept, since the label never calls on to the button's own.
void obRegisterVXSkipBackButtonAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXSkipBackButtonAccessibility", "VXSkipBackButton");
    d.method("accessibilityLabel", &label);
}
