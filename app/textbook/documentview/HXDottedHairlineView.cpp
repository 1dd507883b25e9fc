/*
 * Strokes the view's edges with a dash pattern in the current graphics context. The shape is
 * picked from the bounds at draw time, so the colour is the view's one piece of own state:
 * initialisation and nib awakening both make it black, and setColor replaces it and asks for a
 * redraw.
 */
#include "HXDottedHairlineView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"

OB_REGISTERS(HXDottedHairlineView);

Ref<HXDottedHairlineView> HXDottedHairlineView::make(GFRect frame) { return makeWithFrame<HXDottedHairlineView>(frame); }

void HXDottedHairlineView::setColor(UXColor* color) {
    mColor = Ref<UXColor>(color);
    setNeedsDisplay();
}

void HXDottedHairlineView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    mColor = UXColor::blackColor();
}

// The toolkit's view has no "awakeFromNib" of its own to pass on to.
void HXDottedHairlineView::awakeFromNib() {
    mColor = UXColor::blackColor();
}

void HXDottedHairlineView::impl_drawRect(GFRect) {
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return;
    const GFSize size = bounds().size;
    // Stroke colour and dash pattern belong to the context, not to the view, so both are set
    // between save and restore and do not leak into what is drawn next.
    context->saveGState();
    if (mColor) context->setStrokeColor(mColor->gfColor());
    context->setLineDash(0, {1, 1});
    // Width is tested first, so a 1 by 1 view gets the vertical line, along x = 0.
    if (size.width < 2) context->strokeLineSegments({{0, 0}, {0, size.height}});
    else if (size.height < 2) context->strokeLineSegments({{0, 0}, {size.width, 0}});
    else context->strokeRect(bounds());
    context->restoreGState();
}

void HXDottedHairlineView::obRegister(OBRegistry& r) {
    using C = HXDottedHairlineView;
    r.def<C, UXView>("HXDottedHairlineView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mColor", &C::mColor)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .exposed("awakeFromNib", &C::awakeFromNib)
        .dispatched("drawRect:", &C::impl_drawRect)
        .property("color", &C::color, &C::setColor);
}
