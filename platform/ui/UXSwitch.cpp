/*
 * Builds the switch from two plain views, a track and a thumb, and derives their look from the on
 * state and the tints. The setters only store a value and ask for layout; impl_layoutSubviews
 * turns it into frames and colours. A finished touch goes through the same setter and then sends
 * the action.
 */
#include "platform/ui/UXSwitch.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXSwitch);

void UXSwitch::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    _track = UXView::make();
    // Half the height gives round ends: 15.5 for the track, and 13.5 for the thumb, which is 27
    // points high.
    _track->layer()->setCornerRadius(size.height / 2);
    _thumb = UXView::make();
    _thumb->layer()->setCornerRadius((size.height - 4) / 2);
    for (UXView* v : {_track.get(), _thumb.get()}) {
        // The parts must not take the touch themselves, or the control would not track it.
        v->setUserInteractionEnabled(false);
        addSubview(v);
    }
    setNeedsLayout();
}

void UXSwitch::impl_setFrame(GFRect frame) {
    // Only the origin of the asked frame is used; the size stays fixed.
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("setFrame:"), GFRect{frame.origin, size});
}

void UXSwitch::setOn_animated(bool on, bool animated) {
    _on = on;
    if (!animated) return setNeedsLayout();
    Ref<UXSwitch> self(this);
    UXView::animateWithDuration_animations(0.25, [self] { self->layoutIfNeeded(); });
    setNeedsLayout();
}

void UXSwitch::setOnTintColor(Ref<UXColor> c) {
    _onTint = std::move(c);
    setNeedsLayout();
}

void UXSwitch::setThumbTintColor(Ref<UXColor> c) {
    _thumbTint = std::move(c);
    setNeedsLayout();
}

void UXSwitch::impl_layoutSubviews() {
    _track->setFrame({{0, 0}, size});
    _track->setBackgroundColor(_on ? (_onTint ? _onTint : UXColor::colorWithRed_green_blue_alpha(0.3, 0.85, 0.39, 1))
                                   : UXColor::colorWithWhite_alpha(0.9, 1));
    GFFloat side = size.height - 4;
    // The thumb keeps 2 points clear of the track: its side is 31 - 4 = 27, so it sits at x = 2
    // when off and 51 - 27 - 2 = 22 when on.
    _thumb->setFrame({{_on ? size.width - side - 2 : 2, 2}, {side, side}});
    _thumb->setBackgroundColor(_thumbTint ? _thumbTint : UXColor::whiteColor());
}

void UXSwitch::impl_endTracking(UXTouch*, UXEvent* event) {
    if (!isTouchInside()) return;
    // The state changes before the action is sent, so a handler that reads isOn gets the new
    // value.
    setOn_animated(!_on, true);
    sendActionsForControlEvents(UXControlEventValueChanged, event);
}

void UXSwitch::obRegister(OBRegistry& r) {
    r.def<UXSwitch, UXControl>("UXSwitch")
        .exposed("isOn", &UXSwitch::isOn)
        .exposed("setOn:", &UXSwitch::setOn)
        .exposed("setOn:animated:", &UXSwitch::setOn_animated)
        .property("onTintColor", &UXSwitch::onTintColor, &UXSwitch::setOnTintColor)
        .property("thumbTintColor", &UXSwitch::thumbTintColor, &UXSwitch::setThumbTintColor)
        .dispatched("initWithFrame:", &UXSwitch::impl_initWithFrame)
        .dispatched("setFrame:", &UXSwitch::impl_setFrame)
        .dispatched("layoutSubviews", &UXSwitch::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXSwitch::impl_sizeThatFits)
        .dispatched("endTrackingWithTouch:withEvent:", &UXSwitch::impl_endTracking);
}
