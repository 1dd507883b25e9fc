#pragma once
// The show's fixed geometry for one renderer's life, handed to the effect it makes: the slide rectangle
// (the bounds of the layer drawn over), the show size at the origin, the view scale, a bare copy of the
// layer drawn over, the field of view (20 degrees) and the projection that shows a flat slide exactly
// where it lies, the pixel aspect ratio and the machine's GL capabilities.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

class OBRegistry;
class RVDCapabilities;
class UXLayer;

class SWAnimationContext : public OBObject {
public:
    static constexpr double fieldOfView = 0.3490658503988659;

    // "initWithShowSize:viewScale:baseLayer:isBaseLayerVisible:", with this machine's capabilities unless
    // others are given (a renderer of another class to draw for).
    static Ref<SWAnimationContext> makeWithShowSize(GFSize showSize, double viewScale, UXLayer* baseLayer,
                                                    bool isBaseLayerVisible, RVDCapabilities* capabilities = nullptr);
    ~SWAnimationContext() override;

    GFRect slideRect() const noexcept { return slideRect_; }
    GFRect unscaledSlideRect() const noexcept { return unscaledSlideRect_; }
    double viewScale() const noexcept { return viewScale_; }
    UXLayer* baseLayer() const noexcept { return baseLayer_.get(); }
    double fieldOfViewInRadians() const noexcept { return fieldOfViewInRadians_; }
    const UXTransform3D& slideProjectionMatrix() const noexcept { return slideProjectionMatrix_; }
    double pixelAspectRatio() const noexcept { return pixelAspectRatio_; }
    void setPixelAspectRatio(double ratio) noexcept { pixelAspectRatio_ = ratio; }
    RVDCapabilities* capabilities() const noexcept { return capabilities_.get(); }
    bool isBaseLayerVisible() const noexcept { return isBaseLayerVisible_; }
    // The base layer's larger scale when it is below 1, else 1.
    double showScale() const;

    // The projection for a slide rectangle: a perspective at the distance where the slide's height fills the
    // field of view, translated so slide coordinates land where the flat slide shows.
    static UXTransform3D slideProjectionForRect(GFRect slide, double fieldOfView);

    static void obRegister(OBRegistry&);

private:
    SWAnimationContext() = default;

    GFRect slideRect_{};
    GFRect unscaledSlideRect_{};
    double viewScale_ = 1;
    Ref<UXLayer> baseLayer_;
    double fieldOfViewInRadians_ = fieldOfView;
    UXTransform3D slideProjectionMatrix_{};
    double pixelAspectRatio_ = 1;
    Ref<RVDCapabilities> capabilities_;
    bool isBaseLayerVisible_ = false;
};
