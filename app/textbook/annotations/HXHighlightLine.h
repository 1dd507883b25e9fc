#pragma once
// One laid-out line of a highlight: the layer that draws it, the whole text
// line's rectangle and the highlighted part's (the rep's natural coordinates),
// the line's baseline and how far below it an underline sits. The highlight
// controller fills it from the rep's lines.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXLayer.h"

class OBRegistry;

class HXHighlightLine : public OBObject {
public:
    static Ref<HXHighlightLine> make() { return adopt(new HXHighlightLine()); }

    UXLayer* contentLayer() const noexcept { return _contentLayer.get(); }
    void setContentLayer(Ref<UXLayer> layer) { _contentLayer = std::move(layer); }
    GFRect fullLineRect() const noexcept { return _fullLineRect; }
    void setFullLineRect(GFRect rect) { _fullLineRect = rect; }
    GFRect currentLineRect() const noexcept { return _currentLineRect; }
    void setCurrentLineRect(GFRect rect) { _currentLineRect = rect; }
    double baseline() const noexcept { return _baseline; }
    void setBaseline(double baseline) { _baseline = baseline; }
    double underlineOffset() const noexcept { return _underlineOffset; }
    void setUnderlineOffset(double offset) { _underlineOffset = offset; }
    bool includesCapSpace() const noexcept { return _includesCapSpace; }
    void setIncludesCapSpace(bool includes) { _includesCapSpace = includes; }

    static void obRegister(OBRegistry&);

private:
    HXHighlightLine() = default;
    Ref<UXLayer> _contentLayer;
    GFRect _fullLineRect = GFRectZero;
    GFRect _currentLineRect = GFRectZero;
    double _baseline = 0;
    double _underlineOffset = 0;
    bool _includesCapSpace = false;
};
