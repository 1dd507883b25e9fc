/*
 * Clears the rectangle being redrawn, paints the gradient into it and then hands over to UXView's
 * own drawing, which is all that runs when no gradient is set.
 */
#include "app/textbook/widgets/reps/RVWBackgroundView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/values/RVDGradient.h"
#include "platform/ui/UXGraphics.h"

OB_REGISTERS(RVWBackgroundView);

Ref<RVWBackgroundView> RVWBackgroundView::make(GFRect frame) {
    Ref<RVWBackgroundView> view = makeWithFrame<RVWBackgroundView>(frame);
    view->setOpaque(false);
    return view;
}

void RVWBackgroundView::setGradient(RVDGradient* gradient) {
    // The view keeps its own reference, so the caller may let go of the gradient; null takes the
    // gradient away.
    mGradient = Ref<RVDGradient>(gradient);
    setNeedsDisplay();
}

void RVWBackgroundView::impl_drawRect(GFRect rect) {
    GFContext* context = UXGraphicsGetCurrentContext();
    if (mGradient && context) {
        // Saved and restored so that the clear fill colour does not carry over into the superclass
        // drawing below.
        context->saveGState();
        context->setFillColor(GFColor::clear());
        // Wiped first, or earlier pixels would show through the gradient's clear parts.
        context->clearRect(rect);
        mGradient->paintRect_inContext(rect, context);
        context->restoreGState();
    }
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("drawRect:"), rect);
}

void RVWBackgroundView::obRegister(OBRegistry& r) {
    using C = RVWBackgroundView;
    r.def<C, UXView>("RVWBackgroundView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mGradient", &C::mGradient)
        .dispatched("drawRect:", &C::impl_drawRect)
        .property("gradient", &C::gradient, &C::setGradient);
}
