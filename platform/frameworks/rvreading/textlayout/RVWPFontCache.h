#pragma once
// Fonts for typesetting, made once per name, size and face and kept: a layout
// asks for the font of every run of every paragraph. Test metrics (GFFont's
// switch) give test fonts under the names asked for. Sizes are clamped to
// 1–1000 points (12 when not a number).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

class GFColor;
class GFFont;
class OBRegistry;
class RVSStyle;

class RVWPFontCache : public OBObject {
public:
    static constexpr size_t kMaxFonts = 4096;  // then it starts again
    static RVWPFontCache* sharedCache();

    // The face with the PostScript name, else the family's face nearest bold and italic,
    // else the system font of that face.
    Ref<GFFont> fontWithName_size_bold_italic(std::string_view name, double size, bool bold, bool italic);
    // "availableMembersOfFontFamily:": the PostScript names of the family's faces.
    std::vector<std::string> availableMembersOfFontFamily(const std::string& family);
    void removeAllFonts();

    static double clampedFontSize(double size);
    static void obRegister(OBRegistry&);

private:
    RVWPFontCache() = default;
    using Key = std::tuple<std::string, double, bool, bool>;
    std::mutex _lock;
    std::map<Key, Ref<GFFont>> _fonts;
};

// The typesetting font of the text under a character style over a paragraph style (16 name, 17 size,
// 19 bold, 20 italic, 36 superscript or subscript at 58 %), its size times the scale.
Ref<GFFont> RVWPFastCreateFontForStyle(const RVSStyle* characterStyle, const RVSStyle* paragraphStyle, double scale = 1);
// The text colour (18) of the character style, else the paragraph style's; black when neither gives one.
Ref<GFColor> RVWPResolveColorForStyles(const RVSStyle* characterStyle, const RVSStyle* paragraphStyle);
// A property of the character style, else of the paragraph style; null when neither holds it.
OBValue RVWPStyleValue(int32_t property, const RVSStyle* characterStyle, const RVSStyle* paragraphStyle);
