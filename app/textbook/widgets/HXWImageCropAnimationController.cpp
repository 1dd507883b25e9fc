/*
 * Animates a picture's visible crop by moving a masking layer one way and the image inside it the
 * other way, so the picture itself stays still in its wrapper. Source values must be set before
 * setupWrapperLayer(), which copies them into the crop layer; the animation methods then read
 * source and target values and add one group each. Finished animations stay on their layers,
 * holding their end state, until teardownWrapperLayer() puts the image layer back in the wrapper's
 * place. Contents rectangles are unit rectangles, scaled by the image layer's bounds whenever they
 * are used.
 */
#include "app/textbook/widgets/HXWImageCropAnimationController.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXTransform3D.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWImageCropAnimationController);

namespace {
// These name the groups on their layers and are not key paths: the group stored as "frame"
// animates position and bounds.
constexpr const char* kCropAnimationKey = "cropAnimation";
constexpr const char* kBackgroundAnimationKey = "frame";
// The share of a quarter circle's radius a cubic's control points sit along its tangents.
constexpr GFFloat kCircleKappa = 0.5522847498f;

bool isFinite(GFRect r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) && std::isfinite(r.size.height);
}

// The crop layer sits at crop.origin, and this shifts its contents by the opposite amount. With a
// crop at (50, 20), image point (50, 20) lands on the crop layer's corner, which is (50, 20) in
// the wrapper again.
UXTransform3D offsetOf(GFRect crop) { return UXTransform3DMakeTranslation(-crop.origin.x, -crop.origin.y, 0); }

// Kept after completion and holding its end, so the picture stays put until the controller is torn down.
template <class A>
A* held(A* animation, const std::string_view fill) {
    animation->setRemovedOnCompletion(false);
    animation->setFillMode(std::string(fill));
    return animation;
}

// The begin time counts from the start of the enclosing group. Members need the fill as well as
// the group, since one that ends early must hold its value until the group is over.
Ref<UXAnimation> basic(const char* keyPath, OBValue from, OBValue to, double duration, double begin, std::string_view fill) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(keyPath);
    a->setFromValue(std::move(from));
    a->setToValue(std::move(to));
    a->setDuration(duration);
    a->setBeginTime(begin);
    return Ref<UXAnimation>(held(a.get(), fill));
}

Ref<UXAnimationGroup> group(std::vector<Ref<UXAnimation>> members, double duration, std::string_view fill) {
    Ref<UXAnimationGroup> g = UXAnimationGroup::animation();
    g->setAnimations(std::move(members));
    g->setDuration(duration);
    held(g.get(), fill);
    return g;
}

// A rectangle with quarter-circle corners; the radius is held within half the shorter side.
Ref<RVDBezierPath> roundedRectPath(GFRect r, double radius) {
    // A 200 by 100 rectangle limits a radius of 80 to 50. The inner max keeps the upper bound from
    // going below 0 for a negative size, as std::clamp requires low <= high.
    const GFFloat k = GFFloat(std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0,
                                         double(std::max<GFFloat>(0, std::min(r.size.width, r.size.height) / 2))));
    if (!(k > 0)) return RVDBezierPath::bezierPathWithRect(r);
    // c is the distance from an arc's end to its control point along the edge; for k = 50 it is
    // about 27.6.
    const GFFloat x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height, c = k * kCircleKappa;
    Ref<RVDBezierPath> p = RVDBezierPath::make();
    // Starts on the top edge just after the top left corner and goes along the top, right, bottom
    // and left edges. The last curve ends on the starting point, so closing the path adds no
    // visible line.
    p->moveToPoint({x0 + k, y0});
    p->lineToPoint({x1 - k, y0});
    p->curveToPoint_controlPoint1_controlPoint2({x1, y0 + k}, {x1 - k + c, y0}, {x1, y0 + k - c});
    p->lineToPoint({x1, y1 - k});
    p->curveToPoint_controlPoint1_controlPoint2({x1 - k, y1}, {x1, y1 - k + c}, {x1 - k + c, y1});
    p->lineToPoint({x0 + k, y1});
    p->curveToPoint_controlPoint1_controlPoint2({x0, y1 - k}, {x0 + k - c, y1}, {x0, y1 - k + c});
    p->lineToPoint({x0, y0 + k});
    p->curveToPoint_controlPoint1_controlPoint2({x0 + k, y0}, {x0, y0 + k - c}, {x0 + k - c, y0});
    p->closePath();
    return p;
}
}  // namespace

Ref<HXWImageCropAnimationController> HXWImageCropAnimationController::makeWithImageContentLayer(UXLayer* imageContentLayer) {
    Ref<HXWImageCropAnimationController> c = adopt(new HXWImageCropAnimationController());
    c->initWithImageContentLayer(imageContentLayer);
    return c;
}

// Takes a reference to the layer and resets the three duration scales; radii, rectangles and the
// background are left as they are.
void HXWImageCropAnimationController::initWithImageContentLayer(UXLayer* imageContentLayer) {
    _imageContentLayer = Ref<UXLayer>(imageContentLayer);
    _cropDurationScale = _cornerRadiusDurationScale = _backgroundDurationScale = 1;
}

HXWImageCropAnimationController::~HXWImageCropAnimationController() = default;

// One bad coordinate discards the whole rectangle. Finite values outside 0 to 1 pass unchanged.
GFRect HXWImageCropAnimationController::sanitizedContentsRect(GFRect rect) { return isFinite(rect) ? rect : GFRect{{0, 0}, {1, 1}}; }

// Both animation methods divide by this result, so it must never be 0.
double HXWImageCropAnimationController::sanitizedScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1; }

// For bounds of 400 by 300, the unit rectangle (0.25, 0, 0.5, 1) becomes (100, 0, 200, 300).
// Without an image layer the result is all zeros.
GFRect HXWImageCropAnimationController::imageRectForContentsRect(GFRect unit) const {
    const GFSize b = _imageContentLayer ? _imageContentLayer->bounds().size : GFSize{0, 0};
    return {{unit.origin.x * b.width, unit.origin.y * b.height}, {unit.size.width * b.width, unit.size.height * b.height}};
}

// Does nothing without an image layer or when a wrapper already exists, so a repeated call cannot
// wrap the image twice.
void HXWImageCropAnimationController::setupWrapperLayer() {
    if (!_imageContentLayer || _wrapperLayer) return;
    const GFRect crop = imageRectForContentsRect(_sourceContentsRect);
    _wrapperLayer = UXLayer::make();
    _wrapperLayer->setAnchorPoint({0.5, 0.5});
    // The wrapper must take the image's frame and its place in the superlayer before the image is
    // moved to the wrapper's origin below; afterwards the old frame would be lost.
    _wrapperLayer->setFrame(_imageContentLayer->frame());
    if (UXLayer* superlayer = _imageContentLayer->superlayer()) superlayer->replaceSublayer_with(_imageContentLayer.get(), _wrapperLayer.get());
    _imageContentLayer->setFrame({{0, 0}, _wrapperLayer->bounds().size});
    _cropLayer = UXLayer::make();
    _cropLayer->setMasksToBounds(true);
    // With the anchor at the corner, the layer's position equals the crop's origin, so the
    // "position" animation can use rectangle origins directly and a size change leaves that corner
    // fixed.
    _cropLayer->setAnchorPoint({0, 0});
    _cropLayer->setFrame(crop);
    _cropLayer->setCornerRadius(GFFloat(_sourceCornerRadius));
    _cropLayer->setSublayerTransform(offsetOf(crop));
    _cropLayer->addSublayer(_imageContentLayer.get());
    // Added before the crop layer so that it lies behind the picture.
    if (_backgroundLayer) _wrapperLayer->addSublayer(_backgroundLayer.get());
    _wrapperLayer->addSublayer(_cropLayer.get());
    _imageContentLayer->removeAllAnimations();
}

void HXWImageCropAnimationController::setBackgroundLayer(UXLayer* layer) {
    if (layer == _backgroundLayer.get()) return;
    // The old background leaves whichever superlayer it has and loses its held animations. Passing
    // null ends here with no background.
    if (_backgroundLayer) {
        _backgroundLayer->removeFromSuperlayer();
        _backgroundLayer->removeAllAnimations();
    }
    _backgroundLayer = Ref<UXLayer>(layer);
    if (!_backgroundLayer) return;
    // Index 0 keeps it behind the crop layer. Without a wrapper yet, setupWrapperLayer() adds it
    // later.
    if (_wrapperLayer) _wrapperLayer->insertSublayer_atIndex(_backgroundLayer.get(), 0);
    _backgroundLayer->removeAllAnimations();
}

void HXWImageCropAnimationController::teardownWrapperLayer() {
    if (!_wrapperLayer) return;
    // The image is put back only if it still sits in the crop layer; if other code has moved it
    // elsewhere, its place and frame are left alone.
    if (_imageContentLayer && _cropLayer && _imageContentLayer->superlayer() == _cropLayer.get()) {
        // Uses the wrapper's present frame, so a move of the wrapper during the transition carries
        // over to the image.
        _imageContentLayer->setFrame(_wrapperLayer->frame());
        if (UXLayer* superlayer = _wrapperLayer->superlayer())
            superlayer->replaceSublayer_with(_wrapperLayer.get(), _imageContentLayer.get());
        else
            _imageContentLayer->removeFromSuperlayer();
    }
    _wrapperLayer->removeFromSuperlayer();
    // Completed animations are not removed by themselves, so the held end state has to be cleared
    // here.
    if (_backgroundLayer) _backgroundLayer->removeAllAnimations();
    if (_imageContentLayer) _imageContentLayer->removeAllAnimations();
    // Clearing both references lets setupWrapperLayer() run again; the image and background
    // references are kept.
    _wrapperLayer = nullptr;
    _cropLayer = nullptr;
}

// Has no effect before setupWrapperLayer(), as there is no crop layer. Position and sublayer
// transform share the same start and duration, which keeps the image still while the window
// slides; changing one alone would make the picture drift.
void HXWImageCropAnimationController::addAnimationWithDuration_targetScale(double duration, double targetScale) {
    if (_animationDisabled || !_cropLayer) return;
    const GFRect from = imageRectForContentsRect(_sourceContentsRect), to = imageRectForContentsRect(_targetContentsRect);
    // The corner animation is aligned to the end: with a duration of 0.4 and a corner scale of
    // 0.25 it lasts 0.1 and begins at 0.3. Until then the radius set during setup shows. The
    // target radius is divided by the final scale, so 12 at scale 2 is animated to 6 and appears
    // as 12.
    const double c = _cropDurationScale * duration, r = _cornerRadiusDurationScale * duration;
    const std::string_view fill = UXFillModeForwards;
    std::vector<Ref<UXAnimation>> members{
        basic("bounds.size", obBox(from.size), obBox(to.size), c, 0, fill),
        basic("position", obBox(from.origin), obBox(to.origin), c, 0, fill),
        basic("cornerRadius", OBValue(_sourceCornerRadius), OBValue(_targetCornerRadius / sanitizedScale(targetScale)), r, duration - r,
              fill),
        basic("sublayerTransform", obBox(offsetOf(from)), obBox(offsetOf(to)), c, 0, fill),
    };
    _cropLayer->addAnimation_forKey(group(std::move(members), duration, fill).get(), kCropAnimationKey);
}

// Needs only a background layer, not a wrapper. The target frame is divided by the final scale, so
// 800 by 600 at scale 2 ends as 400 by 300; the source frame is used as given. The group lasts for
// the scaled duration b, not the full one.
void HXWImageCropAnimationController::addBackgroundAnimationWithDuration_targetScale(double duration, double targetScale) {
    if (_animationDisabled || !_backgroundLayer) return;
    const double b = _backgroundDurationScale * duration, k = 1 / sanitizedScale(targetScale);
    const GFRect from = _backgroundSourceFrame;
    const GFRect to{{GFFloat(_backgroundTargetFrame.origin.x * k), GFFloat(_backgroundTargetFrame.origin.y * k)},
                    {GFFloat(_backgroundTargetFrame.size.width * k), GFFloat(_backgroundTargetFrame.size.height * k)}};
    const std::string_view fill = UXFillModeBoth;
    std::vector<Ref<UXAnimation>> members{
        basic("position", obBox(from.origin), obBox(to.origin), b, 0, fill),
        basic("bounds", obBox(GFRect{{0, 0}, from.size}), obBox(GFRect{{0, 0}, to.size}), b, 0, fill),
    };
    _backgroundLayer->addAnimation_forKey(group(std::move(members), b, fill).get(), kBackgroundAnimationKey);
}

// Built from the current source values in the image layer's coordinates, so it does not depend on
// a wrapper. With no image layer the rectangle is empty and the radius clamps to 0.
Ref<RVDBezierPath> HXWImageCropAnimationController::sourceShadowPath() const {
    return roundedRectPath(imageRectForContentsRect(_sourceContentsRect), _sourceCornerRadius);
}

// Null when there is no background; otherwise its bounds expressed in the wrapper's coordinates,
// always with square corners.
Ref<RVDBezierPath> HXWImageCropAnimationController::backgroundShadowPath() const {
    if (!_backgroundLayer) return nullptr;
    return RVDBezierPath::bezierPathWithRect(_backgroundLayer->convertRect_toLayer(_backgroundLayer->bounds(), _wrapperLayer.get()));
}

// An object from the factory has no image layer, so "initWithImageContentLayer:" must come before
// "setupWrapperLayer" for the setup to do anything. Properties go through the class's own setters,
// so radii and contents rectangles set by name are sanitized too.
void HXWImageCropAnimationController::obRegister(OBRegistry& r) {
    using C = HXWImageCropAnimationController;
    r.def<C, OBObject>("HXWImageCropAnimationController")
        .factory([] { return Ref<OBObject>(adopt(new HXWImageCropAnimationController())); })
        .exposed("initWithImageContentLayer:", &C::initWithImageContentLayer)
        .exposed("setupWrapperLayer", &C::setupWrapperLayer)
        .exposed("teardownWrapperLayer", &C::teardownWrapperLayer)
        .exposed("addAnimationWithDuration:targetScale:", &C::addAnimationWithDuration_targetScale)
        .exposed("addBackgroundAnimationWithDuration:targetScale:", &C::addBackgroundAnimationWithDuration_targetScale)
        .exposed("sourceShadowPath", &C::sourceShadowPath)
        .exposed("backgroundShadowPath", &C::backgroundShadowPath)
        .exposed("wrapperLayer", &C::wrapperLayer)
        .exposed("cropLayer", &C::cropLayer)
        .exposed("imageContentLayer", &C::imageContentLayer)
        .property("animationDisabled", &C::animationDisabled, &C::setAnimationDisabled)
        .property("backgroundLayer", &C::backgroundLayer, &C::setBackgroundLayer)
        .property("sourceCornerRadius", &C::sourceCornerRadius, &C::setSourceCornerRadius)
        .property("targetCornerRadius", &C::targetCornerRadius, &C::setTargetCornerRadius)
        .property("cropDurationScale", &C::cropDurationScale, &C::setCropDurationScale)
        .property("cornerRadiusDurationScale", &C::cornerRadiusDurationScale, &C::setCornerRadiusDurationScale)
        .property("backgroundDurationScale", &C::backgroundDurationScale, &C::setBackgroundDurationScale)
        .property("sourceContentsRect", &C::sourceContentsRect, &C::setSourceContentsRect)
        .property("targetContentsRect", &C::targetContentsRect, &C::setTargetContentsRect)
        .property("backgroundSourceFrame", &C::backgroundSourceFrame, &C::setBackgroundSourceFrame)
        .property("backgroundTargetFrame", &C::backgroundTargetFrame, &C::setBackgroundTargetFrame);
}
