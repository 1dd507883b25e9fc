// A shadow swatch speaks its shadow's angle, offset and blur as whole numbers
// and its opacity as a percentage.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBStringFormat.h"

#include <cmath>

namespace {

std::string numberForKey(OBObject*, OBSel, const std::string& key, OBObject* shadow, bool percentage) {
    const double value = rvaxGFFloatValueForKey(shadow, key);
    if (percentage) return RVAccessibilityLocalizedPercent(value);
    // Halves away from zero; a value past the integers speaks as none rather than wrapping.
    const double rounded = std::round(value);
    return std::isfinite(rounded) && std::abs(rounded) < 9.0e15 ? RVAccessibilityLocalizedNumber(OBValue(int64_t(rounded))) : std::string();
}

std::string label(OBObject* self, OBSel) {
    Ref<OBObject> shadow = rvaxValueForKey(self, "shadow").object();
    // A swatch without a shadow says so rather than reading zeroes.
    if (!shadow) return RVAccessibilityLocalizedString("shadow.none");
    auto number = [&](const char* key, bool percentage) {
        return obSend<std::string>(self, obSel("_rvaxLocalizedNumberForKey:withShadow:isPercentage:"), std::string(key), shadow.get(), percentage);
    };
    return obStringWithFormat(RVAccessibilityLocalizedString("shadow.formatter"), number("angle", false), number("offset", false),
                              number("radius", false), number("opacity", true));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDShadowSwatchAccessibility);

void obRegisterRVDShadowSwatchAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVDShadowSwatchAccessibility", "RVDShadowSwatch")
        .method("_rvaxLocalizedNumberForKey:withShadow:",
                +[](OBObject* self, OBSel, std::string key, OBObject* shadow) {
                    return obSend<std::string>(self, obSel("_rvaxLocalizedNumberForKey:withShadow:isPercentage:"), std::move(key), shadow, false);
                })
        .method("_rvaxLocalizedNumberForKey:withShadow:isPercentage:",
                +[](OBObject* self, OBSel sel, std::string key, OBObject* shadow, bool percentage) {
                    return numberForKey(self, sel, key, shadow, percentage);
                })
        .method("accessibilityLabel", &label);
}
