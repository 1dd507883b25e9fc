/*
 * Collects the properties that the registry marks for paragraph styles, maps property numbers to
 * fallback values, and writes those values into a style. fillParagraphStyleWithDefaults joins the
 * other two: it walks the collected set, skips what the style contains and sets what
 * boxedDefaultValueForProperty returns. A null result can mean either no default or a deliberate
 * null, and the isNullMarker flag keeps the two apart.
 */
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle+Defaults.h"

#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSPropertySet.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvutility/RVUColor.h"

namespace {
enum : int32_t { kNatural = 4 };
}  // namespace

Ref<RVSPropertySet> paragraphProperties() {
    const RVSPropertyRegistry* registry = RVSPropertyRegistry::sharedRegistry();
    Ref<RVSPropertySet> set = RVSPropertySet::make();
    for (int32_t property : registry->allProperties())
        if (registry->infoForProperty(property)->kinds & RVSStyleKindParagraph) set->addProperty(property);
    return set;
}

// The values the layout falls back on: 12-point black upright text, no decoration, no fill, natural
// alignment, single line spacing, no indents or spacing, a tab every 36 points.
OBValue boxedDefaultValueForProperty(int32_t property, bool* isNullMarker) {
    // Cleared first, so the caller's flag is defined on every path and only the null-marker cases
    // need to set it.
    if (isNullMarker) *isNullMarker = false;
    switch (property) {
        case 17: return OBValue(12.0);
        case 18: return OBValue(RVUColor::blackColor());
        case 19: case 20: case 91: return OBValue(false);
        // The boxed type matters as much as the value: flags are boxed as bool, whole numbers as
        // int64_t and measures as double, so keep to the property's type when adding a case.
        case 21: case 22: case 26: case 36: case 93: case 98: return OBValue(int64_t(0));
        case 33: case 35: case 80: case 81: case 82: case 87: case 88: case 100: return OBValue(0.0);
        case 83: return OBValue(36.0);
        case 85: return OBValue(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeRelative, 1));
        case 86: return OBValue(int64_t(kNatural));
        case 37: case 38: case 94:
            if (isNullMarker) *isNullMarker = true;
            return {};
        default: return {};
    }
}

void fillParagraphStyleWithDefaults(RVSStyle* style) {
    if (!style) return;
    // The walk runs over a set made for this call, so writing to the style does not alter what is
    // being enumerated.
    paragraphProperties()->enumeratePropertiesUsingBlock([&](int32_t property, bool*) {
        if (style->containsProperty(property)) return;
        bool nullMarker = false;
        OBValue value = boxedDefaultValueForProperty(property, &nullMarker);
        // Property 37 returns null with the marker raised, so the null is written into the style;
        // property 16 returns null without it and stays open.
        if (!value.isNull() || nullMarker) style->setValue_forProperty(value, property);
    });
}
