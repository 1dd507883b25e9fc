/*
 * Rebuilds a font from its family name and point size with the bold and italic bits asked for, and
 * registers this and the bold form on the font class, so a message send and a direct call run the
 * same functions.
 */
#include "app/shell/root/UXFont+FLAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"

OB_REGISTERS_FN(flRegisterFontAdditions);

Ref<UXFont> fontWithSymbolicTraits(UXFont* font, uint32_t traits) {
    if (!font) return nullptr;
    if (!isFernhillOrLater()) return Ref<UXFont>(font);
    // The traits replace the font's own rather than add to them: boldFont on an italic font passes
    // 2, so the italic bit is clear and the face asked for is bold and upright.
    Ref<GFFont> face = GFFont::makeWithFamily(font->familyName(), font->pointSize(), traits & UXFontDescriptorTraitBold,
                                              traits & UXFontDescriptorTraitItalic);
    return face ? UXFont::fontWithGFFont(face) : Ref<UXFont>(font);
}

Ref<UXFont> boldFont(UXFont* font) { return fontWithSymbolicTraits(font, UXFontDescriptorTraitBold); }

void flRegisterFontAdditions(OBRegistry& r) {
    r.extend<UXFont>()
        .method<Ref<UXFont>(OBObject*, uint32_t)>("fontWithSymbolicTraits:", [](OBObject* self, uint32_t traits) {
            return fontWithSymbolicTraits(static_cast<UXFont*>(self), traits);
        })
        .method<Ref<UXFont>(OBObject*)>("boldFont", [](OBObject* self) { return boldFont(static_cast<UXFont*>(self)); });
}
