#pragma once
// A page that curls: the image of a page in its layer, with a wide shading
// gradient over it that deepens as the page turns and a hold on the page-turning
// controller's spine gutter, whose opacity follows a finger's curl.

#include "platform/ui/UXView.h"

class UXColor;
class UXGradientLayer;
class UXImage;
class UXLayer;

class FLPageBookCurlView : public UXView {
public:
    FLPageBookCurlView() = default;
    // The image (none for a blank page) as the layer's contents; the border colour is not used.
    static Ref<FLPageBookCurlView> makeWithImage_borderColor_isLeft(UXImage* image, UXColor* borderColor, bool left);
    // With a gutter image over the page's spine edge, as high as the page, centred on that edge.
    static Ref<FLPageBookCurlView> makeWithImage_borderColor_isLeft_gutterImage(UXImage* image, UXColor* borderColor,
                                                                              bool left, UXImage* gutterImage);
    // The view's image cropped to the rectangle (in its points) becomes this page's image.
    void captureSnapshotRect_fromView_withSnapshotType(GFRect rect, UXView* view, int64_t snapshotType);
    // A curling page from a snapshot view's image, at its frame.
    static Ref<FLPageBookCurlView> makeWithSnapshot_isLeft(UXView* snapshot, bool left);

    Ref<UXImage> image() const;
    void setImage(UXImage* image);

    bool shouldHaveGradient() const noexcept { return _shouldHaveGradient; }
    // Adds the large gradient (fading in over `duration` when `shouldAnimate`, else at opacity 0 for the
    // curl's progress to raise) or takes it away, letting go of the spine gutter.
    void setShouldHaveGradient(bool on);
    bool shouldAnimate() const noexcept { return _shouldAnimate; }
    void setShouldAnimate(bool on) { _shouldAnimate = on; }
    bool isLeft() const noexcept { return _left; }
    void setLeft(bool left) { _left = left; }
    double duration() const noexcept { return _duration; }
    void setDuration(double seconds) { _duration = seconds; }
    bool useInvertedColors() const noexcept { return _useInvertedColors; }
    void setUseInvertedColors(bool on) { _useInvertedColors = on; }
    UXGradientLayer* largeGradientLayer() const noexcept { return _largeGradientLayer.get(); }
    UXLayer* smallGradientLayer() const noexcept { return _smallGradientLayer.get(); }
    void setSmallGradientLayer(UXLayer* layer);

    // Both gradients follow a finger's curl (half as fast in inverted colours); at the end they stay.
    void updateCurlPercent(double percent);
    // A finger curl falling back: the large gradient fades out in 0.1 s.
    void pageCurlWillCancel();

    // The large shading of a curling page over the bounds (darkest toward the spine and the outer edge,
    // white shading in inverted colours), fading in over the duration or starting at opacity 0; and its
    // fade-out as a finger curl falls back. Other curl pages of the reader shade the same way.
    static Ref<UXGradientLayer> makeLargeGradientLayer(GFRect bounds, bool left, bool inverted, bool animate, double duration);
    static void fadeOutLargeGradientLayer(UXGradientLayer* layer);

    static void obRegister(OBRegistry&);

private:
    bool _shouldHaveGradient = false, _shouldAnimate = false, _left = false, _useInvertedColors = false;
    double _duration = 0;
    Ref<UXGradientLayer> _largeGradientLayer;
    Ref<UXLayer> _smallGradientLayer;
};
