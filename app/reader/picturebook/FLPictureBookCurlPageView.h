#pragma once
// One page of a picture-book spread curl: the page's image (or its live page
// view laid on top), the spine picture on its spine edge when the book draws
// one, and a shading gradient that deepens while a finger curls the page.
// A right-hand page has its spine on its left edge.

#include "platform/ui/UXView.h"

class UXGradientLayer;
class UXImage;
class UXImageView;

class FLPictureBookCurlPageView : public UXView {
public:
    FLPictureBookCurlPageView();
    ~FLPictureBookCurlPageView() override;
    static Ref<FLPictureBookCurlPageView> make(GFRect frame) { return makeWithFrame<FLPictureBookCurlPageView>(frame); }

    // The spine picture's bundle name.
    static constexpr std::string_view spineImageName = "PicturdEdorApine.png";

    Ref<UXImage> image() const;
    // The first call makes the image view; none shows a white page (with its spine).
    void setImage(UXImage* image);
    // Clears the image, the layer's mask and the spine picture.
    void reset();
    // Lays the live view over the page, sized to it, with the spine on the side named.
    void setTopView_isRightPage(UXView* view, bool right);
    UXView* topView() const { return _topView.lock().get(); }
    bool isMirror() const noexcept { return _mirror; }
    // Each call flips the content horizontally once more (a leaf seen from behind).
    void setMirror(bool mirror);
    // Adds the spine picture once, only when the page draws a spine.
    void addGutter(bool right);
    UXImageView* gutter() const noexcept { return _gutter.get(); }

    double scale() const noexcept { return _scale; }
    void setScale(double scale) { _scale = scale; }
    bool drawsSpine() const noexcept { return _drawsSpine; }
    void setDrawsSpine(bool on) { _drawsSpine = on; }
    bool isRight() const noexcept { return _right; }
    void setRight(bool right) { _right = right; }
    int64_t pageOffset() const noexcept { return _pageOffset; }
    void setPageOffset(int64_t offset) { _pageOffset = offset; }
    double duration() const noexcept { return _duration; }
    void setDuration(double seconds) { _duration = seconds; }
    bool useNightColors() const noexcept { return _useNightColors; }
    void setUseNightColors(bool on) { _useNightColors = on; }
    bool shouldHaveGradient() const noexcept { return _hasGradient; }
    void setShouldHaveGradient(bool on);
    bool shouldAnimate() const noexcept { return _animate; }
    void setShouldAnimate(bool on) { _animate = on; }
    UXGradientLayer* largeGradientLayer() const noexcept { return _largeGradientLayer.get(); }
    void setLargeGradientLayer(UXGradientLayer* layer);

    // From the curl driver: a finger curl's progress, 0 to 1.
    void updateCurlPercent(double percent);
    // A finger curl falling back: the shading fades out.
    void pageCurlWillCancel();

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();

    bool _mirror = false;
    Ref<UXImageView> _imageView;
    double _scale = 1;
    bool _drawsSpine = false;
    bool _right = false;
    Weak<UXView> _topView;  // the live page view belongs to its content controller
    Ref<UXImageView> _gutter;
    int64_t _pageOffset = 0;
    double _duration = 0;
    bool _useNightColors = false;
    bool _hasGradient = false;
    bool _animate = false;
    Ref<UXGradientLayer> _largeGradientLayer;
};
