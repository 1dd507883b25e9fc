/*
 * Turns style properties into fonts and colours for typesetting, with the fonts kept in one shared
 * map. RVWPStyleValue decides which of the two styles supplies a property; the font and colour
 * functions read through it, and the font one then asks the shared cache. The map is guarded by a
 * mutex, while fonts are made outside the lock, so two threads may make the same font and the
 * later one stays in the map.
 */
#include "RVWPFontCache.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPFontCache);

namespace {

constexpr int32_t kFontName = 16, kFontSize = 17, kFontColor = 18, kBold = 19, kItalic = 20, kSuperscript = 36;
constexpr double kDefaultSize = 12, kScriptScale = 0.58;

// Bold is tested first, so a request for both faces gets the bold system font.
Ref<GFFont> systemFont(double size, bool bold, bool italic) {
    if (bold) return GFFont::boldSystemFont(size);
    return italic ? GFFont::italicSystemFont(size) : GFFont::systemFont(size);
}

}  // namespace

RVWPFontCache* RVWPFontCache::sharedCache() {
    static RVWPFontCache* cache = adopt(new RVWPFontCache()).leak();
    return cache;
}

double RVWPFontCache::clampedFontSize(double size) {
    return std::isfinite(size) ? std::clamp(size, 1.0, 1000.0) : kDefaultSize;
}

Ref<GFFont> RVWPFontCache::fontWithName_size_bold_italic(std::string_view name, double size, bool bold, bool italic) {
    // Clamped before it goes into the key: a NaN there would break the map's ordering, and 2000
    // and 5000 share the entry for 1000.
    size = clampedFontSize(size);
    Key key{std::string(name), size, bold, italic};
    {
        std::lock_guard guard(_lock);
        auto it = _fonts.find(key);
        // A font made under the other metrics setting counts as a miss and is replaced below, so
        // flipping the test switch needs no clearing.
        if (it != _fonts.end() && it->second->isTestFont() == GFFont::usesTestMetrics()) return it->second;
    }
    Ref<GFFont> font = name.empty() ? nullptr : GFFont::makeWithName(name, size);
    if (font && (bold || italic) && !font->isTestFont()) {
        Ref<GFFont> face = GFFont::makeWithFamily(font->familyName(), size, bold, italic);
        if (face) font = face;
    }
    if (!font) font = systemFont(size, bold, italic);
    std::lock_guard guard(_lock);
    // Fonts already handed out stay alive through their references.
    if (_fonts.size() >= kMaxFonts) _fonts.clear();
    _fonts[key] = font;
    return font;
}

std::vector<std::string> RVWPFontCache::availableMembersOfFontFamily(const std::string& family) {
    return GFFont::fontNamesForFamily(family);
}

void RVWPFontCache::removeAllFonts() {
    std::lock_guard guard(_lock);
    _fonts.clear();
}

OBValue RVWPStyleValue(int32_t property, const RVSStyle* characterStyle, const RVSStyle* paragraphStyle) {
    if (characterStyle && characterStyle->containsProperty(property)) return characterStyle->valueForProperty(property);
    return paragraphStyle ? paragraphStyle->valueForProperty(property) : OBValue();
}

Ref<GFFont> RVWPFastCreateFontForStyle(const RVSStyle* characterStyle, const RVSStyle* paragraphStyle, double scale) {
    const OBValue size = RVWPStyleValue(kFontSize, characterStyle, paragraphStyle);
    double points = size.isNumber() ? size.doubleValue() : kDefaultSize;
    if (!std::isfinite(points)) points = kDefaultSize;
    if (RVWPStyleValue(kSuperscript, characterStyle, paragraphStyle).intValue() != 0) points *= kScriptScale;
    // A size of 20 in superscript at a scale of 1.5 asks for 20 × 0.58 × 1.5 = 17.4; a scale that
    // is zero, negative or not finite counts as 1.
    return RVWPFontCache::sharedCache()->fontWithName_size_bold_italic(
        RVWPStyleValue(kFontName, characterStyle, paragraphStyle).string(),
        points * (std::isfinite(scale) && scale > 0 ? scale : 1),
        RVWPStyleValue(kBold, characterStyle, paragraphStyle).boolValue(),
        RVWPStyleValue(kItalic, characterStyle, paragraphStyle).boolValue());
}

Ref<GFColor> RVWPResolveColorForStyles(const RVSStyle* characterStyle, const RVSStyle* paragraphStyle) {
    Ref<RVUColor> color = RVWPStyleValue(kFontColor, characterStyle, paragraphStyle).objectAs<RVUColor>();
    return color ? color->gfColor() : GFColor::black();
}

void RVWPFontCache::obRegister(OBRegistry& r) {
    r.def<RVWPFontCache, OBObject>("RVWPFontCache")
        .factory({})
        .classMethod("sharedCache", &RVWPFontCache::sharedCache)
        .exposed("availableMembersOfFontFamily:", &RVWPFontCache::availableMembersOfFontFamily);
}
