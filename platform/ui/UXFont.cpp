/*
 * Makes toolkit fonts by wrapping drawing-layer fonts, and turns weights and text styles into the
 * size and face to ask for. The factories meet in fontWithGFFont, which passes a null font through
 * as null, so an existing UXFont has a font behind it. Text styles also depend on the system's
 * text size at the time of the call; a font already made does not follow a later change.
 */
#include "platform/ui/UXFont.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTraitCollection.h"

#include <cmath>
#include <map>

OB_REGISTERS(UXFont);

// The null check is what lets the accessors use _font without testing it, and what makes a name
// that finds no face give null.
Ref<UXFont> UXFont::fontWithGFFont(const Ref<GFFont>& font) { return font ? adopt(new UXFont(font)) : nullptr; }

Ref<UXFont> UXFont::fontWithName_size(std::string_view name, GFFloat size) {
    return fontWithGFFont(GFFont::makeWithName(name, size));
}

Ref<UXFont> UXFont::systemFontOfSize(GFFloat size) { return fontWithGFFont(GFFont::systemFont(size)); }
Ref<UXFont> UXFont::boldSystemFontOfSize(GFFloat size) { return fontWithGFFont(GFFont::boldSystemFont(size)); }
Ref<UXFont> UXFont::italicSystemFontOfSize(GFFloat size) { return fontWithGFFont(GFFont::italicSystemFont(size)); }

int UXFont::openTypeWeight(double weight) {
    struct Step {
        double weight;
        int number;
    };
    static constexpr Step steps[] = {{UXFontWeightUltraLight, 100}, {UXFontWeightThin, 200}, {UXFontWeightLight, 300},
                                     {UXFontWeightRegular, 400},    {UXFontWeightMedium, 500}, {UXFontWeightSemibold, 600},
                                     {UXFontWeightBold, 700},       {UXFontWeightHeavy, 800}, {UXFontWeightBlack, 900}};
    // Without this, NaN and both infinities would end at 100: no comparison below would be true,
    // so best would stay on the first step.
    if (!std::isfinite(weight)) return 400;
    // The nearest step.
    const Step* best = &steps[0];
    // The comparison is strict, so an exact tie stays with the earlier, lighter step. A weight of
    // 0.1 is 0.1 from regular and 0.13 from medium, giving 400; weights beyond either end take the
    // end step, so 2 gives 900.
    for (const Step& step : steps)
        if (std::fabs(step.weight - weight) < std::fabs(best->weight - weight)) best = &step;
    return best->number;
}

Ref<UXFont> UXFont::systemFontOfSize_weight(GFFloat size, double weight) {
    return fontWithGFFont(GFFont::systemFontOfWeight(size, openTypeWeight(weight)));
}

Ref<UXFont> UXFont::preferredFontForTextStyle(std::string_view style) {
    struct Style {
        GFFloat size;
        bool bold;
    };
    // The keys are views, so they must refer to text that lives as long as this static map, as the
    // style constants do.
    static const std::map<std::string_view, Style> styles = {
        {UXFontTextStyleTitle1, {28, false}},  {UXFontTextStyleTitle2, {22, false}},
        {UXFontTextStyleTitle3, {20, false}},  {UXFontTextStyleHeadline, {17, true}},
        {UXFontTextStyleSubheadline, {15, false}}, {UXFontTextStyleBody, {17, false}},
        {UXFontTextStyleCallout, {16, false}}, {UXFontTextStyleFootnote, {13, false}},
        {UXFontTextStyleCaption1, {12, false}}, {UXFontTextStyleCaption2, {11, false}},
    };
    auto it = styles.find(style);
    Style s = it == styles.end() ? Style{17, false} : it->second;
    // The person's text size moves every style by the same steps; large is the sizes above.
    static const std::map<std::string_view, GFFloat> steps = {
        {UXContentSizeCategoryExtraSmall, -3}, {UXContentSizeCategorySmall, -2}, {UXContentSizeCategoryMedium, -1},
        {UXContentSizeCategoryLarge, 0}, {UXContentSizeCategoryExtraLarge, 2}, {UXContentSizeCategoryExtraExtraLarge, 4},
        {UXContentSizeCategoryExtraExtraExtraLarge, 6}, {UXContentSizeCategoryAccessibilityMedium, 10},
        {UXContentSizeCategoryAccessibilityLarge, 14}, {UXContentSizeCategoryAccessibilityExtraLarge, 19},
        {UXContentSizeCategoryAccessibilityExtraExtraLarge, 25}, {UXContentSizeCategoryAccessibilityExtraExtraExtraLarge, 31}};
    std::string category = UXTraitCollection::systemContentSizeCategory();
    auto step = steps.find(category);
    // The step is added in points, not scaled: headline is 17 + 6 = 23 at the largest ordinary
    // size, and caption 2 is 11 - 3 = 8 at the smallest. An unknown category adds nothing.
    s.size += step == steps.end() ? 0 : step->second;
    return s.bold ? boldSystemFontOfSize(s.size) : systemFontOfSize(s.size);
}

Ref<UXFont> UXFont::fontWithSize(GFFloat size) const { return fontWithGFFont(_font->copyWithSize(size)); }

bool UXFont::isEqual(const OBObject* other) const {
    // The cast gives null for a null or foreign object, which then compares unequal. Equality and
    // hash() both rest on the wrapped font, so a change to one needs the same change to the other.
    auto* o = dynamic_cast<const UXFont*>(other);
    return o && _font->isEqual(o->_font.get());
}

std::string UXFont::description() const { return "<UXFont " + _font->description() + ">"; }

void UXFont::obRegister(OBRegistry& r) {
    r.def<UXFont, OBObject>("UXFont")
        .factory({})
        .classMethod("fontWithName:size:", &UXFont::fontWithName_size)
        .classMethod("systemFontOfSize:", &UXFont::systemFontOfSize)
        .classMethod("boldSystemFontOfSize:", &UXFont::boldSystemFontOfSize)
        .classMethod("italicSystemFontOfSize:", &UXFont::italicSystemFontOfSize)
        .classMethod("systemFontOfSize:weight:", &UXFont::systemFontOfSize_weight)
        .classMethod("preferredFontForTextStyle:", &UXFont::preferredFontForTextStyle)
        .exposed("fontName", &UXFont::fontName)
        .exposed("familyName", &UXFont::familyName)
        .exposed("pointSize", &UXFont::pointSize)
        .exposed("ascender", &UXFont::ascender)
        .exposed("descender", &UXFont::descender)
        .exposed("lineHeight", &UXFont::lineHeight)
        .exposed("capHeight", &UXFont::capHeight)
        .exposed("xHeight", &UXFont::xHeight)
        .exposed("fontWithSize:", &UXFont::fontWithSize);
}
