// Colours are spoken as an approximate name (lightness, saturation, hue) and
// their luminance as a whole percentage; the name is computed once per colour.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/descriptions/RVAccessibilityDescriptionSupport.h"
#include "platform/core/OBStringFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Its address is the key under which a colour's name is kept; the value is not used.
const char kCachedDescription = 0;

// Upper bounds of hue on a 0 to 1 circle, in ascending order, because the first bound above the
// value wins. A hue of 0.6 passes 0.540 and stops at 0.611, cyan blue. Values past the last bound
// are red again, as the circle closes.
const std::pair<float, const char*> kHueBands[] = {
    {0.028f, "color.hue.red"},          {0.056f, "color.hue.red.orange"},  {0.111f, "color.hue.orange"},
    {0.129f, "color.hue.orange.yellow"}, {0.167f, "color.hue.yellow"},      {0.222f, "color.hue.yellow.green"},
    {0.389f, "color.hue.green"},        {0.469f, "color.hue.green.cyan"},  {0.540f, "color.hue.cyan"},
    {0.611f, "color.hue.cyan.blue"},    {0.667f, "color.hue.blue"},        {0.800f, "color.hue.blue.magenta"},
    {0.889f, "color.hue.magenta"},      {0.917f, "color.hue.magenta.pink"}, {0.958f, "color.hue.pink"},
    {0.986f, "color.hue.pink.red"},
};

double hue(OBObject* self) { return rvaxDoubleValueForKey(self, "hueComponent"); }
double saturation(OBObject* self) { return rvaxDoubleValueForKey(self, "saturationComponent"); }

// Weighted sum of red, green and blue; alpha is fetched but not used. Pure blue gives about 0.07,
// pure green about 0.72. A colour without the selector counts as 0 and so is named black.
double luminance(OBObject* self, OBSel) {
    double rgba[4] = {0, 0, 0, 0};
    static const OBSel components = obSel("getRGBAComponents:");
    if (!obRespondsToSelector(self, components)) return 0;
    if (__RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, components, static_cast<double*>(rgba)); })) RVAccessibilityAbort();
    const double y = 0.2126f * rgba[0] + 0.7152f * rgba[1] + 0.0722f * rgba[2];
    // Keeps the result in range for the thresholds and for the unsigned percentage in
    // styleInfoDescription, where a negative number could not be converted.
    return std::clamp(y, 0.0, 1.0);
}

// Does not use the receiver, which lets the same function serve as a class method and be called
// for a single colour.
std::string hueNameForValue(OBObject*, OBSel, double value) {
    // Written as a negated range check so that NaN, which fails every comparison, is rejected too.
    if (!(value >= 0 && value <= 1)) {
        rvaxDescriptionReport(obStringWithFormat("Hue value should be in range [0..1f], got %f", value));
        return {};
    }
    for (auto [bound, key] : kHueBands)
        if (double(bound) > value) return RVAccessibilityLocalizedString(key);
    return RVAccessibilityLocalizedString("color.hue.red");
}

// Below 0.35 is dark and above 0.85 is light; from 0.35 to 0.85 no word is added.
std::string lightnessModifier(OBObject* self, OBSel) {
    const double l = luminance(self, {});
    if (l < 0.35) return RVAccessibilityLocalizedString("color.lightness.low");
    if (l > 0.85) return RVAccessibilityLocalizedString("color.lightness.high");
    return {};
}

std::string saturationModifier(OBObject* self, OBSel) {
    const double s = saturation(self);
    if (s < 0.2) return RVAccessibilityLocalizedString("color.saturation.low");
    // High saturation alone is not enough. Pure blue is fully saturated, but its luminance of 0.07
    // keeps this word away, while pure green at 0.72 gets it.
    if (s > 0.9 && luminance(self, {}) > 0.7) return RVAccessibilityLocalizedString("color.saturation.high");
    return {};
}

// Skips empty parts, so a missing modifier leaves no double or leading blank.
std::string joinWithBlanks(OBObject*, OBSel, std::vector<std::string> parts) {
    std::string out;
    for (const std::string& part : parts)
        if (!part.empty()) out += (out.empty() ? "" : " ") + part;
    return out;
}

// The order of the branches matters. Near-white and near-black are settled by luminance and grey
// by saturation, since hue says little there. Brown is a dark orange, so it must come before the
// hue table: hue 0.08 with luminance 0.30 gives "dark brown", not orange.
std::string approximateDescription(OBObject* self, OBSel) {
    // Nothing here refreshes a stored name, so the first answer stays with the object until the
    // cache setter replaces or empties it.
    if (OBValue cached = __RVAccessibilityGetAssociatedValue(self, &kCachedDescription); cached.isString()) return cached.string();
    const double h = hue(self), s = saturation(self), l = luminance(self, {});
    std::string text;
    if (l > 0.99) text = RVAccessibilityLocalizedString("color.white");
    else if (l < 0.01) text = RVAccessibilityLocalizedString("color.black");
    else if (s < 0.05) text = joinWithBlanks(self, {}, {lightnessModifier(self, {}), RVAccessibilityLocalizedString("color.gray")});
    else if (h > 0.056 && h < 0.111 && l < 0.43)
        text = joinWithBlanks(self, {}, {lightnessModifier(self, {}), saturationModifier(self, {}),
                                         RVAccessibilityLocalizedString("color.brown")});
    else text = joinWithBlanks(self, {}, {lightnessModifier(self, {}), saturationModifier(self, {}), hueNameForValue(self, {}, h)});
    __RVAccessibilitySetAssociatedCopiedObject(self, &kCachedDescription, OBValue(text));
    return text;
}

std::string styleInfoDescription(OBObject* self, OBSel) {
    // Adding 0.5 before the floor rounds to the nearest whole number: 0.0722 becomes 7.72 and then
    // 7, so blue reads "dark blue 7". The luminance is computed on each call, even when the name
    // comes from the cache.
    return obStringWithFormat("%@ %@", approximateDescription(self, {}),
                              RVAccessibilityLocalizedUnsignedInteger(uint64_t(std::floor(luminance(self, {}) * 100 + 0.5))));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUColorAccessibility);

void obRegisterRVUColorAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUColorAccessibility", "RVUColor");
    d.method("rvaxUXColor", +[](OBObject* self, OBSel) { return rvaxDescriptionReadAsClass(self, "UXColor", "UXColor"); })
        .method("_rvaxCachedApproximateColorDescription",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedValue(self, &kCachedDescription).stringValue(); })
        .method("_rvaxSetCachedApproximateColorDescription:",
                +[](OBObject* self, OBSel, std::string text) {
                    // Empty text stores an empty value, not an empty string.
                    // approximateDescription accepts only strings as cached, so the name is then
                    // computed again.
                    __RVAccessibilitySetAssociatedCopiedObject(self, &kCachedDescription, text.empty() ? OBValue() : OBValue(text));
                })
        .method("rvaxHue", +[](OBObject* self, OBSel) { return hue(self); })
        .method("rvaxSaturation", +[](OBObject* self, OBSel) { return saturation(self); })
        .method("rvaxLuminance", &luminance)
        .method("rvaxApproximateColorDescription", &approximateDescription)
        .method("rvaxHueName", +[](OBObject* self, OBSel) { return hueNameForValue(self, {}, hue(self)); })
        .method("rvaxLightnessModifier", &lightnessModifier)
        .method("rvaxSaturationModifier", &saturationModifier)
        .method("rvaxStyleInfoDescription", &styleInfoDescription)
        .method("_rvaxColorDescriptionForAttributes:", &joinWithBlanks)
        .classMethod("rvaxHueNameForValue:", &hueNameForValue)
        .adopts("RVAccessibilityStyleInfoProvider");
}
