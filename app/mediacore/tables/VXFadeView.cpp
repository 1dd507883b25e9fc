/*
 * Turns the background colour it is given into a two-stop gradient, from that colour to the same
 * colour at alpha 0. The direction moves just the gradient's end points, so colour and direction
 * can be set in either order.
 */
#include "app/mediacore/tables/VXFadeView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"

OB_REGISTERS(VXFadeView);

void VXFadeView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<VXGradientView>(), OB_SEL("initWithFrame:"), frame);
    setUserInteractionEnabled(false);
}

// The colour goes into the gradient; the view's own background stays unset.
void VXFadeView::impl_setBackgroundColor(const Ref<UXColor>& color) {
    // No colour clears the gradient, so nothing is painted.
    if (!color) return gradientLayer()->setColors(OBValue());
    // Fading to the same colour at alpha 0 keeps the hue, where a different transparent colour
    // could tint the middle.
    gradientLayer()->setColors(OBArray{OBValue(color->gfColor()), OBValue(color->gfColor()->copyWithAlpha(0))});
}

void VXFadeView::setDirection(int64_t direction) {
    // Each row holds start and end in unit coordinates: row 0 runs from (0, 0) to (0, 1), top to
    // bottom. The check below must come before the lookup.
    static const GFPoint ends[4][2] = {{{0, 0}, {0, 1}}, {{0, 1}, {0, 0}}, {{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}};
    if (direction < 0 || direction > 3) return;
    gradientLayer()->setStartPoint(ends[direction][0]);
    gradientLayer()->setEndPoint(ends[direction][1]);
}

void VXFadeView::obRegister(OBRegistry& r) {
    r.def<VXFadeView, VXGradientView>("VXFadeView")
        .dispatched("initWithFrame:", &VXFadeView::impl_initWithFrame)
        .dispatched("setBackgroundColor:", &VXFadeView::impl_setBackgroundColor)
        .exposed("setDirection:", &VXFadeView::setDirection);
}
