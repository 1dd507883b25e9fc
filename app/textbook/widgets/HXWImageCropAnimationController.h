#pragma once
// Slides the visible window of a picture while it travels between the page and
// the expanded view. The page often shows one crop of the image (a unit
// rectangle of it, its contents rectangle) and the other view another, with
// other corners: the controller wraps the image's content layer in a masking
// crop layer inside a wrapper that takes the image's place, and animates the
// crop layer's size and position together with the opposite offset of the image
// inside it, then rounds or squares the corners. A background layer may ride
// along at the back of the wrapper with its own frame animation.
//
// One controller per transition: set it up, add the animations once, tear it
// down. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cmath>

class OBRegistry;
class RVDBezierPath;
class UXLayer;

class HXWImageCropAnimationController : public OBObject {
public:
    // "initWithImageContentLayer:"
    static Ref<HXWImageCropAnimationController> makeWithImageContentLayer(UXLayer* imageContentLayer);
    void initWithImageContentLayer(UXLayer* imageContentLayer);
    ~HXWImageCropAnimationController() override;

    // A contents rectangle that is not finite reads as the whole image, (0, 0, 1, 1).
    static GFRect sanitizedContentsRect(GFRect rect);
    // The picture's final scale: one not finite or not above 0 reads as 1.
    static double sanitizedScale(double scale);
    // A corner radius that is not finite or is negative reads as square corners.
    static double sanitizedRadius(double radius) { return std::isfinite(radius) && radius > 0 ? radius : 0; }

    void setupWrapperLayer();
    void teardownWrapperLayer();
    void addAnimationWithDuration_targetScale(double duration, double targetScale);
    void addBackgroundAnimationWithDuration_targetScale(double duration, double targetScale);

    Ref<RVDBezierPath> sourceShadowPath() const;
    Ref<RVDBezierPath> backgroundShadowPath() const;

    bool animationDisabled() const noexcept { return _animationDisabled; }
    void setAnimationDisabled(bool disabled) { _animationDisabled = disabled; }
    UXLayer* wrapperLayer() const noexcept { return _wrapperLayer.get(); }
    UXLayer* cropLayer() const noexcept { return _cropLayer.get(); }
    UXLayer* imageContentLayer() const noexcept { return _imageContentLayer.get(); }
    UXLayer* backgroundLayer() const noexcept { return _backgroundLayer.get(); }
    void setBackgroundLayer(UXLayer* layer);
    double sourceCornerRadius() const noexcept { return _sourceCornerRadius; }
    void setSourceCornerRadius(double radius) { _sourceCornerRadius = sanitizedRadius(radius); }
    double targetCornerRadius() const noexcept { return _targetCornerRadius; }
    void setTargetCornerRadius(double radius) { _targetCornerRadius = sanitizedRadius(radius); }
    double cropDurationScale() const noexcept { return _cropDurationScale; }
    void setCropDurationScale(double scale) { _cropDurationScale = scale; }
    double cornerRadiusDurationScale() const noexcept { return _cornerRadiusDurationScale; }
    void setCornerRadiusDurationScale(double scale) { _cornerRadiusDurationScale = scale; }
    double backgroundDurationScale() const noexcept { return _backgroundDurationScale; }
    void setBackgroundDurationScale(double scale) { _backgroundDurationScale = scale; }
    GFRect sourceContentsRect() const noexcept { return _sourceContentsRect; }
    void setSourceContentsRect(GFRect rect) { _sourceContentsRect = sanitizedContentsRect(rect); }
    GFRect targetContentsRect() const noexcept { return _targetContentsRect; }
    void setTargetContentsRect(GFRect rect) { _targetContentsRect = sanitizedContentsRect(rect); }
    GFRect backgroundSourceFrame() const noexcept { return _backgroundSourceFrame; }
    void setBackgroundSourceFrame(GFRect frame) { _backgroundSourceFrame = frame; }
    GFRect backgroundTargetFrame() const noexcept { return _backgroundTargetFrame; }
    void setBackgroundTargetFrame(GFRect frame) { _backgroundTargetFrame = frame; }

    static void obRegister(OBRegistry&);

private:
    HXWImageCropAnimationController() = default;
    // A unit rectangle of the image in its content layer's bounds.
    GFRect imageRectForContentsRect(GFRect unit) const;

    bool _animationDisabled = false;
    Ref<UXLayer> _wrapperLayer;
    double _sourceCornerRadius = 0;
    double _targetCornerRadius = 0;
    double _cropDurationScale = 1;
    double _cornerRadiusDurationScale = 1;
    double _backgroundDurationScale = 1;
    Ref<UXLayer> _backgroundLayer;
    Ref<UXLayer> _imageContentLayer;
    Ref<UXLayer> _cropLayer;
    GFRect _sourceContentsRect{{0, 0}, {1, 1}};
    GFRect _targetContentsRect{{0, 0}, {1, 1}};
    GFRect _backgroundSourceFrame = GFRectZero;
    GFRect _backgroundTargetFrame = GFRectZero;
};
