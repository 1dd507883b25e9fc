#pragma once
// The font class's "FLAdditions": the same font with other symbolic traits, and its bold form. On
// releases before the one the descriptors came with, the font itself.

#include "platform/ui/UXFont.h"

#include <cstdint>

// Symbolic traits, as the font descriptors number them.
enum UXFontDescriptorSymbolicTraits : uint32_t {
    UXFontDescriptorTraitItalic = 1u << 0,
    UXFontDescriptorTraitBold = 1u << 1,
};

// "fontWithSymbolicTraits:": the family's face with these traits (others than bold and italic have no
// face here and change nothing) at the same size; the font itself when the family has none.
Ref<UXFont> fontWithSymbolicTraits(UXFont* font, uint32_t traits);
// "boldFont"
Ref<UXFont> boldFont(UXFont* font);
