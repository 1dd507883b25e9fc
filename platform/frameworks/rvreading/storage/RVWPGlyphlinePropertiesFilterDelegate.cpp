/*
 * Registers the optional filter question and puts it to a delegate, answering true when there is
 * nobody to ask.
 */
#include "RVWPGlyphlinePropertiesFilterDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterGlyphlinePropertiesFilterDelegateProtocol);

void obRegisterGlyphlinePropertiesFilterDelegateProtocol(OBRegistry& r) {
    r.protocol(RVWPGlyphlinePropertiesFilterDelegateProtocol).optional<bool(OBObject*)>("shouldFilterTextSource:");
}

bool RVWPShouldFilterTextSource(OBObject* delegate, OBObject* source) {
    static const OBSel sel = obSel("shouldFilterTextSource:");
    // The method is optional, so the check has to come before the send.
    if (!delegate || !obRespondsToSelector(delegate, sel)) return true;
    return obSend<bool>(delegate, sel, source);
}
