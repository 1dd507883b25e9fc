/*
 * Wraps the font, casting const away because Ref<GFFont> holds a mutable one.
 */
#include "RVWPUXFontForTypesetFont.h"

#include "platform/draw/GFFont.h"
#include "platform/ui/UXFont.h"

Ref<UXFont> RVWPUXFontForTypesetFont(const GFFont* font) {
    return font ? UXFont::fontWithGFFont(Ref<GFFont>(const_cast<GFFont*>(font))) : nullptr;
}
