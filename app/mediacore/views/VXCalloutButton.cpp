/*
 * Passes each change of the button's highlight on to the bar that holds it, after UXButton has
 * handled it. The bar sets the back reference and position.
 */
#include "app/mediacore/views/VXCalloutButton.h"

#include "app/mediacore/views/VXCalloutBar.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXCalloutButton);

void VXCalloutButton::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("initWithFrame:"), frame);
    // The button's own pressed effects are off, since the bar darkens the cell instead.
    setAdjustsImageWhenHighlighted(false);
    setShowsTouchWhenHighlighted(false);
    _position = -1;
}

VXCalloutBar* VXCalloutButton::bar() const { return _bar.lock().get(); }
// Weak because the bar holds its controls strongly; a strong reference back would keep both alive.
void VXCalloutButton::setBar(VXCalloutBar* bar) { _bar = Weak<VXCalloutBar>(bar); }

void VXCalloutButton::impl_setHighlighted(bool on) {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("setHighlighted:"), on);
    // The locked reference keeps the bar alive during the call; without a bar nothing more
    // happens.
    if (Ref<VXCalloutBar> owner = _bar.lock()) owner->setHighlighted_forControl(on, this);
}

void VXCalloutButton::obRegister(OBRegistry& r) {
    r.def<VXCalloutButton, UXButton>("VXCalloutButton")
        .ivar("_position", &VXCalloutButton::_position)
        .property("position", &VXCalloutButton::position, &VXCalloutButton::setPosition)
        .property("bar", &VXCalloutButton::bar, &VXCalloutButton::setBar)
        .dispatched("initWithFrame:", &VXCalloutButton::impl_initWithFrame)
        .dispatched("setHighlighted:", &VXCalloutButton::impl_setHighlighted);
}
