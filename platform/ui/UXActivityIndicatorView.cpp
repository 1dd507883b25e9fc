/*
 * Draws a ring of twelve fading squares and turns it with an endless rotation on the layer, so the
 * drawing itself holds no notion of time. The _animating flag is the shared state: starting and
 * stopping change it, the hidesWhenStopped setter consults it, and a move to a window uses it to
 * decide whether to add the rotation again. Style decides both the size and the fallback colour.
 */
#include "platform/ui/UXActivityIndicatorView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"

#include <cmath>
#include <limits>
#include <numbers>

OB_REGISTERS(UXActivityIndicatorView);

Ref<UXActivityIndicatorView> UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyle style) {
    Ref<UXActivityIndicatorView> v = makeWithFrame<UXActivityIndicatorView>(GFRectZero);
    v->setActivityIndicatorViewStyle(style);
    return v;
}

// The superclass initializer runs first, then an empty frame keeps its origin and takes the
// style's natural size. The view starts hidden because it starts stopped and _hidesWhenStopped
// defaults to true.
void UXActivityIndicatorView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    if (GFRectIsEmpty(frame)) setFrame({frame.origin, sizeThatFits({0, 0})});
    setUserInteractionEnabled(false);
    setHidden(true);
}

GFSize UXActivityIndicatorView::impl_sizeThatFits(GFSize) {
    GFFloat side = _style == UXActivityIndicatorViewStyleWhiteLarge ? 37 : 20;
    return {side, side};
}

// Resizes to the new style's natural size, so a size set by the caller earlier is lost; only the
// origin is kept.
void UXActivityIndicatorView::setActivityIndicatorViewStyle(UXActivityIndicatorViewStyle style) {
    _style = style;
    setFrame({frame().origin, sizeThatFits({0, 0})});
    setNeedsDisplay();
}

void UXActivityIndicatorView::setColor(Ref<UXColor> c) {
    _color = std::move(c);
    setNeedsDisplay();
}

// While stopped, the change shows at once: false reveals the still spinner, true hides it. While
// spinning it is only stored, and stopAnimating reads it later.
void UXActivityIndicatorView::setHidesWhenStopped(bool on) {
    _hidesWhenStopped = on;
    if (!_animating) setHidden(on);
}

void UXActivityIndicatorView::addSpin() {
    Ref<UXBasicAnimation> spin = UXBasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->setFromValue(OBValue(0.0));
    // A full turn ends at the angle where it began, so the repeat has no visible jump.
    spin->setToValue(OBValue(2 * std::numbers::pi));
    spin->setDuration(1);
    spin->setRepeatCount(std::numeric_limits<float>::infinity());
    layer()->addAnimation_forKey(spin.get(), "spin");
}

void UXActivityIndicatorView::startAnimating() {
    if (_animating) return;
    _animating = true;
    setHidden(false);
    addSpin();
}

void UXActivityIndicatorView::stopAnimating() {
    // A view that is already stopped returns here, so its hidden state is left as the caller set
    // it.
    if (!_animating) return;
    _animating = false;
    layer()->removeAnimationForKey("spin");
    if (_hidesWhenStopped) setHidden(true);
}

void UXActivityIndicatorView::impl_didMoveToWindow() {
    // Animations go with the layer when it leaves the screen; come back spinning.
    if (_animating && window()) addSpin();
}

void UXActivityIndicatorView::impl_drawRect(GFRect) {
    GFContext* c = UXGraphicsGetCurrentContext();
    if (!c) return;
    // An explicit colour wins over the style; without one, the gray style draws gray and both
    // others white.
    Ref<UXColor> base = _color ? _color
                               : (_style == UXActivityIndicatorViewStyleGray ? UXColor::grayColor() : UXColor::whiteColor());
    GFRect b = bounds();
    GFPoint centre{GFRectGetMidX(b), GFRectGetMidY(b)};
    // At 20 points wide the radius is 10 and each square 2.5 across; at 37 they are 18.5 and
    // 4.625. The floor of 2 takes over below a width of 16.
    GFFloat radius = b.size.width / 2, width = std::max<GFFloat>(2, radius / 4);
    for (int i = 0; i < 12; ++i) {
        // Spokes are 30 degrees apart. Spoke 0 sits at the top, since y grows down and the cosine
        // is negated, and spoke 3 at the right, so the index runs clockwise.
        double angle = i * std::numbers::pi / 6;
        GFFloat dx = GFFloat(std::sin(angle)), dy = GFFloat(-std::cos(angle));
        GFPoint mid{centre.x + dx * radius * 0.72, centre.y + dy * radius * 0.72};
        // Opacity falls evenly around the ring, from 1 at spoke 0 to 0.3125 at spoke 11 (0.25 +
        // 0.75 / 12), which makes the turning visible.
        c->setFillColor(base->colorWithAlphaComponent(0.25 + 0.75 * GFFloat(12 - i) / 12)->gfColor());
        c->fillRect({{mid.x - width / 2, mid.y - width / 2}, {width, width}});
    }
}

void UXActivityIndicatorView::obRegister(OBRegistry& r) {
    r.def<UXActivityIndicatorView, UXView>("UXActivityIndicatorView")
        .property("activityIndicatorViewStyle", &UXActivityIndicatorView::activityIndicatorViewStyle,
                  &UXActivityIndicatorView::setActivityIndicatorViewStyle)
        .property("color", &UXActivityIndicatorView::color, &UXActivityIndicatorView::setColor)
        .property("hidesWhenStopped", &UXActivityIndicatorView::hidesWhenStopped, &UXActivityIndicatorView::setHidesWhenStopped)
        .exposed("startAnimating", &UXActivityIndicatorView::startAnimating)
        .exposed("stopAnimating", &UXActivityIndicatorView::stopAnimating)
        .exposed("isAnimating", &UXActivityIndicatorView::isAnimating)
        .dispatched("initWithFrame:", &UXActivityIndicatorView::impl_initWithFrame)
        .dispatched("drawRect:", &UXActivityIndicatorView::impl_drawRect)
        .dispatched("didMoveToWindow", &UXActivityIndicatorView::impl_didMoveToWindow)
        .dispatched("sizeThatFits:", &UXActivityIndicatorView::impl_sizeThatFits);
}
