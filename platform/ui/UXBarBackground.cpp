/*
 * Paints a bar's fill as this view's own background colour and keeps the hairline as a subview
 * that is placed at layout. Style, tint and translucency all go through setLook(), which stores
 * the three together and works out the colour again.
 */
#include "platform/ui/UXBarBackground.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXBarBackground);

void UXBarBackground::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setUserInteractionEnabled(false);
    setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _hairline = UXView::make();
    _hairline->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.3));
    addSubview(_hairline.get());
    // The fields already hold these values, so nothing counts as changed; the call is needed for
    // the fill, which is set either way.
    setLook(UXBarStyleDefault, nullptr, true);
}

void UXBarBackground::setLook(UXBarStyle style, const Ref<UXColor>& tint, bool translucent) {
    bool changed = style != _style || tint != _tint || translucent != _translucent;
    _style = style;
    _tint = tint;
    _translucent = translucent;
    if (UXView* bar = superview(); bar && changed) bar->setNeedsLayout();
    // A tint replaces the style's grey. One with alpha 0.5 on a translucent bar ends at 0.47.
    GFFloat alpha = translucent ? 0.94 : 1;
    // A tint's own transparency stays: a clear tint leaves the bar clear.
    if (tint) setBackgroundColor(tint->colorWithAlphaComponent(alpha * tint->alphaComponent()));
    else setBackgroundColor(UXColor::colorWithWhite_alpha(style == UXBarStyleBlack ? 0.11 : 0.97, alpha));
}

void UXBarBackground::setHairlineAtTop(bool top) {
    _top = top;
    setNeedsLayout();
}

void UXBarBackground::impl_layoutSubviews() {
    GFRect b = bounds();
    // One device pixel: 0.5 points at scale 2, so a bottom hairline in a 44 point bar starts at
    // 43.5. The lower limit of 1 prevents a division by zero.
    GFFloat h = 1 / std::max<GFFloat>(1, contentScaleFactor());
    _hairline->setFrame({{0, _top ? 0 : b.size.height - h}, {b.size.width, h}});
}

void UXBarBackground::obRegister(OBRegistry& r) {
    r.def<UXBarBackground, UXView>("UXBarBackground")
        .dispatched("initWithFrame:", &UXBarBackground::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXBarBackground::impl_layoutSubviews);
}
