#pragma once
// An image that stretches horizontally between fixed end caps. On the current
// release it is the toolkit's own resizable image; on older ones it keeps its
// two caps and a middle strip, and tiles the strip between the caps.

#include "platform/ui/UXImage.h"

class VXStretchableImage : public UXImage {
public:
    // The toolkit's image of the name, wrapped with no caps; nil when there is none.
    static Ref<VXStretchableImage> imageNamed(std::string_view name);
    // The bitmap with caps of `cap` points at each side.
    static Ref<VXStretchableImage> makeWithGFImage_capWidth_scale_orientation(Ref<GFImage> image, double cap,
                                                                             GFFloat scale,
                                                                             UXImageOrientation orientation);

    Ref<UXImage> stretchableImageWithLeftCapWidth_topCapHeight(int64_t leftCapWidth, int64_t topCapHeight) const;
    Ref<UXImage> resizableImageWithCapInsets(GFEdgeInsets insets) const;
    void drawInRect(GFRect rect) const { drawInRect_blendMode_alpha(rect, GFBlendMode::Normal, 1); }
    // On older releases the blend mode and alpha are not applied.
    void drawInRect_blendMode_alpha(GFRect rect, GFBlendMode mode, GFFloat alpha) const;

    // In pixels.
    double capWidth() const noexcept { return _capWidth; }
    UXImage* leftCapImage() const noexcept { return _leftCap.get(); }
    UXImage* middleImage() const noexcept { return _middle.get(); }
    UXImage* rightCapImage() const noexcept { return _rightCap.get(); }

    static void obRegister(OBRegistry&);

private:
    VXStretchableImage(Ref<GFImage> image, GFFloat scale, UXImageOrientation orientation)
        : UXImage(std::move(image), scale, orientation) {}
    void initWithGFImage_capWidth_scale_orientation(double cap, GFFloat scale, UXImageOrientation orientation);
    Ref<UXImage> part(double x, double width, GFFloat scale, UXImageOrientation orientation) const;
    static bool usesToolkitResizing();

    double _capWidth = 0;
    Ref<UXImage> _leftCap;
    Ref<UXImage> _middle;
    Ref<UXImage> _rightCap;
};
