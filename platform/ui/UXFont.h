#pragma once
// The toolkit's font: a drawing-layer font with the toolkit's metrics (the
// descender is negative, as the toolkit gives it) and its text styles.

#include "platform/core/OBObject.h"
#include "platform/draw/GFFont.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// Text styles for preferredFontForTextStyle:.
inline constexpr std::string_view UXFontTextStyleTitle1 = "UXFontTextStyleTitle1";
inline constexpr std::string_view UXFontTextStyleTitle2 = "UXFontTextStyleTitle2";
inline constexpr std::string_view UXFontTextStyleTitle3 = "UXFontTextStyleTitle3";
inline constexpr std::string_view UXFontTextStyleHeadline = "UXFontTextStyleHeadline";
inline constexpr std::string_view UXFontTextStyleSubheadline = "UXFontTextStyleSubheadline";
inline constexpr std::string_view UXFontTextStyleBody = "UXFontTextStyleBody";
inline constexpr std::string_view UXFontTextStyleCallout = "UXFontTextStyleCallout";
inline constexpr std::string_view UXFontTextStyleFootnote = "UXFontTextStyleFootnote";
inline constexpr std::string_view UXFontTextStyleCaption1 = "UXFontTextStyleCaption1";
inline constexpr std::string_view UXFontTextStyleCaption2 = "UXFontTextStyleCaption2";

// Weights on the platform's scale (regular 0), for systemFontOfSize:weight:.
inline constexpr double UXFontWeightUltraLight = -0.8, UXFontWeightThin = -0.6, UXFontWeightLight = -0.4,
                        UXFontWeightRegular = 0, UXFontWeightMedium = 0.23, UXFontWeightSemibold = 0.3, UXFontWeightBold = 0.4,
                        UXFontWeightHeavy = 0.56, UXFontWeightBlack = 0.62;

class UXFont : public OBObject {
public:
    // Null when no installed face has the name.
    static Ref<UXFont> fontWithName_size(std::string_view name, GFFloat size);
    static Ref<UXFont> systemFontOfSize(GFFloat size);
    static Ref<UXFont> boldSystemFontOfSize(GFFloat size);
    static Ref<UXFont> italicSystemFontOfSize(GFFloat size);
    // The system family's face nearest the weight (UXFontWeight…).
    static Ref<UXFont> systemFontOfSize_weight(GFFloat size, double weight);
    // The weight's OpenType number (100 thin … 400 regular … 900 black).
    static int openTypeWeight(double weight);
    // The system font at the style's size (body 17, headline 17 bold … at the large text size,
    // moved by the system's text size: −3 … +6, and +10 … +31 for the accessibility sizes);
    // unknown styles get the body's.
    static Ref<UXFont> preferredFontForTextStyle(std::string_view style);
    static Ref<UXFont> fontWithGFFont(const Ref<GFFont>& font);
    static std::vector<std::string> familyNames() { return GFFont::familyNames(); }
    static std::vector<std::string> fontNamesForFamilyName(std::string_view family) {
        return GFFont::fontNamesForFamily(family);
    }
    // The toolkit's standard sizes.
    static GFFloat systemFontSize() { return 14; }
    static GFFloat labelFontSize() { return 17; }
    static GFFloat buttonFontSize() { return 18; }
    static GFFloat smallSystemFontSize() { return 12; }

    const Ref<GFFont>& gfFont() const noexcept { return _font; }
    const std::string& fontName() const noexcept { return _font->name(); }
    const std::string& familyName() const noexcept { return _font->familyName(); }
    GFFloat pointSize() const noexcept { return _font->size(); }
    GFFloat ascender() const noexcept { return _font->ascent(); }
    GFFloat descender() const noexcept { return -_font->descent(); }
    GFFloat leading() const noexcept { return _font->leading(); }
    GFFloat capHeight() const noexcept { return _font->capHeight(); }
    GFFloat xHeight() const noexcept { return _font->xHeight(); }
    GFFloat lineHeight() const noexcept { return _font->lineHeight(); }
    Ref<UXFont> fontWithSize(GFFloat size) const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override { return _font->hash(); }
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit UXFont(Ref<GFFont> font) : _font(std::move(font)) {}
    Ref<GFFont> _font;
};
