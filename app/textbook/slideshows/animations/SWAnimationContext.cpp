/*
 * Sets up what effects share while a show is drawn: the slide's rectangle, a private copy of the
 * base layer, a perspective matrix and the graphics capabilities. makeWithShowSize fills these in
 * once, taking the rectangle first because the projection is computed from it. showScale reads the
 * copied layer later, on demand, and reports through the assertion handler if the layer or its
 * scale is missing.
 */
#include "app/textbook/slideshows/animations/SWAnimationContext.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/gl/RVDCapabilities.h"
#include "platform/frameworks/rvreading/gl/RVDGLGeometry.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SWAnimationContext);

namespace {

constexpr const char* kSourcePath = "Tamble/Classes/Widgets/Showdeck/Animations/SWAnimationContext";

// A bare copy of the layer drawn over: its look, bounds and position, no sublayers, clipped.
Ref<UXLayer> baseLayerCopy(UXLayer* given) {
    UXTransaction::begin();
    // Keeps the property changes below from setting off implicit animations; the commit closes the
    // same transaction.
    UXTransaction::setDisableActions(true);
    Ref<UXLayer> base = UXLayer::make();
    if (given) {
        base->initWithLayer(given);
        base->setBounds(given->bounds());
        base->setPosition(given->position());
    }
    base->setName("Show base layer");
    // Comes after initWithLayer, so nothing the copy may have brought along stays beneath it.
    base->setSublayers({});
    base->setMasksToBounds(true);
    base->setEdgeAntialiasingMask(0);
    UXTransaction::commit();
    return base;
}

}  // namespace

// Puts the eye where the slide's height just fills the field of view f, given in radians. For a
// 1024 by 768 slide and a right angle, tan(f / 2) is 1, so d is 384; the near plane would be 384 -
// 1536, which is raised to 1, and the far plane is 384 + 15360 = 15744.
UXTransform3D SWAnimationContext::slideProjectionForRect(GFRect slide, double f) {
    const double w = slide.size.width, h = slide.size.height;
    const double m = float(std::max(w, h));
    const double d = h / (2 * std::tan(f / 2));
    // A perspective projection needs a near plane in front of the eye, hence the floor of 1.
    const double nearPlane = std::max(d - 1.5 * m, 1.0);
    const double farPlane = d + 15 * m;
    const UXTransform3D projection = RVDTransform3DMakeProjection(f, w / h, nearPlane, farPlane);
    // Moves the slide's centre onto the viewing axis and back by d. It must be applied before the
    // projection, as the order in the Concat below has it.
    const UXTransform3D translation = UXTransform3DMakeTranslation(-0.5 * w - slide.origin.x, -0.5 * h - slide.origin.y, -d);
    return UXTransform3DConcat(translation, projection);
}

Ref<SWAnimationContext> SWAnimationContext::makeWithShowSize(GFSize showSize, double viewScale, UXLayer* baseLayer,
                                                             bool isBaseLayerVisible, RVDCapabilities* capabilities) {
    Ref<SWAnimationContext> c = adopt(new SWAnimationContext());
    // The base layer's bounds win over the show size, so this may differ from unscaledSlideRect_.
    c->slideRect_ = baseLayer ? baseLayer->bounds() : GFRectMake(0, 0, showSize.width, showSize.height);
    c->unscaledSlideRect_ = GFRectMake(0, 0, showSize.width, showSize.height);
    c->viewScale_ = viewScale;
    c->baseLayer_ = baseLayerCopy(baseLayer);
    c->slideProjectionMatrix_ = slideProjectionForRect(c->slideRect_, c->fieldOfViewInRadians_);
    c->capabilities_ = capabilities ? Ref<RVDCapabilities>(capabilities) : RVDCapabilities::make();
    c->isBaseLayerVisible_ = isBaseLayerVisible;
    return c;
}

SWAnimationContext::~SWAnimationContext() = default;

double SWAnimationContext::showScale() const {
    auto* handler = RVUAssertionHandler::currentHandler();
    static const char* method = "-[SWAnimationContext showScale]";
    if (!baseLayer_) {
        handler->report(method, kSourcePath, __LINE__, "invalid nil value for 'baseLayer'");
        return 1;
    }
    const OBValue x = baseLayer_->valueForAnimationKeyPath("transform.scale.x");
    const OBValue y = baseLayer_->valueForAnimationKeyPath("transform.scale.y");
    if (x.isNull()) handler->report(method, kSourcePath, __LINE__, "invalid nil value for 'xscale'");
    if (y.isNull()) handler->report(method, kSourcePath, __LINE__, "invalid nil value for 'yscale'");
    const double scale = std::max(x.doubleValue(), y.doubleValue());
    // Never enlarges: scales of 0.5 and 0.75 give 0.75, while 2 and 1 give 1.
    return scale < 1 ? scale : 1;
}

void SWAnimationContext::obRegister(OBRegistry& r) {
    using C = SWAnimationContext;
    // The selector has no part for capabilities, so contexts made this way take the default
    // argument.
    r.def<C, OBObject>("SWAnimationContext")
        .classMethod("initWithShowSize:viewScale:baseLayer:isBaseLayerVisible:",
                     +[](GFSize size, double scale, UXLayer* base, bool visible) {
                         return C::makeWithShowSize(size, scale, base, visible);
                     })
        .exposed("slideRect", &C::slideRect)
        .exposed("unscaledSlideRect", &C::unscaledSlideRect)
        .exposed("viewScale", &C::viewScale)
        .exposed("baseLayer", &C::baseLayer)
        .exposed("fieldOfViewInRadians", &C::fieldOfViewInRadians)
        .exposed("slideProjectionMatrix", &C::slideProjectionMatrix)
        .property("pixelAspectRatio", &C::pixelAspectRatio, &C::setPixelAspectRatio)
        .exposed("capabilities", &C::capabilities)
        .exposed("isBaseLayerVisible", &C::isBaseLayerVisible)
        .exposed("showScale", &C::showScale);
}
