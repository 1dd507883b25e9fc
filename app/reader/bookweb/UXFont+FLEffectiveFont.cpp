/*
 * Shapes a text with the asked font and compares the font of the first glyph run with it, to find
 * out which face really draws the text. The result is also registered as a method of UXFont.
 */
#include "UXFont+FLEffectiveFont.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFFont.h"
#include "platform/ui/UXFont.h"

OB_REGISTERS_FN(flRegisterEffectiveFont);

Ref<UXFont> flEffectiveFontForText(UXFont* font, std::string_view text) {
    Ref<UXFont> self(font);
    if (!font || text.empty() || !font->gfFont()) return self;
    const GFFont& asked = *font->gfFont();
    // One line of the text: the first glyph run's font is the one that draws it.
    const std::u16string units = obUTF16String(text);
    const std::vector<GFShapedGlyphs> runs = asked.engine().shape(asked, units, 0, int64_t(units.size()), false);
    if (runs.empty() || !runs.front().font) return self;
    const Ref<GFFont>& drawn = runs.front().font;
    // With name and size unchanged the caller gets its own font object back, so comparing pointers
    // is enough to see whether a substitute was chosen.
    if (drawn->name() == asked.name() && drawn->size() == asked.size()) return self;
    Ref<UXFont> substitute = UXFont::fontWithGFFont(GFFont::makeWithName(drawn->name(), drawn->size()));
    return substitute ? substitute : self;
}

void flRegisterEffectiveFont(OBRegistry& r) {
    r.extend<UXFont>().method<Ref<UXFont>(OBObject*, std::string)>(
        "flEffectiveFontForText:", [](OBObject* self, std::string text) { return flEffectiveFontForText(static_cast<UXFont*>(self), text); });
}
