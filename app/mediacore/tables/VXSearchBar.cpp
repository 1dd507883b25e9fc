/*
 * Answers the toolkit's request for a glyph and text colour from two optional colours.
 */
#include "app/mediacore/tables/VXSearchBar.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXSearchBar);

VXSearchBar::VXSearchBar() = default;
VXSearchBar::~VXSearchBar() = default;

Ref<UXColor> VXSearchBar::impl_glyphAndTextColor(bool disabled) {
    // Once either colour is set the toolkit is no longer asked, so a state without its own colour
    // gets null.
    if (!_enabledGlyphColor && !_disabledGlyphColor)
        return obSendSuper<Ref<UXColor>>(this, obClassOf<UXSearchBar>(), OB_SEL("_glyphAndTextColor:"), disabled);
    return disabled ? _disabledGlyphColor : _enabledGlyphColor;
}

void VXSearchBar::obRegister(OBRegistry& r) {
    r.def<VXSearchBar, UXSearchBar>("VXSearchBar").dispatched("_glyphAndTextColor:", &VXSearchBar::impl_glyphAndTextColor);
}
