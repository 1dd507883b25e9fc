/*
 * Draws a lens near the finger by rendering the target view's layer, enlarged, through a mask
 * image. Finger points arrive in the target's coordinates, are converted to the superview's to
 * place the frame, and drawing converts that frame back to find what to show; the loupe therefore
 * needs to be in a superview before it is presented. The mask also sets the lens size. Presenting
 * gives the frame its full size, moving keeps it, and dismissing shrinks it to nothing.
 */
#include "app/reader/pageturning/FLLoupeView.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLLoupeView);

Ref<FLLoupeView> FLLoupeView::makeWithTargetView(UXView* target) {
    Ref<FLLoupeView> loupe = makeWithFrame<FLLoupeView>(GFRectZero);
    // The target is retained for as long as the loupe lives.
    loupe->_targetView = Ref<UXView>(target);
    loupe->setOpaque(false);
    loupe->setUserInteractionEnabled(false);
    return loupe;
}

FLLoupeView::~FLLoupeView() = default;

void FLLoupeView::setIsVertical(bool vertical) {
    // Setting the same value again sends no change notice and keeps the loaded images.
    if (vertical == _isVertical) return;
    obWillChangeValueForKey(this, "isVertical");
    _isVertical = vertical;
    // The image names contain the orientation, so the cached pair no longer fits. Both are loaded
    // again when next asked for.
    resetImages();
    obDidChangeValueForKey(this, "isVertical");
}

Ref<UXImage> FLLoupeView::p_kitImageWithName(const std::string& name) {
    if (Ref<UXImage> own = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, OBBundle::bundleForClass(obClassOf<FLLoupeView>()), nullptr))
        return own;
    return UXImage::imageNamed(name);
}

std::string FLLoupeView::imageName(const char* kind) const {
    // For example, the kind "Mask" on horizontal text gives
    // "RangedMagnifierMask_Horizontal_Normal".
    return std::string("RangedMagnifier") + kind + "_" + (_isVertical ? "Vertical" : "Horizontal") + "_Normal";
}

UXImage* FLLoupeView::loupeMask() {
    // Loaded on first use. A lookup that finds nothing is not remembered and is tried again at the
    // next call.
    if (!_loupeMask) _loupeMask = p_kitImageWithName(imageName("Mask"));
    return _loupeMask.get();
}

UXImage* FLLoupeView::loupeSheen() {
    if (!_loupeSheen) _loupeSheen = p_kitImageWithName(imageName("Glass"));
    return _loupeSheen.get();
}

void FLLoupeView::resetImages() {
    _loupeMask = nullptr;
    _loupeSheen = nullptr;
}

// Without a mask image the lens has no size, and impl_drawRect draws nothing.
GFFloat FLLoupeView::loupeWidth() { return loupeMask() ? loupeMask()->size().width : 0; }
GFFloat FLLoupeView::loupeHeight() { return loupeMask() ? loupeMask()->size().height : 0; }

// For a lens of 100 by 60 and a finger at (200, 300), horizontal text gives (150, 222): centred on
// the finger with its bottom edge 18 above it. Vertical text gives (82, 270), with the right edge
// 18 to the left of the finger.
GFPoint FLLoupeView::loupePointForPoint(GFPoint p) {
    const GFFloat w = loupeWidth(), h = loupeHeight();
    if (_isVertical) return {p.x - w - kFingerClearance, p.y - h * 0.5};
    return {p.x - std::floor(w * 0.5), p.y - h - kFingerClearance};
}

GFPoint FLLoupeView::inSuperview(GFPoint point) const {
    UXView* parent = superview();
    // Without a superview or a target there is nothing to convert between, and the point is used
    // as it is.
    return parent && _targetView ? parent->convertPoint_fromView(point, _targetView.get()) : point;
}

void FLLoupeView::presentAtPoint_animated(GFPoint point, bool animated) {
    const GFPoint finger = inSuperview(point);
    const GFPoint c = loupePointForPoint(finger);
    const GFFloat w = loupeWidth(), h = loupeHeight();
    // Start at the finger end of the lens, at the current size, and grow out of it.
    GFPoint start{c.x + std::floor(w * 0.5), c.y + h};
    if (_isVertical) start.x = std::max<GFFloat>(0, start.x);
    // A new or dismissed loupe has zero size here, so it grows from a point; one already showing
    // starts from its present size.
    setFrame({start, frame().size});
    setNeedsDisplay();
    // The block holds a strong reference, so the loupe survives until the animation has let go of
    // it.
    Ref<FLLoupeView> self(this);
    UXView::animateWithDuration_animations(animated ? kAnimationDuration : 0, [self, finger] {
        const GFPoint at = self->loupePointForPoint(finger);
        self->setAlpha(1);
        self->setFrame({at, {self->loupeWidth(), self->loupeHeight()}});
    });
}

void FLLoupeView::moveToPoint(GFPoint point) {
    // What the lens shows depends on its position, so a move needs a redraw even though the size
    // stays the same.
    setNeedsDisplay();
    GFPoint at = loupePointForPoint(inSuperview(point));
    // Near the left edge the lens would leave the superview: a finger at 100 with a lens 100 wide
    // gives -18, which becomes 0.
    if (_isVertical) at.x = std::max<GFFloat>(0, at.x);
    setFrame({at, frame().size});
}

void FLLoupeView::dismissAnimated(bool animated) {
    const GFRect current = frame();
    const GFFloat w = loupeWidth(), h = loupeHeight();
    Ref<FLLoupeView> self(this);
    UXView::animateWithDuration_animations(animated ? kAnimationDuration : 0, [self, current, w, h] {
        self->setAlpha(0);
        // Shrinks towards the lens's bottom middle. The view stays in its superview, transparent
        // and with zero size, ready to be presented again.
        self->setFrame({{current.origin.x + std::floor(w * 0.5), current.origin.y + h}, {0, 0}});
    });
}

void FLLoupeView::impl_drawRect(GFRect dirty) {
    GFContext* context = UXGraphicsGetCurrentContext();
    UXImage* mask = loupeMask();
    if (!context || !mask || !mask->gfImage()) return;
    const GFFloat w = loupeWidth(), h = loupeHeight();
    // The frame in the target's coordinates says which part of the target lies under the lens.
    const GFRect r = _targetView && superview() ? _targetView->convertRect_fromView(frame(), superview()) : frame();
    Ref<GFColor> page = _pageColor ? _pageColor->gfColor() : GFColor::white();
    context->saveGState();
    // The image is upright in a flipped context: flip around the mask, clip, flip back.
    context->translateCTM(0, h);
    context->scaleCTM(1, -1);
    context->clipToMask({{0, 0}, {w, h}}, *mask->gfImage());
    // The second flip cancels the first, so drawing goes on in the original coordinates while the
    // clip stays in force.
    context->scaleCTM(1, -1);
    context->translateCTM(0, -h);
    if (_shouldInvertContent) {
        context->setFillColor(page);
        context->fillRect(dirty);
    }
    context->saveGState();
    context->scaleCTM(kMagnification, kMagnification);
    // The axis across the finger moves on by the clearance less 10 points.
    const GFFloat across = _isVertical ? w - 8 : h - 8;
    // For a lens of 100 by 60 on horizontal text the finger is 50 right of and 78 below the lens
    // origin. Taking off 52 down, then a tenth of the size, leaves (40, 20), and the scale of 1.2
    // makes that (48, 24), close to the lens's middle.
    context->translateCTM(-r.origin.x - (_isVertical ? across : 0), -r.origin.y - (_isVertical ? 0 : across));
    context->translateCTM(-0.1 * r.size.width, -0.1 * r.size.height);
    if (_shouldInvertContent) context->setFillColor(page);
    context->fillRect(dirty);
    if (_targetView && _targetView->layer()) _targetView->layer()->renderInContext(context);
    // Ends the enlargement but keeps the mask's clip, which the tint still needs.
    context->restoreGState();
    // Multiplying by white changes nothing, and a coloured page tints the white areas. Inverted
    // content has the page colour laid underneath instead, since multiplying by a dark colour
    // would darken its light text too.
    if (!_shouldInvertContent) {
        // The page's tint over the enlargement.
        context->setBlendMode(GFBlendMode::Multiply);
        context->setFillColor(page);
        context->fillRect(dirty);
        context->setBlendMode(GFBlendMode::Normal);
    }
    context->restoreGState();
    // Drawn after the clip is gone, so the glass image is not cut by the mask.
    if (UXImage* sheen = loupeSheen()) sheen->drawInRect(dirty);
}

void FLLoupeView::obRegister(OBRegistry& r) {
    using C = FLLoupeView;
    r.def<C, UXView>("FLLoupeView")
        .classMethod("initWithTargetView:", &C::makeWithTargetView)
        .classMethod("p_kitImageWithName:", &C::p_kitImageWithName)
        .exposed("targetView", &C::targetView)
        .property("isVertical", &C::isVertical, &C::setIsVertical)
        .property("pageColor", &C::pageColor, &C::setPageColor)
        .property("shouldInvertContent", &C::shouldInvertContent, &C::setShouldInvertContent)
        .exposed("loupeMask", &C::loupeMask)
        .exposed("loupeSheen", &C::loupeSheen)
        .exposed("resetImages", &C::resetImages)
        .exposed("loupeWidth", &C::loupeWidth)
        .exposed("loupeHeight", &C::loupeHeight)
        .exposed("loupePointForPoint:", &C::loupePointForPoint)
        .exposed("presentAtPoint:animated:", &C::presentAtPoint_animated)
        .exposed("moveToPoint:", &C::moveToPoint)
        .exposed("dismissAnimated:", &C::dismissAnimated)
        .dispatched("drawRect:", &C::impl_drawRect);
}
