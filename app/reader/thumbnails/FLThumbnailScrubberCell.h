#pragma once
// One small page image of the thumbnail scrubber's strip (and its thumb):
// the image fitted into the cell, or a translucent white page until it
// comes, inside a one-pixel border of the stroke colour.

#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

class FLThumbnailScrubberCell : public UXView {
public:
    FLThumbnailScrubberCell() = default;
    static Ref<FLThumbnailScrubberCell> make(GFRect frame = GFRectZero) { return makeWithFrame<FLThumbnailScrubberCell>(frame); }

    // White at alpha 0.5, made once.
    static UXColor* emptyBackgroundColor();

    UXImage* image() const noexcept { return _image.get(); }
    // Redraws when it changes.
    void setImage(Ref<UXImage> image);
    UXColor* strokeColor() const noexcept { return _strokeColor.get(); }
    void setStrokeColor(Ref<UXColor> color);
    UXLayer* borderLayer() const noexcept { return _borderLayer.get(); }

    static void obRegister(OBRegistry&);

protected:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    // The border's frame in the cell.
    void setBorderFrame(GFRect frame);

private:
    void impl_drawRect(GFRect dirty);

    Ref<UXImage> _image;
    Ref<UXColor> _strokeColor;
    Ref<UXLayer> _borderLayer;
};
