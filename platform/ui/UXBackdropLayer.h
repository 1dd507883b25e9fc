#pragma once
// The layer that shows what lies behind it: the pixels already drawn under its
// bounds, blurred and saturated, in place of a background. It reads them from
// the bitmap the tree is being rendered into, through any offscreen groups on
// the way; inside a plane drawn in perspective it has nothing to read.

#include "platform/ui/UXLayer.h"

class UXBackdropLayer : public UXLayer {
public:
    static Ref<UXBackdropLayer> make();

    // A standard deviation in points; 0 blurs nothing.
    GFFloat blurRadius() const noexcept { return properties().backdropRadius; }
    void setBlurRadius(GFFloat radius);
    GFFloat saturation() const noexcept { return properties().backdropSaturation; }
    void setSaturation(GFFloat saturation);

    static void obRegister(OBRegistry&);

protected:
    UXBackdropLayer();
};
