#pragma once
// The layer of one highlight line: the page colour (its background colour)
// filled first, then the highlight colour blended onto it, so a theme's blend
// mode tints the text's own page instead of covering it.

#include "platform/draw/GFColor.h"
#include "platform/ui/UXLayer.h"

class GFContext;
class OBRegistry;

class HXHighlightContentLayer : public UXLayer {
public:
    // "layer": normal blending.
    static Ref<HXHighlightContentLayer> layer();

    // The drawing framework's blend-mode numbers (0 normal).
    int32_t blendMode() const noexcept { return _blendMode; }
    void setBlendMode(int32_t mode) { _blendMode = mode; }
    int32_t pageTheme() const noexcept { return _pageTheme; }
    const Ref<GFColor>& highlightColor() const noexcept { return _highlightColor; }
    void setHighlightColor(Ref<GFColor> color) { _highlightColor = std::move(color); }

    static void obRegister(OBRegistry&);

private:
    HXHighlightContentLayer() = default;
    void impl_drawInContext(GFContext* context);

    int32_t _blendMode = 0;
    int32_t _pageTheme = 0;
    Ref<GFColor> _highlightColor;
};
