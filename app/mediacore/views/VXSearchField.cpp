/*
 * Resets and spends the flag that makes the field refuse focus once, and registers the field's
 * properties and overrides with the runtime.
 */
#include "app/mediacore/views/VXSearchField.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXSearchField);

void VXSearchField::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXTextField>(), OB_SEL("initWithFrame:"), frame);
    _xTapped = false;
}

bool VXSearchField::impl_canBecomeFirstResponder() {
    // Asking has a side effect: a mere query also uses up the refusal, and the next call answers
    // true.
    if (_xTapped) {
        _xTapped = false;
        return false;
    }
    return true;
}

void VXSearchField::obRegister(OBRegistry& r) {
    r.def<VXSearchField, UXTextField>("VXSearchField")
        .ivar("_xTapped", &VXSearchField::_xTapped)
        .ivar("_placeholderTextColor", &VXSearchField::_placeholderTextColor)
        .property("xTapped", &VXSearchField::xTapped, &VXSearchField::setXTapped)
        .property("placeholderTextColor", &VXSearchField::placeholderTextColor, &VXSearchField::setPlaceholderTextColor)
        .dispatched("initWithFrame:", &VXSearchField::impl_initWithFrame)
        .dispatched("canBecomeFirstResponder", &VXSearchField::impl_canBecomeFirstResponder);
}
