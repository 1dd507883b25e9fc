/*
 * Shows progress with two plain subviews, a background bar and a fill over part of it. Changing
 * the thickness or a colour only asks for layout; impl_layoutSubviews then works out both
 * rectangles and calls updateColors, which repaints when the inputs differ from those kept in
 * _shownLook. Progress, style and direction come from the base class and are read afresh at each
 * layout.
 */
#include "app/reader/shell/controls/FLClassicScrubberTrack.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLClassicScrubberTrack);

void FLClassicScrubberTrack::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<FLScrubberTrack>(), OB_SEL("initWithFrame:"), frame);
    // Made by name, a view is sent this once more: its parts are made only the first time.
    if (_background) return;
    setBackgroundColor(nullptr);
    setOpaque(false);
    _background = UXView::make();
    _fill = UXView::make();
    // Touches on the bars are left to the track itself.
    _background->setUserInteractionEnabled(false);
    _fill->setUserInteractionEnabled(false);
    addSubview(_background.get());
    addSubview(_fill.get());
}

void FLClassicScrubberTrack::setThickness(GFFloat thickness) {
    // Zero, negative, infinite and NaN values are all stored as 0, which thickness() reads as the
    // default of 2 points.
    _thickness = std::isfinite(thickness) && thickness > 0 ? thickness : 0;
    setNeedsLayout();
}

Ref<UXColor> FLClassicScrubberTrack::trackBackgroundColorNormal() const {
    return _trackBackgroundColorNormal ? _trackBackgroundColorNormal : UXColor::colorWithWhite_alpha(1, 0.7);
}

void FLClassicScrubberTrack::setTrackBackgroundColorNormal(Ref<UXColor> color) {
    _trackBackgroundColorNormal = std::move(color);
    // The record compares colours by address, and a new colour may be allocated where a released
    // one was, so it is cleared to force a repaint.
    _shownLook.reset();
    setNeedsLayout();
}

GFRect FLClassicScrubberTrack::barRect() const {
    GFRect b = bounds();
    const GFFloat t = std::min(thickness(), b.size.height);
    // Rounding puts the bar's offset on a whole point: 2 points in a height of 21 leave 9.5 above,
    // which becomes 10. The thickness was first cut to the height, so the offset is not negative.
    return {{b.origin.x, b.origin.y + std::round((b.size.height - t) / 2)}, {b.size.width, t}};
}

GFRect FLClassicScrubberTrack::fillRect() const {
    GFRect bar = barRect();
    const double part = loadingProgress() < 1 ? loadingProgress() : readingProgress();
    const GFFloat width = bar.size.width * GFFloat(part);
    // From right to left the fill grows from the right edge: with a bar 300 wide at 0 and a
    // fraction of 0.4, the width is 120 and x is 180.
    const GFFloat x = isRightToLeft() ? bar.origin.x + bar.size.width - width : bar.origin.x;
    return {{x, bar.origin.y}, {width, bar.size.height}};
}

void FLClassicScrubberTrack::impl_tintColorDidChange() {
    // Cleared so that the fill is repainted even when the tint is still the same object.
    _shownLook.reset();
    setNeedsLayout();
}

void FLClassicScrubberTrack::updateColors() {
    Ref<UXColor> tint = tintColor();
    // The pointers in the record are only compared, never followed, so it need not keep the
    // colours alive.
    const Look look{style() == 1, loadingProgress() < 1, tint.get(), _trackBackgroundColorNormal.get()};
    if (_shownLook == look) return;
    _shownLook = look;
    // The dimmer night white replaces only the default; a background that was set explicitly is
    // used at night as well.
    _background->setBackgroundColor(look.night && !look.background ? UXColor::colorWithWhite_alpha(1, 0.25)
                                                                    : trackBackgroundColorNormal());
    // Half of the tint's own alpha, so 0.8 becomes 0.4. A null tint is passed on as no colour.
    _fill->setBackgroundColor(look.loading && tint ? tint->colorWithAlphaComponent(tint->alphaComponent() / 2) : tint);
}

void FLClassicScrubberTrack::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<FLScrubberTrack>(), OB_SEL("layoutSubviews"));
    // Without this, a layout inside someone else's animation would make the bars glide to their
    // new frames and trail behind the progress.
    UXView::performWithoutAnimation([&] {
        const GFRect bar = barRect(), fill = fillRect();
        if (_background->frame() != bar) _background->setFrame(bar);
        if (_fill->frame() != fill) _fill->setFrame(fill);
        updateColors();
    });
}

void FLClassicScrubberTrack::obRegister(OBRegistry& r) {
    using C = FLClassicScrubberTrack;
    r.def<C, FLScrubberTrack>("FLClassicScrubberTrack")
        .ivar("_thickness", &C::_thickness)
        .ivar("_trackBackgroundColorNormal", &C::_trackBackgroundColorNormal)
        .property("thickness", &C::thickness, &C::setThickness)
        .property("trackBackgroundColorNormal", &C::trackBackgroundColorNormal, &C::setTrackBackgroundColorNormal)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("tintColorDidChange", &C::impl_tintColorDidChange);
}
