/*
 * Draws a single thin line along one edge of an otherwise clear view. pixel() turns the screen's
 * scale into a thickness, and lineRect() and sizeThatFits: both use it, so the drawn line and the
 * suggested size agree. Changing the direction or colour asks for a redraw.
 */
#include "app/reader/shell/controls/BEHairlineDividerView.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(BEHairlineDividerView);

namespace {
Ref<UXColor> defaultDividerColor() { return UXColor::colorWithWhite_alpha(0.78, 1); }
}  // namespace

void BEHairlineDividerView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _dividerColor = defaultDividerColor();
    // Not opaque and without a background, so whatever lies behind shows beside the line. Redraw
    // mode draws the line afresh on a resize instead of stretching the old picture.
    setOpaque(false);
    setBackgroundColor(nullptr);
    setContentMode(UXViewContentModeRedraw);
}

void BEHairlineDividerView::setHorizontal(bool horizontal) {
    if (horizontal == _horizontal) return;
    _horizontal = horizontal;
    setNeedsDisplay();
}

void BEHairlineDividerView::setDividerColor(Ref<UXColor> color) {
    _dividerColor = color ? std::move(color) : defaultDividerColor();
    setNeedsDisplay();
}

GFFloat BEHairlineDividerView::pixel() const {
    GFFloat scale = UXScreen::mainScreen()->scale();
    // At scale 2 a pixel is 0.5 points. A scale of zero or less falls back to 1, which avoids
    // dividing by zero.
    return scale > 0 ? 1 / scale : 1;
}

GFRect BEHairlineDividerView::lineRect() const {
    GFRect b = bounds();
    // The minimum keeps the line inside a view thinner than one pixel.
    if (_horizontal) return {b.origin, {b.size.width, std::min(pixel(), b.size.height)}};
    return {b.origin, {std::min(pixel(), b.size.width), b.size.height}};
}

void BEHairlineDividerView::impl_drawRect(GFRect) {
    // The rectangle passed in is ignored and the whole line is filled. With no current context
    // there is nothing to draw into.
    GFContext* c = UXGraphicsGetCurrentContext();
    if (!c || !_dividerColor) return;
    c->setFillColor(_dividerColor->gfColor());
    c->fillRect(lineRect());
}

GFSize BEHairlineDividerView::impl_sizeThatFits(GFSize size) {
    // Keeps the offered length and replaces the thickness: {100, 50} at scale 2 gives {100, 0.5},
    // or {0.5, 50} when vertical.
    return _horizontal ? GFSize{size.width, pixel()} : GFSize{pixel(), size.height};
}

void BEHairlineDividerView::obRegister(OBRegistry& r) {
    using C = BEHairlineDividerView;
    r.def<C, UXView>("BEHairlineDividerView")
        .ivar("_horizontal", &C::_horizontal)
        .ivar("_dividerColor", &C::_dividerColor)
        .property("horizontal", &C::isHorizontal, &C::setHorizontal)
        .property("dividerColor", &C::dividerColor, &C::setDividerColor)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("drawRect:", &C::impl_drawRect)
        .dispatched("sizeThatFits:", &C::impl_sizeThatFits);
}
