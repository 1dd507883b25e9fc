#pragma once
// The shape layer of one highlight: the union of its line rectangles (or thin
// strips along them for an underline), composited with a blend mode in the 2-D
// drawing numbering (0 normal, 1 multiply, 2 screen, 3 overlay, …). Nothing on
// it animates implicitly.

#include "platform/ui/UXShapeLayer.h"

#include <cstdint>

class GFContext;

class DXHighlightContainerLayer : public UXShapeLayer {
public:
    static Ref<DXHighlightContainerLayer> layer();

    int32_t blendMode() const noexcept { return _blendMode; }
    // 1, 2 and 3 become the multiply, screen and overlay filters; any other mode
    // takes the filter away and is kept for drawing into a bitmap.
    void setBlendMode(int32_t mode);
    // Draws the layer into the context in its blend mode.
    void renderInContext(GFContext* context);

    static Ref<OBObject> defaultActionForKey(const std::string& key);
    static void obRegister(OBRegistry&);

private:
    DXHighlightContainerLayer() = default;

    int32_t _blendMode = 0;
};
