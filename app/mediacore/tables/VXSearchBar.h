#pragma once
// A search bar whose glyph and text colours can be set, one for the enabled and
// one for the disabled look; with neither set it keeps the toolkit's own.

#include "platform/ui/UXSearchBar.h"

class UXColor;

class VXSearchBar : public UXSearchBar {
public:
    static Ref<VXSearchBar> make(GFRect frame = GFRectZero) { return makeWithFrame<VXSearchBar>(frame); }
    VXSearchBar();
    ~VXSearchBar() override;

    UXColor* glyphAndTextColor() const noexcept { return _enabledGlyphColor.get(); }
    void setGlyphAndTextColor(Ref<UXColor> color) { _enabledGlyphColor = std::move(color); }
    UXColor* glyphAndTextColorDisabled() const noexcept { return _disabledGlyphColor.get(); }
    void setGlyphAndTextColorDisabled(Ref<UXColor> color) { _disabledGlyphColor = std::move(color); }

    static void obRegister(OBRegistry&);

private:
    Ref<UXColor> impl_glyphAndTextColor(bool disabled);

    Ref<UXColor> _enabledGlyphColor;
    Ref<UXColor> _disabledGlyphColor;
};
