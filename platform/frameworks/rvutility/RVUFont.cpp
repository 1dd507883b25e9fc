/*
 * Wraps the toolkit's fonts, with each factory passing through fontWithUXFont. A failed look-up
 * therefore comes back as null and never as a wrapper around nothing, which the getters rely on
 * when they use _font unchecked.
 */
#include "platform/frameworks/rvutility/RVUFont.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVUFont);

Ref<RVUFont> RVUFont::fontWithUXFont(const Ref<UXFont>& font) {
    return font ? adopt(new RVUFont(font)) : Ref<RVUFont>();
}

Ref<RVUFont> RVUFont::systemFontOfSize(double size) { return fontWithUXFont(UXFont::systemFontOfSize(size)); }

Ref<RVUFont> RVUFont::boldSystemFontOfSize(double size) { return fontWithUXFont(UXFont::boldSystemFontOfSize(size)); }

Ref<RVUFont> RVUFont::fontWithName_size(std::string_view name, double size) {
    return fontWithUXFont(UXFont::fontWithName_size(name, size));
}

// A null or an object of another class fails the cast and answers false. Equality and hash both
// defer to the wrapped font, so they change together.
bool RVUFont::isEqual(const OBObject* other) const {
    auto* font = dynamic_cast<const RVUFont*>(other);
    return font && _font->isEqual(font->_font.get());
}

void RVUFont::obRegister(OBRegistry& r) {
    r.def<RVUFont, OBObject>("RVUFont")
        .classMethod("systemFontOfSize:", &RVUFont::systemFontOfSize)
        .classMethod("fontWithName:size:", &RVUFont::fontWithName_size)
        .exposed("fontName", &RVUFont::fontName)
        .exposed("familyName", &RVUFont::familyName)
        .exposed("pointSize", &RVUFont::pointSize);
}
