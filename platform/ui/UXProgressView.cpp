/*
 * Shows progress as one subview, the bar, laid over the view's own background, which serves as the
 * track. The setters here store a value and ask for layout; impl_layoutSubviews then derives the
 * colours and the bar's frame from what is stored.
 */
#include "platform/ui/UXProgressView.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

#include <cmath>

OB_REGISTERS(UXProgressView);

Ref<UXProgressView> UXProgressView::makeWithProgressViewStyle(UXProgressViewStyle style) {
    Ref<UXProgressView> v = makeWithFrame<UXProgressView>({{0, 0}, {150, barHeight}});
    v->_style = style;
    return v;
}

void UXProgressView::impl_initWithFrame(GFRect frame) {
    // The superclass sets itself up before a subview is added. The bar has to be made here because
    // layout uses it without a null check.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _bar = UXView::make();
    addSubview(_bar.get());
    setNeedsLayout();
}

void UXProgressView::setProgress_animated(float progress, bool animated) {
    // Clamping cannot mend a NaN, which would pass through into the bar's frame. Infinities are
    // refused too, and the old progress stays.
    if (!std::isfinite(progress)) {
        OBLog::logWithSubsystem_category("com.orivane.toolkit", "controls")->error("UXProgressView: refused the progress %g", double(progress));
        return;
    }
    _progress = std::clamp(progress, 0.0f, 1.0f);
    setNeedsLayout();
    if (!animated) return;
    Ref<UXProgressView> self(this);
    // Laying out inside the block makes the frame change part of the animation. The captured
    // reference keeps the view alive as long as the block is.
    UXView::animateWithDuration_animations(0.25, [self] { self->layoutIfNeeded(); });
}

void UXProgressView::setProgressTintColor(Ref<UXColor> c) {
    _progressTint = std::move(c);
    setNeedsLayout();
}

void UXProgressView::setTrackTintColor(Ref<UXColor> c) {
    _trackTint = std::move(c);
    setNeedsLayout();
}

GFRect UXProgressView::progressRect() const {
    GFRect b = bounds();
    // At a width of 150 and a progress of 0.5 the filled part is 75 wide.
    return {b.origin, {b.size.width * _progress, b.size.height}};
}

void UXProgressView::impl_layoutSubviews() {
    // Without a tint of its own the track is an opaque light grey, or fully transparent in the bar
    // style.
    setBackgroundColor(_trackTint ? _trackTint : UXColor::colorWithWhite_alpha(0.72, _style == UXProgressViewStyleBar ? 0 : 1));
    _bar->setBackgroundColor(_progressTint ? _progressTint : tintColor());
    _bar->setFrame(progressRect());
}

void UXProgressView::obRegister(OBRegistry& r) {
    r.def<UXProgressView, UXView>("UXProgressView")
        .property("progress", &UXProgressView::progress, &UXProgressView::setProgress)
        .property("progressViewStyle", &UXProgressView::progressViewStyle, &UXProgressView::setProgressViewStyle)
        .property("progressTintColor", &UXProgressView::progressTintColor, &UXProgressView::setProgressTintColor)
        .property("trackTintColor", &UXProgressView::trackTintColor, &UXProgressView::setTrackTintColor)
        .exposed("setProgress:animated:", &UXProgressView::setProgress_animated)
        .dispatched("initWithFrame:", &UXProgressView::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXProgressView::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXProgressView::impl_sizeThatFits);
}
